/*
 * Draws a lab's canvas and turns mouse input on it into edits of the lab. CanvasView keeps one
 * QLineEdit per annotation item, and refresh keeps the widget's minimum size and each box's
 * geometry, text, colour and focus in step with the canvas. Everything else is painted by
 * paintCanvas in layers: diagnosis glow, red cables, routers and switches with their sockets,
 * hosts and clouds, highlight frames, a replay hop, then labels and banners. Presses, drags,
 * releases and double clicks, on the canvas itself or on an annotation box through the event
 * filter, go to the gesture object with the lab, and each handled one ends with a refresh of the
 * main window. Port tooltips and a diagnosis context menu read the canvas at the pointer.
 */
#include "ui/canvas_view.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

#include "lab/lab.h"
#include "model/naming.h"
#include "qtkit/fonts.h"
#include "ui/main_window.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/canvas_gestures.h"
#include "workspace/overlays.h"
#include "workspace/port_info.h"

namespace parlek {

namespace {

// Used both as the widget's background and as the InfoBackground box colour, so such annotation
// boxes blend into the canvas.
const QColor kInfoBk(0xFF, 0xFF, 0xE1);
// Added beyond the right and bottom of the painted bounds in refresh: bounds reaching x 400 give a
// minimum width of 408.
constexpr int kCanvasMargin = 8;

// Window, and any value not listed, falls through to white.
QColor boxColour(BoxColour c) {
    switch (c) {
        case BoxColour::MoneyGreen:
            return QColor(192, 220, 192);
        case BoxColour::InfoBackground:
            return kInfoBk;
        case BoxColour::Menu:
            return QColor(0xF0, 0xF0, 0xF0);
        case BoxColour::Silver:
            return QColor(192, 192, 192);
        case BoxColour::SkyBlue:
            return QColor(166, 202, 240);
        case BoxColour::Window:
            break;
    }
    return Qt::white;
}

QRect rectOf(const Item& it) {
    return QRect(it.left, it.top, it.width, it.height);
}

// A socket of an Ethernet or serial port, as free (empty), picked for a cable (lit,
// waiting for the other end) or cabled (the cable's plug in it, in the cable's colour,
// so that a cable running beneath the device still shows the port it comes from).
void paintSocket(QPainter& p, QRect r, bool serial, PortLook look) {
    const QColor plug(0xB4, 0x28, 0x28);  // a shade off the line red
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    switch (look) {
        case PortLook::Free:
            p.setBrush(QColor(0x3A, 0x3A, 0x3A));
            break;
        case PortLook::Picked:
            p.setBrush(QColor(0xFF, 0xC8, 0x30));
            break;
        case PortLook::Cabled:
            p.setBrush(QColor(0xE8, 0xE8, 0xE8));
            break;
    }
    // Shrunk by one pixel so the one-pixel outline stays inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (look == PortLook::Cabled) {
        p.setPen(QPen(plug.darker(140), 1));
        p.setBrush(plug);
        // The plug sits two pixels inside the socket's frame.
        p.drawRoundedRect(r.adjusted(2, 2, -3, -3), 1.5, 1.5);
    } else if (serial) {
        p.setBrush(QColor(0x9A, 0x9A, 0x9A));
        // Six pins five pixels apart, starting five in: with r.left() at 100 they fall at 105
        // through 130, on the socket's middle row.
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(QPoint(r.left() + 5 + i * 5, r.center().y()), 1, 1);
    } else {
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawRect(r.adjusted(3, 3, -4, -4));
        p.setPen(QColor(0xD4, 0xAF, 0x37));
        // Gold contacts every second pixel along the row four below the top, stopping five pixels
        // short of the right edge.
        for (int x = r.left() + 5; x < r.right() - 4; x += 2) p.drawPoint(x, r.top() + 4);
    }
    // Drawn last so the orange frame, two pixels outside the socket, sits over whatever else was
    // drawn.
    if (look == PortLook::Picked) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xFF, 0x8C, 0x00), 2));
        p.drawRect(r.adjusted(-2, -2, 1, 1));
    }
}

