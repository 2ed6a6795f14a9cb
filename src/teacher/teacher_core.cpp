/*
 * Implements the teacher's side of the classroom protocol in four groups: text builders and
 * parsers for beacons, file headers, chunks and exam starts; three exchanges that drive a
 * Transport; and a line-based state file. Each exchange sends through the given Transport, reads
 * replies with its receive and clock, and writes progress to the given stream, keeping no state
 * beyond its call. runSend builds every datagram with splitChunks and fileHeader before it sends
 * anything. The state file round-trips through formatState and parseState, loadState and saveState
 * add the file I/O, and statusReport reads the same TeacherState.
 */
#include "teacher/teacher_core.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"

namespace parlek::teacher {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "2 s", "0.5 s": time-outs as the user typed them.
std::string secondsText(std::int64_t ms) {
    // Whole seconds come first; the remainder is made three digits by adding 1000 and dropping the
    // leading 1, then trailing zeros are cut, so 2050 ms gives "050", then "05", and the result
    // "2.05 s", while 2000 ms gives "2 s".
    std::string s = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        std::string frac = std::to_string(1000 + ms % 1000).substr(1);
        while (frac.back() == '0') frac.pop_back();
        s += "." + frac;
    }
    return s + " s";
}

// The student reads a datagram as text up to its first zero byte.
std::string_view datagramText(std::string_view bytes) {
    // When there is no zero byte, find returns npos and substr keeps the whole view.
    return bytes.substr(0, bytes.find('\0'));
}

bool readsAsCommand(std::string_view piece) {
    const std::string_view text = datagramText(piece);
    return text == protocol::kSendFile || text == protocol::kSendFileEnd;
}

