/*
 * Keeps a table of student machines, ordered by address, and drives exercise transfers and exam
 * starts through a DatagramPort without blocking. A machine enters the table when it acknowledges,
 * or when `send` or `startExam` names it. A transfer splits the file once into `chunks_`, shared
 * by every machine. `send` sends the start marker, the header and the first piece. Each later
 * piece goes out only when that student asks with `kSendNext`. `tick` fails any transfer whose
 * student stays silent past its deadline. Every change to the table is reported through `changed`.
 */
#include "teacher/workbench/class_link.h"

#include <algorithm>
#include <utility>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"

namespace parlek::teacher {

namespace {

// Kept in address order, as the machines stand in the room's numbering; the browser
// tabs of a machine follow its student program.
std::pair<unsigned long, unsigned long> orderKey(const std::string& a) {
    unsigned long v = 0;
    std::size_t from = 0;
    for (int part = 0; part < 4; ++part) {
        // After the fourth part this finds the ':' or npos; with npos, `substr` takes the rest of
        // the string.
        const std::size_t end = a.find_first_of(".:", from);
        v = v * 256 + std::stoul(a.substr(from, end - from));
        from = end + 1;
    }
    const std::size_t colon = a.find(':');
    return {v, colon == std::string::npos ? 0 : std::stoul(a.substr(colon + 1))};
}

}  // namespace

bool isBrowserAddress(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !isIPv4(text.substr(0, colon))) return false;
    const std::string_view port = text.substr(colon + 1);
    // Rejects a leading zero, which also excludes port 0; five digits can still exceed 65535, so
    // that is checked after the loop.
    if (port.empty() || port.size() > 5 || port[0] == '0') return false;
    unsigned long v = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    return v <= 65535;
}

bool isMachineAddress(std::string_view text) {
    return isIPv4(text) || isBrowserAddress(text);
}

// The returned reference points into `machines_`, so a later insertion through another call can
// invalidate it; callers use it before calling again.
Machine& ClassLink::machine(const std::string& address) {
    for (Machine& m : machines_) {
        if (m.address == address) return m;
    }
    Machine m;
    m.address = address;
    // Inserts before the first machine with a greater key, which keeps `machines_` in address
    // order.
    const auto at = std::find_if(machines_.begin(), machines_.end(), [&](const Machine& x) {
        return orderKey(x.address) > orderKey(address);
    });
    return *machines_.insert(at, std::move(m));
}

const Machine* ClassLink::find(const std::string& address) const {
    for (const Machine& m : machines_) {
        if (m.address == address) return &m;
    }
    return nullptr;
}

void ClassLink::notify() {
    if (changed) changed();
}

bool ClassLink::beacon(const std::string& from, const std::vector<std::string>& targets) {
    const std::string text = beaconText(from);
    bool all = true;
    // The send comes before `&&` so that one failure does not stop the beacons to the remaining
    // targets.
    for (const std::string& t : targets) all = port_.send(t, text) && all;
    for (const LinkPeer& p : port_.peers()) {
        // Each peer's beacon names the teacher address that its own connection sees, not `from`.
        all = port_.send(p.address, beaconText(p.teacherAddress)) && all;
    }
    return all;
}

void ClassLink::forget(const std::string& address) {
    const auto gone = std::remove_if(machines_.begin(), machines_.end(),
                                     [&](const Machine& m) { return m.address == address; });
    // Nothing is notified when the address was not in the table.
    if (gone == machines_.end()) return;
    machines_.erase(gone, machines_.end());
    notify();
}

void ClassLink::receive(const Datagram& d, std::int64_t nowMs) {
    if (!isMachineAddress(d.address)) return;
    if (d.bytes == protocol::kAcknowledgement) {
        // An acknowledgement from an unknown machine adds it to the table.
        machine(d.address).lastSeenMs = nowMs;
        notify();
        return;
    }
    // `kSendNext` only counts from a machine already in the table with a running transfer;
    // anything else is dropped.
    if (d.bytes != protocol::kSendNext) return;
    for (Machine& m : machines_) {
        if (m.address == d.address && m.transfer == TransferState::Running) {
            sendNext(m, nowMs);
            notify();
            return;
        }
    }
}

