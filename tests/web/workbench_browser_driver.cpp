// The browser edition served by the teacher's workbench: headless chromium opens the page
// from the workbench's own web server (tests/web/browser_test.mjs), works a small lab,
// joins the class over the WebSocket and submits the lab; it must then stand in the
// workbench's homework table under the name typed, graded against the exercise the page
// tested itself with, and the tab in the class table.
//   workbench_browser_driver NODE BROWSER_TEST DIST OUTDIR
// Prints one line per check; "FAIL: ..." and exit 1 when one fails.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "teacher/workbench/classroom_adapters.h"
#include "teacher/workbench/web_server.h"
#include "teacher/workbench/workbench_window.h"

using namespace parlek::teacher;

namespace {

bool failed = false;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) failed = true;
}

// No student program answers on UDP here: only the browser tab is in the class.
class NoDatagrams : public DatagramPort {
  public:
    bool send(const std::string&, std::string_view) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: workbench_browser_driver NODE BROWSER_TEST DIST OUTDIR\n");
        return 2;
    }
    if (!QFileInfo(QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("index.html")))
             .isFile()) {
        std::printf("skipped: the browser edition is not built in %s (scripts/web.sh)\n", argv[3]);
        return 77;
    }
    QTemporaryDir work;
    const QString homework = work.filePath(QStringLiteral("zor"));
    QDir().mkpath(homework);
    // The exercise the browser test writes into the page before its self-test.
    const std::string exercise = work.filePath(QStringLiteral("sim.txt")).toStdString();
    std::ofstream(exercise, std::ios::binary)
        << "作业: 两台主机互通\nping PCA->PCB;50\nping PCB->PCA;40\nping PCA->10.0.0.9;10\nend\n";

    NoDatagrams udp;
    WebServerSettings web;
    web.root = argv[3];
    WebServer server(web, udp);
    server.setSubmissionsDir(homework.toStdString());
    std::string error;
    if (!server.listen(QHostAddress::LocalHost, 0, error)) {
        std::fprintf(stderr, "FAIL: the web server does not listen: %s\n", error.c_str());
        return 1;
    }
    WorkbenchSettings settings;
    settings.from = "127.0.0.1";
    settings.beaconTo = {"127.0.0.1"};
    settings.beaconIntervalMs = 500;
    settings.submissionsDir = homework.toStdString();
    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    WorkbenchWindow window(settings, server, grader, exporter);
    server.received = [&window](const Datagram& d) { window.datagramArrived(d); };
    server.closed = [&window](const std::string& address) { window.link().forget(address); };
    window.findChild<QLineEdit*>(QStringLiteral("exercise"))
        ->setText(QString::fromStdString(exercise));
    window.show();

    bool tabSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const Machine& m : window.link().machines()) {
            if (isBrowserAddress(m.address) && m.lastSeenMs > 0) tabSeen = true;
        }
    });
    watch.start(50);

    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARLEK_WEB_SUBMIT"), QStringLiteral("张三"));
    browser.setProcessEnvironment(env);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    QEventLoop loop;
    QObject::connect(&browser, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&browser, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    browser.start(QString::fromLocal8Bit(argv[1]),
                  {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4]), url});
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    loop.exec();
    check(browser.state() == QProcess::NotRunning && browser.exitStatus() == QProcess::NormalExit &&
              browser.exitCode() == 0,
          "the page worked its lab and submitted it from " + url.toStdString());
    if (browser.state() != QProcess::NotRunning) browser.kill();
    check(tabSeen, "the browser tab answered the workbench's beacon");

    const auto arrived = [&] {
        for (const Submission& s : window.submissions()) {
            if (s.name == "张三" && s.grade.graded) return true;
        }
        return false;
    };
    check(QTest::qWaitFor(arrived, 5000), "the lab stands in the homework table, graded");
    for (const Submission& s : window.submissions()) {
        if (s.name != "张三") continue;
        check(s.grade.score == 90, "its score is the page's own self-test score, 90 (got " +
                                       std::to_string(s.grade.score) + ")");
        check(s.address == "127.0.0.1",
              "it names the address the page was reached from (" + s.address + ")");
        check(!s.workstation.empty(), "it names the browser's workstation identity");
        check(s.grade.reason.find("10.0.0.9") != std::string::npos,
              "the remark names the rule it lost: " + s.grade.reason);
    }
    return failed ? 1 : 0;
}
