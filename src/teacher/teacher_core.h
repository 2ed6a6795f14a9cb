// The teacher side of the classroom link: beacon, exercise transfer and exam start,
// spoken over an abstract datagram transport so that it runs against real sockets and
// against simulated students alike. Standard C++ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace parlek::teacher {

struct Datagram {
    std::string address;  // dotted IPv4 of the sender; address:port for a browser tab
    std::string bytes;
};

// One UDP socket of the teacher machine, bound to the teacher's own address on the
// teacher port, and a monotonic clock.
class Transport {
  public:
    virtual ~Transport() = default;
    // One datagram to address:kStudentPort; false when it could not be sent.
    virtual bool send(const std::string& address, std::string_view bytes) = 0;
    // The next datagram, waiting at most `ms`; nothing when the time is up first.
    virtual std::optional<Datagram> receive(std::int64_t ms) = 0;
    virtual std::int64_t nowMs() = 0;
    // True once the user asked to stop (Ctrl-C): running exchanges end at once.
    virtual bool stopRequested() { return false; }
};

// Strict dotted-decimal IPv4 ("10.0.0.1"; no leading zeros, no blanks).
bool isIPv4(std::string_view text);

// The beacon of a teacher at `address`: the address, "http", then the marker.
std::string beaconText(std::string_view address);

// The header announcing `chunks` data datagrams (at least one): a digit n, then the n
// digits of chunks - 1.
std::string fileHeader(std::size_t chunks);

// The file cut into data datagrams of at most `chunkSize` bytes (1 .. the student's
// datagram buffer). A piece whose text would read as a transfer command ("sendfile",
// "sendfend") is cut shorter, so it is written as data. An empty file gives no pieces.
std::vector<std::string> splitChunks(std::string_view file, std::size_t chunkSize);

// "kstime " + minutes; minutes 1 .. 999 as the student's clock writes them.
std::string examText(int minutes);
// Minutes as typed: 1 .. 999 in decimal; leading zeros are dropped.
std::optional<int> parseMinutes(std::string_view text);

// ---- exchanges -------------------------------------------------------------------

struct BeaconPlan {
    std::string from;                  // the teacher's address, announced in the beacon
    std::vector<std::string> targets;  // broadcast address or student addresses
    int count = 3;                     // beacons sent; 0: until stopped
    std::int64_t intervalMs = 3000;    // between beacons; acknowledgements are awaited
                                       // one more interval after the last
};

struct Acknowledgement {
    std::string address;
    std::int64_t atMs = 0;  // transport clock of the first acknowledgement
};

// Sends the beacon `count` times and returns the students that acknowledged, in the
// order they first did. Prints one line per student as it answers.
std::vector<Acknowledgement> runBeacon(Transport& net, const BeaconPlan& plan, std::ostream& out);

struct SendOptions {
    std::string fileName = "sim.txt";  // only for the result lines
    std::size_t chunkSize = 1024;      // below a common link MTU: no IP fragments
    std::int64_t timeoutMs = 5000;     // for each "sendnext"
};

struct TransferResult {
    std::string address;
    bool ok = false;
    std::size_t chunks = 0;  // data datagrams of the file
    std::size_t chunksSent = 0;
    std::string line;  // the result line printed for this student
};

// Sends the file to every student at once: "sendfile", the header, then one data
// datagram after each "sendnext" of that student. A student silent for `timeoutMs`
// gets "sendfend" and fails. Prints one result line per student, in input order.
std::vector<TransferResult> runSend(Transport& net, const std::vector<std::string>& students,
                                    std::string_view file, const SendOptions& options,
                                    std::ostream& out);

// Sends the exam start to every student (the student does not answer it).
// Returns the students it could be sent to.
std::vector<std::string> runExam(Transport& net, const std::vector<std::string>& students,
                                 int minutes, std::ostream& out);

// ---- the state file --------------------------------------------------------------

struct StudentRecord {
    std::string address;
    std::int64_t lastSeen = 0;  // seconds since the epoch of the last acknowledgement
    std::int64_t receivedAt = 0;
    std::string lastReceived;  // what the teacher last sent it, e.g. "exam 45 minutes"
};

struct TeacherState {
    std::string from;            // address the beacons came from
    std::int64_t lastRound = 0;  // start of the last broadcast beacon
    std::vector<StudentRecord> students;
    // The workbench's settings; 0 and empty: its defaults.
    std::int64_t beaconIntervalMs = 0;
    std::string submissionsDir;
    int webPort = 0;  // the browser edition's TCP port
    std::int64_t webMaxSubmissionBytes = 0;

    StudentRecord& student(const std::string& address);
    // The class: students that acknowledged since the last broadcast beacon started.
    std::vector<std::string> current() const;
};

std::string formatState(const TeacherState& state);
// Reads what formatState wrote; lines it does not know are skipped.
TeacherState parseState(std::string_view text);
// The state file: a missing or unreadable file is the empty state.
TeacherState loadState(const std::string& path);
// Written beside the target and renamed over it: an interrupted run keeps the old file.
bool saveState(const std::string& path, const TeacherState& state);

// The `status` listing; `timeText` writes a time of the state file.
std::string statusReport(const TeacherState& state,
                         const std::function<std::string(std::int64_t)>& timeText);

}  // namespace parlek::teacher
