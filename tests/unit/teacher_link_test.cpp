/*
 * Tests the classroom link between a student lab and the teacher's machine. NMUDP1DataReceived
 * handles each datagram: beacons set and acknowledge the teacher address, sendfile transfers write
 * sim.txt, and kstime starts an exam. Timer4Timer runs the exam clock and status text, N15Click
 * submits the scored lab, and N14Click shows the exercise. LinkFixture records datagrams,
 * messages, timers and share copies through RecordingShell, and meetTeacher makes the teacher
 * known and clears that record. Only the known teacher's datagrams are acted on, so every transfer
 * or exam test calls meetTeacher first. The clock tests at the end use HeadlessShell, whose
 * advance runs timers by milliseconds.
 */
#include "classroom/teacher_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "classroom/protocol.h"
#include "classroom/submission.h"
#include "lab/headless_shell.h"
#include "lab/startup.h"
#include "test_support.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;
using Datagram = RecordingShell::Datagram;

constexpr const char* kTeacher = "192.168.1.10";
const std::string kBeacon =
    std::string(kTeacher) + "http://" + std::string(protocol::kBeaconMarker);

// A lab whose shell records everything, with a known workstation address.
struct LinkFixture {
    // A fixed workstation address makes the submitted "computer" ip and the fallback remote file
    // name predictable.
    LinkFixture() { lab().classroom.workstationAddress = "10.0.0.7"; }
    Lab& lab() { return f.lab(); }
    TeacherLink& link() { return f.lab().classroom.link; }
    std::string simTxt() const { return f.dir().file("sim.txt"); }
    bool simTxtExists() const { return std::filesystem::exists(simTxt()); }
    void receive(std::string_view bytes, const std::string& from = kTeacher) {
        NMUDP1DataReceived(f.lab(), from, bytes);
    }
    // The teacher is known and the shell's record starts empty.
    void meetTeacher() {
        receive(kBeacon);
        shell.datagrams.clear();
        shell.messages.clear();
    }
    RecordingShell shell;
    // shell is declared first so it exists before f is built with a pointer to it.
    LabFixture f{{}, &shell};
};

Datagram toTeacher(std::string_view bytes) {
    return {kTeacher, protocol::kTeacherPort, std::string(bytes)};
}

TEST(TeacherLink, BeaconSetsTheTeacherAndIsAcknowledged) {
    LinkFixture t;
    t.receive(kBeacon);
    EXPECT_EQ(t.link().teacherAddress, kTeacher);
    EXPECT_EQ(mainTitle(t.lab()), mainCaption() + kTeacher);
    // The acknowledgement goes to the teacher port and is exactly 6 bytes.
    ASSERT_EQ(t.shell.datagrams, std::vector<Datagram>{toTeacher(protocol::kAcknowledgement)});
    EXPECT_EQ(t.shell.datagrams[0].bytes.size(), 6u);
    // The canvas is drawn again (the redraw timer started).
    EXPECT_NE(
        std::find(t.shell.started.begin(), t.shell.started.end(), std::pair{TimerId::Redraw, 50}),
        t.shell.started.end());

    // A dual-stack socket's spelling of the same sender is the same machine.
    NMUDP1DataReceived(t.lab(), "::ffff:192.168.1.20", "192.168.1.20http parlek.example.net");
    EXPECT_EQ(t.link().teacherAddress, "192.168.1.20");
}

// Beacons arrive every few seconds, whatever the student is doing: one between the two
// clicks of a cable, or while an annotation box is typed in, takes nothing away.
TEST(TeacherLink, ABeaconKeepsACablePickAndTheKeyboardFocus) {
    LinkFixture t;
    Lab& lab = t.lab();
    addSwitch(lab);
    addHost(lab);
    lab.canvas.focus = "Edit1";
    ASSERT_TRUE(clickPort(lab, "SWAf1"));
    ASSERT_EQ(lab.canvas.pending, "SWAf1");
    t.receive(kBeacon);
    EXPECT_EQ(t.link().teacherAddress, kTeacher);
    EXPECT_EQ(lab.canvas.pending, "SWAf1");
    EXPECT_EQ(lab.canvas.focus, "Edit1");
    clickPort(lab, "PCA");
    // The pending pick survives the beacon, so the next click completes the cable and writes "PCA
    // to".
    EXPECT_EQ(lab.store().read("PCA", "PCA to"), "SWAf1");
}

