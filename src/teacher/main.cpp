// parlek-teacher: the teacher machine's side of the classroom link, on the command line.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "classroom/protocol.h"
#include "teacher/teacher_core.h"
#include "teacher/udp_transport.h"
#ifdef PARLEK_TEACHER_WORKBENCH
#include "teacher/workbench/workbench.h"
#endif

namespace {

using namespace parlek::teacher;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a student failed, or none answered
constexpr int kExitUsage = 2;
constexpr int kExitSystem = 3;  // socket or file trouble

// The workbench lines appear only in builds with PARLEK_TEACHER_WORKBENCH.
constexpr const char* kUsage =
    "usage: parlek-teacher [--state FILE] COMMAND [OPTIONS]\n"
#ifdef PARLEK_TEACHER_WORKBENCH
    "  (no command) [--to ADDR...] [--from ADDR] [--web-port N] [--web-root DIR]\n"
    "      open the workbench window; it serves the browser edition on TCP port N\n"
    "      (default 8080, 0: not at all) from DIR\n"
#endif
    "  beacon [--to ADDR...] [--from ADDR] [--count N] [--interval S]\n"
    "      announce this machine; list the students that acknowledge\n"
    "  send FILE [--to ADDR...] [--from ADDR] [--timeout S] [--chunk BYTES]\n"
    "      send an exercise file (the students' sim.txt)\n"
    "  exam MINUTES [--to ADDR...] [--from ADDR]\n"
    "      start a timed exam\n"
    "  status\n"
    "      the students seen, when, and what they last received\n"
    "Without --to, send and exam go to the students that acknowledged since the last\n"
    "beacon without --to. The state file is ~/.parlek-teacher unless --state is given.\n";

// Set only by the signal handler; `volatile std::sig_atomic_t` is the type a handler may write.
// Its address goes to UdpTransport and to the workbench.
volatile std::sig_atomic_t gStop = 0;

// C linkage, because the function is handed to sigaction as a handler.
extern "C" void onStopSignal(int) {
    gStop = 1;
}

void installStopHandler() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a waiting poll returns at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Defaults: three beacons three seconds apart, a five-second send timeout and 1024-byte chunks.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::vector<std::string> to;
    std::string from;
    std::string state;
    int count = 3;
    std::int64_t intervalMs = 3000;
    std::int64_t timeoutMs = 5000;
    std::size_t chunk = 1024;
    // -1 tells "not given" apart from 0, which is a valid value meaning no web server.
    int webPort = -1;  // not given
    std::string webRoot;
};

// Seconds as typed ("2", "0.5") in milliseconds, within (0, maxSeconds].
std::optional<std::int64_t> parseSeconds(const std::string& text, double maxSeconds) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v > 0) || v > maxSeconds) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(v * 1000 + 0.5);
}

// The whole text must be an integer within the inclusive range [low, high].
std::optional<long> parseCount(const std::string& text, long low, long high) {
    long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

// Parses the command line into `o`; false with a reason.
bool parseArguments(int argc, char** argv, Options& o, std::string& error) {
    // Options and words may come in any order. The first word that is not an option is the command
    // and later words are positional.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, so "--state --to" uses "--to" as the
        // file name.
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--to") {
            const std::size_t before = o.to.size();
            // Collects every following word up to the next one starting with "--". A command
            // placed right after the addresses would therefore be taken as an address and fail the
            // IPv4 check.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                o.to.emplace_back(argv[++i]);
            }
            if (o.to.size() == before) {
                error = "--to needs at least one address";
                return false;
            }
        } else if (arg == "--from") {
            if (!value(o.from)) return false;
            if (!isIPv4(o.from)) {
                error = "--from: not an IPv4 address: " + o.from;
                return false;
            }
        } else if (arg == "--state") {
            if (!value(o.state)) return false;
        } else if (arg == "--count") {
            if (!value(v)) return false;
            const auto n = parseCount(v, 0, 1000000);
            if (!n) {
                error = "--count: a number from 0 (until stopped) to 1000000";
                return false;
            }
            o.count = static_cast<int>(*n);
        } else if (arg == "--interval" || arg == "--timeout") {
            if (!value(v)) return false;
            const auto ms = parseSeconds(v, 600);
            // Catches values that round down to 0 ms.
            if (!ms || *ms == 0) {
                error = arg + ": seconds, more than 0 and at most 600";
                return false;
            }
            (arg == "--interval" ? o.intervalMs : o.timeoutMs) = *ms;
        } else if (arg == "--chunk") {
            if (!value(v)) return false;
            // A chunk may be at most as large as the protocol's datagram buffer.
            const auto n = parseCount(v, 1, static_cast<long>(parlek::protocol::kDatagramBuffer));
            if (!n) {
                error =
                    "--chunk: bytes from 1 to " + std::to_string(parlek::protocol::kDatagramBuffer);
                return false;
            }
            o.chunk = static_cast<std::size_t>(*n);
        } else if (arg == "--web-port") {
            if (!value(v)) return false;
            const auto n = parseCount(v, 0, 65535);
            if (!n) {
                error = "--web-port: a TCP port from 1 to 65535, or 0 for none";
                return false;
            }
            o.webPort = static_cast<int>(*n);
        } else if (arg == "--web-root") {
            if (!value(o.webRoot)) return false;
            if (o.webRoot.empty()) {
                error = "--web-root needs a directory";
                return false;
            }
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            error = "unknown option " + arg;
            return false;
        } else if (o.command.empty()) {
            o.command = arg;
        } else {
            o.positional.push_back(arg);
        }
    }
    // Checked after the loop, because one --to may bring several addresses.
    for (const std::string& a : o.to) {
        if (!isIPv4(a)) {
            error = "--to: not an IPv4 address: " + a;
            return false;
        }
    }
    // A student named twice would be sent everything twice.
    std::vector<std::string> unique;
    // Keeps the first occurrence of each address and the order they were given.
    for (const std::string& a : o.to) {
        if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    }
    o.to = std::move(unique);
    return true;
}

