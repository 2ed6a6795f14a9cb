// Submits a lab through the real submission path, with the copy to the teacher's share
// done over SMB, for the classroom tests:
//
//   smb_submit --dir DIR --port PORT --share NAME --name STUDENT
//
// The teacher is 127.0.0.1, learnt from a beacon as on a real network; its SMB server
// listens on PORT. Exit status 0 when the lab reached the share.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "classroom/submission.h"
#include "classroom/teacher_link.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "teacher/teacher_core.h"
#include "ui/smb_copy.h"

namespace {

constexpr const char* kTeacher = "127.0.0.1";

class SmbShell : public parlek::HeadlessShell {
  public:
    SmbShell(std::string share, int port) : share_(std::move(share)), port_(port) {}
    bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                     const std::string& remoteName) override {
        parlek::SmbLogin login;
        login.port = port_;
        std::string error;
        const bool ok =
            parlek::smbCopy(teacherAddress, share_, remoteName, localFile, login, error);
        if (!ok) std::cerr << "smb_submit: " << error << '\n';
        return ok;
    }

  private:
    std::string share_;
    int port_;
};

int run(int argc, char** argv) {
    std::string dir, share, name;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--dir") dir = argv[i + 1];
        if (arg == "--share") share = argv[i + 1];
        if (arg == "--name") name = argv[i + 1];
        if (arg == "--port") port = std::atoi(argv[i + 1]);
    }
    if (dir.empty() || share.empty() || port <= 0 || port > 65535) {
        std::cerr << "usage: smb_submit --dir DIR --port PORT --share NAME --name STUDENT\n";
        return 2;
    }
    std::filesystem::create_directories(dir);
    SmbShell shell(share, port);
    parlek::Lab lab(dir, &shell);
    shell.attach(lab);
    parlek::startRun(lab);
    parlek::installClassroom(lab);
    shell.settle();
    {
        // Something of a lab, with text beyond ASCII, so the copy has bytes to keep.
        parlek::Store::Batch batch(lab.store());
        lab.store().write("ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0");
        lab.store().write("ROA", "sysname", "路由器A");
    }
    parlek::NMUDP1DataReceived(lab, kTeacher, parlek::teacher::beaconText(kTeacher));
    if (lab.classroom.link.teacherAddress != kTeacher) {
        std::cerr << "smb_submit: the beacon was not accepted\n";
        return 1;
    }
    lab.classroom.workstationAddress = "10.79.0.99";
    shell.answerText(name);
    const bool sent = parlek::N15Click(lab);
    for (const std::string& m : shell.takeMessages()) std::cout << "message: " << m << '\n';
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "smb_submit: " << e.what() << '\n';
        return 3;
    }
}
