// The teacher program's protocol logic, run against real student labs on a simulated
// network with a virtual clock.
#include "teacher/teacher_core.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"
#include "test_support.h"

namespace parlek::teacher {
namespace {

// The student labs see this address as the sender of every datagram. A send to kBroadcast reaches
// every student in Classroom::send.
constexpr const char* kTeacherAddress = "10.0.0.1";
constexpr const char* kBroadcast = "10.0.0.255";

// Student labs behind one simulated subnet. Answers reach the teacher at once unless
// the student is muted; waiting for nothing moves the virtual clock.
class Classroom : public Transport {
  public:
    // A Student is held through unique_ptr because its lab fixture keeps a pointer to its shell,
    // and that address must not move when students_ grows.
    struct Student {
        std::string address;
        test::RecordingShell shell;
        std::unique_ptr<test::LabFixture> lab;
        bool muted = false;
        Lab& theLab() { return lab->lab(); }
        std::string simTxt() const { return test::readFile(lab->dir().file("sim.txt")); }
    };

    Student& add(const std::string& address) {
        auto s = std::make_unique<Student>();
        s->address = address;
        // The fixture starts with an empty key list and records its datagrams in this student's
        // shell.
        s->lab = std::make_unique<test::LabFixture>(std::initializer_list<test::Key>{}, &s->shell);
        students_.push_back(std::move(s));
        return *students_.back();
    }

    // Delivery is synchronous. Every student whose address matches, or every student for the
    // broadcast, handles the bytes at once, and its replies join the inbox in order. A muted
    // student still handles the bytes, but its replies are discarded. The send always reports
    // success.
    bool send(const std::string& address, std::string_view bytes) override {
        sent.push_back({address, std::string(bytes)});
        for (auto& s : students_) {
            if (address != s->address && address != kBroadcast) continue;
            NMUDP1DataReceived(s->theLab(), kTeacherAddress, bytes);
            for (const auto& d : s->shell.datagrams) {
                // Every reply must go to the teacher's address and port, checked as the reply
                // passes.
                EXPECT_EQ(d.address, kTeacherAddress);
                EXPECT_EQ(d.port, protocol::kTeacherPort);
                if (!s->muted) inbox_.push_back({s->address, d.bytes});
            }
            s->shell.datagrams.clear();
        }
        return true;
    }
    // With replies queued, the oldest is returned and the clock stays put. With none, the whole
    // wait of ms passes on the virtual clock and nothing is returned, so only waits made on an
    // empty inbox cost time.
    std::optional<Datagram> receive(std::int64_t ms) override {
        if (inbox_.empty()) {
            now_ += ms;
            return std::nullopt;
        }
        Datagram d = inbox_.front();
        inbox_.pop_front();
        return d;
    }
    std::int64_t nowMs() override { return now_; }

    // What the teacher sent to one address, in order.
    std::vector<std::string> sentTo(const std::string& address) const {
        std::vector<std::string> out;
        for (const auto& d : sent) {
            if (d.address == address) out.push_back(d.bytes);
        }
        return out;
    }

    std::vector<Datagram> sent;