// The body shades top to bottom between the two colours; the brand is 8-pixel bold text inset four
// pixels from the upper left.
void paintChassis(QPainter& p, QRect r, QColor top, QColor bottom, const QString& brand) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
    p.setPen(QColor(0xF0, 0xF0, 0xF0));
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r.adjusted(4, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, brand);
}

void paintLed(QPainter& p, QPoint c, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, 2, 2);
}

// A port's picture is the item named device name plus port name; ports with no such item are
// skipped, and a port whose name starts with 's' is drawn as serial.
void paintPorts(QPainter& p, const Canvas& canvas, const Item& device, const PortLookOf& look) {
    for (std::string_view port : portsOf(device.name)) {
        const std::string id = device.name + std::string(port);
        const Item* image = canvas.item(id);
        if (image == nullptr) continue;
        paintSocket(p, rectOf(*image), port[0] == 's', look(id));
    }
}

// Sockets go over the chassis and the two LEDs over both, in the upper right.
void paintRouter(QPainter& p, const Canvas& canvas, const Item& it, const PortLookOf& look) {
    const QRect r = rectOf(it);
    paintChassis(p, r, QColor(0x5B, 0x6E, 0x82), QColor(0x2E, 0x3A, 0x48),
                 QStringLiteral("ROUTER"));
    paintPorts(p, canvas, it, look);
    paintLed(p, QPoint(r.right() - 12, r.top() + 8), QColor(0x40, 0xE0, 0x40));
    paintLed(p, QPoint(r.right() - 20, r.top() + 8), QColor(0xF0, 0xA0, 0x20));
}

void paintSwitch(QPainter& p, const Canvas& canvas, const Item& it, const PortLookOf& look) {
    const QRect r = rectOf(it);
    paintChassis(p, r, QColor(0x4A, 0x7A, 0x9C), QColor(0x22, 0x44, 0x5E),
                 QStringLiteral("SWITCH"));
    paintPorts(p, canvas, it, look);
    paintLed(p, QPoint(r.left() + 8, r.bottom() - 6), QColor(0x40, 0xE0, 0x40));
}

// Monitor, screen, neck and base sit at fixed offsets from the item's corner, reaching 30 pixels
// right and 31 down whatever the item's own size.
void paintHost(QPainter& p, const Item& it) {
    const QRect r = rectOf(it);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0xD8, 0xD8, 0xD0));
    p.drawRoundedRect(QRect(r.left() + 2, r.top() + 1, 28, 21), 2, 2);
    p.setBrush(QColor(0x20, 0x40, 0x80));
    p.drawRect(QRect(r.left() + 5, r.top() + 4, 22, 15));
    p.setBrush(QColor(0xB0, 0xB0, 0xA8));
    p.drawRect(QRect(r.left() + 12, r.top() + 22, 8, 4));
    p.drawRect(QRect(r.left() + 4, r.top() + 26, 24, 5));
}

// Five overlapping ellipses, simplified into one outline so their inner edges don't show; the
// shape reaches 110 pixels right and 64 down from the item's corner, while the word is centred in
// the item's rect.
void paintCloud(QPainter& p, const Item& it) {
    const QRect r = rectOf(it);
    QPainterPath path;
    path.addEllipse(QRectF(r.left() + 4, r.top() + 22, 40, 34));
    path.addEllipse(QRectF(r.left() + 24, r.top() + 6, 44, 40));
    path.addEllipse(QRectF(r.left() + 56, r.top() + 12, 40, 36));
    path.addEllipse(QRectF(r.left() + 70, r.top() + 28, 40, 32));
    path.addEllipse(QRectF(r.left() + 30, r.top() + 30, 52, 34));
    p.setPen(QPen(QColor(0x50, 0x70, 0xA0), 1.5));
    p.setBrush(QColor(0xE4, 0xF0, 0xFF));
    p.drawPath(path.simplified());
    p.setPen(QColor(0x30, 0x50, 0x80));
    p.setFont(labelFont());
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Internet"));
}

}  // namespace

