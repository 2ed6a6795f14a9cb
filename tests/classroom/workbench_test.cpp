// The teacher's workbench, offscreen, against real student labs on a simulated subnet:
// the window's port hands each datagram to the student it is addressed to, and the
// students' answers come back as events, as from a socket.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>

#include "classroom/folder_grading.h"
#include "classroom/grade_csv.h"
#include "classroom/protocol.h"
#include "classroom/self_test.h"
#include "classroom/summaries.h"
#include "classroom/teacher_link.h"
#include "teacher/workbench/classroom_adapters.h"
#include "teacher/workbench/exercises_view.h"
#include "teacher/workbench/workbench_window.h"
#include "test_support.h"

namespace parlek::teacher {
namespace {

constexpr const char* kTeacherAddress = "10.0.0.1";
constexpr const char* kBroadcast = "10.0.0.255";

// Stands in for the window's socket. Each send is logged, then handed to every student whose
// address matches. Whatever that student's lab emitted in reply is queued back to the window on
// the event loop. Answers reach the window only while a test spins the loop, for example inside
// QTest::qWaitFor.
class SimulatedSubnet : public DatagramPort {
  public:
    // One simulated machine. Its lab writes outgoing datagrams into the shell, where send() picks
    // them up. A muted student still receives and processes everything, but its answers are thrown
    // away.
    struct Student {
        std::string address;
        test::RecordingShell shell;
        std::unique_ptr<test::LabFixture> lab;
        bool muted = false;
        Lab& theLab() { return lab->lab(); }
    };

    Student& add(const std::string& address) {
        // Each Student lives on the heap so that &s->shell, which is handed to the LabFixture,
        // stays valid when students_ grows.
        auto s = std::make_unique<Student>();
        s->address = address;
        s->lab = std::make_unique<test::LabFixture>(std::initializer_list<test::Key>{}, &s->shell);
        students_.push_back(std::move(s));
        return *students_.back();
    }

    // Returns true even when no student matches the address. The datagram is logged before
    // delivery, so sentTo also sees datagrams no lab accepted.
    bool send(const std::string& address, std::string_view bytes) override {
        sent.push_back({address, std::string(bytes)});
        for (auto& s : students_) {
            // A datagram reaches a student only when addressed to that student exactly or to
            // kBroadcast. Any other address is logged and dropped.
            if (address != s->address && address != kBroadcast) continue;
            // Every lab sees kTeacherAddress as the sender, whatever the window's own settings
            // say.
            NMUDP1DataReceived(s->theLab(), kTeacherAddress, bytes);
            for (const auto& d : s->shell.datagrams) {
                // A muted student's answers are skipped here but still cleared below, so they
                // never surface later.
                if (s->muted) continue;
                // Delivered later, as the socket's readyRead would.
                const Datagram answer{s->address, d.bytes};
                // The answer is captured by value because shell.datagrams is cleared right after.
                // The zero-delay timer mimics readyRead, which fires on a later turn of the event
                // loop. If no window is attached, the answer is dropped.
                QTimer::singleShot(0, [this, answer] {
                    if (window != nullptr) window->datagramArrived(answer);
                });
            }
            // Cleared after each delivery, so the next send forwards only answers produced by that
            // send.
            s->shell.datagrams.clear();
        }
        return true;
    }

    Student& student(std::size_t i) { return *students_[i]; }
    // Matches the logged address exactly. Broadcasts are logged under kBroadcast, not under each
    // student that received them.
    std::vector<std::string> sentTo(const std::string& address) const {
        std::vector<std::string> out;
        for (const auto& d : sent) {
            if (d.address == address) out.push_back(d.bytes);
        }
        return out;
    }

    // Filled in after the window is built, because the window needs the subnet in its constructor.
    WorkbenchWindow* window = nullptr;
    std::vector<Datagram> sent;

