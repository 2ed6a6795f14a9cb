/*
 * Connects the console windows to the core's console model in both directions. ConsoleMemo never
 * edits its own text: named keys go to typeKey, printable text goes to typeText, and the main
 * window then refreshes. ConsoleForm::refresh reads the screen text, caption, width and left back
 * from the model. appliedWidth_ and appliedLeft_ remember the last geometry applied, so the window
 * is resized and moved only when the model's values change. Activating a window tells the core
 * which console is in use, and closing it marks that console hidden.
 */
#include "ui/console_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "console/line_discipline.h"
#include "lab/lab.h"
#include "qtkit/fonts.h"
#include "ui/key_map.h"
#include "ui/main_window.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

constexpr int kConsoleFontPixels = 12;

// Each CR LF pair becomes a single LF, the form toPlainText hands back, so refresh's comparison
// finds unchanged text equal.
QString viewText(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

}  // namespace

ConsoleMemo::ConsoleMemo(Lab& lab, Tmain& main, ConsoleKind kind, QWidget* parent)
    : QPlainTextEdit(parent), lab_(lab), main_(main), kind_(kind) {
    setObjectName(QStringLiteral("Memo1"));
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Displays line up in columns, and a router's ping replies fit the default width.
    setFont(fixedFont(kConsoleFontPixels));
}

void ConsoleMemo::keyPressEvent(QKeyEvent* event) {
    // Named keys come first; only when consoleKey returns nothing is the typed text tried.
    if (const auto stroke = consoleKey(*event)) {
        typeKey(lab_, kind_, *stroke);
    } else {
        const QString text = event->text();
        // Only the first character is checked for printability, but the whole text is passed on.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            typeText(lab_, kind_, text.toStdString());
        } else {
            // An ignored event goes on to the parent widget, and the return skips the refresh
            // because the core received nothing.
            event->ignore();
            return;
        }
    }
    main_.refresh();
}

// Accepting the release keeps it from propagating to the parent.
void ConsoleMemo::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void ConsoleMemo::mousePressEvent(QMouseEvent* event) {
    // The caret always stays at the end of the text.
    QPlainTextEdit::mousePressEvent(event);
    // The base class may place the caret or start a selection; moving it afterwards keeps the
    // caret at the end.
    moveCursor(QTextCursor::End);
}

ConsoleForm::ConsoleForm(Lab& lab, Tmain& main, ConsoleKind kind, const QString& objectName,
                         const QString& caption)
    : QWidget(nullptr, Qt::Window), lab_(lab), main_(main), kind_(kind) {
    setObjectName(objectName);
    setWindowTitle(caption);
    memo_ = new ConsoleMemo(lab, main, kind, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    QPalette pal = memo_->palette();
    switch (kind) {
        case ConsoleKind::Router:
            pal.setColor(QPalette::Base, QColor(0xCC, 0xFF, 0xCC));  // pale green
            pal.setColor(QPalette::Text, Qt::black);
            break;
        case ConsoleKind::Switch:
            pal.setColor(QPalette::Base, QColor(0xD7, 0xE4, 0xF2));  // light caption colour
            pal.setColor(QPalette::Text, Qt::black);
            break;
        case ConsoleKind::Host:
            pal.setColor(QPalette::Base, Qt::black);
            pal.setColor(QPalette::Text, Qt::white);
            break;
    }
    memo_->setPalette(pal);
    resize(kind == ConsoleKind::Host ? 460 : 450, 380);
    // The model's width is compared against this value, so a model width equal to the starting 450
    // or 460 causes no resize.
    appliedWidth_ = width();
}

void ConsoleForm::refresh() {
    auto& model = lab_.console(kind_);
    // The document is replaced only when the text differs, which keeps an unchanged screen from
    // being reset on every refresh.
    const QString text = viewText(model.screen.text());
    if (memo_->toPlainText() != text) {
        memo_->setPlainText(text);
    }
    memo_->moveCursor(QTextCursor::End);
    memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
    if (!model.caption.empty()) setWindowTitle(QString::fromStdString(model.caption));
    if (model.width != appliedWidth_ || model.left != appliedLeft_) {
        // The window widens and moves left as the core asks, but never past the screen's
        // edges; beyond the screen's width the line wraps instead.
        const QRect frame = frameGeometry();
        // The model gives the client width, so the frame's extra width is added back. Example:
        // frame 466 and widget 450 give a decoration of 16, and a model width of 600 asks for a
        // 616-pixel frame.
        const int decoration = frame.width() - width();
        // Only the change since the last applied left moves the window. Example: model.left going
        // from 0 to -150 shifts it 150 pixels left.
        QRect wanted(frame.x() + (model.left - appliedLeft_), frame.y(), model.width + decoration,
                     frame.height());
        if (screen() != nullptr) wanted = fitOnScreen(wanted, screen()->availableGeometry());
        resize(wanted.width() - decoration, wanted.height() - (frame.height() - height()));
        move(wanted.topLeft());
        appliedWidth_ = model.width;
        appliedLeft_ = model.left;
    }
}

// Width and height are clamped first so each std::clamp range keeps low ≤ high; the +1 is needed
// because QRect::right() is left+width-1. Example: screen 0..1919, frame at x 1800 with width 400
// → x is clamped into [0, 1520] and lands on 1520.
QRect fitOnScreen(QRect frame, const QRect& screen) {
    frame.setWidth(std::min(frame.width(), screen.width()));
    frame.setHeight(std::min(frame.height(), screen.height()));
    frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frame.height()));
    return frame;
}

void ConsoleForm::changeEvent(QEvent* event) {
    // Only gaining activation, not losing it, switches the core's active console.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        lab_.activate(kind_);
        main_.refresh();
    }
    QWidget::changeEvent(event);
}

void ConsoleForm::closeEvent(QCloseEvent* event) {
    lab_.console(kind_).visible = false;
    // Lines hidden under the window are drawn again.
    canvasClick(lab_);
    main_.refresh();
    event->accept();
}

}  // namespace parlek
