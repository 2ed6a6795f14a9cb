// The workbench on real sockets with the classroom's grading, export and exercise
// writing, run the way a teacher would use it: wait for the class to answer the beacon,
// send a file to every machine, write an exercise from a solution lab and send that,
// start an exam, then drop two labs into the watched folder and export the scores.
// Prints one line per step and machine; "FAIL: ..." and exit 1 when a check fails.
//   workbench_driver --from ADDR --to BROADCAST --expect N --minutes M --share DIR
//                    --solution LAB --start LAB --exercise OUT --out DIR
//                    [--send FILE] [--received DIR]... [--screenshot PNG]
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classroom/folder_grading.h"
#include "classroom/grade_csv.h"
#include "classroom/self_test.h"
#include "model/file_ops.h"
#include "teacher/workbench/classroom_adapters.h"
#include "teacher/workbench/qt_port.h"
#include "teacher/workbench/workbench_window.h"

using namespace parlek;
using namespace parlek::teacher;

namespace {

// Drives a real WorkbenchWindow over a Qt datagram port from start to finish and prints an ok or
// FAIL line for each check. main parses paired flags and waits for enough machines to answer the
// beacon. It then sends files through sendAndWait, writes and sends an exercise, and starts an
// exam. Finally it copies two labs into the share and compares the window's tables and CSV exports
// with what the classroom library's gradeFiles and gradesCsv produce for the same files. Checks
// only set this shared flag instead of stopping, so one run reports every step, and only a missing
// precondition returns early.
bool failed = false;

// Prints one ok or FAIL line and latches failed without ever clearing it, so a later pass cannot
// hide an earlier failure.
void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) failed = true;
}