  private:
    std::vector<std::unique_ptr<Student>> students_;
};

// A grader that gives each lab its rules from the file name, to see the rules table.
class RuleGrader : public SubmissionGrader {
  public:
    // Both rule results come from the stored score, using thresholds of 60 and 90. A score of 85
    // passes "ping PCA PCB" and fails "ROA ip". A score of 100 passes both.
    Grade grade(const std::string& labPath) override {
        Grade g = stored.grade(labPath);
        g.rules = {{"ping PCA PCB", g.score >= 60}, {"ROA ip", g.score >= 90}};
        return g;
    }
    StoredScoreGrader stored;
};

// Records the preset and rows of the last export, then delegates to PlainCsvExporter so that a
// real file is still written.
class Recorder : public CsvExporter {
  public:
    std::vector<std::string> presets() const override { return {"plain", "gradebook"}; }
    bool exportCsv(const std::string& path, const std::string& p, const std::vector<ExportRow>& r,
                   std::string& error) override {
        rows = r;
        preset = p;
        return plain.exportCsv(path, p, r, error);
    }
    // Overwritten on every exportCsv call, so they reflect only the latest export.
    std::vector<ExportRow> rows;
    std::string preset;
    PlainCsvExporter plain;
};

std::string lab(const std::string& ip, const std::string& id, const std::string& sum) {
    std::string text = "[computer]\nip=" + ip + "\nid=" + id + "\n";
    if (!sum.empty()) text += "[成绩]\nsum=" + sum + "\n";
    return text;
}

// An absent cell yields an empty QString, so tests can compare missing cells against QString().
QString textAt(QTableWidget* t, int row, int column) {
    const QTableWidgetItem* item = t->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// Returns the first row whose column 0 matches, or -1. Because it rescans on every call, row
// numbers stay correct after sorting or inserting.
int rowOf(QTableWidget* t, const QString& first) {
    for (int r = 0; r < t->rowCount(); ++r) {
        if (textAt(t, r, 0) == first) return r;
    }
    return -1;
}

// Two students at .11 and .12 and a window wired to the subnet. window is declared last, so it is
// built after everything it refers to and destroyed before them.
struct Bench {
    SimulatedSubnet net;
    test::TempDir share;
    RuleGrader grader;
    Recorder exporter;
    // A millisecond value the window reads through setClock. Tests move it forward by hand to
    // trigger timeouts and countdowns without waiting in real time.
    std::int64_t clock = 1'700'000'000'000;
    std::unique_ptr<WorkbenchWindow> window;

    Bench() {
        net.add("10.0.0.11");
        net.add("10.0.0.12");
        WorkbenchSettings s;
        s.from = kTeacherAddress;
        s.beaconTo = {kBroadcast};
        // A minute between beacons. classAssembled relies only on the answers to the first beacon.
        s.beaconIntervalMs = 60000;
        s.submissionsDir = share.path().string();
        // A program that exits at once, so any launch of the student program during these tests
        // does no work.
        s.studentProgram = "/bin/true";
        window = std::make_unique<WorkbenchWindow>(s, net, grader, exporter);
        // The lambda captures this, so the window always reads the current value of clock.
        window->setClock([this] { return clock; });
        // Attached before show(), so answers to the window's first beacon have somewhere to go.
        net.window = window.get();
        window->show();
    }
    QTableWidget* table(const char* name) { return window->findChild<QTableWidget*>(name); }
    // Waits for the students to answer the window's first beacon.
    bool classAssembled() {
        // Waits up to 2000 ms of real time while the event loop delivers the queued
        // acknowledgements.
        return QTest::qWaitFor([&] { return table("machines")->rowCount() == 2; }, 2000);
    }
    // Writes directly into the submissions folder the window watches.
    void drop(const std::string& name, const std::string& text) {
        test::writeFile(share.file(name), text);
    }
};

TEST(Workbench, ClassListShowsEveryMachineThatAnsweredTheBeacon) {
    Bench b;
    ASSERT_TRUE(b.classAssembled());
    QTableWidget* t = b.table("machines");
    for (const QString& address : {QStringLiteral("10.0.0.11"), QStringLiteral("10.0.0.12")}) {
        const int r = rowOf(t, address);
        ASSERT_GE(r, 0) << address.toStdString();
        // The fake clock has not moved since the acknowledgement, hence "0 秒前".
        EXPECT_TRUE(textAt(t, r, 3).endsWith(QStringLiteral("(0 秒前)")))
            << textAt(t, r, 3).toStdString();
        EXPECT_EQ(textAt(t, r, 4), QStringLiteral("没有"));
        EXPECT_EQ(textAt(t, r, 7), QStringLiteral("未提交"));
    }
    // The student's link took the beacon's sender as its teacher.
    EXPECT_EQ(b.net.student(0).theLab().classroom.link.teacherAddress, kTeacherAddress);
    // Only acknowledgements make a machine: stray text from another address does not.
    b.window->datagramArrived({"10.0.0.99", "hello"});
    // The first is not an acknowledgement. The second is one, but comes from something that is not
    // an address. Neither adds a row.
    b.window->datagramArrived({"not an address", std::string(protocol::kAcknowledgement)});
    EXPECT_EQ(t->rowCount(), 2);
}

TEST(Workbench, SendShowsProgressPerMachineAndNamesTheFailure) {
    Bench b;
    ASSERT_TRUE(b.classAssembled());
    b.net.student(1).muted = true;
    // 100-byte chunks split the 350-byte file into several pieces, so progress can be counted.
    b.window->link().chunkSize = 100;
    std::string file;
    // A fixed pattern that covers non-printable bytes.
    for (int i = 0; i < 350; ++i) file += static_cast<char>((i * 37 + 11) % 256);
    // Writes the send-file command and a NUL at byte 100, where a 100-byte chunk boundary falls,
    // so protocol-looking content must travel as plain data.
    file.replace(100, 9, std::string(protocol::kSendFile) + '\0');
    const std::string path = b.share.file("exercise.bin");
    test::writeFile(path, file);

    b.window->selectAllMachines();
    b.window->sendExercise(QString::fromStdString(path));
    QTableWidget* t = b.table("machines");
    const int good = rowOf(t, QStringLiteral("10.0.0.11"));
    const int silent = rowOf(t, QStringLiteral("10.0.0.12"));
    // The count comes from the same splitter, so the expectation follows the chunking rule rather
    // than a fixed number.
    const std::size_t pieces = splitChunks(file, 100).size();
    const QString all = QStringLiteral("(%1/%1)").arg(pieces);
    // Checked before the event loop runs, when no machine has answered yet.
    EXPECT_TRUE(textAt(t, silent, 5).startsWith(QStringLiteral("传送中")))
        << textAt(t, silent, 5).toStdString();
    // The good machine's progress advances only as its queued acknowledgements are delivered,
    // hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textAt(t, good, 5).contains(all); }, 2000))
        << textAt(t, good, 5).toStdString();
    EXPECT_TRUE(textAt(t, good, 5).startsWith(QStringLiteral("已收到")));
    EXPECT_EQ(textAt(t, good, 4), QStringLiteral("有"));
    // The student lab stored the transferred bytes unchanged in sim.txt.
    EXPECT_EQ(test::readFile(b.net.student(0).lab->dir().file("sim.txt")), file);

    // The silent machine fails once its time is up, and is told to stop.
    b.clock += b.window->link().timeoutMs + 1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textAt(t, silent, 5).startsWith(QStringLiteral("失败: 没有回应")); }, 2000))
        << textAt(t, silent, 5).toStdString();
    // The muted machine never acknowledged the first piece, so progress stays at 1 of all.
    EXPECT_TRUE(textAt(t, silent, 5).endsWith(QStringLiteral("(1/%1)").arg(pieces)));
    EXPECT_EQ(textAt(t, silent, 4), QStringLiteral("没有"));
    // The transfer to the silent machine is ended with kSendFileEnd.
    EXPECT_EQ(b.net.sentTo("10.0.0.12").back(), protocol::kSendFileEnd);
}