TEST(TeacherLink, BeaconsNotAnnouncingTheirSenderAreIgnored) {
    struct Case {
        const char* sender;
        std::string text;
    };
    // A beacon is ignored when its text names another sender or puts a blank before "http", when
    // "http" or the marker is missing, or when the text ends at a leading NUL.
    const Case cases[] = {
        {"192.168.1.99", kBeacon},                                         // speaks for another
        {kTeacher, std::string(kTeacher) + " http://parlek.example.net"},  // blank before "http"
        {kTeacher, std::string(kTeacher) + "parlek.example.net"},          // no "http"
        {kTeacher, std::string(kTeacher) + "http://example.org"},          // no marker
        {kTeacher, std::string("\0", 1) + kBeacon},                        // text ends at once
    };
    for (const Case& c : cases) {
        LinkFixture t;
        t.receive(c.text, c.sender);
        EXPECT_EQ(t.link().teacherAddress, "") << c.text;
        EXPECT_TRUE(t.shell.datagrams.empty()) << c.text;
    }
}

TEST(TeacherLink, TwoChunksAreWrittenWithOneSendnextBetween) {
    LinkFixture t;
    t.meetTeacher();
    t.receive("sendfile");
    t.receive("11 and the rest is discarded");  // n = 1, N = 1: two data datagrams
    // 29 bytes, embedded NUL included, are written unchanged.
    const std::string first("ping PCA->PCB;5\r\n\0zero kept\r\n", 29);
    t.receive(first);
    // Each piece but the last is answered with one "sendnext". The file is written only when the
    // last piece arrives.
    EXPECT_EQ(t.shell.datagrams, std::vector<Datagram>{toTeacher("sendnext")});
    EXPECT_FALSE(t.simTxtExists()) << "written as a whole at the end";
    // Inside a transfer an exam start is data like any other.
    t.receive("kstime 45");
    EXPECT_EQ(t.shell.datagrams.size(), 1u);
    EXPECT_EQ(test::readFile(t.simTxt()), first + "kstime 45");
    EXPECT_FALSE(t.link().receiveMode);
    EXPECT_EQ(t.link().examDuration, "");
    EXPECT_TRUE(t.shell.messages.empty());

    // After the transfer the same text starts an exam again.
    t.receive("kstime 45");
    EXPECT_EQ(t.link().examDuration, "45");
}

TEST(TeacherLink, SendfendKeepsThePiecesReceivedSoFar) {
    LinkFixture t;
    t.meetTeacher();
    test::writeFile(t.simTxt(), "old exercise");
    t.receive("sendfile");
    // Announcing four pieces and sending one leaves the old file untouched until "sendfend".
    t.receive("13");  // four data datagrams announced
    t.receive("part one;");
    EXPECT_EQ(test::readFile(t.simTxt()), "old exercise");
    t.receive("sendfend");
    // "sendfend" writes the pieces received so far and ends receive mode, so the later piece is
    // ignored.
    EXPECT_EQ(test::readFile(t.simTxt()), "part one;");
    EXPECT_FALSE(t.link().receiveMode);
    t.receive("part two;");
    EXPECT_EQ(test::readFile(t.simTxt()), "part one;");
    // One "sendnext" for the one piece; none after the end.
    EXPECT_EQ(t.shell.datagrams, std::vector<Datagram>{toTeacher("sendnext")});
}

TEST(TeacherLink, MalformedHeaderStartsNoTransfer) {
    // Each of these headers is refused, so the following data and "sendfend" change nothing and no
    // "sendnext" is sent.
    for (std::string header : {"x1", "1", "2 7", "1a", "0", "", "31"}) {
        LinkFixture t;
        t.meetTeacher();
        test::writeFile(t.simTxt(), "old");
        t.receive("sendfile");
        t.receive(header);
        EXPECT_FALSE(t.link().receiveMode) << header;
        t.receive("data");
        t.receive("sendfend");
        EXPECT_EQ(test::readFile(t.simTxt()), "old") << header;
        EXPECT_TRUE(t.shell.datagrams.empty()) << header;
    }
}

TEST(TeacherLink, OnlyTheTeacherCanSendFilesOrStartExams) {
    LinkFixture t;
    const std::string stranger = "192.168.1.99";
    // Before any beacon nobody is the teacher.
    t.receive("sendfile");
    // "10" announces a single piece; without a known teacher even that is dropped.
    t.receive("10");
    t.receive("stolen");
    EXPECT_FALSE(t.simTxtExists());

    t.meetTeacher();
    for (const char* text : {"sendfile", "10", "stranger's file", "kstime 5", "sendfend"}) {
        t.receive(text, stranger);
    }
    EXPECT_FALSE(t.simTxtExists());
    EXPECT_EQ(t.link().examDuration, "");

    // A stranger cannot slip a piece into the teacher's transfer, nor end it.
    t.receive("sendfile");
    t.receive("11");
    t.receive("one;");
    // A stranger's datagrams are skipped mid-transfer and do not count as pieces. The teacher's
    // second piece still completes the file.
    t.receive("forged;", stranger);
    t.receive("sendfend", stranger);
    t.receive("two;");
    EXPECT_EQ(test::readFile(t.simTxt()), "one;two;");
    EXPECT_EQ(t.shell.datagrams, std::vector<Datagram>{toTeacher("sendnext")});
}

