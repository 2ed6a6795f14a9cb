// Steps a routed ping through the diagnosis window: PCA - ROA - ROB - PCB, static routes
// both ways, and checks what the canvas shows at every hop.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <string>
#include <vector>

#include "engine/real/packet_engine.h"
#include "lab/lab.h"
#include "running_program.h"
#include "ui/canvas_view.h"
#include "ui/diagnosis_window.h"
#include "workspace/canvas.h"

using namespace parlek;

namespace {

// Returns the centre of the named item's box. The name must exist, because the pointer is not
// checked.
QPoint centreOf(const Lab& lab, const char* name) {
    const Item* it = lab.canvas.item(name);
    return QPoint(it->left + it->width / 2, it->top + it->height / 2);
}

// The device is the first three characters of the port name: "ROAf0" gives "ROA". The coordinates
// are read from that section's keys "ROAf0x" and "ROAf0y". std::stoi throws if a value is missing
// or not numeric.
QPoint endpoint(const Store& store, const std::string& port) {
    const std::string device = port.substr(0, 3);
    return QPoint(std::stoi(std::string(store.get(device, port + "x"))),
                  std::stoi(std::string(store.get(device, port + "y"))));
}

}  // namespace

class DiagnosisStepTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private slots:
    // Two routers and two hosts become ROA, ROB, PCA and PCB. Three click pairs cable PCA–ROA f0,
    // ROA s0–ROB s0 and ROB f0–PCB.
    void init() {
        startProgram();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        for (const char* add : {"N8", "N8", "PC1", "PC1"}) main_->action(add)->trigger();
        CanvasView* canvas = main_->canvas();
        for (const auto& [a, b] :
             {std::pair{"ROAf0", "PCA"}, std::pair{"ROAs0", "ROBs0"}, std::pair{"ROBf0", "PCB"}}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, a));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, b));
        }
        Store& store = lab_->store();
        // The configuration is written straight into the store rather than typed. The hosts sit on
        // 10/8 and 20/8 with their routers as gateways. The routers are joined on 30/8 over s0,
        // with a static route each way, a clock on ROA's s0 and each used interface set "up".
        for (const auto& [sec, key, value] : {std::tuple{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
                                              {"PCA", "PCA gw", "10.0.0.1"},
                                              {"PCB", "PCB ip", "20.0.0.2 255.0.0.0"},
                                              {"PCB", "PCB gw", "20.0.0.1"},
                                              {"ROA", "ip routing", "yes"},
                                              {"ROB", "ip routing", "yes"},
                                              {"ROA", "s0 clock", "64000"},
                                              {"ROA", "ip route", "20.0.0.0 255.0.0.0 30.0.0.2|"},
                                              {"ROB", "ip route", "10.0.0.0 255.0.0.0 30.0.0.1|"},
                                              {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
                                              {"ROA", "f0-shutdown", "up"},
                                              {"ROA", "ROAs0 ip", "30.0.0.1 255.0.0.0"},
                                              {"ROA", "s0-shutdown", "up"},
                                              {"ROB", "ROBs0 ip", "30.0.0.2 255.0.0.0"},
                                              {"ROB", "s0-shutdown", "up"},
                                              {"ROB", "ROBf0 ip", "20.0.0.1 255.0.0.0"},
                                              {"ROB", "f0-shutdown", "up"}}) {
            store.write(sec, key, value);
        }
        // The diagnosis window is opened for PCA to PCB, and every slot starts with it shown.
        main_->openDiagnosis(QStringLiteral("PCA"), QStringLiteral("PCB"));
        QVERIFY(QTest::qWaitForWindowExposed(main_->diagnosis()));
    }

    void cleanup() { stopProgram(); }

    void stepsTheRequestThenTheReply() {
        DiagnosisWindow* w = main_->diagnosis();
        // The result text must report the destination as reachable in the real network. The text
        // is printed if the check fails.
        QVERIFY2(w->resultText().contains(QString::fromUtf8("真实网络：可达")),
                 qPrintable(w->resultText()));
        QListWidget* list = w->events();
        // Before any step there must be at least eight events, no current event (-1) and no hop
        // drawn on the canvas.
        QVERIFY(list->count() >= 8);
        QCOMPARE(w->currentEvent(), -1);
        QVERIFY(!lab_->canvas.hop);

        const Store& store = lab_->store();
        std::vector<std::string> devices;
        auto* step = w->findChild<QPushButton*>(QStringLiteral("step"));
        for (int i = 0; i < list->count(); ++i) {
            // Each click on step moves to the next event. It also selects that row in the list and
            // sets the hop the canvas draws.
            QTest::mouseClick(step, Qt::LeftButton);
            QCOMPARE(w->currentEvent(), i);
            QCOMPARE(list->currentRow(), i);
            QVERIFY(lab_->canvas.hop);
            const Canvas::Hop& hop = *lab_->canvas.hop;
            const std::string line = list->item(i)->text().toStdString();
            // "request ROA in ROAf0 out ROAs0: ..." names the device the canvas shows.
            QVERIFY2(line.find(" " + hop.device + " ") != std::string::npos ||
                         line.find(" " + hop.device + ":") != std::string::npos,
                     line.c_str());
            // Runs of events on the same device collapse to one entry, so the list records the
            // order in which devices were visited.
            if (devices.empty() || devices.back() != hop.device) devices.push_back(hop.device);
            // Leaving by a port: the cable starts at that port's endpoint.
            const std::size_t out = line.find(" out ");
            if (out != std::string::npos) {
                const std::string port =
                    line.substr(out + 5, line.find_first_of(" :", out + 5) - out - 5);
                QVERIFY2(hop.cable.has_value(), line.c_str());
                // The drawn cable's first point must be the stored endpoint of the port the packet
                // leaves by.
                QCOMPARE(QPoint(hop.cable->x1, hop.cable->y1), endpoint(store, port));
            }
        }
        // The request runs PCA, ROA, ROB, PCB, and the reply comes back through the same routers.
        const std::vector<std::string> expected{"PCA", "ROA", "ROB", "PCB", "ROB", "ROA", "PCA"};
        QCOMPARE(devices, expected);
        // At the end, stepping stays there.
        QTest::mouseClick(step, Qt::LeftButton);
        QCOMPARE(w->currentEvent(), list->count() - 1);
    }

    void clickingAnEventJumpsThere() {
        DiagnosisWindow* w = main_->diagnosis();
        QListWidget* list = w->events();
        int roaOut = -1;
        // The scan stops at the first event whose text starts with "reply ROA in ROAs0".
        for (int i = 0; i < list->count() && roaOut < 0; ++i) {
            if (list->item(i)->text().startsWith(QStringLiteral("reply ROA in ROAs0"))) roaOut = i;
        }
        // Requiring a value above zero checks both that the event was found and that it is not the
        // first event.
        QVERIFY(roaOut > 0);
        const QRect r = list->visualItemRect(list->item(roaOut));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w->currentEvent(), roaOut);
        QVERIFY(lab_->canvas.hop);
        QCOMPARE(lab_->canvas.hop->device, std::string("ROA"));
        // At this reply event the cable starts at ROA's f0 endpoint, the port facing PCA.
        QCOMPARE(QPoint(lab_->canvas.hop->cable->x1, lab_->canvas.hop->cable->y1),
                 endpoint(lab_->store(), "ROAf0"));
        // The canvas draws the current device in blue.
        const QImage image = main_->canvas()->grab().toImage();
        const Item* it = lab_->canvas.item("ROA");
        int blue = 0;
        // Blue is counted along one row 6 px above ROA's box, from 6 px left of it to 6 px past
        // its right edge. More than 30 pixels in that blue range show the highlight frame.
        for (int x = it->left - 6; x <= it->left + it->width + 6; ++x) {
            const QRgb c = image.pixel(x, it->top - 6);
            if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 140) ++blue;
        }
        QVERIFY(blue > 30);
        // Back goes one event back.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("back")), Qt::LeftButton);
        QCOMPARE(w->currentEvent(), roaOut - 1);
    }

    void playMovesThePacketAlongAndClosingClears() {
        DiagnosisWindow* w = main_->diagnosis();
        // togglePlay starts a timed replay. The slot waits up to 5 s for it to reach the third
        // event, and then stops it.
        w->togglePlay();
        QVERIFY(w->playing());
        QTRY_VERIFY_WITH_TIMEOUT(w->currentEvent() >= 2, 5000);
        QVERIFY(lab_->canvas.hop);
        w->togglePlay();
        QVERIFY(!w->playing());
        // Mid-replay pictures of the window and of the canvas, for looking at.
        w->grab().save(QStringLiteral(PARLEK_BUILD_DIR "/diagnosis_replay.png"));
        main_->grab().save(QStringLiteral(PARLEK_BUILD_DIR "/diagnosis_replay_canvas.png"));
        // Closing the diagnosis window must clear both the hop and the highlighted items from the
        // canvas.
        w->close();
        QVERIFY(!lab_->canvas.hop);
        QVERIFY(lab_->canvas.highlightItems.empty());
    }
};

QTEST_MAIN(DiagnosisStepTest)
#include "diagnosis_step_test.moc"