TEST(Workbench, SendAndExamNeedASelectionAndAReadableFile) {
    Bench b;
    ASSERT_TRUE(b.classAssembled());
    const std::size_t before = b.net.sent.size();
    // No machine selected, and the file is missing.
    b.window->sendExercise(QString::fromStdString(b.share.file("missing.txt")));
    // Still no selection.
    b.window->startExam(10);
    b.window->selectAllMachines();
    // A selection now exists, but the file is still missing.
    b.window->sendExercise(QString::fromStdString(b.share.file("missing.txt")));
    // None of the three attempts sent a single datagram.
    EXPECT_EQ(b.net.sent.size(), before);
}

TEST(Workbench, ExamStartsOnTheSelectedMachinesWithACountdown) {
    Bench b;
    ASSERT_TRUE(b.classAssembled());
    QTableWidget* t = b.table("machines");
    const int first = rowOf(t, QStringLiteral("10.0.0.11"));
    const int second = rowOf(t, QStringLiteral("10.0.0.12"));
    // Only the first machine is selected, so only it should receive the exam.
    t->selectRow(first);
    b.window->startExam(2);
    // The duration reaches the lab as the string "2". The unselected student keeps an empty value.
    EXPECT_EQ(b.net.student(0).theLab().classroom.link.examDuration, "2");
    EXPECT_EQ(b.net.student(1).theLab().classroom.link.examDuration, "");
    EXPECT_EQ(textAt(t, first, 6), QStringLiteral("2:00"));
    EXPECT_EQ(textAt(t, second, 6), QString());
    const struct {
        std::int64_t advanceMs;
        const char* shown;
    } steps[] = {{30'500, "1:30"}, {89'000, "0:01"}, {500, "时间到"}};
    for (const auto& step : steps) {
        b.clock += step.advanceMs;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return textAt(t, first, 6) == QString::fromUtf8(step.shown); }, 2000))
            << step.shown << " != " << textAt(t, first, 6).toStdString();
    }
}