std::optional<std::int64_t> parseInt(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Empty text, trailing characters and values outside int64 all give nothing; from_chars takes
    // a leading '-' but not '+', so negative numbers parse.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

bool isIPv4(std::string_view text) {
    int parts = 0;
    while (true) {
        std::size_t len = 0;
        while (len < text.size() && isDigit(text[len])) ++len;
        if (len == 0 || len > 3 || (len > 1 && text[0] == '0')) return false;
        if (std::stoi(std::string(text.substr(0, len))) > 255) return false;
        ++parts;
        text.remove_prefix(len);
        if (text.empty()) return parts == 4;
        if (text[0] != '.' || parts == 4) return false;
        text.remove_prefix(1);
    }
}

std::string beaconText(std::string_view address) {
    return std::string(address) + std::string(protocol::kBeaconAddressEnd) + "://" +
           std::string(protocol::kBeaconMarker) + "/";
}

std::string fileHeader(std::size_t chunks) {
    // The count written is one less than the number of chunks, with its own digit count in front:
    // 12 chunks give "11" and the header "211", 1 chunk gives "10", and 0 chunks are written like
    // 1.
    const std::string count = std::to_string(chunks == 0 ? 0 : chunks - 1);
    return std::to_string(count.size()) + count;
}

std::vector<std::string> splitChunks(std::string_view file, std::size_t chunkSize) {
    // The clamp keeps every piece non-empty and no larger than the buffer the student reads a
    // datagram into, so a chunkSize of 0 becomes 1.
    chunkSize = std::clamp<std::size_t>(chunkSize, 1, protocol::kDatagramBuffer);
    std::vector<std::string> pieces;
    while (!file.empty()) {
        std::string_view piece = file.substr(0, chunkSize);
        // Seven bytes can never spell an eight-letter command.
        if (readsAsCommand(piece)) piece = piece.substr(0, protocol::kSendFile.size() - 1);
        pieces.emplace_back(piece);
        // Advancing by the size actually kept means a shortened piece leaves its remaining bytes
        // for the next one: no data is dropped, only the cut moves.
        file.remove_prefix(piece.size());
    }
    return pieces;
}

std::string examText(int minutes) {
    return std::string(protocol::kExamStart) + " " + std::to_string(minutes);
}

std::optional<int> parseMinutes(std::string_view text) {
    // Signs, blanks and anything but decimal digits are rejected before stoi, and the length limit
    // below keeps stoi from overflowing.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    // Zeros are stripped first, so "0045" counts as two digits; a lone "0" is kept for stoi and
    // then fails the minimum.
    if (text.size() > protocol::kExamDurationLength) return std::nullopt;
    const int minutes = std::stoi(std::string(text));
    if (minutes < 1) return std::nullopt;
    return minutes;
}

// ---- exchanges -------------------------------------------------------------------

std::vector<Acknowledgement> runBeacon(Transport& net, const BeaconPlan& plan, std::ostream& out) {
    std::vector<Acknowledgement> acks;
    const std::string beacon = beaconText(plan.from);
    // Listening windows are measured from this single start, so round r listens until start + (r +
    // 1) * intervalMs however long the sends took. With count 3 and 3000 ms, acknowledgements are
    // taken until 9000 ms after the start.
    const std::int64_t start = net.nowMs();
    // A count of 0 repeats until stopRequested, which is checked before each round and during
    // every listen.
    for (int round = 0; plan.count == 0 || round < plan.count; ++round) {
        if (net.stopRequested()) break;
        for (const std::string& target : plan.targets) {
            if (!net.send(target, beacon)) out << "cannot send the beacon to " << target << '\n';
        }
        const std::int64_t listenUntil = start + (round + 1) * plan.intervalMs;
        // When the sends already ran past this round's window, the body never runs and the next
        // round begins at once.
        for (std::int64_t now = net.nowMs(); now < listenUntil && !net.stopRequested();
             now = net.nowMs()) {
            const auto d = net.receive(listenUntil - now);
            // Timeouts and any datagram other than an exact acknowledgement are skipped without
            // ending the window.
            if (!d || d->bytes != protocol::kAcknowledgement) continue;
            const bool known = std::any_of(acks.begin(), acks.end(),
                                           [&](const auto& a) { return a.address == d->address; });
            // Repeat answers from one address are ignored, so each student appears once, with the
            // clock reading of its first answer.
            if (known) continue;
            acks.push_back({d->address, net.nowMs()});
            out << d->address << ": acknowledged\n" << std::flush;
        }
    }
    if (acks.empty()) {
        out << "no student acknowledged\n";
    } else {
        out << acks.size() << (acks.size() == 1 ? " student" : " students") << " acknowledged\n";
    }
    return acks;
}

std::vector<TransferResult> runSend(Transport& net, const std::vector<std::string>& students,
                                    std::string_view file, const SendOptions& options,
                                    std::ostream& out) {
    // Pieces and header are built once and shared by all students: a 2500-byte file with chunkSize
    // 1024 gives pieces of 1024, 1024 and 452 bytes and the header "12".
    const std::vector<std::string> chunks = splitChunks(file, options.chunkSize);
    const std::string header = fileHeader(chunks.size());
    const std::string what = options.fileName + ", " + std::to_string(file.size()) + " bytes in " +
                             std::to_string(chunks.size()) + " datagrams";
    enum class State { Running, Done, Failed };
    // A Running student has been sent the start command, the header and chunksSent pieces, and
    // waits for sendnext until deadline; Done and Failed are final and have result.line set.
    struct Run {
        TransferResult result;
        State state = State::Running;
        std::int64_t deadline = 0;
    };
    std::vector<Run> runs;
    for (const std::string& address : students) {
        Run r;
        r.result.address = address;
        r.result.chunks = chunks.size();
        runs.push_back(std::move(r));
    }
    // abort sends the end command and is used only once a transfer has begun, so the checks before
    // the start fail without it; the line counts the pieces that did go out.
    const auto fail = [&](Run& r, const std::string& why, bool abort) {
        if (abort) net.send(r.result.address, protocol::kSendFileEnd);
        r.state = State::Failed;
        r.result.line = r.result.address + ": FAILED after " + std::to_string(r.result.chunksSent) +
                        " of " + std::to_string(chunks.size()) + " datagrams: " + why +
                        (abort ? "; \"sendfend\" sent" : "");
    };
    const auto sendNextChunk = [&](Run& r) {
        if (!net.send(r.result.address, chunks[r.result.chunksSent])) {
            fail(r, "cannot send to it", true);
            return;
        }
        ++r.result.chunksSent;
        if (r.result.chunksSent == chunks.size()) {
            // The student answers every piece but the last: nothing more to wait for.
            r.state = State::Done;
            r.result.ok = true;
            r.result.line = r.result.address + ": ok, " + what;
        } else {
            // Each piece restarts the timer, so timeoutMs bounds the wait for one sendnext, not
            // the whole transfer.
            r.deadline = net.nowMs() + options.timeoutMs;
        }
    };

    // An empty file or one over kMaxExerciseBytes fails every student before anything is sent.
    // Otherwise the command, the header and the first piece go out together without waiting for a
    // reply to the header, so a one-piece file is Done here.
    for (Run& r : runs) {
        if (chunks.empty()) {
            fail(r, "the file is empty", false);
        } else if (file.size() > kMaxExerciseBytes) {
            fail(r, "larger than a student takes (" + std::to_string(kMaxExerciseBytes) + " bytes)",
                 false);
        } else if (!net.send(r.result.address, protocol::kSendFile) ||
                   !net.send(r.result.address, header)) {
            fail(r, "cannot send to it", false);
        } else {
            sendNextChunk(r);
        }
    }
    const auto running = [&] {
        return std::any_of(runs.begin(), runs.end(),
                           [](const Run& r) { return r.state == State::Running; });
    };
    // One loop serves all students over the single transport: each pass fails the expired
    // students, then waits no longer than the earliest remaining deadline, so a silent student
    // times out even while others keep answering.
    while (running()) {
        if (net.stopRequested()) {
            for (Run& r : runs) {
                if (r.state == State::Running) fail(r, "stopped", true);
            }
            break;
        }
        const std::int64_t now = net.nowMs();
        // This is only an upper bound, since every deadline was set from an earlier clock reading
        // plus timeoutMs.
        std::int64_t soonest = now + options.timeoutMs;
        for (Run& r : runs) {
            if (r.state != State::Running) continue;
            // A deadline that has just been reached counts as expired, so soonest - now is always
            // positive when receive is called.
            if (r.deadline <= now) {
                fail(r, "no \"sendnext\" within " + secondsText(options.timeoutMs), true);
            } else {
                soonest = std::min(soonest, r.deadline);
            }
        }
        // When the last running student has just timed out, leaving here saves one more receive of
        // up to timeoutMs.
        if (!running()) break;
        const auto d = net.receive(soonest - now);
        if (!d || d->bytes != protocol::kSendNext) continue;
        for (Run& r : runs) {
            // A sendnext from an address that is Done, Failed or not listed is ignored; when an
            // address is listed twice, the first of its entries that is still running is served.
            if (r.state == State::Running && r.result.address == d->address) {
                sendNextChunk(r);
                break;
            }
        }
    }

    // Result lines are printed only here, once every transfer has ended, in the order of students.
    std::vector<TransferResult> results;
    std::size_t good = 0;
    for (Run& r : runs) {
        out << r.result.line << '\n';
        if (r.result.ok) ++good;
        results.push_back(std::move(r.result));
    }
    out << options.fileName << " reached " << good << " of " << runs.size() << " students\n";
    return results;
}

std::vector<std::string> runExam(Transport& net, const std::vector<std::string>& students,
                                 int minutes, std::ostream& out) {
    const std::string text = examText(minutes);
    std::vector<std::string> sent;
    for (const std::string& address : students) {
        // Success only means the datagram left the socket; no answer is awaited.
        if (net.send(address, text)) {
            sent.push_back(address);
            out << address << ": exam of " << minutes << " minutes started\n";
        } else {
            out << address << ": FAILED: cannot send to it\n";
        }
    }
    return sent;
}

// ---- the state file --------------------------------------------------------------

StudentRecord& TeacherState::student(const std::string& address) {
    // A linear search by exact address; an unknown address is appended with zero times and nothing
    // received. The reference stays valid only until another student is appended, because
    // push_back may move the elements.
    for (StudentRecord& s : students) {
        if (s.address == address) return s;
    }
    students.push_back({address, 0, 0, {}});
    return students.back();
}

std::vector<std::string> TeacherState::current() const {
    std::vector<std::string> out;
    for (const StudentRecord& s : students) {
        // A lastSeen of 0 means never seen and is left out even when lastRound is 0; with
        // lastRound 0 every seen student counts.
        if (s.lastSeen > 0 && s.lastSeen >= lastRound) out.push_back(s.address);
    }
    return out;
}

std::string formatState(const TeacherState& state) {
    std::ostringstream out;
    out << "# parlek-teacher state: from ADDRESS | round TIME |"
           " student ADDRESS SEEN RECEIVED-AT WHAT\n";
    // Keys that are empty or zero are left out, and parseState leaves them at those same defaults,
    // so a round trip keeps them.
    if (!state.from.empty()) out << "from " << state.from << '\n';
    out << "round " << state.lastRound << '\n';
    if (state.beaconIntervalMs > 0) out << "beacon-interval-ms " << state.beaconIntervalMs << '\n';
    if (!state.submissionsDir.empty()) out << "submissions " << state.submissionsDir << '\n';
    if (state.webPort > 0) out << "web-port " << state.webPort << '\n';
    if (state.webMaxSubmissionBytes > 0) {
        out << "web-max-submission " << state.webMaxSubmissionBytes << '\n';
    }
    for (const StudentRecord& s : state.students) {
        out << "student " << s.address << ' ' << s.lastSeen << ' ' << s.receivedAt;
        // lastReceived comes last because parseState takes the rest of the line for it, so it may
        // hold spaces.
        if (!s.lastReceived.empty()) out << ' ' << s.lastReceived;
        out << '\n';
    }
    return out.str();
}

TeacherState parseState(std::string_view text) {
    TeacherState state;
    std::istringstream in{std::string(text)};
    std::string line;
    // Each line is judged by its first word. Unknown words, the comment line at the top and lines
    // missing their values are skipped, and numbers that do not parse become 0.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, address, seen, at;
        words >> kind;
        if (kind == "from" && (words >> address) && isIPv4(address)) {
            state.from = address;
        } else if (kind == "round" && (words >> at)) {
            state.lastRound = parseInt(at).value_or(0);
        } else if (kind == "beacon-interval-ms" && (words >> at)) {
            state.beaconIntervalMs = std::max<std::int64_t>(0, parseInt(at).value_or(0));
        } else if (kind == "web-port" && (words >> at)) {
            const std::int64_t port = parseInt(at).value_or(0);
            // An out-of-range port such as 0 or 70000 is stored as 0, the default.
            state.webPort = port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
        } else if (kind == "web-max-submission" && (words >> at)) {
            state.webMaxSubmissionBytes = std::max<std::int64_t>(0, parseInt(at).value_or(0));
        } else if (kind == "submissions") {
            // Everything after the keyword and the following blanks is the directory, so spaces
            // inside it survive.
            std::getline(words >> std::ws, state.submissionsDir);
        } else if (kind == "student" && (words >> address >> seen >> at) && isIPv4(address)) {
            // A repeated student line updates the same record, so the last line for an address
            // wins; an address that is not strict IPv4 drops the whole line.
            StudentRecord& s = state.student(address);
            s.lastSeen = parseInt(seen).value_or(0);
            s.receivedAt = parseInt(at).value_or(0);
            std::string rest;
            std::getline(words >> std::ws, rest);
            s.lastReceived = rest;
        }
    }
    return state;
}

