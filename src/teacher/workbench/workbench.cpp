/*
 * Starts the teacher's workbench and runs it until it ends. Settings are filled in this order of
 * precedence: the command line, then the state file, then what the network interfaces and home
 * directory offer. It opens the UDP datagram port and a WebServer that sends non-browser traffic
 * through that port. Both ports' received callbacks lead into WorkbenchWindow::datagramArrived, so
 * machines and browser tabs join the same ClassLink. When the event loop ends, by closing the
 * window or by the stop flag, the sender address, the round time and the machines' last-seen times
 * go back into the state file. Each setup failure returns 3; otherwise the application's exit code
 * is returned.
 */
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

#include "qtkit/display.h"
#include "qtkit/translation.h"
#include "teacher/teacher_core.h"
#include "teacher/udp_transport.h"
#include "teacher/workbench/adapters.h"
#include "teacher/workbench/classroom_adapters.h"
#include "teacher/workbench/qt_port.h"
#include "teacher/workbench/web_server.h"
#include "teacher/workbench/workbench_window.h"

namespace parlek::teacher {

int runWorkbench(int argc, char** argv, const std::string& statePath, const std::string& from,
                 const std::vector<std::string>& to, const WebOptions& web,
                 const volatile std::sig_atomic_t* stop) {
    // Checked before QApplication is built, so a missing display ends the run with code 3 and a
    // message.
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "parlek-teacher: no display to show the workbench on (DISPLAY is not set)\n");
        return 3;
    }
    QApplication app(argc, argv);
    // Qt's own dialogs (files, print preview) in Chinese, as in the student program.
    installQtTranslation(app);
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
        // With no --from, the first entry of localInterfaces is taken as the teacher's address.
        settings.from = interfaces.front().address;
    }
    settings.beaconTo = to;
    if (settings.beaconTo.empty()) {
        // Only the broadcast address of the interface whose address equals `from` is used. A
        // hand-given --from that matches no interface leaves beaconTo empty, and the run stops
        // below.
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
    // A zero or negative interval in the state file falls back to 3000 ms; the window clamps it
    // again to 200..600000 ms.
    settings.beaconIntervalMs = state.beaconIntervalMs > 0 ? state.beaconIntervalMs : 3000;
    settings.submissionsDir = state.submissionsDir;
    // ~/students is taken only when it exists as a directory; otherwise the folder stays empty and
    // web submissions are refused.
    if (settings.submissionsDir.empty()) {
        const QString students = QDir::home().filePath(QStringLiteral("students"));
        if (QFileInfo(students).isDir()) settings.submissionsDir = students.toStdString();
    }
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("parlek"));
    // A student program beside this executable is preferred; otherwise the bare name is left for
    // the process launcher to look up.
    settings.studentProgram =
        QFileInfo(beside).isExecutable() ? beside.toStdString() : std::string("parlek");

    // `port` is declared before webServer and window, which keep references to it, so it is
    // destroyed after both.
    QtDatagramPort port;
    std::string error;
    if (!port.open(settings.from, error)) {
        std::fprintf(stderr, "parlek-teacher: %s\n", error.c_str());
        return 3;
    }
    // The browser edition's tabs join the class through the same link as the machines.
    WebServerSettings webSettings;
    webSettings.root = !web.root.empty()
                           ? web.root
                           : defaultWebRoot(QCoreApplication::applicationDirPath().toStdString());
    if (state.webMaxSubmissionBytes > 0) {
        webSettings.maxSubmissionBytes = state.webMaxSubmissionBytes;
    }
    WebServer webServer(webSettings, port);
    webServer.setSubmissionsDir(settings.submissionsDir);
    // An explicit --port (0 included) wins, then a positive state web-port, then kDefaultWebPort.
    // For example, -1 with state 0 gives 8080, while --port 0 skips serving entirely.
    const int webPort =
        web.port >= 0 ? web.port : (state.webPort > 0 ? state.webPort : kDefaultWebPort);
    if (webPort > 0) {
        // Listens on every IPv4 interface, though the printed address names only `from`.
        if (webServer.listen(QHostAddress::AnyIPv4, static_cast<quint16>(webPort), error)) {
            std::printf("parlek-teacher: the browser edition at http://%s:%d/ (from %s)\n",
                        settings.from.c_str(), webPort, webSettings.root.c_str());
            std::fflush(stdout);
        } else {
            // The room's own machines still work: only the browsers go without.
            std::fprintf(stderr, "parlek-teacher: the browser edition is not served: %s\n",
                         error.c_str());
        }
    }

    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    ClassroomExerciseWriter writer;
    const std::int64_t opened = static_cast<std::int64_t>(std::time(nullptr));
    // The window's DatagramPort is the web server, so sends to tabs go out on their WebSockets and
    // all others through the UDP port.
    WorkbenchWindow window(settings, webServer, grader, exporter, &writer);
    port.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    webServer.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    // A closed tab is forgotten by the link, so its row leaves the class table.
    webServer.closed = [&window](const std::string& address) { window.link().forget(address); };
    window.settingsChanged = [&state, &webServer](const WorkbenchSettings& s) {
        state.submissionsDir = s.submissionsDir;
        webServer.setSubmissionsDir(s.submissionsDir);
    };
    window.show();
    // Ctrl-C or a shutdown closes the window the orderly way, so the state is kept.
    QTimer stopWatch;
    // The flag set by a signal handler is polled from the event loop every 200 ms, and quit() lets
    // exec return normally so the state below is still saved.
    QObject::connect(&stopWatch, &QTimer::timeout, &app, [stop] {
        if (stop != nullptr && *stop != 0) QCoreApplication::quit();
    });
    stopWatch.start(200);
    const int code = app.exec();

    // The class the window saw becomes the class of send and exam on the command line.
    state.from = settings.from;
    // The round time is recorded only when beacons went to the broadcast addresses found here, not
    // to a hand-given --to.
    if (to.empty()) state.lastRound = opened;
    for (const Machine& m : window.link().machines()) {
        // A browser tab is gone with its connection: the command line cannot reach it.
        if (m.lastSeenMs > 0 && !isBrowserAddress(m.address)) {
            state.student(m.address).lastSeen = m.lastSeenMs / 1000;
        }
    }
    // A failed save is reported but does not change the exit code.
    if (!saveState(statePath, state)) {
        std::fprintf(stderr, "parlek-teacher: cannot write the state file %s\n", statePath.c_str());
    }
    return code;
}

}  // namespace parlek::teacher