TEST(Workbench, ALabDroppedIntoTheFolderAppearsWithinASecond) {
    Bench b;
    ASSERT_TRUE(b.classAssembled());
    QTableWidget* labs = b.table("labs");
    EXPECT_EQ(labs->rowCount(), 0);
    b.drop("张三.txt", lab("10.0.0.11", "A1B2C3", "85"));
    // name.txt sits in the folder but is not listed, so the row count stays 1.
    b.drop("name.txt", "张三:1;80\n");
    // The folder is picked up within one second of real time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labs->rowCount() == 1; }, 1000));
    EXPECT_EQ(textAt(labs, 0, 0), QStringLiteral("张三"));
    EXPECT_EQ(textAt(labs, 0, 1), QStringLiteral("10.0.0.11"));
    EXPECT_EQ(textAt(labs, 0, 2), QStringLiteral("A1B2C3"));
    EXPECT_EQ(textAt(labs, 0, 4), QStringLiteral("85"));

    // The class list joins the lab to the machine it came from.
    QTableWidget* t = b.table("machines");
    const int r = rowOf(t, QStringLiteral("10.0.0.11"));
    // The lab's ip joins it to the machine row, which then shows the lab's id, name, submission
    // state and score.
    EXPECT_EQ(textAt(t, r, 1), QStringLiteral("A1B2C3"));
    EXPECT_EQ(textAt(t, r, 2), QStringLiteral("张三"));
    EXPECT_EQ(textAt(t, r, 7), QStringLiteral("已提交"));
    EXPECT_EQ(textAt(t, r, 8), QStringLiteral("85"));

    // A lab without a self-test, and one submitted again with a new score.
    b.drop("李四.txt", lab("10.0.0.12", "D4E5F6", ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return labs->rowCount() == 2; }, 1000));
    const int li = rowOf(labs, QStringLiteral("李四"));
    // Without a [成绩] section there is no score, and the reason column reads 未自测.
    EXPECT_EQ(textAt(labs, li, 4), QString());
    EXPECT_EQ(textAt(labs, li, 5), QStringLiteral("未自测"));
    // Same file name with a new score. The wait below checks that the existing row shows 100.
    b.drop("张三.txt", lab("10.0.0.11", "A1B2C3", "100") + "\n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return textAt(labs, rowOf(labs, QStringLiteral("张三")), 4) == "100"; }, 1000));

    // Sorting by score puts the best first.
    labs->sortItems(4, Qt::DescendingOrder);
    EXPECT_EQ(textAt(labs, 0, 0), QStringLiteral("张三"));

    // 张三 at 100 passes both rules and 李四 is ungraded, so each rule shows 1 failure (column 1) over
    // 2 counted labs (column 2).
    QTableWidget* rules = b.table("rules");
    ASSERT_EQ(rules->rowCount(), 2);
    const int ping = rowOf(rules, QStringLiteral("ping PCA PCB"));
    const int ip = rowOf(rules, QStringLiteral("ROA ip"));
    EXPECT_EQ(textAt(rules, ping, 1), QStringLiteral("1"));  // 李四 has no score
    EXPECT_EQ(textAt(rules, ip, 1), QStringLiteral("1"));
    EXPECT_EQ(textAt(rules, ip, 2), QStringLiteral("2"));
}

// Calls scanSubmissions directly on a folder, with no window. Each case states whether its file is
// listed and with which score or reason.
TEST(Workbench, EveryFileOfTheFolderIsListedWithItsScoreOrWhyNot) {
    test::TempDir dir;
    const struct {
        const char* file;
        std::string text;
        bool listed;
        const char* score;  // empty: no score
        const char* reason;
    } cases[] = {
        {"张三.txt", lab("10.0.0.11", "A1", "85"), true, "85", ""},
        {"李四.txt", lab("10.0.0.12", "A2", ""), true, "", "未自测"},
        {"王五.txt", lab("10.0.0.13", "A3", "8x"), true, "", "成绩不是数字: 8x"},
        {"赵六.txt", "", true, "", "未自测"},
        {"巨大.txt", "", true, "", "文件太大, 不是实验文件: 巨大.txt"},
        {"name.txt", "张三:1;80\n", false, "", ""},
        {"NameA.txt", "x", false, "", ""},
        {"ks.txt", lab("10.0.0.1", "T", "100"), false, "", ""},
        {"notes.doc", "x", false, "", ""},
    };
    for (const auto& c : cases) test::writeFile(dir.file(c.file), c.text);
    // Enlarges 巨大.txt to 16 MiB plus one byte (16,777,217 bytes), so it is refused as too large.
    std::filesystem::resize_file(dir.file("巨大.txt"), (16 << 20) + 1);
    StoredScoreGrader grader;
    const auto labs = scanSubmissions(dir.path().string(), grader, {});
    for (const auto& c : cases) {
        // Removes the four-character extension. notes.doc becomes "notes" and is only checked for
        // absence.
        const std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 4);
        const auto it = std::find_if(labs.begin(), labs.end(),
                                     [&](const Submission& x) { return x.name == name; });
        ASSERT_EQ(it != labs.end(), c.listed) << c.file;
        if (!c.listed) continue;
        // A score is compared only when the grade is marked graded. Otherwise the expected score
        // is empty.
        EXPECT_EQ(it->grade.graded ? std::to_string(it->grade.score) : "", c.score) << c.file;
        EXPECT_EQ(it->grade.reason, c.reason) << c.file;
    }
}

TEST(Workbench, ResultsShowTheSummaryPrintAndExport) {
    Bench b;
    b.drop("王五.txt", lab("10.0.0.12", "D4E5F6", "92"));
    b.drop("张三.txt", lab("10.0.0.11", "A1B2C3", "85"));
    // Rescans at once instead of waiting for the folder watch.
    b.window->rescanSubmissions();
    b.window->showSummary();
    // The expected text is built by the same summary function, one line each followed by a
    // newline.
    const SummaryResult expected = practicalSummary(b.share.path().string());
    ASSERT_TRUE(expected.ok);
    QString text;
    for (const auto& line : expected.report) text += QString::fromStdString(line) + '\n';
    EXPECT_EQ(b.window->findChild<QPlainTextEdit*>("summary")->toPlainText(), text);
    EXPECT_TRUE(text.contains(QStringLiteral("王五")));

    test::TempDir out;
    ASSERT_TRUE(b.window->printPdf(QString::fromStdString(out.file("report.pdf"))));
    // A real PDF starts with the "%PDF-" magic bytes.
    EXPECT_EQ(test::readFile(out.file("report.pdf")).substr(0, 5), "%PDF-");
    ASSERT_TRUE(b.window->exportCsv(QString::fromStdString(out.file("scores.csv"))));
    // The CSV file itself comes from PlainCsvExporter, through Recorder.
    EXPECT_EQ(test::readFile(out.file("scores.csv")), "name,score\n张三,85\n王五,92\n");
    ASSERT_EQ(b.exporter.rows.size(), 2u);
    EXPECT_EQ(b.exporter.rows[1].workstation, "D4E5F6");
    // The first preset is the one used when no other has been chosen.
    EXPECT_EQ(b.exporter.preset, "plain");
}

