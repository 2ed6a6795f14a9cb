// Drives the real main window as a new user would, offscreen.
#include "ui/main_window.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QtTest>
#include <cmath>
#include <cstdlib>

#include "lab/lab.h"
#include "lab/startup.h"
#include "running_program.h"
#include "ui/canvas_view.h"
#include "ui/console_window.h"
#include "ui/diagnosis_window.h"
#include "ui/qt_shell.h"
#include "workspace/canvas.h"

using namespace parlek;
using parlek::test::isRed;

namespace {

// Returns the centre of the named item's box. The name must exist, because the pointer is not
// checked.
QPoint centreOf(const Lab& lab, const char* name) {
    const Item* it = lab.canvas.item(name);
    return QPoint(it->left + it->width / 2, it->top + it->height / 2);
}

// Projects p onto segment AB, clamping t to [0,1] so the nearest point lies on the segment. A
// zero-length segment gives the distance to a. For (0,0)–(10,0) and p (15,3), t is 1.5, clamped to
// 1, so q is (10,0) and the distance is about 5.83.
double distanceToSegment(QPointF p, const Segment& s) {
    const QPointF a(s.x1, s.y1), b(s.x2, s.y2);
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = len2 == 0 ? 0 : ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

class MainWindowTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private slots:
    void init() {
        startProgram();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    void cleanup() { stopProgram(); }

    void windowsAndMenus() {
        // The main window opens at 800×600, with the caption that mainCaption() gives.
        QCOMPARE(main_->size(), QSize(800, 600));
        QCOMPARE(main_->windowTitle(), QString::fromStdString(mainCaption()));
        for (const char* name : {"N2",           "N16",          "N3",
                                 "N4",           "N5",           "N6",
                                 "N8",           "N9",           "N44",
                                 "PC1",          "N10",          "N20",
                                 "N21",          "N25",          "N26",
                                 "N12",          "helpip1",      "helpip2",
                                 "N23",          "N24",          "N11",
                                 "N39",          "N19",          "N43",
                                 "N14",          "N15",          "aa1",
                                 "N42",          "N32",          "N17",
                                 "N41",          "SpeedButton1", "SpeedButton18",
                                 "SpeedButton16"}) {
            // Every named action must exist, and the name is printed when one is missing.
            QVERIFY2(main_->action(QString::fromUtf8(name)) != nullptr, name);
        }
        QCOMPARE(main_->action(QStringLiteral("N8"))->text(), QString::fromUtf8("添加一个路由器"));
        QCOMPARE(main_->action(QStringLiteral("SpeedButton6"))->toolTip(),
                 QString::fromUtf8("添加一个计算机"));
        QVERIFY(main_->window(QStringLiteral("TForm2")) != nullptr);
        QCOMPARE(main_->window(QStringLiteral("TForm22"))->windowTitle(),
                 QString::fromUtf8("参考实验  双击显示全部"));
        main_->action(QStringLiteral("N17"))->trigger();
        QVERIFY(main_->help()->notes()->toPlainText().startsWith(
            QString::fromUtf8("使用说明：\n命令要在一行内打完，窗体可以拉大。")));
        // The self-test shows its two panes in the same window.
        main_->action(QStringLiteral("aa1"))->trigger();
        QVERIFY(main_->help()->scorePane()->isVisible());
        QVERIFY(!main_->help()->notes()->isVisible());
        QVERIFY(main_->help()->scorePane()->toPlainText().endsWith(QStringLiteral("sum:=0")));
        // An empty lab fails every ping rule of the built-in exercise, each with its reason
        // on its own line.
        const QStringList reasons =
            main_->help()->reasonPane()->toPlainText().split(QLatin1Char('\n'));
        const QStringList exercise =
            main_->help()->exercisePane()->toPlainText().split(QLatin1Char('\n'));
        // The reason pane is line-aligned with the exercise pane, so the exercise line's index
        // picks its reason. QStringList::value gives an empty string when out of range, so a short
        // reason pane fails the check. The first exercise line has no reason.
        const int ping = static_cast<int>(exercise.indexOf(QStringLiteral("ping PCB->PCE;2")));
        QVERIFY(ping >= 0);
        QVERIFY(!reasons.value(ping).isEmpty());
        QVERIFY(reasons.value(0).isEmpty());
    }

    void cablePingAndDrawLines() {
        main_->action(QStringLiteral("N8"))->trigger();
        main_->action(QStringLiteral("N9"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
        CanvasView* canvas = main_->canvas();
        for (const auto& [port, host] : {std::pair{"SWAf1", "PCA"}, std::pair{"SWAf2", "PCB"}}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, port));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, host));
        }
        // A cable is stored at both ends: the switch's port names "PCAf", and the host names
        // "SWAf2".
        QCOMPARE(lab_->store().read("SWA", "SWAf1 to"), std::string("PCAf"));
        QCOMPARE(lab_->store().read("PCB", "PCB to"), std::string("SWAf2"));
        QTRY_COMPARE(lab_->canvas.lines.size(), std::size_t{2});

        // Configure both hosts through their console, as typed.
        for (const char* host : {"PCB", "PCA"}) {
            QTest::mouseDClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, host));
            ConsoleForm* form = main_->console(ConsoleKind::Host);
            QTRY_VERIFY(form->isVisible());
            // A double-click sets the lab's current host to the clicked device, so the console
            // acts on that host.
            QCOMPARE(lab_->currentHost, std::string(host));
            QWidget* memo = form->memo();
            auto line = [&](const QString& text) {
                QTest::keyClicks(memo, text);
                QTest::keyClick(memo, Qt::Key_Return);
                // A busy machine may fire the line timer late: type on only after it.
                QTRY_VERIFY(!shell_->running(TimerId::HostLine));
            };
            line(QStringLiteral("root"));
            line(QString::fromStdString(lab_->settings.get("host_password", "qvenk")));
            line(std::string(host) == "PCA"
                     ? QStringLiteral("ifconfig eth0 10.0.0.2 netmask 255.0.0.0")
                     : QStringLiteral("ifconfig eth0 10.0.0.3 netmask 255.0.0.0"));
        }
        QCOMPARE(lab_->store().read("PCA", "PCA ip"), std::string("10.0.0.2 255.0.0.0"));
        QTest::keyClicks(main_->console(ConsoleKind::Host)->memo(),
                         QStringLiteral("ping 10.0.0.3"));
        QTest::keyClick(main_->console(ConsoleKind::Host)->memo(), Qt::Key_Return);
        // This retries until the memo holds exactly four copies of the reply line, and prints the
        // memo text on failure.
        QTRY_VERIFY2(main_->console(ConsoleKind::Host)
                             ->memo()
                             ->toPlainText()
                             .count(QStringLiteral("64 bytes from 10.0.0.2: icmp_seq=1")) == 4,
                     qPrintable(main_->console(ConsoleKind::Host)->memo()->toPlainText()));

        // The picture: red pixels on the computed links and nowhere else.
        canvas->refresh();
        const QImage image = canvas->grab().toImage();
        image.save(QStringLiteral(PARLEK_BUILD_DIR "/main_window.png"));
        const auto& lines = lab_->canvas.lines;
        for (const Segment& s : lines) {
            // The middle stretch of each link is not covered by any picture.
            for (double t = 0.3; t <= 0.7; t += 0.05) {
                const int x = static_cast<int>(std::lround(s.x1 + t * (s.x2 - s.x1)));
                const int y = static_cast<int>(std::lround(s.y1 + t * (s.y2 - s.y1)));
                bool red = false;
                // A 3×3 neighbourhood allows for the sample point rounding one pixel off the drawn
                // line.
                for (int dx = -1; dx <= 1 && !red; ++dx)
                    for (int dy = -1; dy <= 1 && !red; ++dy)
                        red = isRed(image.pixel(x + dx, y + dy));
                QVERIFY2(red, qPrintable(QStringLiteral("no red at %1,%2").arg(x).arg(y)));
            }
        }
        // A red pixel further than 2.5 px from every computed segment counts as stray. None may
        // exist.
        int stray = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!isRed(image.pixel(x, y))) continue;
                bool onLine = false;
                for (const Segment& s : lines)
                    onLine = onLine || distanceToSegment(QPointF(x, y), s) <= 2.5;
                if (!onLine) ++stray;
            }
        }
        QCOMPARE(stray, 0);
    }

    void diagnosisNamesTheTrunkAndHighlightsThePath() {
        // Two switches and two hosts become SWA, SWB, PCA and PCB. The hosts are cabled to f1, and
        // the switches to each other on f8.
        main_->action(QStringLiteral("N9"))->trigger();
        main_->action(QStringLiteral("N9"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
        CanvasView* canvas = main_->canvas();
        for (const auto& [a, b] :
             {std::pair{"SWAf1", "PCA"}, std::pair{"SWBf1", "PCB"}, std::pair{"SWAf8", "SWBf8"}}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, a));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, b));
        }
        Store& store = lab_->store();
        // The hosts share 10/8. Both f1 ports get the value "2", and both f8 ports are set as
        // trunks allowing all.
        for (const auto& [sec, key, value] : {std::tuple{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
                                              {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
                                              {"SWA", "SWAf1", "2"},
                                              {"SWB", "SWBf1", "2"},
                                              {"SWA", "SWAf8 trunk", "yes"},
                                              {"SWA", "SWAf8 trunk allowed", "all"},
                                              {"SWB", "SWBf8 trunk", "yes"},
                                              {"SWB", "SWBf8 trunk allowed", "all"}}) {
            store.write(sec, key, value);
        }
        main_->openDiagnosis(QStringLiteral("PCA"), QStringLiteral("PCB"));
        QVERIFY(main_->diagnosis()->isVisible());
        // The result must name the trunk port SWAf8 and report the destination as unreachable. The
        // path's lines must be highlighted.
        QVERIFY2(main_->diagnosis()->resultText().contains(QStringLiteral("SWAf8")),
                 qPrintable(main_->diagnosis()->resultText()));
        QVERIFY(main_->diagnosis()->resultText().contains(QString::fromUtf8("不可达")));
        QVERIFY(!lab_->canvas.highlightLines.empty());
        // Orange is counted along one row 3 px above the item's box, from 4 px left of it to 4 px
        // past its right edge. A fresh grab is taken on each call, so the count follows the
        // current highlight.
        auto orangeAround = [&](const char* name) {
            const QImage image = canvas->grab().toImage();
            const Item* it = lab_->canvas.item(name);
            int orange = 0;
            for (int x = it->left - 4; x <= it->left + it->width + 4; ++x) {
                const QRgb c = image.pixel(x, it->top - 3);
                if (qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 200 && qBlue(c) < 80) ++orange;
            }
            return orange;
        };
        QVERIFY(orangeAround("SWA") > 50);
        QVERIFY(orangeAround("SWB") > 50);
        // Closing the window must clear the highlighted items and remove the orange from the
        // canvas.
        main_->diagnosis()->close();
        QVERIFY(lab_->canvas.highlightItems.empty());
        QCOMPARE(orangeAround("SWA"), 0);
    }

    void closeBoxExitsInOrder() {
        main_->action(QStringLiteral("N8"))->trigger();
        // Closing with a device on the canvas must leave simb.ini in the test directory and no
        // sim.ini there.
        main_->close();
        QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("simb.ini"))));
        QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("sim.ini"))));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