std::string statusReport(const TeacherState& state,
                         const std::function<std::string(std::int64_t)>& timeText) {
    std::ostringstream out;
    out << "teacher address: " << (state.from.empty() ? "(no beacon sent yet)" : state.from)
        << '\n';
    if (state.students.empty()) {
        out << "no student has acknowledged a beacon yet\n";
        return out.str();
    }
    const auto current = state.current();
    for (const StudentRecord& s : state.students) {
        const bool inClass = std::find(current.begin(), current.end(), s.address) != current.end();
        // "absent" is padded to the width of "in class" so the columns after it line up; timeText
        // is only called for lastSeen above 0.
        out << s.address << "  seen " << (s.lastSeen > 0 ? timeText(s.lastSeen) : "never")
            << (inClass ? "  in class" : "  absent  ") << "  last received: ";
        if (s.lastReceived.empty()) {
            out << "nothing";
        } else {
            out << s.lastReceived << " (" << timeText(s.receivedAt) << ")";
        }
        out << '\n';
    }
    return out.str();
}

// The whole file is read into memory at once and then parsed from the string.
TeacherState loadState(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseState(text);
}

bool saveState(const std::string& path, const TeacherState& state) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << formatState(state);
        // A failed open also lands here, because the stream stays failed and flush returns it. The
        // stream closes at the end of this block, before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    // rename replaces an existing target, so the path holds either the old file or the complete
    // new one; on failure the temporary file is removed and the old one stays.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace parlek::teacher