TEST(Workbench, OpeningALabStartsTheStudentProgramOnACopy) {
    test::TempDir dir;
    const std::string script = dir.file("parlek");
    // The stand-in writes its arguments one a line, the file whole once it is there.
    test::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.file("args.new") +
                                "' && mv '" + dir.file("args.new") + "' '" + dir.file("args") +
                                "'\n");
    // owner_all includes execute permission, so the script can be launched.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    SimulatedSubnet net;
    StoredScoreGrader grader;
    PlainCsvExporter exporter;
    test::TempDir share;
    const std::string original = lab("10.0.0.11", "A1B2C3", "85");
    test::writeFile(share.file("张三.txt"), original);
    // Settings given in order: sender, beacon targets, beacon interval, submissions folder,
    // program to launch.
    WorkbenchWindow window({kTeacherAddress, {kBroadcast}, 60000, share.path().string(), script},
                           net, grader, exporter);
    window.openInStudentProgram(0);
    // The program runs as a separate process, so the test waits up to 5 s of real time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("args")); }, 5000));
    // parlek --dir DIR DIR/张三.txt: the copy is the lab it opens at start.
    std::vector<std::string> args;
    std::istringstream lines(test::readFile(dir.file("args")));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "--dir");
    const std::filesystem::path copy = args[1];
    EXPECT_EQ(std::filesystem::path(args[2]), copy / "张三.txt");
    EXPECT_EQ(test::readFile(args[2]), original);
    EXPECT_EQ(test::readFile(share.file("张三.txt")), original);
    // The copy sits outside the submissions folder, and the original lab file stays unchanged.
    EXPECT_NE(copy.parent_path(), share.path());
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so cleanup cannot fail the
    // test.
    std::filesystem::remove_all(copy, ec);
}

// Writes "exercise of " + the solution's name, or refuses one named "bad".
class FakeWriter : public ExerciseWriter {
  public:
    // Refuses any path that contains "bad" anywhere in it.
    bool writeExercise(const std::string& solution, const std::string& out,
                       std::string& error) override {
        if (solution.find("bad") != std::string::npos) {
            error = "no rules";
            return false;
        }
        test::writeFile(out, "exercise of " + solution);
        return true;
    }
};

TEST(Workbench, AnExerciseWrittenFromASolutionBecomesTheOneToSend) {
    SimulatedSubnet net;
    StoredScoreGrader grader;
    PlainCsvExporter exporter;
    FakeWriter writer;
    test::TempDir dir;
    // This window has no ExerciseWriter, and writeExercise fails.
    WorkbenchWindow without({kTeacherAddress, {kBroadcast}, 60000, dir.path().string(), ""}, net,
                            grader, exporter);
    EXPECT_FALSE(without.writeExercise("solution.txt", QString::fromStdString(dir.file("a.txt"))));
    WorkbenchWindow window({kTeacherAddress, {kBroadcast}, 60000, dir.path().string(), ""}, net,
                           grader, exporter, &writer);
    QLineEdit* exercise = window.findChild<QLineEdit*>("exercise");
    const QString out = QString::fromStdString(dir.file("sim.txt"));
    // A refused write leaves the exercise field as it was.
    EXPECT_FALSE(window.writeExercise("bad.txt", out));
    EXPECT_EQ(exercise->text(), QString());
    EXPECT_TRUE(window.writeExercise("good.txt", out));
    // A successful write puts the output path into the exercise field, making it the file to send.
    EXPECT_EQ(exercise->text(), out);
    EXPECT_EQ(test::readFile(dir.file("sim.txt")), "exercise of good.txt");
}