// Uses --state if given, else "$HOME/.parlek-teacher". When HOME is unset or empty, it is
// ".parlek-teacher" in the current directory.
std::string statePath(const Options& o) {
    if (!o.state.empty()) return o.state;
    const char* home = std::getenv("HOME");
    return (home != nullptr && *home != '\0' ? std::string(home) + "/" : std::string()) +
           ".parlek-teacher";
}

std::int64_t epochSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// localtime_r is the reentrant form. If it fails, the raw seconds are shown instead; otherwise the
// format looks like "2000-01-31 08:05:09".
std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return std::to_string(seconds);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The teacher's address: --from, then the one of the last beacon, then the first
// interface that is up.
std::optional<std::string> teacherAddress(const Options& o, const TeacherState& state) {
    if (!o.from.empty()) return o.from;
    if (!state.from.empty()) return state.from;
    const auto interfaces = localInterfaces();
    if (interfaces.empty()) return std::nullopt;
    return interfaces.front().address;
}

// Empty when no local interface has exactly this address.
std::string broadcastOf(const std::string& address) {
    for (const Interface& i : localInterfaces()) {
        if (i.address == address) return i.broadcast;
    }
    return {};
}

// Always saves the state. A save failure turns a success into kExitSystem but keeps an earlier
// failure code.
int finish(const std::string& path, const TeacherState& state, int code) {
    if (!saveState(path, state)) {
        std::cerr << "parlek-teacher: cannot write the state file " << path << '\n';
        return code == kExitOk ? kExitSystem : code;
    }
    return code;
}