// Boxes are made only for the annotation items present now; each box is named after its item,
// which is how eventFilter finds the item again.
CanvasView::CanvasView(Lab& lab, Tmain& main, QWidget* parent)
    : QWidget(parent), lab_(lab), main_(main) {
    setObjectName(QStringLiteral("canvas"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kInfoBk);
    setPalette(pal);
    setMouseTracking(false);
    for (const Item& it : lab_.canvas.items) {
        if (it.kind != ItemKind::Annotation) continue;
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromStdString(it.name));
        box->setFrame(false);
        box->installEventFilter(this);
        const std::string name = it.name;
        // textEdited fires only on user edits, so the setText calls in refresh don't write back
        // into the canvas; the name is captured by value for the box's lifetime.
        connect(box, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            setAnnotationText(lab_.canvas, name, text.toStdString());
        });
        boxes_[it.name] = box;
    }
}

// With nothing painted, paintedBounds returns a null rect whose right and bottom are -1, so the
// minimum size becomes 7 by 7.
void CanvasView::refresh() {
    // Large enough for everything shown: the window scrolls when it is smaller.
    const QRect bounds = paintedBounds(lab_.canvas);
    const QSize needed(std::max(0, bounds.right() + kCanvasMargin),
                       std::max(0, bounds.bottom() + kCanvasMargin));
    // Set only on change to avoid needless relayout of the scroll area.
    if (minimumSize() != needed) setMinimumSize(needed);
    for (auto& [name, box] : boxes_) {
        const Item* it = lab_.canvas.item(name);
        if (it == nullptr) continue;
        box->setGeometry(it->left, it->top, it->width, it->height);
        box->setVisible(it->visible);
        const QString text = QString::fromStdString(it->text);
        // Compared first because setText would move the caret while the user is typing.
        if (box->text() != text) box->setText(text);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, boxColour(it->colour));
        box->setPalette(pal);
        // Focus moves to the canvas's focused annotation only if its box is shown and doesn't
        // already hold it.
        if (lab_.canvas.focus == name && it->visible && !box->hasFocus()) box->setFocus();
    }
    update();
}

std::string CanvasView::itemAt(QPoint p) const {
    return pressTarget(lab_.canvas, p.x(), p.y());
}

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Port looks come from the lab's store here, not from the pictures' visibility as in
    // paintCanvas's fallback.
    paintCanvas(p, lab_.canvas, [this](std::string_view port) {
        return portLook(lab_.canvas, lab_.store(), port);
    });
}

QString CanvasView::portTipAt(QPoint p) const {
    const std::string port = portAt(lab_.canvas, p.x(), p.y());
    return QString::fromStdString(portInfo(lab_.canvas, lab_.store(), port));
}

// Both branches return true, so QWidget's own tooltip handling never runs; the tip's rect is the
// port's picture, so it hides once the pointer leaves that port.
bool CanvasView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string port = portAt(lab_.canvas, help->pos().x(), help->pos().y());
        const QString tip = portTipAt(help->pos());
        const Item* it = lab_.canvas.item(port);
        if (tip.isEmpty() || it == nullptr) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this, rectOf(*it));
        }
        return true;
    }
    return QWidget::event(event);
}

// The port waiting for a cable's other end is Picked; otherwise a shown picture means Free and a
// hidden one Cabled.
PortLook lookFromPictures(const Canvas& canvas, std::string_view port) {
    if (canvas.pending == port) return PortLook::Picked;
    return canvas.visible(port) ? PortLook::Free : PortLook::Cabled;
}