TEST(Workbench, TheClassroomGraderFillsTheRulesTableAndThePresetsReadInChinese) {
    // Runs against the reference experiment files in the rip folder.
    const std::string rip = std::string(PARLEK_REFERENCE_DIR) + "/rip/";
    SimulatedSubnet net;
    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    ClassroomExerciseWriter writer;
    test::TempDir share, out;
    WorkbenchWindow window({kTeacherAddress, {kBroadcast}, 60000, share.path().string(), ""}, net,
                           grader, exporter, &writer);
    const std::string exercise = out.file("sim.txt");
    ASSERT_TRUE(window.writeExercise(QString::fromStdString(rip + "solution.lab"),
                                     QString::fromStdString(exercise)));
    std::filesystem::copy_file(rip + "solution.lab", share.file("张三.txt"));
    std::filesystem::copy_file(rip + "start.lab", share.file("李四.txt"));
    // Two bytes that are no lab. The expected rule counts below leave this file out.
    test::writeFile(share.file("王五.txt"), std::string("\x00\x01", 2));
    window.rescanSubmissions();

    const auto lines = exerciseText(test::readFile(exercise));
    ASSERT_TRUE(lines.has_value());
    // The expected tallies come from grading the two readable labs directly against the written
    // exercise.
    const FolderGrade expected =
        gradeFiles({share.file("张三.txt"), share.file("李四.txt")}, *lines, 1);
    QTableWidget* rules = window.findChild<QTableWidget*>("rules");
    ASSERT_EQ(rules->rowCount(), static_cast<int>(expected.rules.size()));
    std::size_t failures = 0;
    for (const RuleTally& t : expected.rules) {
        const int r = rowOf(rules, QString::fromStdString(t.rule));
        ASSERT_GE(r, 0) << t.rule;
        EXPECT_EQ(textAt(rules, r, 1), QString::number(t.failed)) << t.rule;
        EXPECT_EQ(textAt(rules, r, 2), QStringLiteral("2")) << "the unreadable lab is not counted";
        failures += t.failed;
    }
    // The sum of the per-rule failures equals the number of rules students[1] (李四's start lab)
    // lost.
    EXPECT_EQ(failures, expected.students[1].lost.size());
    EXPECT_GT(failures, 0u);

    // The picker reads in Chinese and hands the exporter the preset's key.
    QComboBox* preset = window.findChild<QComboBox*>("csvPreset");
    // Two presets, each shown by a Chinese label rather than by its key.
    ASSERT_EQ(preset->count(), 2);
    EXPECT_EQ(preset->itemText(0), QStringLiteral("完整 (full)"));
    EXPECT_EQ(preset->itemText(1), QStringLiteral("Moodle 成绩导入"));
    // Choosing the second entry must make the export match the Moodle preset byte for byte.
    preset->setCurrentIndex(1);
    ASSERT_TRUE(window.exportCsv(QString::fromStdString(out.file("moodle.csv"))));
    EXPECT_EQ(test::readFile(out.file("moodle.csv")),
              gradesCsv(expected.students, CsvPreset::Moodle));
}

TEST(Workbench, AnEmptyFolderSaysSoInsteadOfASummary) {
    Bench b;
    b.window->showSummary();
    // With no student files, the summary shows kNoStudentFiles, and printing fails.
    EXPECT_EQ(b.window->findChild<QPlainTextEdit*>("summary")->toPlainText().toStdString(),
              std::string(kNoStudentFiles));
    test::TempDir out;
    EXPECT_FALSE(b.window->printPdf(QString::fromStdString(out.file("report.pdf"))));

    // No folder chosen: the summary asks for one instead of reading the current directory.
    b.window->setSubmissionsDir(QString());
    b.window->showSummary();
    EXPECT_TRUE(b.window->findChild<QPlainTextEdit*>("summary")->toPlainText().contains(
        QStringLiteral("选择作业文件夹")));
}

// The exercises tab on a reference experiment whose solution and start lab differ by a
// packet filter: six ping rules, one of them answered otherwise by a real network.
struct ExerciseTab {
    // Reference labs for the packet-filter experiment, shared by both exercise-tab tests.
    const std::string dir = std::string(PARLEK_REFERENCE_DIR) + "/packet_filter/";
    Bench bench;
    ExercisesView* view = nullptr;
    QTableWidget* table = nullptr;
    QLabel* scores = nullptr;
    QLabel* message = nullptr;

    ExerciseTab() {
        // Widgets are found by object name. A missing one would be null and crash the lookups that
        // follow.
        view = bench.window->findChild<ExercisesView*>("exercises");
        table = view->findChild<QTableWidget*>("exerciseRules");
        scores = view->findChild<QLabel*>("exerciseScores");
        message = view->findChild<QLabel*>("exerciseMessage");
    }
    // Looks the row up by its rule text. When the row is missing, it records a failure and returns
    // the placeholder `missing`, so later writes land there instead of crashing.
    QTableWidgetItem* item(const QString& rule, int column) {
        const int r = rowOf(table, rule);
        EXPECT_GE(r, 0) << rule.toStdString();
        return r < 0 ? &missing : table->item(r, column);
    }
    QTableWidgetItem missing;
    void click(const char* button) { view->findChild<QPushButton*>(button)->click(); }
};