TEST(TeacherLink, OversizedDatagramsAndFilesAreCut) {
    LinkFixture t;
    t.meetTeacher();
    t.receive("sendfile");
    t.receive("10");
    // A 3000-byte datagram keeps only its first kDatagramBuffer bytes.
    t.receive(std::string(3000, 'a'));
    EXPECT_EQ(test::readFile(t.simTxt()).size(), protocol::kDatagramBuffer);

    // A stream of pieces larger than an exercise can be is dropped, the old file kept.
    t.receive("sendfile");
    t.receive("41000");
    const std::string piece(protocol::kDatagramBuffer, 'b');
    // 1001 full pieces pass the size allowed for an exercise, so the transfer is dropped and the
    // earlier 'a' file stays.
    for (int i = 0; i < 1001; ++i) t.receive(piece);
    EXPECT_EQ(test::readFile(t.simTxt()), std::string(protocol::kDatagramBuffer, 'a'));
}

TEST(TeacherLink, ExamStartSetsTheDurationAndResetsTheClock) {
    struct Case {
        std::string text, duration;
    };
    // The duration is taken from the eighth character on: "please kstime" gives "kst" and bare
    // "kstime" gives "". Each case still shows the start box and zeroes both clock counters.
    const Case cases[] = {
        {"kstime 45", "45"},
        {"kstime 120 minutes", "120"},
        {"please kstime", "kst"},  // always from the 8th character
        {"kstime", ""},
    };
    for (const Case& c : cases) {
        LinkFixture t;
        t.meetTeacher();
        t.link().elapsedMinutes = 3;
        t.link().elapsedSeconds = 17;
        t.receive(c.text);
        EXPECT_EQ(t.link().examDuration, c.duration) << c.text;
        EXPECT_EQ(t.shell.messages, std::vector<std::string>{"确定后考试开始"}) << c.text;
        EXPECT_EQ(t.link().elapsedMinutes, 0);
        EXPECT_EQ(t.link().elapsedSeconds, 0);
    }
}

TEST(Clock, StatusTextCountsWorkingTime) {
    const std::string notice(kStartStatusText);
    struct Case {
        int ticks;
        std::string duration, status;
    };
    const Case cases[] = {
        {1, "", notice + "     working time: 0:1"},
        {59, "", notice + "     working time: 0:59"},
        {60, "", notice + "     working time: 1:0"},
        {61, "", notice + "     working time: 1:1"},
        {601, "45", notice + "     working time: 10:1          考试规定时间: 45 分"},
    };
    // Each Timer4Timer call is one second. The status shows unpadded minutes:seconds (60 ticks
    // give "1:0"), and the exam duration is appended only when set.
    for (const Case& c : cases) {
        LinkFixture t;
        t.link().examDuration = c.duration;
        for (int i = 0; i < c.ticks; ++i) Timer4Timer(t.lab());
        EXPECT_EQ(t.lab().classroom.statusText, c.status) << c.ticks;
    }
}

TEST(Clock, ExamEndSubmitsStopsAndDisablesTheMainWindow) {
    LinkFixture t;
    t.meetTeacher();
    t.receive("kstime 2");
    t.shell.messages.clear();
    t.shell.stopped.clear();
    // A 2-minute exam ends on the 120th tick: after 119 nothing is submitted.
    for (int i = 0; i < 119; ++i) Timer4Timer(t.lab());
    EXPECT_TRUE(t.shell.shareCopies.empty());
    EXPECT_TRUE(t.lab().classroom.mainEnabled);

    // The last tick stops the clock timer, copies the work to the share once, shows two messages
    // and disables the main window.
    Timer4Timer(t.lab());
    EXPECT_EQ(t.shell.stopped, std::vector<TimerId>{TimerId::Clock});
    ASSERT_EQ(t.shell.shareCopies.size(), 1u);
    EXPECT_EQ(t.shell.messages,
              (std::vector<std::string>{"作业文件已提交到服务器!", " 考试时间到！"}));
    EXPECT_FALSE(t.lab().classroom.mainEnabled);
    const std::string ended =
        std::string(kStartStatusText) + "     working time: 2:0          考试规定时间: 2 分";
    EXPECT_EQ(t.lab().classroom.statusText, ended);

    // The clock stays stopped, also when a later tick or exam start arrives.
    t.receive("kstime 5");
    // With the clock stopped, neither a later exam start nor a tick changes the status or submits
    // again.
    Timer4Timer(t.lab());
    EXPECT_EQ(t.lab().classroom.statusText, ended);
    EXPECT_EQ(t.shell.shareCopies.size(), 1u);
}

