#include "teacher/workbench/class_link.h"

#include <algorithm>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"

namespace parlek::teacher {

Machine& ClassLink::machine(const std::string& address) {
    for (Machine& m : machines_) {
        if (m.address == address) return m;
    }
    // Kept in address order, as the machines stand in the room's numbering.
    const auto key = [](const std::string& a) {
        unsigned long v = 0;
        std::size_t from = 0;
        for (int part = 0; part < 4; ++part) {
            const std::size_t dot = a.find('.', from);
            v = v * 256 + std::stoul(a.substr(from, dot - from));
            from = dot + 1;
        }
        return v;
    };
    Machine m;
    m.address = address;
    const auto at = std::find_if(machines_.begin(), machines_.end(),
                                 [&](const Machine& x) { return key(x.address) > key(address); });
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
    for (const std::string& t : targets) all = port_.send(t, text) && all;
    return all;
}

void ClassLink::receive(const Datagram& d, std::int64_t nowMs) {
    if (!isIPv4(d.address)) return;
    if (d.bytes == protocol::kAcknowledgement) {
        machine(d.address).lastSeenMs = nowMs;
        notify();
        return;
    }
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
    if (abort) port_.send(m.address, protocol::kSendFileEnd);
    m.transfer = TransferState::Failed;
    m.failure = why;
}

void ClassLink::sendNext(Machine& m, std::int64_t nowMs) {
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
    chunks_ = splitChunks(file, chunkSize);
    const std::string header = fileHeader(chunks_.size());
    for (const std::string& address : addresses) {
        if (!isIPv4(address)) continue;
        Machine& m = machine(address);
        m.exercise = fileName;
        m.chunks = chunks_.size();
        m.chunksSent = 0;
        m.failure.clear();
        m.transfer = TransferState::Running;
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
        if (!isIPv4(address)) continue;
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
    return std::max<std::int64_t>(0, (endMs - nowMs + 999) / 1000);
}

}  // namespace parlek::teacher