// A missing file gives an empty string rather than an error, which lets the wait loops keep
// polling until the file appears.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns empty text for a missing cell, including row -1 from rowOf, so a lookup of an absent row
// fails its comparison instead of crashing.
QString textAt(QTableWidget* t, int row, int column) {
    const QTableWidgetItem* item = t->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// Returns -1 when no row's first column matches.
int rowOf(QTableWidget* t, const QString& first) {
    for (int r = 0; r < t->rowCount(); ++r) {
        if (textAt(t, r, 0) == first) return r;
    }
    return -1;
}

// Drops a trailing carriage return so CRLF output compares line by line against plain expected
// strings.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Sends `path` to every machine, waits for the transfers, and (when given) for each
// student's sim.txt to hold the file byte for byte.
bool sendAndWait(WorkbenchWindow& window, const std::string& path,
                 const std::vector<std::string>& received) {
    ClassLink& link = window.link();
    window.selectAllMachines();
    window.sendExercise(QString::fromStdString(path));
    // A machine counts as settled once its transfer is neither Running nor None, so a failed
    // transfer settles too and is reported below instead of being waited on.
    const auto settled = [&] {
        for (const Machine& m : link.machines()) {
            if (m.transfer == TransferState::Running || m.transfer == TransferState::None) {
                return false;
            }
        }
        return true;
    };
    const bool allSettled = QTest::qWaitFor(settled, 15000);
    if (!allSettled) std::printf("transfers still running after 15 s\n");
    // Even after a timeout, the per-machine lines below still print, so the log shows which
    // machines lagged.
    bool ok = allSettled;
    for (const Machine& m : link.machines()) {
        const bool done = m.transfer == TransferState::Done;
        ok = ok && done;
        std::printf("%s: exercise %s %zu/%zu%s%s\n", m.address.c_str(), done ? "sent" : "FAILED",
                    m.chunksSent, m.chunks, done ? "" : ": ", m.failure.c_str());
    }
    const std::string bytes = readAll(path);
    for (const std::string& dir : received) {
        const std::string sim = dir + "/sim.txt";
        // Each student folder is polled for up to 5 s until its sim.txt equals the sent bytes; an
        // empty file also works, since the expected bytes are then empty too.
        const bool same = QTest::qWaitFor([&] { return readAll(sim) == bytes; }, 5000);
        check(same,
              sim + " holds " + std::filesystem::path(path).filename().string() + " byte for byte");
        ok = ok && same;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // This is set before QApplication is built, so the window runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WorkbenchSettings s;
    std::string send, solution, start, exercise, out, screenshot;
    std::vector<std::string> received;
    int expect = 1, minutes = 45;
    // Flags come as flag and value pairs. A trailing flag without a value is ignored, unknown
    // flags are skipped, and --received may repeat. std::stoi throws if --expect or --minutes is
    // not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string v = argv[i + 1];
        if (arg == "--from") s.from = v;
        if (arg == "--to") s.beaconTo = {v};
        if (arg == "--expect") expect = std::stoi(v);
        if (arg == "--send") send = v;
        if (arg == "--received") received.push_back(v);
        if (arg == "--solution") solution = v;
        if (arg == "--start") start = v;
        if (arg == "--exercise") exercise = v;
        if (arg == "--out") out = v;
        if (arg == "--minutes") minutes = std::stoi(v);
        if (arg == "--share") s.submissionsDir = v;
        if (arg == "--screenshot") screenshot = v;
    }
    // The short beacon interval lets the class answer within the 10 s wait below.
    s.beaconIntervalMs = 500;
    s.studentProgram = "parlek";
    QtDatagramPort port;
    std::string error;
    if (!port.open(s.from, error)) {
        std::printf("cannot open the port: %s\n", error.c_str());
        return 2;
    }
    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    ClassroomExerciseWriter writer;
    WorkbenchWindow window(s, port, grader, exporter, &writer);
    // Every incoming datagram is handed to the window, and the machine wait below depends on this.
    port.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    window.resize(1100, 620);
    window.show();
    ClassLink& link = window.link();
    // At least expect machines must answer; more are accepted and all of them are used afterwards.
    if (!QTest::qWaitFor([&] { return static_cast<int>(link.machines().size()) >= expect; },
                         10000)) {
        std::printf("only %zu machines answered\n", link.machines().size());
        return 1;
    }
    for (const Machine& m : link.machines()) std::printf("%s: in class\n", m.address.c_str());

    // Any file goes through, zero bytes and all.
    if (!send.empty() && !sendAndWait(window, send, received)) failed = true;

    // The exercise the writer makes from the solution, the one the class then works on.
    check(window.writeExercise(QString::fromStdString(solution), QString::fromStdString(exercise)),
          "exercise written from " + solution);
    // The written file must parse back as a non-empty exercise, and its rules are reused for the
    // expected grading later, so without them the run stops.
    const auto bytes = readWholeFile(exercise);
    const auto rules = bytes ? exerciseText(*bytes) : std::nullopt;
    check(rules.has_value() && !rules->empty(), "the written exercise reads as one");
    if (!rules) return 1;
    if (!sendAndWait(window, exercise, received)) failed = true;

    window.startExam(minutes);
    QTableWidget* machines = window.findChild<QTableWidget*>("machines");
    // The countdown may already have ticked once, so both forms are accepted: for 45 minutes,
    // column 6 may show 45:00 or 44:59.
    const QString full = QStringLiteral("%1:00").arg(minutes);
    const QString next = QStringLiteral("%1:59").arg(minutes - 1);
    for (const Machine& m : link.machines()) {
        std::printf("%s: exam %d minutes\n", m.address.c_str(), m.examMinutes);
        const QString shown =
            textAt(machines, rowOf(machines, QString::fromStdString(m.address)), 6);
        check(m.examMinutes == minutes && (shown == full || shown == next),
              m.address + " counts down from " + shown.toStdString());
    }

    // Two labs arrive in the folder: the solution and the untouched start.
    const std::filesystem::path share = s.submissionsDir;
    QTableWidget* labs = window.findChild<QTableWidget*>("labs");
    QTableWidget* rulesTable = window.findChild<QTableWidget*>("rules");
    QElapsedTimer clock;
    clock.start();
    // copy_file throws if the target exists, so the share folder must not already hold these two
    // names.
    std::filesystem::copy_file(solution, share / "张三.txt");
    std::filesystem::copy_file(start, share / "李四.txt");
    // Column 4 holds the score, and both labs must show one within 1000 ms of being copied.
    const bool shown = QTest::qWaitFor(
        [&] {
            return labs->rowCount() == 2 && !textAt(labs, 0, 4).isEmpty() &&
                   !textAt(labs, 1, 4).isEmpty();
        },
        1000);
    check(shown, "both labs graded in the table within a second");
    std::printf("graded after %lld ms\n", static_cast<long long>(clock.elapsed()));

    // What the table must say: the classroom grading of the same files.
    const FolderGrade expected =
        gradeFiles({(share / "张三.txt").string(), (share / "李四.txt").string()}, *rules, 1);
    check(expected.students.size() == 2 && expected.students[0].ok && expected.students[1].ok,
          "the classroom grading reads both labs");
    // Only a wrong count stops the run, because indexing two students below would otherwise go out
    // of range.
    if (expected.students.size() != 2) return 1;
    const StudentGrade& best = expected.students[0];
    const StudentGrade& worst = expected.students[1];
    check(best.score == best.maximum && best.lost.empty(), "the solution scores full marks");
    check(worst.score < worst.maximum && !worst.lost.empty(), "the start lab loses points");
    for (const StudentGrade* g : {&best, &worst}) {
        const int r = rowOf(labs, QString::fromStdString(g->name));
        const QString score = textAt(labs, r, 4);
        const QString note = textAt(labs, r, 5);
        std::printf("%s: score %s, remark %s\n", g->name.c_str(), score.toStdString().c_str(),
                    note.toStdString().c_str());
        check(score == QString::number(g->score),
              g->name + " has the score " + std::to_string(g->score));
        // Column 5 must equal feedbackText for the same grade exactly.
        check(note.toStdString() == feedbackText(*g),
              g->name + " has the remark of its lost rules");
        // Every lost rule is named, a ping rule with the search's reason.
        for (const LostPoints& lost : g->lost) {
            const bool ping = lost.rule.find("ping") != std::string::npos;
            // The rule name is matched only up to its first semicolon; when there is none, find
            // returns npos and substr keeps the whole rule.
            const std::string rule = lost.rule.substr(0, lost.rule.find(';'));
            check(note.contains(QString::fromStdString(rule)) &&
                      (!ping || (!lost.reason.empty() &&
                                 note.contains(QString::fromStdString(lost.reason)))),
                  g->name + " is told it lost \"" + lost.rule + "\"" + (ping ? " and why" : ""));
        }
    }

    // The rules table: per rule how many of the two fail it.
    check(rulesTable->rowCount() == static_cast<int>(expected.rules.size()),
          "the rules table has a row per rule");
    for (const RuleTally& t : expected.rules) {
        const int r = rowOf(rulesTable, QString::fromStdString(t.rule));
        // Column 1 holds how many labs failed the rule and column 2 how many were graded, which is
        // 2 here.
        check(r >= 0 && textAt(rulesTable, r, 1) == QString::number(t.failed) &&
                  textAt(rulesTable, r, 2) == QStringLiteral("2"),
              "\"" + t.rule + "\" failed by " + std::to_string(t.failed) + " of 2");
    }

    // Both CSV layouts, picked by their labels.
    QComboBox* preset = window.findChild<QComboBox*>("csvPreset");
    const struct {
        const char* key;
        const char* label;
        CsvPreset layout;
    } layouts[] = {{"full", "完整 (full)", CsvPreset::Full},
                   {"moodle", "Moodle 成绩导入", CsvPreset::Moodle}};
    for (const auto& l : layouts) {
        // Each preset is found by the key stored as its item data, and then its shown label is
        // checked.
        const int i = preset->findData(QString::fromUtf8(l.key));
        check(i >= 0 && preset->itemText(i) == QString::fromUtf8(l.label),
              std::string("the preset ") + l.key + " reads " + l.label);
        preset->setCurrentIndex(i);
        const std::string csv = out + "/" + l.key + ".csv";
        check(window.exportCsv(QString::fromStdString(csv)), "exported " + csv);
        const std::string text = readAll(csv);
        // The window's export must equal the library's gradesCsv output byte for byte.
        check(text == gradesCsv(expected.students, l.layout),
              std::string("the ") + l.key + " CSV holds the graded rows");
        // The feedback spans lines inside its quotes: rows are found by their start.
        const auto rows = lines(text);
        const auto startsRow = [&](const std::string& head) {
            for (const auto& row : rows) {
                if (row.rfind(head, 0) == 0) return true;
            }
            return false;
        };
        // Moodle rows start with name then score and full rows with name then workstation, which
        // gives a prefix that picks out the solution's row.
        const std::string bestRow = l.layout == CsvPreset::Moodle
                                        ? best.name + "," + std::to_string(best.score) + ","
                                        : best.name + "," + best.workstation + ",";
        check(!rows.empty() &&
                  rows[0] == (l.layout == CsvPreset::Moodle
                                  ? "ID number,Parlek,Feedback"
                                  : "name,workstation,address,score,maximum,submitted,feedback") &&
                  startsRow(bestRow) && startsRow(worst.name + ","),
              std::string("the ") + l.key + " CSV has its header and a row per student");
        for (const auto& row : rows) std::printf("  %s\n", row.c_str());
    }

    if (!screenshot.empty()) {
        // The 600 ms wait lets the window repaint before it is grabbed.
        QTest::qWait(600);
        if (!window.grab().save(QString::fromStdString(screenshot))) {
            std::printf("cannot save %s\n", screenshot.c_str());
            failed = true;
        }
    }
    // Flushing makes every printed line reach a piped log before the process exits.
    std::fflush(stdout);
    return failed ? 1 : 0;
}