void ClassLink::tick(std::int64_t nowMs) {
    bool any = false;
    for (Machine& m : machines_) {
        if (m.transfer == TransferState::Running && m.deadlineMs <= nowMs) {
            fail(m, "没有回应 (sendnext)", true);
            any = true;
        }
    }
    if (any) notify();
}

void ClassLink::fail(Machine& m, const std::string& why, bool abort) {
    // The end marker tells the student to drop what it has received; its send result is ignored.
    if (abort) port_.send(m.address, protocol::kSendFileEnd);
    m.transfer = TransferState::Failed;
    m.failure = why;
}

void ClassLink::sendNext(Machine& m, std::int64_t nowMs) {
    // The bounds check guards against a `kSendNext` arriving after all of `chunks_` has been sent.
    if (m.chunksSent >= chunks_.size() || !port_.send(m.address, chunks_[m.chunksSent])) {
        fail(m, "无法发送", true);
        return;
    }
    ++m.chunksSent;
    // The student answers every piece but the last.
    if (m.chunksSent == m.chunks) {
        m.transfer = TransferState::Done;
    } else {
        m.deadlineMs = nowMs + timeoutMs;
    }
}

void ClassLink::send(const std::vector<std::string>& addresses, const std::string& fileName,
                     std::string_view file, std::int64_t nowMs) {
    // One exercise at a time: a new file replaces the pieces of any transfer still running.
    for (Machine& m : machines_) {
        if (m.transfer == TransferState::Running) fail(m, "被新的发送取代", true);
    }
    // `chunks_` is shared by all machines, which is why every running transfer was aborted first.
    chunks_ = splitChunks(file, chunkSize);
    const std::string header = fileHeader(chunks_.size());
    for (const std::string& address : addresses) {
        // Invalid addresses are skipped without a failure entry. A duplicate address resets its
        // transfer and sends it again.
        if (!isMachineAddress(address)) continue;
        Machine& m = machine(address);
        m.exercise = fileName;
        m.chunks = chunks_.size();
        m.chunksSent = 0;
        m.failure.clear();
        m.transfer = TransferState::Running;
        // These two failures occur before anything is sent, so no end marker is needed.
        if (chunks_.empty()) {
            fail(m, "文件是空的", false);
        } else if (file.size() > kMaxExerciseBytes) {
            fail(m, "文件太大 (最多 " + std::to_string(kMaxExerciseBytes) + " 字节)", false);
        } else if (!port_.send(address, protocol::kSendFile) || !port_.send(address, header)) {
            fail(m, "无法发送", false);
        } else {
            sendNext(m, nowMs);
        }
    }
    notify();
}

std::vector<std::string> ClassLink::startExam(const std::vector<std::string>& addresses,
                                              int minutes, std::int64_t nowMs) {
    std::vector<std::string> failed;
    const std::string text = examText(minutes);
    for (const std::string& address : addresses) {
        // An invalid address is neither started nor reported in `failed`.
        if (!isMachineAddress(address)) continue;
        Machine& m = machine(address);
        if (port_.send(address, text)) {
            m.examMinutes = minutes;
            m.examStartMs = nowMs;
        } else {
            failed.push_back(address);
        }
    }
    notify();
    return failed;
}

std::int64_t ClassLink::examSecondsLeft(const Machine& m, std::int64_t nowMs) {
    if (m.examMinutes <= 0) return -1;
    const std::int64_t endMs = m.examStartMs + std::int64_t{m.examMinutes} * 60000;
    // Rounds up to whole seconds. With a start at 0 and 1 minute, now 59001 gives (999+999)/1000 =
    // 1. Once the end is passed, the result is clamped to 0.
    return std::max<std::int64_t>(0, (endMs - nowMs + 999) / 1000);
}

}  // namespace parlek::teacher