  private:
    std::vector<std::unique_ptr<Student>> students_;
    std::deque<Datagram> inbox_;
    std::int64_t now_ = 0;
};

// A beacon round that makes the given students know the teacher.
void meet(Classroom& net) {
    std::ostringstream out;
    runBeacon(net, {kTeacherAddress, {kBroadcast}, 1, 1000}, out);
}

// Bytes that exercise the transfer: zero bytes, high bytes, and transfer commands at
// the places where a piece starts.
std::string awkwardFile(std::size_t chunk, std::size_t pieces) {
    // Byte i is (i*37 + 11) % 256, e.g. 11 for byte 0 and 14 for byte 7. Because 37 and 256 share
    // no factor, every value from 0 to 255 appears once in each 256 bytes.
    std::string file;
    for (std::size_t i = 0; file.size() < chunk * pieces; ++i) {
        file += static_cast<char>((i * 37 + 11) % 256);
    }
    const std::string sendfile = std::string(protocol::kSendFile) + '\0' + "tail";
    const std::string sendfend = std::string(protocol::kSendFileEnd) + '\0';
    // The sendfile command and a NUL land at offset chunk, the start of the second piece when
    // every piece is chunk bytes.
    file.replace(chunk, sendfile.size(), sendfile);
    // Where the next piece starts once the one above has been cut to seven bytes.
    file.replace(2 * chunk + 7, sendfend.size(), sendfend);
    // For chunk 64 and 6 pieces the file is 64*6 + 3 = 387 bytes.
    return file + "end";
}

TEST(TeacherCore, BeaconIsAcknowledgedByEveryStudentOnTheSubnet) {
    Classroom net;
    auto& a = net.add("10.0.0.11");
    auto& b = net.add("10.0.0.12");
    std::ostringstream out;
    // Acknowledgements come back in inbox order, which follows the order in which the students
    // were added.
    const auto acks = runBeacon(net, {kTeacherAddress, {kBroadcast}, 2, 3000}, out);

    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].address, "10.0.0.11");
    EXPECT_EQ(acks[1].address, "10.0.0.12");
    EXPECT_EQ(a.theLab().classroom.link.teacherAddress, kTeacherAddress);
    EXPECT_EQ(b.theLab().classroom.link.teacherAddress, kTeacherAddress);
    EXPECT_EQ(out.str(),
              "10.0.0.11: acknowledged\n10.0.0.12: acknowledged\n2 students acknowledged\n");
    // Two beacons, one interval apart, and one more interval to hear the answers.
    EXPECT_EQ(net.sentTo(kBroadcast),
              std::vector<std::string>(2, std::string(kTeacherAddress) + "http://" +
                                              std::string(protocol::kBeaconMarker) + "/"));
    // Two intervals of 3000 ms pass on an empty inbox, which gives 6000.
    EXPECT_EQ(net.nowMs(), 6000);
}

TEST(TeacherCore, BeaconWithoutStudentsSaysSo) {
    Classroom net;
    std::ostringstream out;
    // The target is never added, so the beacon reaches nobody and the inbox stays empty.
    EXPECT_TRUE(runBeacon(net, {kTeacherAddress, {"10.0.0.11"}, 1, 500}, out).empty());
    EXPECT_EQ(out.str(), "no student acknowledged\n");
}

TEST(TeacherCore, FileArrivesByteForByteAtEveryStudent) {
    Classroom net;
    auto& a = net.add("10.0.0.11");
    auto& b = net.add("10.0.0.12");
    meet(net);
    const std::string file = awkwardFile(64, 6);
    std::ostringstream out;
    SendOptions options;
    options.fileName = "lab1.txt";
    options.chunkSize = 64;
    const auto results = runSend(net, {"10.0.0.11", "10.0.0.12"}, file, options, out);

    EXPECT_EQ(a.simTxt(), file);
    EXPECT_EQ(b.simTxt(), file);
    ASSERT_EQ(results.size(), 2u);
    // The piece count comes from splitChunks itself, because the commands placed in the file can
    // make some pieces shorter than 64 bytes.
    const std::size_t pieces = splitChunks(file, 64).size();
    for (const auto& r : results) {
        EXPECT_TRUE(r.ok) << r.line;
        EXPECT_EQ(r.chunksSent, pieces);
    }
    const std::string what = "lab1.txt, " + std::to_string(file.size()) + " bytes in " +
                             std::to_string(pieces) + " datagrams";
    EXPECT_EQ(out.str(), "10.0.0.11: ok, " + what + "\n10.0.0.12: ok, " + what +
                             "\nlab1.txt reached 2 of 2 students\n");
    // "sendfile", the header, then the pieces; nothing after the last.
    const auto toA = net.sentTo("10.0.0.11");
    // Two extra datagrams, the sendfile command and the header, come before the pieces.
    ASSERT_EQ(toA.size(), pieces + 2);
    EXPECT_EQ(toA[0], protocol::kSendFile);
    EXPECT_EQ(toA[1], fileHeader(pieces));
    EXPECT_FALSE(a.theLab().classroom.link.receiveMode);
}

