/*
 * Shows either the usage notes or three score panes (exercise, score, reason) that read as one
 * table. setScores pads the reasons to the number of score rows, and alignRows gives every row of
 * the three panes one common height. Shorter panes are padded at the bottom so the scroll ranges
 * are equal. The vertical scroll bars are linked to each other, so scrolling any pane scrolls all
 * three.
 */
#include "ui/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <array>
#include <cmath>

#include "lab/classroom_state.h"
#include "qtkit/fonts.h"
#include "ui/main_window.h"

namespace parlek {

namespace {

// Text is set only when it changed, so a refresh with the same scores keeps the scroll position.
void setPaneText(QTextEdit* pane, const QString& text) {
    if (pane->toPlainText() != text) pane->setPlainText(text);
}

// Pads with empty lines or truncates to exactly count lines. Example: three lines with count 5
// give five rows, the last two empty; with count 2 the third line is dropped.
QString joined(const std::vector<std::string>& lines, std::size_t count) {
    QStringList out;
    for (std::size_t i = 0; i < count; ++i) {
        out << (i < lines.size() ? QString::fromStdString(lines[i]) : QString());
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("TForm99"));
    setWindowTitle(QStringLiteral("Help"));
    auto make = [this](const char* name) {
        auto* pane = new QTextEdit(this);
        pane->setObjectName(QString::fromUtf8(name));
        pane->setReadOnly(true);
        pane->setAcceptRichText(false);
        pane->setUndoRedoEnabled(false);
        pane->setLineWrapMode(QTextEdit::NoWrap);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QPalette pal = pane->palette();
        pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));  // light yellow
        pane->setPalette(pal);
        return pane;
    };
    notes_ = make("notes");
    notes_->setPlainText(usageNotes());
    exercise_ = make("exercise");
    // The three panes share a fixed height of 417, so equal row heights put equal rows on equal
    // pixels.
    exercise_->setFixedSize(337, 417);
    scores_ = make("scores");
    scores_->setFixedSize(81, 417);
    reasons_ = make("reasons");
    reasons_->setFixedSize(420, 417);
    // A horizontal bar under one pane only would shorten its view and shift its rows.
    for (QTextEdit* pane : {exercise_, scores_, reasons_}) {
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // The panes scroll as one table.
    const std::array<QTextEdit*, 3> table{exercise_, scores_, reasons_};
    // Each bar drives the other two. The mutual connections do not loop because setValue emits
    // valueChanged only when the value actually changes.
    for (QTextEdit* from : table) {
        for (QTextEdit* to : table) {
            if (from == to) continue;
            connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(),
                    &QScrollBar::setValue);
        }
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notes_);
    layout->addWidget(exercise_);
    layout->addWidget(scores_);
    layout->addWidget(reasons_);
    setPaneFont(fixedFont(13));
    showNotes(true);
}

void HelpWindow::setPaneFont(const QFont& font) {
    for (QTextEdit* pane : {notes_, exercise_, scores_, reasons_}) {
        pane->setFont(font);
        pane->document()->setDefaultFont(font);
    }
    alignRows();
}

void HelpWindow::showNotes(bool notes) {
    scoresShown_ = !notes;
    notes_->setVisible(notes);
    exercise_->setVisible(!notes);
    scores_->setVisible(!notes);
    // The reason pane appears only when it has non-blank text.
    reasons_->setVisible(!notes && !reasons_->toPlainText().trimmed().isEmpty());
    if (notes) {
        resize(480, 420);
    } else {
        adjustSize();
    }
}

void HelpWindow::setScores(const ScoreWindow& score) {
    scoresShown_ = true;
    notes_->setVisible(false);
    exercise_->setVisible(true);
    scores_->setVisible(true);
    setPaneText(exercise_, joined(score.exercise, score.exercise.size()));
    setPaneText(scores_, joined(score.scores, score.scores.size()));
    // Why a ping rule failed, on the row of its score.
    const QString why = joined(score.reasons, score.scores.size());
    setPaneText(reasons_, why);
    reasons_->setVisible(!why.trimmed().isEmpty());
    alignRows();
    adjustSize();
}

// The first pass resets each block to single line height so the true heights are measured and not
// the fixed height of an earlier call. The second pass applies the tallest height, rounded up, to
// every row and pads each pane below by its missing rows. Example: rows 10, a pane with 7 blocks,
// row 18 → bottom margin documentMargin + 54.
void HelpWindow::alignRows() {
    const std::array<QTextEdit*, 3> panes{exercise_, scores_, reasons_};
    qreal tallest = 0;
    int rows = 0;
    for (QTextEdit* pane : panes) {
        QTextDocument* doc = pane->document();
        QTextCursor all(doc);
        all.select(QTextCursor::Document);
        QTextBlockFormat natural;
        natural.setLineHeight(100, QTextBlockFormat::SingleHeight);
        all.mergeBlockFormat(natural);
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            tallest = std::max(tallest, doc->documentLayout()->blockBoundingRect(b).height());
        }
        rows = std::max(rows, doc->blockCount());
    }
    const qreal row = std::ceil(tallest);
    for (QTextEdit* pane : panes) {
        QTextDocument* doc = pane->document();
        QTextCursor all(doc);
        all.select(QTextCursor::Document);
        QTextBlockFormat fixed;
        fixed.setLineHeight(row, QTextBlockFormat::FixedHeight);
        all.mergeBlockFormat(fixed);
        QTextFrameFormat frame = doc->rootFrame()->frameFormat();
        frame.setBottomMargin(doc->documentMargin() + row * (rows - doc->blockCount()));
        doc->rootFrame()->setFrameFormat(frame);
    }
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    // Listeners hear closed before the window finishes closing.
    emit closed();
    event->accept();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Only Esc without modifiers closes the window; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace parlek
