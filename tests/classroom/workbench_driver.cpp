// The workbench on real sockets, run the way a teacher would use it: wait for the class
// to answer the beacon, send an exercise to every machine, start an exam; optionally the
// window is then saved as a picture. Prints one line per step and machine.
//   workbench_driver --from ADDR --to BROADCAST --expect N --exercise FILE --minutes M
//                    [--share DIR] [--screenshot PNG]
#include <QApplication>
#include <QDateTime>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <string>

#include "teacher/workbench/qt_port.h"
#include "teacher/workbench/workbench_window.h"

using namespace parlek::teacher;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WorkbenchSettings s;
    std::string exercise, screenshot;
    int expect = 1, minutes = 45;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string v = argv[i + 1];
        if (arg == "--from") s.from = v;
        if (arg == "--to") s.beaconTo = {v};
        if (arg == "--expect") expect = std::stoi(v);
        if (arg == "--exercise") exercise = v;
        if (arg == "--minutes") minutes = std::stoi(v);
        if (arg == "--share") s.submissionsDir = v;
        if (arg == "--screenshot") screenshot = v;
    }
    s.beaconIntervalMs = 500;
    s.studentProgram = "parlek";
    QtDatagramPort port;
    std::string error;
    if (!port.open(s.from, error)) {
        std::printf("cannot open the port: %s\n", error.c_str());
        return 2;
    }
    StoredScoreGrader grader;
    PlainCsvExporter exporter;
    WorkbenchWindow window(s, port, grader, exporter);
    port.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    window.resize(1100, 520);
    window.show();
    ClassLink& link = window.link();
    if (!QTest::qWaitFor([&] { return static_cast<int>(link.machines().size()) >= expect; },
                         10000)) {
        std::printf("only %zu machines answered\n", link.machines().size());
        return 1;
    }
    for (const Machine& m : link.machines()) std::printf("%s: in class\n", m.address.c_str());
    window.selectAllMachines();
    window.sendExercise(QString::fromStdString(exercise));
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
    bool ok = allSettled;
    for (const Machine& m : link.machines()) {
        const bool done = m.transfer == TransferState::Done;
        ok = ok && done;
        std::printf("%s: exercise %s %zu/%zu%s%s\n", m.address.c_str(), done ? "sent" : "FAILED",
                    m.chunksSent, m.chunks, done ? "" : ": ", m.failure.c_str());
    }
    window.startExam(minutes);
    for (const Machine& m : link.machines()) {
        std::printf("%s: exam %d minutes\n", m.address.c_str(), m.examMinutes);
        ok = ok && m.examMinutes == minutes;
    }
    if (!screenshot.empty()) {
        // A moment of countdown, and the folder read, as a teacher would see them.
        QTest::qWait(1200);
        window.rescanSubmissions();
        if (!window.grab().save(QString::fromStdString(screenshot))) {
            std::printf("cannot save %s\n", screenshot.c_str());
            ok = false;
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