void paintCanvas(QPainter& p, const Canvas& canvas, const PortLookOf& portLookOf) {
    // An empty function falls back to reading looks from the pictures.
    const PortLookOf look = portLookOf ? portLookOf : PortLookOf([&canvas](std::string_view port) {
        return lookFromPictures(canvas, port);
    });
    p.setRenderHint(QPainter::Antialiasing, true);
    // A diagnosis's path: a glow under its cables and around its devices.
    p.setPen(QPen(QColor(255, 170, 0, 140), 9, Qt::SolidLine, Qt::RoundCap));
    // Nine pixels wide and translucent, drawn first so everything else covers its middle.
    for (const Segment& s : canvas.highlightLines) p.drawLine(s.x1, s.y1, s.x2, s.y2);
    // Links: red, two pixels, from the marked end to its peer, beneath every picture, so
    // that no cable runs across a device's other ports.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off for the two-pixel cables so they stay crisp, then back on for the
    // devices.
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::FlatCap));
    for (const Segment& s : canvas.lines) p.drawLine(s.x1, s.y1, s.x2, s.y2);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Two passes: routers and switches first, then hosts and clouds, so a host or cloud
    // overlapping a chassis is drawn over it.
    for (const Item& it : canvas.items) {
        if (!it.visible) continue;
        if (it.kind == ItemKind::Router) paintRouter(p, canvas, it, look);
        if (it.kind == ItemKind::Switch) paintSwitch(p, canvas, it, look);
    }
    for (const Item& it : canvas.items) {
        if (!it.visible) continue;
        if (it.kind == ItemKind::Host) paintHost(p, it);
        if (it.kind == ItemKind::Cloud) {
            paintCloud(p, it);
            // A picked cloud gets a dashed frame, since it has no socket to light.
            if (look(it.name) == PortLook::Picked) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0xFF, 0x8C, 0x00), 2, Qt::DashLine));
                p.drawRoundedRect(rectOf(it).adjusted(-2, -2, 2, 2), 6, 6);
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 140, 0), 3));
    for (const std::string& name : canvas.highlightItems) {
        const Item* it = canvas.item(name);
        // Items of zero width get no frame.
        if (it != nullptr && it->visible && it->width > 0) {
            p.drawRoundedRect(rectOf(*it).adjusted(-3, -3, 3, 3), 4, 4);
        }
    }
    // A replay's current hop: its device and cable in blue, the packet a dot on the cable.
    if (canvas.hop) {
        const QColor blue(0, 90, 255);
        if (const auto& c = canvas.hop->cable) {
            p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c->x1, c->y1, c->x2, c->y2);
        }
        const Item* it = canvas.item(canvas.hop->device);
        if (it != nullptr && it->visible && it->width > 0) {
            p.setPen(QPen(blue, 3));
            p.drawRoundedRect(rectOf(*it).adjusted(-6, -6, 6, 6), 5, 5);
        }
        // The dot sits at fraction t along the cable: from (0,0) to (100,40) with t 0.25 it lands
        // at (25,10).
        if (const auto& c = canvas.hop->cable) {
            const double t = canvas.hop->along;
            const QPointF at(c->x1 + t * (c->x2 - c->x1), c->y1 + t * (c->y2 - c->y1));
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(blue);
            p.drawEllipse(at, 6, 6);
            // The brush is cleared so the label pass draws no filled shapes from it.
            p.setBrush(Qt::NoBrush);
        }
    }
    // Labels and banners come last so text stays above devices and cables; banners are 55-pixel
    // cyan.
    for (const Item& it : canvas.items) {
        if (!it.visible || (it.kind != ItemKind::Label && it.kind != ItemKind::Banner)) continue;
        QFont f = labelFont();
        if (it.kind == ItemKind::Banner) {
            f.setPixelSize(55);
            p.setPen(QColor(0, 255, 255));
        } else {
            p.setPen(Qt::black);
        }
        p.setFont(f);
        const QFontMetrics fm(f);
        // Drawn at the baseline top plus ascent, so the item's top is the top of the text.
        p.drawText(QPoint(it.left, it.top + fm.ascent()), QString::fromStdString(it.text));
    }
}