TEST(Clock, RunsFromStartOnTheClockTimer) {
    test::TempDir dir;
    HeadlessShell shell;
    Lab lab(dir.path().string(), &shell);
    shell.attach(lab);
    startRun(lab);
    installClassroom(lab);
    // 61000 ms of clock-timer time reads as 1:1, one tick per second.
    shell.advance(61000);
    EXPECT_EQ(lab.classroom.statusText, std::string(kStartStatusText) + "     working time: 1:1");
}

// The exam-start box is modal: the event loop runs under it until the student
// confirms, and with it every timer that is running.
class ModalShell : public HeadlessShell {
  public:
    void message(const std::string& text) override {
        HeadlessShell::message(text);
        // Advancing time inside the message stands for timers running while the box is open.
        if (text == "确定后考试开始") advance(waitMs);
    }
    std::int64_t waitMs = 0;
};

TEST(Clock, StandsStillWhileTheExamStartWaitsForTheStudent) {
    test::TempDir dir;
    ModalShell shell;
    Lab lab(dir.path().string(), &shell);
    shell.attach(lab);
    startRun(lab);
    installClassroom(lab);
    lab.classroom.link.teacherAddress = kTeacher;
    lab.classroom.workstationAddress = "10.0.0.7";
    // The program has run for 1:30; the student reads the box for a minute, while the
    // minutes since start-up pass the exam's duration.
    shell.advance(90 * 1000);
    shell.waitMs = 60 * 1000;
    NMUDP1DataReceived(lab, kTeacher, "kstime 2");
    EXPECT_EQ(shell.takeMessages(), std::vector<std::string>{"确定后考试开始"});
    EXPECT_TRUE(shell.shareCopies().empty());
    EXPECT_TRUE(lab.classroom.mainEnabled);
    EXPECT_TRUE(shell.running(TimerId::Clock));
    // The working time starts at the confirmation and ends the exam on time.
    shell.advance(1000);
    EXPECT_EQ(lab.classroom.statusText, clockStatus(lab.classroom.link));
    EXPECT_EQ(lab.classroom.link.elapsedSeconds, 1);
    // Together with the 1000 ms above, this is one millisecond short of 120 s, so nothing is
    // submitted yet.
    shell.advance(119 * 1000 - 1);
    EXPECT_TRUE(shell.shareCopies().empty());
    shell.advance(1);
    EXPECT_EQ(shell.shareCopies().size(), 1u);
    EXPECT_FALSE(lab.classroom.mainEnabled);
}

