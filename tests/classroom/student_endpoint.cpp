// A student workstation without a window, for the classroom tests: a real UDP socket on
// the student port feeds the lab's datagram handler, and the lab's answers go out on
// the same socket. Meant to run alone in a network namespace.
//
//   student_endpoint --dir DIR --status FILE [--lifetime SECONDS]
//
// The status file is rewritten after every change. Signals steer a test:
// SIGUSR1: die (SIGKILL) when the next piece of a transfer arrives;
// SIGUSR2: stop answering, keep listening; SIGTERM/SIGINT: end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"

namespace {

// Set only by onSignal and read by the main loop and by writeStatus; volatile sig_atomic_t lets
// the handler's writes be seen there. Nothing ever clears any of the three flags once it is set.
volatile std::sig_atomic_t gDieArmed = 0;
volatile std::sig_atomic_t gMuted = 0;
volatile std::sig_atomic_t gStop = 0;

// The handler only sets flags. The loop acts on them within one poll timeout of 200 ms, or at once
// when the signal interrupts poll.
extern "C" void onSignal(int sig) {
    if (sig == SIGUSR1) gDieArmed = 1;
    if (sig == SIGUSR2) gMuted = 1;
    if (sig == SIGTERM || sig == SIGINT) gStop = 1;
}

// Answers of the lab leave on the student's own socket, as the desktop program's do.
class SocketShell : public parlek::HeadlessShell {
  public:
    // run opens the descriptor and closes it; the shell only sends on it.
    explicit SocketShell(int fd) : fd_(fd) {}
    void sendDatagram(const std::string& address, int port, const std::string& bytes) override {
        // Counted before the mute check, so "answers" in the status file keeps rising while muted
        // and counts the answers the lab tried to send.
        ++sent_;
        if (gMuted != 0) return;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        // An address that is not dotted IPv4 drops the datagram without a word.
        if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return;
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
    int sent() const { return sent_; }

  private:
    int fd_;
    int sent_ = 0;
};

void writeStatus(const std::string& path, const parlek::Lab& lab, long datagrams, int answers) {
    const parlek::TeacherLink& t = lab.classroom.link;
    // The status goes to path.tmp and is renamed over path, so a reader sees either the old file
    // or the new one whole; a failed rename is ignored through ec.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "teacher=" << t.teacherAddress << '\n'
            << "exam=" << t.examDuration << '\n'
            << "receiving=" << (t.receiveMode ? 1 : 0) << '\n'
            << "datagrams=" << datagrams << '\n'
            << "answers=" << answers << '\n'
            << "die_armed=" << (gDieArmed != 0 ? 1 : 0) << '\n'
            << "muted=" << (gMuted != 0 ? 1 : 0) << '\n';
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
}

int run(int argc, char** argv) {
    std::string dir, status;
    int lifetime = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--dir") dir = argv[i + 1];
        if (arg == "--status") status = argv[i + 1];
        if (arg == "--lifetime") lifetime = std::atoi(argv[i + 1]);
    }
    // The lifetime must lie between 1 and 600 seconds; atoi of a non-number gives 0, which fails
    // this check.
    if (dir.empty() || status.empty() || lifetime <= 0 || lifetime > 600) {
        std::cerr << "usage: student_endpoint --dir DIR --status FILE [--lifetime 1..600]\n";
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);

    // Bound to the student port on every interface; if either socket or bind fails, run returns 3
    // before any lab exists.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<std::uint16_t>(parlek::protocol::kStudentPort));
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        std::cerr << "student_endpoint: cannot bind port " << parlek::protocol::kStudentPort << ": "
                  << std::strerror(errno) << '\n';
        return 3;
    }
    std::filesystem::create_directories(dir);
    SocketShell shell(fd);
    parlek::Lab lab(dir, &shell);
    shell.attach(lab);
    parlek::startRun(lab);
    parlek::installClassroom(lab);
    shell.settle();

    long datagrams = 0;
    // -1 matches no value of nowFlags, so the status is written on the first pass. nowFlags is 2
    // for die-armed plus 1 for muted, e.g. 3 when both are set. It lets a signal rewrite the
    // status even when no datagram arrives.
    int flags = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
    while (gStop == 0 && std::chrono::steady_clock::now() < end) {
        const int nowFlags = gDieArmed * 2 + gMuted;
        if (nowFlags != flags) {
            flags = nowFlags;
            writeStatus(status, lab, datagrams, shell.sent());
        }
        pollfd p{fd, POLLIN, 0};
        // The 200 ms timeout brings the loop back to check gStop, the lifetime and the flags. A
        // poll interrupted by a signal returns -1 and also loops.
        if (poll(&p, 1, 200) <= 0) continue;
        // recvfrom cuts a datagram longer than this buffer to the buffer's size.
        char buffer[parlek::protocol::kDatagramBuffer] = {};
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) continue;
        const parlek::TeacherLink& t = lab.classroom.link;
        // Checked before the datagram is handed to the lab. In receive mode, with the header
        // already taken, the datagram is a piece of the transfer, so the process dies without
        // handling it. SIGKILL cannot be caught, so the status file keeps its last contents.
        if (gDieArmed != 0 && t.receiveMode && !t.headerExpected) {
            std::cerr << "student_endpoint: killed in the middle of a transfer\n";
            raise(SIGKILL);
        }
        char sender[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
        // Only datagrams actually read are counted; a failed recvfrom has already looped.
        ++datagrams;
        parlek::NMUDP1DataReceived(lab, sender,
                                   std::string_view(buffer, static_cast<std::size_t>(n)));
        for (const std::string& m : shell.takeMessages()) std::cout << "message: " << m << '\n';
        std::cout << std::flush;
        writeStatus(status, lab, datagrams, shell.sent());
    }
    close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "student_endpoint: " << e.what() << '\n';
        return 3;
    }
}
