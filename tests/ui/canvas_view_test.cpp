// The canvas as a student reads it, offscreen: ports that say what they are and show
// a pick, cables beneath the pictures, scroll bars, labels that keep their face.
#include "ui/canvas_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>

#include "lab/lab.h"
#include "running_program.h"
#include "ui/main_window.h"
#include "workspace/canvas.h"

using namespace parlek;
using parlek::test::isRed;

namespace {

// Returns the centre of the named item's box in canvas coordinates. Integer division rounds odd
// sizes toward the left and top: left 100 and width 25 give x 112. The name must exist on the
// canvas, because the item pointer is dereferenced without a check.
QPoint centreOf(const Lab& lab, const char* name) {
    const Item* it = lab.canvas.item(name);
    return QPoint(it->left + it->width / 2, it->top + it->height / 2);
}

// Builds the item's box as a QRect. QRect::right() is left + width - 1, so loops that run to
// right() and bottom() inclusive stay inside the item.
QRect rectOf(const Lab& lab, const char* name) {
    const Item* it = lab.canvas.item(name);
    return QRect(it->left, it->top, it->width, it->height);
}

}  // namespace

// Each test slot runs on a fresh program: init starts it before the slot and cleanup stops it
// after, so devices and cables never carry over between slots.
class CanvasViewTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private slots:
    // Clicks and grabs below use canvas coordinates, so the window must be exposed and laid out
    // before any slot runs.
    void init() {
        startProgram();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    // The tests that call this go on to address the added devices as ROA, SWA and PCA. Because it
    // sits under private slots, QtTest also runs it as a test function of its own.
    void addRouterSwitchAndHost() {
        main_->action(QStringLiteral("N8"))->trigger();
        main_->action(QStringLiteral("N9"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
    }

    void cleanup() { stopProgram(); }

    // Two cables are made by click pairs: the first click picks a port and the second completes
    // the cable. A cabled port's tip names both ends, with router port f0 shown as e0. A free port
    // shows two spaces and then the not-connected text.
    void hoverSaysWhatAPortIsAndWhereItsCableGoes() {
        addRouterSwitchAndHost();
        CanvasView* canvas = main_->canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "ROAf0"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "SWAf1"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "SWAf2"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "PCA"));
        const std::pair<const char*, const char*> cases[] = {
            {"ROAf0", "ROA e0 → SWA f1"},   {"SWAf1", "SWA f1 → ROA e0"},
            {"SWAf2", "SWA f2 → PCA eth0"}, {"PCA", "PCA eth0 → SWA f2"},
            {"ROAs1", "ROA s1  未连接"},    {"SWAf8", "SWA f8  未连接"},
        };
        for (const auto& [port, text] : cases) {
            const QPoint at = centreOf(*lab_, port);
            // A ToolTip help event is the one Qt sends after a hover. Sending it directly skips
            // the hover delay. The global position is passed because QToolTip shows at a screen
            // position.
            QHelpEvent hover(QEvent::ToolTip, at, canvas->mapToGlobal(at));
            QApplication::sendEvent(canvas, &hover);
            // The tip may become visible only after the event loop turns, so this retries. The
            // port name identifies the failing case.
            QTRY_VERIFY2(QToolTip::isVisible(), port);
            QCOMPARE(QToolTip::text(), QString::fromUtf8(text));
        }
        // Over a bare chassis or the empty canvas there is nothing to tell.
        QCOMPARE(canvas->portTipAt(QPoint(106, 50)), QString());
        QCOMPARE(canvas->portTipAt(QPoint(20, 500)), QString());
    }

    void aPickLooksPickedUntilMadeOrCancelled() {
        addRouterSwitchAndHost();
        CanvasView* canvas = main_->canvas();
        // Inside the socket's frame, clear of its inner plug and pins.
        auto colourAt = [&](const char* port) {
            canvas->refresh();
            const QRect r = rectOf(*lab_, port);
            return QColor(canvas->grab().toImage().pixel(r.left() + 2, r.top() + 2));
        };
        const QColor free = colourAt("ROAs0");
        // Two unused switch ports must look alike, so the free colour does not depend on which
        // port is sampled.
        QCOMPARE(colourAt("SWAf5"), colourAt("SWAf6"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "ROAs0"));
        const QColor picked = colourAt("ROAs0");
        QVERIFY2(picked != free, qPrintable(picked.name()));
        // Cancelled by a click on the empty canvas: the old look again.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(20, 500));
        QCOMPARE(colourAt("ROAs0"), free);
        // Picked again and cabled: neither free nor picked.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "SWAf5"));
        // A pick on a switch port shows the same colour as the earlier pick on a router port, so
        // the picked look does not depend on the device.
        QCOMPARE(colourAt("SWAf5"), picked);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "PCA"));
        const QColor cabled = colourAt("SWAf5");
        QVERIFY(cabled != free && cabled != picked);
        // The cable is recorded in the switch's section under the port's "to" key, with the host
        // end written as "PCAf".
        QCOMPARE(lab_->store().read("SWA", "SWAf5 to"), std::string("PCAf"));
    }

    void cablesRunBeneathDevicePictures() {
        addRouterSwitchAndHost();
        CanvasView* canvas = main_->canvas();
        // A line from ROA e0 to SWA f1 passes where ROA's e1 and aux sockets are.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "ROAf0"));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*lab_, "SWAf1"));
        // The line list may fill only after the click has been handled, so this waits for exactly
        // one segment.
        QTRY_COMPARE(lab_->canvas.lines.size(), std::size_t{1});
        canvas->refresh();
        const QImage image = canvas->grab().toImage();
        // Red pixels are counted over the whole grab. More than 100 shows that the cable was
        // actually drawn, so the empty-box checks below cannot pass on an undrawn line.
        int red = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) red += isRed(image.pixel(x, y)) ? 1 : 0;
        QVERIFY(red > 100);
        // Every pixel inside both device boxes, edges included, must be free of red. This shows
        // that the line is painted under the pictures, even where it crosses them.
        for (const char* device : {"ROA", "SWA"}) {
            const QRect r = rectOf(*lab_, device);
            for (int x = r.left(); x <= r.right(); ++x) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    QVERIFY2(!isRed(image.pixel(x, y)),
                             qPrintable(QStringLiteral("%1 at %2,%3").arg(device).arg(x).arg(y)));
                }
            }
        }
    }

    void theWindowScrollsWhenSmallerThanTheLab() {
        QScrollArea* area = main_->canvasArea();
        // A fresh lab fits the window: no bars.
        QApplication::processEvents();
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // The N10 action must leave an item named PCH on the canvas, because the corner check
        // below reads its box.
        main_->action(QStringLiteral("N10"))->trigger();
        main_->resize(420, 320);
        // Both bars must appear once the window is shrunk to 420×320.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // Scrolled to the far corner, the last host is in view.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QRect host = rectOf(*lab_, "PCH");
        // When the canvas is scrolled, its position inside the viewport is negative. Negating that
        // position gives the visible region's top-left in canvas coordinates: a scroll of 300,200
        // gives pos -300,-200 and a view starting at 300,200.
        const QRect seen(-main_->canvas()->pos(), area->viewport()->size());
        QVERIFY(seen.contains(host));
        main_->resize(900, 700);
        // Only the horizontal bar is waited on. The vertical bar is checked right after, on the
        // assumption that the same resize has already settled it.
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
    }

    void hostLabelsKeepTheirFace() {
        main_->action(QStringLiteral("PC1"))->trigger();
        CanvasView* canvas = main_->canvas();
        // The label area starts one pixel below PCA's box and is sampled as a 40×18 patch.
        const QRect label(rectOf(*lab_, "PCA").left(), rectOf(*lab_, "PCA").bottom() + 1, 40, 18);
        canvas->refresh();
        const QImage alone = canvas->grab(label).toImage();
        // Each pass adds one router and one switch, which makes three of each. N20 is triggered
        // after them. The label must then be pixel-identical to the first grab.
        for (int i = 0; i < 3; ++i) {
            main_->action(QStringLiteral("N8"))->trigger();
            main_->action(QStringLiteral("N9"))->trigger();
        }
        main_->action(QStringLiteral("N20"))->trigger();
        canvas->refresh();
        QCOMPARE(canvas->grab(label).toImage(), alone);
    }
};

// QTEST_MAIN creates the application object and runs every private slot in turn, with init and
// cleanup around each slot.
QTEST_MAIN(CanvasViewTest)
#include "canvas_view_test.moc"