TEST(Workbench, TheExercisesTabSavesTheChosenRulesOnceBothLabsAreGraded) {
    ExerciseTab t;
    QTabWidget* tabs = t.bench.window->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->tabText(tabs->indexOf(t.view)), QStringLiteral("练习"));
    const std::string solution = t.dir + "solution.lab";
    const std::string start = t.dir + "start.lab";
    // The start lab is set before the solution is opened.
    ASSERT_TRUE(t.view->setStartLab(QString::fromStdString(start)));
    ASSERT_TRUE(t.view->openSolution(QString::fromStdString(solution)));

    // The proposal as parlek-cli exercise makes it, row for row.
    ExerciseProposal expected = proposeExercise(solution, start);
    ASSERT_EQ(t.table->rowCount(), static_cast<int>(expected.rules.size()));
    for (int r = 0; r < t.table->rowCount(); ++r) {
        const RuleProposal& p = expected.rules[static_cast<std::size_t>(r)];
        EXPECT_EQ(textAt(t.table, r, ExercisesView::kRule).toStdString(), p.text);
        EXPECT_EQ(t.table->item(r, ExercisesView::kRule)->checkState() == Qt::Checked, p.ticked);
    }
    EXPECT_EQ(t.item("ping PCC->PCA", ExercisesView::kReal)->text(), QStringLiteral("不通"));
    EXPECT_TRUE(t.item("ping PCC->PCA", ExercisesView::kNote)->text().contains("真实网络中"));
    EXPECT_EQ(t.item("ping PCA->PCB", ExercisesView::kReal)->text(), QStringLiteral("一致"));
    EXPECT_EQ(t.item("!ping PCA->PCC", ExercisesView::kStart)->text(), QStringLiteral("未满足"));
    // The solution earns every point of the ticked rules, and the start lab falls 5 short.
    EXPECT_EQ(t.scores->text(), QStringLiteral("答案: 30/30  起始实验: 25/30"));

    // Every tick and weight grades both labs again.
    const struct {
        const char* rule;
        int column;
        QVariant value;
        const char* scores;
    } steps[] = {
        {"ping PCB->PCC", ExercisesView::kRule, Qt::Unchecked, "答案: 25/25  起始实验: 20/25"},
        {"ping PCB->PCC", ExercisesView::kRule, Qt::Checked, "答案: 30/30  起始实验: 25/30"},
        {"!ping PCA->PCC", ExercisesView::kWeight, 10, "答案: 35/35  起始实验: 25/35"},
        {"ping PCA->PCB", ExercisesView::kRule, Qt::Unchecked, "答案: 30/30  起始实验: 20/30"},
    };
    for (const auto& s : steps) {
        QTableWidgetItem* cell = t.item(QString::fromUtf8(s.rule), s.column);
        if (s.column == ExercisesView::kRule) {
            cell->setCheckState(s.value.value<Qt::CheckState>());
        } else {
            cell->setData(Qt::EditRole, s.value);
        }
        EXPECT_EQ(t.scores->text(), QString::fromUtf8(s.scores)) << s.rule;
    }
    // Mirrors the edits into the expected proposal, so the saved file can be compared with it.
    for (RuleProposal& r : expected.rules) {
        if (r.text == "!ping PCA->PCC") r.weight = 10;
        if (r.text == "ping PCA->PCB") r.ticked = false;
    }

    // A heading of the teacher's above the "!ping" rule, in place of the proposed one.
    t.table->selectRow(rowOf(t.table, "!ping PCA->PCC"));
    // The new heading is inserted directly above the selected rule.
    t.click("addHeading");
    const int added = rowOf(t.table, "新标题");
    ASSERT_EQ(added, rowOf(t.table, "!ping PCA->PCC") - 1);
    t.table->item(added, ExercisesView::kRule)->setText(QStringLiteral("PCA 不能访问 PCC"));
    t.table->selectRow(rowOf(t.table, "应当不通"));
    // Removes the proposed heading that the teacher's heading replaces.
    t.click("removeHeading");
    EXPECT_EQ(rowOf(t.table, "应当不通"), -1);
    t.table->selectRow(rowOf(t.table, "ping PCA->PCB"));
    // removeHeading leaves rule rows alone.
    t.click("removeHeading");
    EXPECT_GE(rowOf(t.table, "ping PCA->PCB"), 0) << "a rule is left out by its tick";
    t.view->findChild<QPlainTextEdit*>("exerciseIntro")->setPlainText(QStringLiteral("要求:"));
    // In the expected rules, the proposed heading is renamed to the teacher's text.
    for (std::size_t i = 0; i < expected.rules.size(); ++i) {
        if (expected.rules[i].text != "应当不通") continue;
        expected.rules[i].text = "PCA 不能访问 PCC";
    }

    // Saved as the exercise file holds it, then offered to the class tab.
    QPushButton* use = t.view->findChild<QPushButton*>("useExercise");
    // "Use" stays disabled until a save succeeds.
    EXPECT_FALSE(use->isEnabled());
    test::TempDir out;
    const std::string file = out.file("sim.txt");
    ASSERT_TRUE(t.view->saveTo(QString::fromStdString(file))) << t.message->text().toStdString();
    const ExerciseLines lines = exerciseFromRules(expected.rules, {"要求:"});
    ASSERT_TRUE(lines.ok);
    const std::string bytes = test::readFile(file);
    EXPECT_EQ(bytes, renderExercise(lines.lines));
    EXPECT_EQ(exerciseText(bytes), lines.lines);
    // 35 minus the unticked ping PCA->PCB rule at 5 gives 30.
    EXPECT_EQ(exerciseMaximum(lines.lines), 30);
    EXPECT_EQ(t.scores->text(), QStringLiteral("答案: 30/30  起始实验: 20/30"));
    // Saving alone does not change the class tab's exercise field. The button below does.
    EXPECT_EQ(t.bench.window->findChild<QLineEdit*>("exercise")->text(), QString());
    ASSERT_TRUE(use->isEnabled());
    use->click();
    EXPECT_EQ(t.bench.window->findChild<QLineEdit*>("exercise")->text().toStdString(), file);

    // The start lab cleared: graded against the solution alone.
    t.click("clearStart");
    EXPECT_EQ(t.view->findChild<QLineEdit*>("startLab")->text(), QString());
    EXPECT_TRUE(t.scores->text().startsWith(QStringLiteral("答案: ")))
        << t.scores->text().toStdString();
    EXPECT_FALSE(t.scores->text().contains(QStringLiteral("起始实验")));
}

