#include "teacher/workbench/workbench.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "teacher/teacher_core.h"
#include "teacher/udp_transport.h"
#include "teacher/workbench/adapters.h"
#include "teacher/workbench/classroom_adapters.h"
#include "teacher/workbench/qt_port.h"
#include "teacher/workbench/workbench_window.h"

namespace parlek::teacher {

namespace {

bool haveDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

}  // namespace

int runWorkbench(int argc, char** argv, const std::string& statePath, const std::string& from,
                 const std::vector<std::string>& to, const volatile std::sig_atomic_t* stop) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "parlek-teacher: no display to show the workbench on (DISPLAY is not set)\n");
        return 3;
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("parlek")));
    TeacherState state = loadState(statePath);
    WorkbenchSettings settings;
    settings.from = from;
    if (settings.from.empty()) {
        const auto interfaces = localInterfaces();
        if (interfaces.empty()) {
            std::fprintf(
                stderr, "parlek-teacher: no network interface with an IPv4 address; give --from\n");
            return 3;
        }
        settings.from = interfaces.front().address;
    }
    settings.beaconTo = to;
    if (settings.beaconTo.empty()) {
        for (const Interface& i : localInterfaces()) {
            if (i.address == settings.from && !i.broadcast.empty()) {
                settings.beaconTo.push_back(i.broadcast);
            }
        }
        if (settings.beaconTo.empty()) {
            std::fprintf(stderr, "parlek-teacher: no broadcast address for %s; give --to\n",
                         settings.from.c_str());
            return 3;
        }
    }
    settings.beaconIntervalMs = state.beaconIntervalMs > 0 ? state.beaconIntervalMs : 3000;
    settings.submissionsDir = state.submissionsDir;
    if (settings.submissionsDir.empty()) {
        const QString students = QDir::home().filePath(QStringLiteral("students"));
        if (QFileInfo(students).isDir()) settings.submissionsDir = students.toStdString();
    }
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("parlek"));
    settings.studentProgram =
        QFileInfo(beside).isExecutable() ? beside.toStdString() : std::string("parlek");

    QtDatagramPort port;
    std::string error;
    if (!port.open(settings.from, error)) {
        std::fprintf(stderr, "parlek-teacher: %s\n", error.c_str());
        return 3;
    }
    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    ClassroomExerciseWriter writer;
    const std::int64_t opened = static_cast<std::int64_t>(std::time(nullptr));
    WorkbenchWindow window(settings, port, grader, exporter, &writer);
    port.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    window.settingsChanged = [&state](const WorkbenchSettings& s) {
        state.submissionsDir = s.submissionsDir;
    };
    window.show();
    // Ctrl-C or a shutdown closes the window the orderly way, so the state is kept.
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &app, [stop] {
        if (stop != nullptr && *stop != 0) QCoreApplication::quit();
    });
    stopWatch.start(200);
    const int code = app.exec();

    // The class the window saw becomes the class of send and exam on the command line.
    state.from = settings.from;
    if (to.empty()) state.lastRound = opened;
    for (const Machine& m : window.link().machines()) {
        if (m.lastSeenMs > 0) state.student(m.address).lastSeen = m.lastSeenMs / 1000;
    }
    if (!saveState(statePath, state)) {
        std::fprintf(stderr, "parlek-teacher: cannot write the state file %s\n", statePath.c_str());
    }
    return code;
}

}  // namespace parlek::teacher
