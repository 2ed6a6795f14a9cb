#include "classroom/teacher_link.h"

#include <optional>

#include "classroom/protocol.h"
#include "classroom/submission.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "model/text.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

constexpr std::string_view kExamStartMessage = "确定后考试开始";
constexpr std::string_view kExamOverMessage = " 考试时间到！";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sockets report IPv4 senders on a dual-stack socket as "::ffff:a.b.c.d".
std::string_view plainIPv4(std::string_view address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.size() > mapped.size() && equalsNoCase(address.substr(0, mapped.size()), mapped)) {
        address.remove_prefix(mapped.size());
    }
    return address;
}

// The count of data datagrams a header announces: a digit n, then n digits N; N + 1.
// Nothing when the header is malformed (the transfer then does not start).
std::optional<long long> headerChunks(std::string_view text) {
    if (text.empty() || !isDigit(text[0])) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(text[0] - '0');
    if (n == 0 || text.size() < 1 + n) return std::nullopt;
    long long count = 0;
    for (char c : text.substr(1, n)) {
        if (!isDigit(c)) return std::nullopt;
        count = count * 10 + (c - '0');
    }
    return count + 1;
}

void endTransfer(TeacherLink& t) {
    t.receiveMode = false;
    t.headerExpected = false;
    t.chunksRemaining = 0;
    t.fileOpen = false;
    t.incoming.clear();
    t.incoming.shrink_to_fit();
}

// Closes the exercise file: what was received replaces sim.txt.
void writeExercise(Lab& lab, TeacherLink& t) {
    if (t.fileOpen) writeFileAtomic(lab.filePath("sim.txt"), t.incoming, Durability::Kept);
    endTransfer(t);
}

void acceptBeacon(Lab& lab, std::string_view text, std::string_view sender) {
    const auto end = text.find(protocol::kBeaconAddressEnd);
    const std::string_view announced =
        end == std::string_view::npos ? std::string_view{} : text.substr(0, end);
    // A beacon may only announce its own sender: no one can point the submissions
    // at another machine.
    if (announced.empty() || announced != sender) return;
    lab.classroom.link.teacherAddress = std::string(announced);
    // Beacons come every few seconds whatever the student is doing: a click on the canvas
    // here would drop a cable's first end or an annotation's keyboard focus under the
    // student's hands, so the canvas is only drawn again.
    repaintCanvas(lab);
    lab.shell().sendDatagram(std::string(sender), protocol::kTeacherPort,
                             std::string(protocol::kAcknowledgement));
}

void startExam(Lab& lab, std::string_view text) {
    TeacherLink& t = lab.classroom.link;
    t.examDuration =
        text.size() > protocol::kExamDurationAt
            ? std::string(text.substr(protocol::kExamDurationAt, protocol::kExamDurationLength))
            : std::string();
    // The message waits for the student; the clock must not run out the exam under
    // it. The working time starts when the student confirms.
    lab.shell().stopTimer(TimerId::Clock);
    t.clockPaused = true;
    lab.shell().message(std::string(kExamStartMessage));
    t.clockPaused = false;
    t.elapsedMinutes = 0;
    t.elapsedSeconds = 0;
    if (!t.clockStopped) lab.shell().startTimer(TimerId::Clock, 1000);
}

}  // namespace

void NMUDP1DataReceived(Lab& lab, std::string_view senderAddress, std::string_view bytes) {
    TeacherLink& t = lab.classroom.link;
    const std::string_view sender = plainIPv4(senderAddress);
    const std::string_view data = bytes.substr(0, protocol::kDatagramBuffer);
    const std::string_view text = data.substr(0, data.find('\0'));
    const bool fromTeacher = !t.teacherAddress.empty() && sender == t.teacherAddress;

    if (!fromTeacher) {
        // Strangers may only announce themselves, and not in the middle of a transfer.
        if (!t.receiveMode && contains(text, protocol::kBeaconMarker)) {
            acceptBeacon(lab, text, sender);
        }
        return;
    }
    if (text == protocol::kSendFile) {
        endTransfer(t);
        t.receiveMode = true;
        t.headerExpected = true;
        return;
    }
    if (text == protocol::kSendFileEnd) {
        writeExercise(lab, t);
        return;
    }
    if (t.receiveMode && t.headerExpected) {
        const auto chunks = headerChunks(text);
        if (!chunks) {
            endTransfer(t);
            return;
        }
        t.headerExpected = false;
        t.chunksRemaining = *chunks;
        t.fileOpen = true;
        return;
    }
    if (t.receiveMode) {
        if (t.chunksRemaining != 0) {
            if (t.incoming.size() + data.size() > kMaxExerciseBytes) {
                endTransfer(t);
                return;
            }
            t.incoming.append(data);
            --t.chunksRemaining;
        }
        if (t.chunksRemaining != 0) {
            lab.shell().sendDatagram(std::string(sender), protocol::kTeacherPort,
                                     std::string(protocol::kSendNext));
        } else {
            writeExercise(lab, t);
        }
        return;
    }
    if (contains(text, protocol::kBeaconMarker)) {
        acceptBeacon(lab, text, sender);
    } else if (contains(text, protocol::kExamStart)) {
        startExam(lab, text);
    }
}

std::string clockStatus(const TeacherLink& link) {
    std::string s = std::string(kStartStatusText) +
                    "     working time: " + std::to_string(link.elapsedMinutes) + ":" +
                    std::to_string(link.elapsedSeconds);
    if (!link.examDuration.empty()) s += "          考试规定时间: " + link.examDuration + " 分";
    return s;
}

void installClassroom(Lab& lab) {
    lab.clockTick = Timer4Timer;
}

void Timer4Timer(Lab& lab) {
    Classroom& c = lab.classroom;
    TeacherLink& t = c.link;
    if (t.clockStopped || t.clockPaused) return;
    if (t.elapsedSeconds == 59) {
        t.elapsedSeconds = 0;
        ++t.elapsedMinutes;
    } else {
        ++t.elapsedSeconds;
    }
    if (!t.examDuration.empty() && t.examDuration == std::to_string(t.elapsedMinutes)) {
        lab.shell().stopTimer(TimerId::Clock);
        t.clockStopped = true;
        N15Click(lab);
        lab.shell().message(std::string(kExamOverMessage));
        c.mainEnabled = false;
    }
    c.statusText = clockStatus(t);
}

std::string mainTitle(const Lab& lab) {
    return mainCaption() + lab.classroom.link.teacherAddress;
}

}  // namespace parlek
