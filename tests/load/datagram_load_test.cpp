// 100,000 random datagrams at the classroom endpoint of a running lab, over a real UDP
// socket on 127.0.0.1 (nothing leaves the machine). The lab must keep answering its
// console, keep its link state consistent and write nothing but sim.txt.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"
#include "console/line_discipline.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "test_support.h"

namespace parlek {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kDatagrams = 100000;
// Bounds of the whole run and of one console answer, far above what they take.
constexpr auto kRunLimit = std::chrono::seconds(120);
constexpr auto kAnswerLimit = milliseconds(2000);

// A socket bound to 127.0.0.1 on a port the system picks; closed with the object.
class LoopbackSocket {
  public:
    LoopbackSocket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            throw std::runtime_error("cannot bind a UDP socket on 127.0.0.1");
        }
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Room for the datagrams in flight, so that none is dropped on the way.
        const int buffer = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    int fd() const { return fd_; }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// The mix a confused or hostile teacher machine could send: the protocol's own
// datagrams in any order, transfers that end or break off, and plain garbage.
std::string randomDatagram(std::mt19937& rng) {
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto bytes = [&](int n, bool printable) {
        std::string s(static_cast<std::size_t>(n), '\0');
        for (char& c : s) c = static_cast<char>(printable ? ' ' + pick(95) : pick(256));
        return s;
    };
    const int kind = pick(100);
    if (kind < 20) return bytes(pick(3000), false);
    if (kind < 28) return "127.0.0.1http://parlek.example.net/";
    if (kind < 30) return "10.9.9.9http://parlek.example.net/";  // announces someone else
    if (kind < 42) return std::string(protocol::kSendFile);
    if (kind < 54) {
        const int digits = 1 + pick(2);
        std::string header = std::to_string(digits);
        for (int i = 0; i < digits; ++i) header += static_cast<char>('0' + pick(4));
        return header;
    }
    if (kind < 90)
        return "ping PCA->PCB;" + std::to_string(pick(9)) + "\r\n" + bytes(pick(2100), true);
    if (kind < 96) return std::string(protocol::kSendFileEnd);
    // An exam far longer than this run's virtual time: the clock never ends it here.
    return "kstime 999";
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        files[e.path().filename().string()] = test::readFile(e.path().string());
    }
    return files;
}

struct Endpoint {
    HeadlessShell shell;
    test::TempDir dir;
    Lab lab{dir.path().string(), &shell};

    Endpoint() {
        shell.attach(lab);
        startRun(lab);
        installClassroom(lab);
        shell.settle();
        lab.openDevice("ROA");
        shell.settle();
    }

    // A console command typed as a student types it; true when it answered.
    bool consoleAnswers() {
        typeKey(lab, ConsoleKind::Router, *keyByName("F3"));
        typeText(lab, ConsoleKind::Router, "display current-configuration");
        typeKey(lab, ConsoleKind::Router, *keyByName("Enter"));
        if (!shell.settle()) return false;
        const Screen& screen = lab.screen(ConsoleKind::Router);
        return screen.lastLine() == "[Quidway]" &&
               screen.text().find("version 1.74") != std::string::npos;
    }
};

TEST(DatagramLoad, HundredThousandRandomDatagramsOnLoopback) {
    Endpoint e;
    Lab& lab = e.lab;
    const TeacherLink& link = lab.classroom.link;
    LoopbackSocket receiver;
    const auto before = snapshot(lab.programDir());
    const std::string simTxt = lab.filePath("sim.txt");

    std::atomic<int> received{0};
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        LoopbackSocket out;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(receiver.port()));
        std::mt19937 rng(20240601);
        while (sent < kDatagrams && !stop) {
            // Keep at most a few hundred in flight: the socket buffer then drops none.
            if (sent - received > 256) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            const std::string d = randomDatagram(rng);
            if (::sendto(out.fd(), d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to) >= 0) {
                ++sent;
            }
        }
    });

    const auto start = Clock::now();
    auto slowest = Clock::duration::zero();
    int answers = 0;
    int exerciseWrites = 0;
    std::string failure;
    char buffer[65536];
    while (received < kDatagrams && Clock::now() - start < kRunLimit && failure.empty()) {
        pollfd p{receiver.fd(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(receiver.fd(), buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);

        const std::string incomingBefore = link.incoming;
        const FileStamp stampBefore = statFile(simTxt);
        NMUDP1DataReceived(lab, address, std::string_view(buffer, static_cast<std::size_t>(n)));
        ++received;

        // A written exercise is exactly what the transfer had gathered, with this piece.
        if (!(statFile(simTxt) == stampBefore)) {
            ++exerciseWrites;
            const std::string written = test::readFile(simTxt);
            const std::string piece(buffer, std::min<std::size_t>(static_cast<std::size_t>(n),
                                                                  protocol::kDatagramBuffer));
            if (written != incomingBefore && written != incomingBefore + piece) {
                failure = "sim.txt is not the received transfer";
            }
        }
        if (link.incoming.size() > kMaxExerciseBytes || link.chunksRemaining < 0 ||
            (!link.receiveMode && (!link.incoming.empty() || link.fileOpen))) {
            failure = "the link state is inconsistent";
        }
        if (!link.teacherAddress.empty() && link.teacherAddress != "127.0.0.1") {
            failure = "a beacon set a teacher other than its sender";
        }
        for (const auto& d : e.shell.takeDatagrams()) {
            if (d.address != "127.0.0.1" || d.port != protocol::kTeacherPort) {
                failure = "an answer went to " + d.address + ":" + std::to_string(d.port);
            }
        }
        e.shell.takeMessages();

        if (received % 2000 == 0) {
            const auto asked = Clock::now();
            if (!e.consoleAnswers()) failure = "the console did not answer";
            slowest = std::max(slowest, Clock::now() - asked);
            ++answers;
        }
    }
    stop = true;
    sender.join();

    EXPECT_EQ(failure, "");
    EXPECT_EQ(received, kDatagrams) << "sent " << sent;
    EXPECT_LT(Clock::now() - start, kRunLimit);
    EXPECT_TRUE(e.consoleAnswers());
    EXPECT_GE(answers, kDatagrams / 2000);
    EXPECT_LT(slowest, kAnswerLimit);
    EXPECT_EQ(link.teacherAddress, "127.0.0.1");
    // The mix must have carried transfers through to the end, not only garbage.
    EXPECT_GT(exerciseWrites, 100);

    // Only sim.txt may have been written (or made); every other file is as it was.
    auto after = snapshot(lab.programDir());
    after.erase("sim.txt");
    EXPECT_EQ(after, before);
    if (std::filesystem::exists(simTxt)) {
        EXPECT_LE(std::filesystem::file_size(simTxt), kMaxExerciseBytes);
    }
}

}  // namespace
}  // namespace parlek
