// Faults from outside the program: a full disk, a read-only program directory, a lab
// file cut short. The disk faults are made in a private mount namespace of a child
// process (root only), so nothing outside the test sees them.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "classroom/teacher_link.h"
#include "lab/startup.h"
#include "model/naming.h"
#include "model/program_dir.h"
#include "test_support.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"

namespace parlek {
namespace {

using test::readFile;
using test::RecordingShell;
using test::TempDir;
using test::writeFile;

// What a child reports: failures one per line, or a line starting "skip: ".
class Report {
  public:
    void check(bool ok, const std::string& what) {
        if (!ok) text_ += what + "\n";
    }
    void skip(const std::string& why) { text_ = "skip: " + why; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Runs `body` in a forked child with a mount namespace of its own, where it may mount
// freely. Returns the child's report; a child that dies is a failure.
std::string inMountNamespace(const std::function<void(Report&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        Report r;
        if (::geteuid() != 0) {
            r.skip("needs root to mount a file system");
        } else if (::unshare(CLONE_NEWNS) != 0) {
            r.skip(std::string("no private mount namespace: ") + std::strerror(errno));
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            r.skip(std::string("cannot make the mounts private: ") + std::strerror(errno));
        } else {
            body(r);
        }
        const std::string& t = r.text();
        for (std::size_t done = 0; done < t.size();) {
            const ssize_t n = ::write(fds[1], t.data() + done, t.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "the child process died\n";
    return out;
}

// Fails the test on a failure report, skips it on a skip report.
#define EXPECT_CHILD_OK(report)                                       \
    do {                                                              \
        const std::string r_ = (report);                              \
        if (r_.rfind("skip: ", 0) == 0) GTEST_SKIP() << r_.substr(6); \
        EXPECT_EQ(r_, "");                                            \
    } while (false)

// A tmpfs of `kib` KiB on dir; false when it cannot be mounted.
bool mountSmallDisk(const std::string& dir, int kib) {
    std::filesystem::create_directories(dir);
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Fills the file system of dir to the last byte with one file; returns its path.
std::string fillDisk(const std::string& dir) {
    const std::string path = dir + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return path;
    const std::string block(4096, 'f');
    // Bounded: the disks of these tests are a few hundred KiB.
    for (int i = 0; i < 4096 && ::write(fd, block.data(), block.size()) > 0; ++i) {
    }
    for (int i = 0; i < 4096 && ::write(fd, "f", 1) > 0; ++i) {
    }
    ::close(fd);
    return path;
}

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

std::string made(const std::string& dir) {
    std::filesystem::create_directories(dir);
    return dir;
}

// A lab started as the program starts it, on this workstation.
struct RunningLab {
    RecordingShell shell;
    Lab lab;
    explicit RunningLab(const std::string& dir) : lab(made(dir), &shell) {
        lab.workstation = "WS-FAULT";
        startRun(lab);
        installClassroom(lab);
    }
};

TEST(Fault, FullDiskSaveFailsWithAMessageAndKeepsThePreviousFile) {
    TempDir dir;
    EXPECT_CHILD_OK(inMountNamespace([&dir](Report& r) {
        const std::string disk = dir.file("disk");
        if (!mountSmallDisk(disk, 256)) return r.skip("cannot mount a tmpfs");
        RunningLab run(dir.file("program"));
        Lab& lab = run.lab;
        addRouter(lab);
        savep(lab);
        const std::string file = disk + "/lab.txt";
        r.check(saveLabFile(lab, file), "the first save failed");
        const std::string previous = readFile(file);

        const std::string filler = fillDisk(disk);
        addAll(lab);
        savep(lab);
        run.shell.messages.clear();
        r.check(!saveLabFile(lab, file), "a save onto a full disk succeeded");
        r.check(run.shell.messages == std::vector<std::string>{std::string(kSaveFailed) + file},
                "no clear message for the failed save");
        r.check(readFile(file) == previous, "the previous lab file was changed");
        r.check(namesIn(disk) == std::set<std::string>{"lab.txt", "filler"},
                "a temporary file was left on the full disk");

        std::filesystem::remove(filler);
        r.check(saveLabFile(lab, file), "the save failed with space again");
        r.check(readFile(file) == readFile(lab.filePath("sim.ini")), "the new save is incomplete");
    }));
}

TEST(Fault, FullDiskKeepsTheStoreFileAndItsValuesUntilSpaceReturns) {
    TempDir dir;
    EXPECT_CHILD_OK(inMountNamespace([&dir](Report& r) {
        const std::string disk = dir.file("disk");
        if (!mountSmallDisk(disk, 256)) return r.skip("cannot mount a tmpfs");
        RunningLab run(disk);
        Store& store = run.lab.store();
        r.check(store.write("ROA", "hostname:", "before"), "a write with space failed");
        const std::string previous = readFile(store.path());

        const std::string filler = fillDisk(disk);
        r.check(!store.write("ROA", "hostname:", "during"), "a write onto a full disk succeeded");
        r.check(store.pendingFailure(), "the failed write is not reported as pending");
        r.check(store.read("ROA", "hostname:") == "during", "the value was lost from memory");
        r.check(readFile(store.path()) == previous, "the store file was damaged");

        std::filesystem::remove(filler);
        r.check(store.write("ROA", "vty-passwd", "after"), "the write failed with space again");
        const Store reread(store.path());
        r.check(reread.read("ROA", "hostname:") == "during" &&
                    reread.read("ROA", "vty-passwd") == "after",
                "the retried file lacks a value");
    }));
}

TEST(Fault, ReadOnlyExecutableDirectoryFallsBackToTheDataHome) {
    TempDir dir;
    EXPECT_CHILD_OK(inMountNamespace([&dir](Report& r) {
        const std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
        if (::access(exeDir.c_str(), W_OK) != 0) return r.skip("the build directory is read-only");
        r.check(defaultProgramDir() == exeDir, "a writable executable directory was not used");

        // Root writes through permission bits, so only a read-only mount makes it read-only.
        if (::mount(exeDir.c_str(), exeDir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, exeDir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            return r.skip("cannot mount the executable directory read-only");
        }
        const std::string xdg = dir.file("xdg") + "/parlek";
        r.check(defaultProgramDir() == xdg, "XDG_DATA_HOME/parlek was not chosen");
        r.check(ensureWritableDir(xdg), "the fallback directory is not a writable directory");

        ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", dir.file("home").c_str(), 1);
        const std::string home = dir.file("home") + "/.local/share/parlek";
        r.check(defaultProgramDir() == home, "~/.local/share/parlek was not the default");
        // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
        ::setenv("XDG_DATA_HOME", "relative/data", 1);
        r.check(defaultProgramDir() == home, "a relative XDG_DATA_HOME was used");

        ::setenv("XDG_DATA_HOME", (exeDir + "/data").c_str(), 1);
        r.check(defaultProgramDir().empty(), "a directory on a read-only mount was offered");
    }));
}

// A lab with some of everything a lab file holds: layout, cabling, addresses, filters,
// annotations and the workstation stamp.
std::string savedLab(const std::string& dir) {
    RunningLab run(dir);
    Lab& lab = run.lab;
    addAll(lab);
    Store& s = lab.store();
    for (const auto& [a, b] : {std::pair{"ROAf0", "SWAf1"}, {"SWAf2", "PCA"}, {"ROAs0", "ROBs1"}}) {
        createLink(s, a, b);
    }
    {
        Store::Batch batch(s);
        s.write("ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0");
        s.write("ROA", "ROAf0 in", "101@deny icmp 10.1.1.0 0.0.0.255 any|permit ip any any|");
        s.write("ROA", "ip route", "20.0.0.0 255.0.0.0 1.1.1.2|");
        s.write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
        s.write("PCA", "PCA gw", "10.0.0.1");
        s.write("SWA", "vlan", "1|2|");
    }
    lab.canvas.show("Edit1");
    lab.canvas.item("Edit1")->text = "路由器 A";
    savep(lab);
    const std::string file = dir + "/full.lab";
    if (!saveLabFile(lab, file)) return {};
    return readFile(file);
}

// A file cut inside a character keeps the rest; the character becomes U+FFFD.
std::string readablePart(std::string text) {
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return text;
    const auto c = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (text.size() - (lead - 1) < length) {
        text.resize(lead - 1);
        text += "\xEF\xBF\xBD";
    }
    return text;
}

TEST(Fault, LabFileCutAtEveryByteLoadsOrIsRefusedCleanly) {
    TempDir dir;
    const std::string full = savedLab(dir.file("maker"));
    ASSERT_GT(full.size(), 1000u);
    RunningLab run(dir.file("program"));
    Lab& lab = run.lab;
    const std::string cut = dir.file("cut.lab");
    for (std::size_t n = 0; n <= full.size(); ++n) {
        writeFile(cut, full.substr(0, n));
        const std::string before = readFile(lab.filePath("sim.ini"));
        run.shell.messages.clear();
        if (!loadLabFile(lab, cut)) {
            ASSERT_EQ(readFile(lab.filePath("sim.ini")), before) << "refused at " << n;
            continue;
        }
        // Every device key of what was left reads back as it was in the file.
        Store expected;
        expected.parse(readablePart(full.substr(0, n)));
        for (const std::string& section : expected.sections()) {
            if (section == "computer") continue;
            for (const auto& [key, value] : expected.entries(section)) {
                ASSERT_EQ(lab.store().read(section, key), value)
                    << "cut at " << n << ": [" << section << "] " << key;
            }
        }
    }
    // The whole file, loaded last, gives the lab back as saved.
    EXPECT_EQ(readFile(lab.filePath("sim.ini")), full);
    EXPECT_TRUE(run.shell.messages.empty());
}

}  // namespace
}  // namespace parlek