TEST(TeacherCore, SilentStudentGetsSendfendAndAFailureLine) {
    Classroom net;
    auto& good = net.add("10.0.0.11");
    auto& silent = net.add("10.0.0.12");
    meet(net);
    // Muted after meet, so the student still knows the teacher, handles the pieces and answers,
    // but no sendnext of its ever reaches the teacher.
    silent.muted = true;
    const std::int64_t start = net.nowMs();
    // With the default piece size, which the expectations below show as 1024, 5000 bytes make five
    // pieces: four of 1024 and one of 904.
    const std::string file(5000, 'x');
    std::ostringstream out;
    SendOptions options;
    options.timeoutMs = 2000;
    const auto results = runSend(net, {"10.0.0.11", "10.0.0.12"}, file, options, out);

    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].chunksSent, 1u);
    EXPECT_EQ(results[1].line,
              "10.0.0.12: FAILED after 1 of 5 datagrams: no \"sendnext\" within 2 s;"
              " \"sendfend\" sent");
    EXPECT_EQ(net.sentTo("10.0.0.12").back(), protocol::kSendFileEnd);
    EXPECT_EQ(good.simTxt(), file);
    // The student ended the transfer and kept the piece it had.
    EXPECT_FALSE(silent.theLab().classroom.link.receiveMode);
    EXPECT_EQ(silent.simTxt(), file.substr(0, 1024));
    // Exactly one timeout passes. The good student's answers are already queued when they are
    // awaited, so they cost no time.
    EXPECT_EQ(net.nowMs() - start, 2000);
}

TEST(TeacherCore, FilesTheStudentWouldRefuseAreNotSent) {
    Classroom net;
    net.add("10.0.0.11");
    meet(net);
    // Cleared after meet, so the check below sees only what the refused sends would have put on
    // the wire.
    net.sent.clear();
    std::ostringstream out;
    const auto empty = runSend(net, {"10.0.0.11"}, "", {}, out);
    // One byte over kMaxExerciseBytes.
    const auto huge = runSend(net, {"10.0.0.11"}, std::string(kMaxExerciseBytes + 1, 'x'), {}, out);
    EXPECT_FALSE(empty[0].ok);
    EXPECT_FALSE(huge[0].ok);
    EXPECT_NE(huge[0].line.find("larger than a student takes"), std::string::npos);
    EXPECT_TRUE(net.sent.empty());
}

TEST(TeacherCore, ExamStartsOnEveryStudent) {
    Classroom net;
    auto& a = net.add("10.0.0.11");
    auto& b = net.add("10.0.0.12");
    meet(net);
    std::ostringstream out;
    const auto sent = runExam(net, {"10.0.0.11", "10.0.0.12"}, 45, out);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(a.theLab().classroom.link.examDuration, "45");
    EXPECT_EQ(b.theLab().classroom.link.examDuration, "45");
    EXPECT_EQ(out.str(),
              "10.0.0.11: exam of 45 minutes started\n"
              "10.0.0.12: exam of 45 minutes started\n");
}

TEST(TeacherCore, HeaderAnnouncesThePieceCount) {
    // The first digit counts the digits of n-1, and n-1 follows: 11 gives "2" then "10"; 1025
    // gives "4" then "1024".
    EXPECT_EQ(fileHeader(1), "10");
    EXPECT_EQ(fileHeader(2), "11");
    EXPECT_EQ(fileHeader(11), "210");
    EXPECT_EQ(fileHeader(1025), "41024");
}

TEST(TeacherCore, PiecesNeverReadAsTransferCommands) {
    // 25 bytes: "sendfile", a NUL, then "sendfend" and "sendfile" at offsets 9 and 17. The test
    // checks that no piece, read up to its first NUL, equals either command, that none is over 8
    // bytes, and that the pieces rejoin into the file.
    const std::string file = "sendfile" + std::string(1, '\0') + "sendfendsendfile";
    const auto pieces = splitChunks(file, 8);
    std::string joined;
    for (const auto& p : pieces) {
        const std::string_view text = std::string_view(p).substr(0, p.find('\0'));
        EXPECT_NE(text, protocol::kSendFile);
        EXPECT_NE(text, protocol::kSendFileEnd);
        EXPECT_LE(p.size(), 8u);
        joined += p;
    }
    EXPECT_EQ(joined, file);
    // A piece never exceeds the student's buffer, whatever is asked.
    EXPECT_EQ(splitChunks(std::string(5000, 'a'), 100000).front().size(),
              protocol::kDatagramBuffer);
}