TEST(Workbench, TheExercisesTabRefusesWhatDoesNotTellTheLabsApartAndBadLabs) {
    ExerciseTab t;
    test::TempDir out;
    const QString solution = QString::fromStdString(t.dir + "solution.lab");
    const std::string file = out.file("sim.txt");
    // Existing content, used to show that a refused save does not overwrite the file.
    test::writeFile(file, "last week");

    // The start lab scores full marks: shown, and nothing written.
    ASSERT_TRUE(t.view->setStartLab(solution));
    ASSERT_TRUE(t.view->openSolution(solution));
    EXPECT_EQ(t.scores->text(), QStringLiteral("答案: 30/30  起始实验: 30/30"));
    EXPECT_FALSE(t.view->saveTo(QString::fromStdString(file)));
    EXPECT_TRUE(t.message->text().contains(QStringLiteral("起始实验也得 30/30 分")))
        << t.message->text().toStdString();

    // With the real start lab, a separating rule weighed 0 is refused the same way.
    ASSERT_TRUE(t.view->setStartLab(QString::fromStdString(t.dir + "start.lab")));
    // Giving the only rule the start lab fails a weight of 0 drops both totals to 25, so the labs
    // score the same again.
    t.item("!ping PCA->PCC", ExercisesView::kWeight)->setData(Qt::EditRole, 0);
    EXPECT_EQ(t.scores->text(), QStringLiteral("答案: 25/25  起始实验: 25/25"));
    EXPECT_FALSE(t.view->saveTo(QString::fromStdString(file)));
    EXPECT_TRUE(t.message->text().contains(QStringLiteral("不能保存")));
    EXPECT_EQ(test::readFile(file), "last week");
    EXPECT_FALSE(t.view->findChild<QPushButton*>("useExercise")->isEnabled());

    // A file that is no lab, one that is missing, one without hosts: a message, and the
    // rules on the table stay.
    const int rows = t.table->rowCount();
    test::writeFile(out.file("notes.lab"), "not a lab\n");
    test::writeFile(out.file("nohost.lab"), "[computer]\nip=10.0.0.9\n");
    // A non-lab, a missing path, a lab without hosts, and a directory.
    for (const std::string& bad : {out.file("notes.lab"), out.file("missing.lab"),
                                   out.file("nohost.lab"), out.path().string()}) {
        EXPECT_FALSE(t.view->openSolution(QString::fromStdString(bad))) << bad;
        EXPECT_TRUE(t.message->text().startsWith(QStringLiteral("无法打开答案实验")))
            << t.message->text().toStdString();
        // A failed open keeps the current rules and the solution path.
        EXPECT_EQ(t.table->rowCount(), rows);
        EXPECT_EQ(t.view->draft().solution(), solution.toStdString());
    }
    EXPECT_FALSE(t.view->setStartLab(QString::fromStdString(out.file("notes.lab"))));
    EXPECT_TRUE(t.message->text().startsWith(QStringLiteral("无法打开起始实验")))
        << t.message->text().toStdString();
    // A refused start lab likewise keeps the previous one.
    EXPECT_EQ(t.view->draft().start(), t.dir + "start.lab");
}

TEST(Workbench, FromSolutionLeadsToTheExercisesTab) {
    Bench b;
    QTabWidget* tabs = b.window->findChild<QTabWidget*>();
    auto* view = b.window->findChild<ExercisesView*>("exercises");
    // Starts on the first tab, so the switch to the exercises tab can be seen.
    tabs->setCurrentIndex(0);
    // The solution dialog is dismissed as soon as it shows.
    QTimer dismiss;
    // The button opens a modal dialog that blocks in click(). This timer, polling every 20 ms,
    // closes the dialog once it is active and then stops itself.
    QObject::connect(&dismiss, &QTimer::timeout, [&dismiss] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
            dismiss.stop();
        }
    });
    dismiss.start(20);
    b.window->findChild<QPushButton*>("fromSolution")->click();
    // Even with the dialog closed, the tab switches, and no solution is opened.
    EXPECT_EQ(tabs->currentWidget(), view);
    EXPECT_FALSE(view->draft().isOpen());
}

}  // namespace
}  // namespace parlek::teacher

int main(int argc, char** argv) {
    // Set before QApplication is constructed, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