// Starts from a null rect, which the unions ignore; labels are measured in the label font and
// count as at least 1 by 1 even when empty.
QRect paintedBounds(const Canvas& canvas) {
    QRect bounds;
    const QFontMetrics fm(labelFont());
    for (const Item& it : canvas.items) {
        if (!it.visible) continue;
        switch (it.kind) {
            case ItemKind::Label:
                bounds |=
                    QRect(QPoint(it.left, it.top),
                          fm.size(0, QString::fromStdString(it.text)).expandedTo(QSize(1, 1)));
                break;
            case ItemKind::Router:
            case ItemKind::RouterPort:
            case ItemKind::Switch:
            case ItemKind::SwitchPort:
            case ItemKind::Host:
            case ItemKind::Cloud:
            case ItemKind::Annotation:
                bounds |= rectOf(it);
                break;
            // Banners, highlight frames and the replay hop are not counted, so they can extend
            // past the scroll area.
            default:  // the banner, and the window's own bars kept in the layout
                break;
        }
    }
    // Each cable adds the box spanning its two ends, whichever way it runs.
    for (const Segment& s : canvas.lines) {
        bounds |= QRect(QPoint(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                        QPoint(std::max(s.x1, s.x2), std::max(s.y1, s.y2)));
    }
    return bounds;
}

// Other buttons reach no gesture, but the main window is still refreshed.
void CanvasView::mousePressEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        gestures_.press(lab_, local.x(), local.y(), MouseButton::Left);
    } else if (event->button() == Qt::RightButton &&
               !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        // With Ctrl the right button opens the context menu instead of deleting.
        gestures_.press(lab_, local.x(), local.y(), MouseButton::Right);
    }
    main_.refresh();
}

// Without mouse tracking, moves arrive only while a button is held, and only a drag in progress
// uses them.
void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (!gestures_.dragging()) return;
    const QPoint local = event->position().toPoint();
    gestures_.move(lab_, local.x(), local.y());
    main_.refresh();
}

// Only the left button ends a gesture.
void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint local = event->position().toPoint();
    gestures_.release(lab_, local.x(), local.y());
    main_.refresh();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint local = event->position().toPoint();
    gestures_.doubleClick(lab_, local.x(), local.y());
    main_.refresh();
}

// A mouse menu needs Ctrl, a keyboard one doesn't; with no device under the point no menu opens.
void CanvasView::contextMenuEvent(QContextMenuEvent* event) {
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    if (!keyboard && !(event->modifiers() & Qt::ControlModifier)) return;
    const std::string name = menuDevice(lab_.canvas, event->pos().x(), event->pos().y());
    if (name.empty()) return;
    QMenu menu(this);
    QAction* diagnose = menu.addAction(QString::fromUtf8("连通性诊断"));
    diagnose->setObjectName(QStringLiteral("diagnose"));
    // exec blocks until the menu closes and returns the chosen action, or none.
    if (menu.exec(event->globalPos()) == diagnose)
        main_.openDiagnosis(QString::fromStdString(name));
}

// Events for anything but a box go to the base filter; a box whose item is gone lets every event
// through.
bool CanvasView::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) return QWidget::eventFilter(watched, event);
    const std::string name = box->objectName().toStdString();
    const Item* it = lab_.canvas.item(name);
    if (it == nullptr) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint();
            // A right press is consumed so the box does not act on it; the gesture sees it
            // instead.
            if (me->button() == Qt::RightButton) {
                gestures_.boxPress(lab_, name, p.x(), p.y(), MouseButton::Right);
                main_.refresh();
                return true;
            }
            if (me->button() != Qt::LeftButton) return false;
            gestures_.boxPress(lab_, name, p.x(), p.y(), MouseButton::Left);
            main_.refresh();
            return false;  // the box still takes the caret
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint();
            // A move is consumed only when boxMove reports it moved the box; otherwise the box
            // selects text as usual.
            if ((me->buttons() & Qt::LeftButton) && gestures_.boxMove(lab_, name, p.x(), p.y())) {
                main_.refresh();
                return true;
            }
            return false;
        }
        // The release is never consumed, so the box also finishes its own click.
        case QEvent::MouseButtonRelease:
            if (gestures_.dragging()) {
                gestures_.boxRelease(lab_, name);
                main_.refresh();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace parlek