TEST(TeacherCore, AddressesAndMinutesAreCheckedStrictly) {
    // Accepted: exactly four dotted parts, each 0 to 255, with no leading zero, no spaces and
    // nothing else.
    for (const char* good : {"10.0.0.1", "255.255.255.255", "0.0.0.0"}) EXPECT_TRUE(isIPv4(good));
    for (const char* bad :
         {"10.0.0", "10.0.0.1.", "10.0.0.256", "10.0.0.01", " 10.0.0.1", "a.b.c.d", ""}) {
        EXPECT_FALSE(isIPv4(bad)) << bad;
    }
    EXPECT_EQ(parseMinutes("45"), 45);
    EXPECT_EQ(parseMinutes("045"), 45);  // the student's clock writes no leading zero
    EXPECT_EQ(parseMinutes("999"), 999);
    // The minutes must lie between 1 and 999; a leading zero is accepted, as "045" shows above.
    for (const char* bad : {"0", "1000", "-5", "4 5", ""}) EXPECT_FALSE(parseMinutes(bad)) << bad;
    EXPECT_EQ(examText(45), "kstime 45");
}

TEST(TeacherCore, StateFileKeepsTheClassAndWhatEachStudentReceived) {
    TeacherState state;
    state.from = "10.0.0.1";
    state.lastRound = 1000;
    // The brace order, as the checks below show, is address, last seen, time received and what was
    // received.
    state.student("10.0.0.11") = {"10.0.0.11", 1005, 1100, "exercise lab1.txt, 900 bytes"};
    state.student("10.0.0.12").lastSeen = 900;  // answered only an earlier round
    state.student("10.0.0.13").lastSeen = 1001;

    // Lines that parseState does not recognise are skipped; the three students still come back.
    const TeacherState back = parseState(formatState(state) + "garbage line\nstudent nonsense\n");
    EXPECT_EQ(back.from, "10.0.0.1");
    EXPECT_EQ(back.lastRound, 1000);
    ASSERT_EQ(back.students.size(), 3u);
    EXPECT_EQ(back.students[0].lastReceived, "exercise lab1.txt, 900 bytes");
    EXPECT_EQ(back.students[0].receivedAt, 1100);
    EXPECT_EQ(back.current(), (std::vector<std::string>{"10.0.0.11", "10.0.0.13"}));

    const std::string report =
        statusReport(back, [](std::int64_t t) { return "t" + std::to_string(t); });
    EXPECT_EQ(
        report,
        "teacher address: 10.0.0.1\n"
        "10.0.0.11  seen t1005  in class  last received: exercise lab1.txt, 900 bytes (t1100)\n"
        "10.0.0.12  seen t900  absent    last received: nothing\n"
        "10.0.0.13  seen t1001  in class  last received: nothing\n");
}

TEST(TeacherCore, StateFileKeepsTheWorkbenchSettingsOnlyWhenSet) {
    TeacherState plain;
    plain.from = "10.0.0.1";
    // The command line's own file stays as it always was.
    EXPECT_EQ(formatState(plain).find("beacon-interval"), std::string::npos);
    EXPECT_EQ(formatState(plain).find("submissions"), std::string::npos);

    TeacherState state = plain;
    state.beaconIntervalMs = 1500;
    // A folder name with a space and a dollar sign must survive the round trip.
    state.submissionsDir = "/srv/parlek share/zor$";
    const TeacherState back = parseState(formatState(state));
    EXPECT_EQ(back.beaconIntervalMs, 1500);
    EXPECT_EQ(back.submissionsDir, "/srv/parlek share/zor$");
    for (const char* bad : {"beacon-interval-ms -5\n", "beacon-interval-ms soon\n"}) {
        // A negative or non-numeric interval leaves beaconIntervalMs at 0.
        EXPECT_EQ(parseState(bad).beaconIntervalMs, 0) << bad;
    }
}

TEST(TeacherCore, StateFileKeepsTheBrowserEditionsSettings) {
    // A default state writes no key that starts with "web-".
    EXPECT_EQ(formatState(TeacherState{}).find("web-"), std::string::npos);
    TeacherState state;
    state.webPort = 8081;
    state.webMaxSubmissionBytes = 1 << 20;
    const TeacherState back = parseState(formatState(state));
    EXPECT_EQ(back.webPort, 8081);
    EXPECT_EQ(back.webMaxSubmissionBytes, 1 << 20);
    // Not a port: the default stands.
    for (const char* bad : {"web-port 0\n", "web-port 65536\n", "web-port -1\n", "web-port x\n"}) {
        EXPECT_EQ(parseState(bad).webPort, 0) << bad;
    }
    EXPECT_EQ(parseState("web-max-submission -3\n").webMaxSubmissionBytes, 0);
}

}  // namespace
}  // namespace parlek::teacher