TEST(Submission, RefusedWithoutPermissionOrTeacher) {
    struct Case {
        bool allowed;
        bool teacherSeen;
        const char* message;
    };
    // Missing permission is reported first, whether or not a teacher is known. Each refusal
    // happens before scoring, the name prompt and the ks.txt copy.
    const Case cases[] = {
        {false, true, "禁止提交，如果是移机提交，请找管理员!"},
        {false, false, "禁止提交，如果是移机提交，请找管理员!"},
        {true, false, "Zelwin.exe 没有启动，不能提交!"},
    };
    for (const Case& c : cases) {
        LinkFixture t;
        if (c.teacherSeen) t.meetTeacher();
        t.lab().submissionAllowed = c.allowed;
        EXPECT_FALSE(N15Click(t.lab()));
        EXPECT_EQ(t.shell.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(t.f.store().read("成绩", "sum"), "") << "not scored";
        EXPECT_TRUE(t.shell.asked.empty());
        EXPECT_FALSE(std::filesystem::exists(t.f.dir().file("ks.txt")));
    }
}

TEST(Submission, CopiesTheScoredLabToTheSharedDirectory) {
    LinkFixture t;
    t.meetTeacher();
    test::TempDir share;
    t.lab().settings.set("teacher_share", share.path().string());
    // The stale 42 is replaced by the fresh score of the empty lab, 0.
    t.f.set({{"成绩", "sum", "42"}});  // an old score: the empty lab now scores 0
    t.lab().scoreWindow.visible = true;
    t.lab().console(ConsoleKind::Router).visible = true;
    t.lab().classroom.exercise.visible = true;
    t.shell.textAnswer = "张三";

    EXPECT_TRUE(N15Click(t.lab()));
    const std::string sim = test::readFile(t.f.dir().file("sim.ini"));
    EXPECT_EQ(test::readFile(share.file("张三.txt")), sim);
    EXPECT_EQ(test::readFile(t.f.dir().file("ks.txt")), sim);
    EXPECT_EQ(t.f.store().read("成绩", "sum"), "0");
    EXPECT_EQ(t.f.store().read("computer", "ip"), "10.0.0.7");
    EXPECT_NE(t.f.store().read("device", "125"), "") << "the layout is saved";
    EXPECT_EQ(t.shell.asked, std::vector<std::string>{"  提交作业|请输入姓名：     |"});
    // Submitting closes three windows: the score window, the router console and the exercise.
    EXPECT_EQ(t.shell.closed.size(), 3u);
    EXPECT_FALSE(t.lab().console(ConsoleKind::Router).visible);
    EXPECT_FALSE(t.lab().classroom.exercise.visible);
    EXPECT_FALSE(t.lab().scoreWindow.visible);
    // With teacher_share set, the copy goes straight into that directory and the shell's share
    // copy is not used.
    EXPECT_TRUE(t.shell.shareCopies.empty());
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"作业文件已提交到服务器!"});
}

TEST(Submission, NamesTheCopyThatFailed) {
    LinkFixture t;
    t.meetTeacher();
    t.shell.shareResult = false;
    t.shell.textAnswer = "";  // the workstation address stands in
    // A directory named ks.txt makes the local copy fail, so both failures are reported.
    std::filesystem::create_directory(t.f.dir().file("ks.txt"));

    EXPECT_FALSE(N15Click(t.lab()));
    ASSERT_EQ(t.shell.shareCopies.size(), 1u);
    EXPECT_EQ(t.shell.shareCopies[0].teacherAddress, kTeacher);
    EXPECT_EQ(t.shell.shareCopies[0].localFile, t.f.dir().file("sim.ini"));
    // An empty typed name makes the workstation address the remote file name.
    EXPECT_EQ(t.shell.shareCopies[0].remoteName, "10.0.0.7.txt");
    EXPECT_EQ(t.shell.messages,
              (std::vector<std::string>{
                  "作业文件未能复制到本机 ks.txt!",
                  "作业文件未能复制到教师机共享文件夹: \\\\192.168.1.10\\zor$\\10.0.0.7.txt  "
                  "请检查后重新提交!"}));
}

TEST(Submission, TypedNamesAreMadeSafe) {
    struct Case {
        std::string typed, safe;
    };
    const Case cases[] = {
        {"张三", "张三"},
        {" Zhang San ", "Zhang San"},
        {"../../etc/passwd", "___etc_passwd"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"li\r\nsi\x7f", "lisi"},
        {"a.\x01.b", "a_b"},
        {"wang.wu", "wang.wu"},
        {"...", ""},
        {".hidden.", "hidden"},
        {"\t \n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(safeFileName(c.typed), c.safe) << c.typed;

    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "张";
    const std::string cut = safeFileName(longName);
    // Each "张" is three UTF-8 bytes, so the 120-byte limit keeps 40 whole characters. With "ab" in
    // front, 2 + 39 x 3 = 119 bytes, since a 40th character would pass 120.
    EXPECT_EQ(cut, longName.substr(0, 120));
    EXPECT_EQ(safeFileName("ab" + longName).size(), 119u) << "cut on a character boundary";
}

TEST(Submission, ShowsTheExerciseOrSaysItIsMissing) {
    LinkFixture t;
    N14Click(t.lab());
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"文件不存在!"});
    EXPECT_FALSE(t.lab().classroom.exercise.visible);

    // The file is stored in GBK and shown converted, as the expected text gives it.
    test::writeFile(t.simTxt(), "\xd7\xf7\xd2\xb5:\r\nping PCA->PCB;5\r\n");  // GBK
    N14Click(t.lab());
    EXPECT_TRUE(t.lab().classroom.exercise.visible);
    EXPECT_EQ(t.lab().classroom.exercise.text, "作业:\r\nping PCA->PCB;5\r\n");
    EXPECT_EQ(t.lab().classroom.exercise.caption, "作业内容");
}

}  // namespace
}  // namespace parlek