// Loads the state, works out the sender and targets, opens the transport and announces. It then
// records the sender, the round start for a broadcast, and each acknowledging student's time.
// Exits with kExitFailed when no one answered.
int beacon(const Options& o, const std::string& path) {
    if (!o.positional.empty()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    TeacherState state = loadState(path);
    // The beacon names this machine as it is now, not as the last beacon found it.
    const auto from = teacherAddress(o, TeacherState{});
    if (!from) {
        std::cerr << "parlek-teacher: no network interface with an IPv4 address; give --from\n";
        return kExitSystem;
    }
    BeaconPlan plan;
    plan.from = *from;
    plan.count = o.count;
    plan.intervalMs = o.intervalMs;
    plan.targets = o.to;
    const bool broadcast = plan.targets.empty();
    // Without --to, the beacon goes to the broadcast address of the sending interface.
    if (broadcast) {
        const std::string b = broadcastOf(*from);
        if (b.empty()) {
            std::cerr << "parlek-teacher: no broadcast address for " << *from
                      << "; give the students with --to\n";
            return kExitSystem;
        }
        plan.targets.push_back(b);
    }
    UdpTransport net(&gStop);
    std::string error;
    if (!net.open(*from, error)) {
        std::cerr << "parlek-teacher: " << error << '\n';
        return kExitSystem;
    }
    std::cout << "beacon from " << *from << " to";
    for (const auto& t : plan.targets) std::cout << ' ' << t;
    std::cout << " (" << beaconText(*from) << "), waiting for \""
              << parlek::protocol::kAcknowledgement << "\"\n"
              << std::flush;
    const std::int64_t started = epochSeconds();
    const auto acks = runBeacon(net, plan, std::cout);
    state.from = *from;
    // Only a beacon without --to starts a new round, matching the usage rule for which students
    // send and exam reach by default.
    if (broadcast) state.lastRound = started;
    // Each student gets the time its acknowledgement was recorded, not the round's start.
    for (const Acknowledgement& a : acks) state.student(a.address).lastSeen = epochSeconds();
    return finish(path, state, acks.empty() ? kExitFailed : kExitOk);
}

// The students a command goes to: --to, else the class of the last beacon.
std::vector<std::string> studentsFor(const Options& o, const TeacherState& state) {
    return o.to.empty() ? state.current() : o.to;
}

// Needs exactly one word: the file for send or the minutes for exam. The file is read whole in
// binary before the state is loaded, so an unreadable file changes no state.
int sendOrExam(const Options& o, const std::string& path) {
    const bool send = o.command == "send";
    if (o.positional.size() != 1) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    std::string file;
    std::optional<int> minutes;
    if (send) {
        std::ifstream in(o.positional[0], std::ios::binary);
        if (!in) {
            std::cerr << "parlek-teacher: cannot read " << o.positional[0] << '\n';
            return kExitSystem;
        }
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        minutes = parseMinutes(o.positional[0]);
        if (!minutes) {
            std::cerr << "parlek-teacher: exam MINUTES: a whole number from 1 to 999\n";
            return kExitUsage;
        }
    }
    TeacherState state = loadState(path);
    const auto students = studentsFor(o, state);
    if (students.empty()) {
        std::cerr << "parlek-teacher: no students: run beacon first, or give --to\n";
        return kExitFailed;
    }
    const auto from = teacherAddress(o, state);
    if (!from) {
        std::cerr << "parlek-teacher: no network interface with an IPv4 address; give --from\n";
        return kExitSystem;
    }
    // Only a warning; the command still runs from the new address.
    if (!state.from.empty() && *from != state.from) {
        std::cerr << "parlek-teacher: note: the students answer only the address of the last "
                     "beacon, "
                  << state.from << '\n';
    }
    UdpTransport net(&gStop);
    std::string error;
    if (!net.open(*from, error)) {
        std::cerr << "parlek-teacher: " << error << '\n';
        return kExitSystem;
    }
    // Read once, so every exam record shares the same time; send records below take the time of
    // each result.
    const std::int64_t now = epochSeconds();
    if (!send) {
        const auto sent = runExam(net, students, *minutes, std::cout);
        for (const auto& a : sent) {
            StudentRecord& s = state.student(a);
            s.receivedAt = now;
            s.lastReceived = "exam of " + std::to_string(*minutes) + " minutes";
        }
        // Succeeds only when runExam reports every student as reached.
        return finish(path, state, sent.size() == students.size() ? kExitOk : kExitFailed);
    }
    SendOptions options;
    // Only the file's name, without its directory, is used as the exercise name.
    options.fileName = std::filesystem::path(o.positional[0]).filename().string();
    options.chunkSize = o.chunk;
    options.timeoutMs = o.timeoutMs;
    const auto results = runSend(net, students, file, options, std::cout);
    bool allOk = true;
    for (const TransferResult& r : results) {
        StudentRecord& s = state.student(r.address);
        s.receivedAt = epochSeconds();
        // Gives e.g. "exercise sim.txt, 2048 bytes", or "exercise sim.txt FAILED after 3 of 5
        // datagrams".
        s.lastReceived = "exercise " + options.fileName +
                         (r.ok ? ", " + std::to_string(file.size()) + " bytes"
                               : " FAILED after " + std::to_string(r.chunksSent) + " of " +
                                     std::to_string(r.chunks) + " datagrams");
        allOk = allOk && r.ok;
    }
    return finish(path, state, allOk ? kExitOk : kExitFailed);
}

int run(int argc, char** argv) {
    Options o;
    std::string error;
    // Help is recognised only as the first argument; elsewhere "-h" is taken as a word and
    // "--help" as an unknown option.
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return kExitOk;
    }
    if (!parseArguments(argc, argv, o, error)) {
        std::cerr << "parlek-teacher: " << error << '\n' << kUsage;
        return kExitUsage;
    }
    // The web options are refused with any command, because only the workbench uses them.
    if (!o.command.empty() && (o.webPort >= 0 || !o.webRoot.empty())) {
        std::cerr << "parlek-teacher: --web-port and --web-root are for the workbench (no "
                     "command)\n";
        return kExitUsage;
    }
    const std::string path = statePath(o);
    // Installed before any command runs, so Ctrl+C sets gStop instead of ending the process.
    installStopHandler();
    if (o.command == "beacon") return beacon(o, path);
    if (o.command == "send" || o.command == "exam") return sendOrExam(o, path);
    // status with extra words falls through to the error below.
    if (o.command == "status" && o.positional.empty()) {
        std::cout << statusReport(loadState(path), localTime);
        return kExitOk;
    }
#ifdef PARLEK_TEACHER_WORKBENCH
    if (o.command.empty()) {
        WebOptions web;
        web.port = o.webPort;
        web.root = o.webRoot;
        return runWorkbench(argc, argv, path, o.from, o.to, web, &gStop);
    }
#endif
    // With no command and no workbench build, only the usage is printed, with exit code 2.
    if (o.command.empty()) {
        std::cerr << kUsage;
    } else {
        std::cerr << "parlek-teacher: unknown command or extra words: " << o.command << '\n'
                  << kUsage;
    }
    return kExitUsage;
}

}  // namespace

// Any std::exception that escapes a command ends the program with kExitSystem after printing its
// message.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "parlek-teacher: " << e.what() << '\n';
        return kExitSystem;
    }
}
