/*
 * Edits an exercise draft in a Qt widget. A solution lab proposes rules, an optional start lab is
 * compared against them, and the user ticks rules, sets weights, adds, removes and moves headings
 * and writes an intro. The table is always rebuilt from `draft_` by fillTable and fillRow. While
 * they run, `filling_` keeps itemChanged from writing those updates back into the draft. Each user
 * edit goes into the draft, then that row is redrawn and showCheck refreshes the score line and
 * message. Saving is allowed only while the draft reports no problem. After a save, the use button
 * hands the saved path to `useAsCurrent`.
 */
#include "teacher/workbench/exercises_view.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

namespace parlek::teacher {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

const QColor kHeadingBackground(0xe8, 0xee, 0xf7);
const QColor kRealBackground(0xff, 0xd9, 0xa0);
const QColor kLeftOut(0x90, 0x90, 0x90);
const QColor kGood(0x1b, 0x6e, 0x20);
const QColor kBad(0xb7, 0x1c, 0x1c);

// Weights as the exercise file holds them: whole numbers, never negative.
class WeightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The spin box keeps weight edits within 0 to kMaxRuleWeight, so itemChanged never sees a
    // negative or larger weight.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QSpinBox(parent);
        box->setRange(0, kMaxRuleWeight);
        box->setFrame(false);
        return box;
    }
};

// Creates the cell when it is missing, which happens for rows just added by `setRowCount`. The
// table takes ownership of the new item.
QTableWidgetItem* itemAt(QTableWidget* t, int row, int column) {
    QTableWidgetItem* item = t->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        t->setItem(row, column, item);
    }
    return item;
}

std::vector<std::string> introLines(const QString& text) {
    std::vector<std::string> out;
    // Whitespace-only text gives an empty intro. Otherwise every line is kept, including blank
    // ones.
    if (text.trimmed().isEmpty()) return out;
    for (const QString& line : text.split(QLatin1Char('\n'))) out.push_back(line.toStdString());
    return out;
}

}  // namespace

ExercisesView::ExercisesView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);

    auto* labs = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("打开答案…"), this);
    open->setObjectName(QStringLiteral("openSolution"));
    connect(open, &QPushButton::clicked, this, &ExercisesView::chooseSolution);
    labs->addWidget(open);
    solution_ = new QLineEdit(this);
    solution_->setObjectName(QStringLiteral("solutionLab"));
    solution_->setReadOnly(true);
    solution_->setPlaceholderText(QStringLiteral("答案实验（学生应做成的样子）"));
    labs->addWidget(solution_, 1);
    labs->addSpacing(12);
    auto* pickStart = new QPushButton(QStringLiteral("起始实验…"), this);
    pickStart->setObjectName(QStringLiteral("chooseStart"));
    connect(pickStart, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileInfo(start_->text().isEmpty() ? solution_->text() : start_->text()).absolutePath();
        const QString f = QFileDialog::getOpenFileName(
            this, QStringLiteral("起始实验文件"), dir,
            QStringLiteral("实验文件 (*.lab *.txt *.ini);;所有文件 (*)"));
        if (f.isEmpty()) return;
        // Asks only when the draft has been rearranged. Refusing leaves the start lab unchanged.
        if (draft_.arranged() &&
            QMessageBox::question(this, QStringLiteral("起始实验"),
                                  QStringLiteral("换起始实验会重新提出规则：勾选和分值的修改保留，"
                                                 "标题和顺序的修改恢复原样。继续吗？")) !=
                QMessageBox::Yes) {
            return;
        }
        setStartLab(f);
    });
    labs->addWidget(pickStart);
    start_ = new QLineEdit(this);
    start_->setObjectName(QStringLiteral("startLab"));
    start_->setReadOnly(true);
    start_->setPlaceholderText(QStringLiteral("无（可不选）"));
    labs->addWidget(start_, 1);
    auto* clearStart = new QPushButton(QStringLiteral("清除"), this);
    clearStart->setObjectName(QStringLiteral("clearStart"));
    clearStart->setToolTip(QStringLiteral("不用起始实验"));
    // An empty path removes the start lab.
    connect(clearStart, &QPushButton::clicked, this, [this] { setStartLab(QString()); });
    labs->addWidget(clearStart);
    layout->addLayout(labs);

    auto* introRow = new QHBoxLayout;
    auto* introLabel = new QLabel(QStringLiteral("练习说明:"), this);
    introLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    introRow->addWidget(introLabel);
    intro_ = new QPlainTextEdit(this);
    intro_->setObjectName(QStringLiteral("exerciseIntro"));
    intro_->setPlaceholderText(
        QStringLiteral("写在练习开头的文字，例如 要求: PCA 与 PCB 在 vlan 2"));
    // Leaves room for about three text lines plus a margin.
    intro_->setFixedHeight(intro_->fontMetrics().lineSpacing() * 3 + 12);
    connect(intro_, &QPlainTextEdit::textChanged, this, [this] {
        // The intro goes into the draft even before a solution is open. The check is shown only
        // once one is.
        draft_.setIntro(introLines(intro_->toPlainText()));
        if (draft_.isOpen()) showCheck();
    });
    introRow->addWidget(intro_, 1);
    layout->addLayout(introRow);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("exerciseRules"));
    table_->setHorizontalHeaderLabels({QStringLiteral("规则"), QStringLiteral("分值"),
                                       QStringLiteral("起始实验"), QStringLiteral("实际网络"),
                                       QStringLiteral("备注")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->verticalHeader()->setVisible(false);
    // Dozens of rules: one text line per row.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setWordWrap(false);
    table_->setItemDelegateForColumn(kWeight, new WeightDelegate(table_));
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(kWeight, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kStart, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kReal, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    table_->setColumnWidth(kRule, 300);
    // Fires for programmatic changes too, which is what `filling_` filters out.
    connect(table_, &QTableWidget::itemChanged, this, &ExercisesView::itemChanged);
    layout->addWidget(table_, 1);

    auto* edit = new QHBoxLayout;
    // Returns the button so that `use_` can keep it and enable it later.
    const auto button = [this, edit](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        edit->addWidget(b);
        return b;
    };
    button(QStringLiteral("添加标题"), "addHeading", [this] { addHeading(); });
    button(QStringLiteral("删除标题"), "removeHeading", [this] { removeHeading(); });
    button(QStringLiteral("上移"), "moveUp", [this] { moveRow(true); });
    button(QStringLiteral("下移"), "moveDown", [this] { moveRow(false); });
    edit->addStretch(1);
    scores_ = new QLabel(this);
    scores_->setObjectName(QStringLiteral("exerciseScores"));
    QFont bold = scores_->font();
    bold.setBold(true);
    scores_->setFont(bold);
    edit->addWidget(scores_);
    edit->addSpacing(12);
    button(QStringLiteral("保存练习…"), "saveExercise", [this] { chooseSaveFile(); });
    use_ = button(QStringLiteral("用作当前练习"), "useExercise", [this] {
        // Does nothing until a save has succeeded, and the callback is optional.
        if (saved_.isEmpty()) return;
        if (useAsCurrent) useAsCurrent(saved_);
        say(QStringLiteral("已用作当前练习: ") + saved_);
    });
    use_->setToolTip(QStringLiteral("把保存的练习设为“班级”中的练习文件，发送和评分都用它"));
    // Enabled by saveTo after a successful save; disabled again whenever another solution opens.
    use_->setEnabled(false);
    layout->addLayout(edit);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("exerciseMessage"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    say(
        QStringLiteral("打开答案实验，由它提出规则；再选起始实验（学生拿到的样子），"
                       "保存前两份实验都会按练习评分。"));
}

// Asks only when the draft has edits. No edits, or a Yes answer, returns true.
bool ExercisesView::mayReplaceEdits() {
    return !draft_.edited() ||
           QMessageBox::question(this, QStringLiteral("打开答案"),
                                 QStringLiteral("对规则的修改会丢失。继续吗？")) ==
               QMessageBox::Yes;
}

void ExercisesView::chooseSolution() {
    // Asks before the file dialog, so a refusal or a cancelled dialog leaves the draft untouched.
    if (!mayReplaceEdits()) return;
    const QString f = QFileDialog::getOpenFileName(
        this, QStringLiteral("答案实验文件"), QFileInfo(solution_->text()).absolutePath(),
        QStringLiteral("实验文件 (*.lab *.txt *.ini);;所有文件 (*)"));
    if (!f.isEmpty()) openSolution(f);
}

bool ExercisesView::openSolution(const QString& path) {
    std::string message;
    const std::string start = start_->text().toStdString();
    // The current start lab is opened together with the solution, so one failure message can
    // concern either file.
    if (!draft_.open(path.toStdString(), start, message)) {
        // The proposal names the lab it could not read first.
        const bool startFailed =
            !start.empty() && message.rfind(start + ": ", 0) == 0 && start != path.toStdString();
        say((startFailed ? QStringLiteral("无法打开起始实验: ")
                         : QStringLiteral("无法打开答案实验: ")) +
                q(message),
            true);
        return false;
    }
    solution_->setText(path);
    // The new draft is unsaved, so the path of any earlier save can no longer be used.
    saved_.clear();
    use_->setEnabled(false);
    fillTable();
    showCheck();
    return true;
}

bool ExercisesView::setStartLab(const QString& path) {
    // Without an open solution the path is only stored; openSolution passes it along later.
    if (!draft_.isOpen()) {
        start_->setText(path);
        if (!path.isEmpty()) say(QStringLiteral("起始实验在打开答案实验后用上: ") + path);
        return true;
    }
    std::string message;
    // On failure the field keeps the previous start lab.
    if (!draft_.setStart(path.toStdString(), message)) {
        say(QStringLiteral("无法打开起始实验: ") + q(message), true);
        return false;
    }
    start_->setText(path);
    fillTable();
    showCheck();
    return true;
}

void ExercisesView::fillTable() {
    // Held for the whole rebuild, so the many item updates do not reach itemChanged.
    filling_ = true;
    table_->setRowCount(static_cast<int>(draft_.rules().size()));
    for (int r = 0; r < table_->rowCount(); ++r) fillRow(r);
    filling_ = false;
    table_->resizeColumnToContents(kRule);
    // Adds 16 to the content width and clamps it: 250 becomes 266, 150 becomes 220, 400 becomes
    // 380.
    table_->setColumnWidth(kRule, std::clamp(table_->columnWidth(kRule) + 16, 220, 380));
}

void ExercisesView::fillRow(int row) {
    // The earlier value is restored at the end rather than set to false, so a call from inside
    // fillTable leaves its flag set.
    const bool wasFilling = filling_;
    filling_ = true;
    const auto index = static_cast<std::size_t>(row);
    const RuleProposal& r = draft_.rules()[index];
    const bool heading = r.kind == RuleKind::Heading;

    QTableWidgetItem* rule = itemAt(table_, row, kRule);
    rule->setText(q(r.text));
    // Heading rows allow editing of their text; rule rows are only checkable.
    rule->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   (heading ? Qt::ItemIsEditable : Qt::NoItemFlags));
    rule->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
    rule->setToolTip(heading ? QStringLiteral("标题行：双击改文字") : q(r.text));
    QFont font = table_->font();
    font.setBold(heading);
    QTableWidgetItem* weight = itemAt(table_, row, kWeight);
    QTableWidgetItem* start = itemAt(table_, row, kStart);
    QTableWidgetItem* real = itemAt(table_, row, kReal);
    QTableWidgetItem* note = itemAt(table_, row, kNote);
    weight->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                     (heading ? Qt::NoItemFlags : Qt::ItemIsEditable));
    // Headings carry no weight, so their weight cell is empty and not editable.
    weight->setData(Qt::EditRole, heading ? QVariant() : QVariant(r.weight));
    weight->setTextAlignment(Qt::AlignCenter);
    for (QTableWidgetItem* i : {start, real, note})
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // `startMeets` is unset when there is nothing to compare, giving an empty cell; otherwise it
    // shows met or not met.
    start->setText(!r.startMeets   ? QString()
                   : *r.startMeets ? QStringLiteral("已满足")
                                   : QStringLiteral("未满足"));
    start->setTextAlignment(Qt::AlignCenter);

    // Only reachable and unreachable rules have a real-network answer. On a difference the cell
    // shows the answer the real network gave, the opposite of the rule.
    const bool ping = r.kind == RuleKind::Reachable || r.kind == RuleKind::Unreachable;
    const QString why = q(draft_.realReason(index));
    QString realText;
    if (ping) {
        realText = !r.realDiffers                  ? QStringLiteral("一致")
                   : r.kind == RuleKind::Reachable ? QStringLiteral("不通")
                                                   : QStringLiteral("可通");
    }
    real->setText(realText);
    real->setTextAlignment(Qt::AlignCenter);
    real->setToolTip(r.realDiffers ? QStringLiteral("真实网络的回答与课堂判断不同") +
                                         (why.isEmpty() ? QString() : QStringLiteral("：") + why)
                                   : QString());
    QString noteText = q(r.note);
    // The rule's own note and the real-network reason are joined with a separator when both are
    // present.
    if (!why.isEmpty()) noteText += (noteText.isEmpty() ? QString() : QStringLiteral("；")) + why;
    note->setText(noteText);
    note->setToolTip(noteText);

    const QBrush background = heading ? QBrush(kHeadingBackground) : QBrush();
    // Unticked rows are shown in grey.
    const QBrush foreground = r.ticked ? QBrush() : QBrush(kLeftOut);
    for (QTableWidgetItem* i : {rule, weight, start, real, note}) {
        i->setBackground(background);
        i->setForeground(foreground);
        i->setFont(font);
    }
    // A difference from the real network overrides the heading background and makes the cell bold.
    if (r.realDiffers) {
        real->setBackground(kRealBackground);
        QFont strong = font;
        strong.setBold(true);
        real->setFont(strong);
    }
    filling_ = wasFilling;
}

void ExercisesView::itemChanged(QTableWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    const int row = item->row();
    // Ignores rows outside the draft, which can occur while the row count and the draft disagree.
    if (row < 0 || row >= static_cast<int>(draft_.rules().size())) return;
    const auto index = static_cast<std::size_t>(row);
    // The rule cell carries both the tick box and a heading's text, so both are written back.
    if (item->column() == kRule) {
        draft_.setTicked(index, item->checkState() == Qt::Checked);
        if (draft_.rules()[index].kind == RuleKind::Heading) {
            draft_.setHeading(index, item->text().toStdString());
        }
    } else if (item->column() == kWeight) {
        draft_.setWeight(index, item->data(Qt::EditRole).toInt());
    } else {
        // The remaining columns are read-only, so changes there carry nothing to store.
        return;
    }
    // Redraws the row from the draft, for example to grey it after unticking.
    fillRow(row);
    showCheck();
}

void ExercisesView::showCheck() {
    scores_->setText(q(draft_.scores()));
    const std::string problem = draft_.problem();
    // The scores are green while the draft has no problem, red otherwise.
    scores_->setStyleSheet(
        QStringLiteral("color: %1").arg((problem.empty() ? kGood : kBad).name()));
    if (problem.empty()) {
        say(draft_.start().empty() ? QStringLiteral("答案得满分，可以保存（没有起始实验可比）")
                                   : QStringLiteral("答案得满分，起始实验低于满分，可以保存"));
    } else {
        say(QStringLiteral("还不能保存: ") + q(problem), true);
    }
}

void ExercisesView::say(const QString& text, bool problem) {
    message_->setText(text);
    message_->setStyleSheet(problem ? QStringLiteral("color: %1").arg(kBad.name()) : QString());
}

int ExercisesView::currentRow() const {
    const auto rows = table_->selectionModel()->selectedRows();
    // Prefers the selected row and falls back to the current cell; -1 when there is neither.
    return rows.isEmpty() ? table_->currentRow() : rows.front().row();
}

void ExercisesView::selectRow(int row) {
    if (row < 0 || row >= table_->rowCount()) return;
    table_->setCurrentCell(row, kRule);
    table_->selectRow(row);
}

void ExercisesView::addHeading() {
    if (!draft_.isOpen()) {
        say(QStringLiteral("请先打开答案实验"), true);
        return;
    }
    const int current = currentRow();
    // Inserts at the selected row, or at the end when nothing is selected, and the draft returns
    // the row it used.
    const std::size_t at = current < 0 ? draft_.rules().size() : static_cast<std::size_t>(current);
    const auto row = static_cast<int>(draft_.addHeading(at, "新标题"));
    fillTable();
    selectRow(row);
    showCheck();
    // The text editor opens only when the widget is shown.
    if (isVisible()) table_->editItem(table_->item(row, kRule));
}

void ExercisesView::removeHeading() {
    const int row = currentRow();
    // The draft refuses rows that are not headings, which triggers the hint to untick unwanted
    // rules instead.
    if (row < 0 || !draft_.removeHeading(static_cast<std::size_t>(row))) {
        say(QStringLiteral("请选中一个标题行；不要的规则取消勾选即可"), true);
        return;
    }
    fillTable();
    // Selection stays at the same index, clamped to the new last row. If the table is now empty,
    // this gives -1, which selectRow ignores.
    selectRow(std::min(row, table_->rowCount() - 1));
    showCheck();
}

void ExercisesView::moveRow(bool up) {
    const int row = currentRow();
    // The draft refuses a move past either end, and then nothing is redrawn.
    if (row < 0 || !draft_.move(static_cast<std::size_t>(row), up)) return;
    fillTable();
    selectRow(up ? row - 1 : row + 1);
    showCheck();
}

void ExercisesView::chooseSaveFile() {
    // A problem blocks the save before the dialog opens.
    if (const std::string problem = draft_.problem(); !problem.empty()) {
        say(QStringLiteral("不能保存: ") + q(problem), true);
        QMessageBox::warning(this, QStringLiteral("不能保存练习"), q(problem));
        return;
    }
    const QString suggested =
        !saved_.isEmpty()
            ? saved_
            : QDir(QFileInfo(solution_->text()).absolutePath()).filePath(QStringLiteral("sim.txt"));
    const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("保存练习"), suggested,
                                                   QStringLiteral("练习文件 (*.txt)"));
    if (!f.isEmpty()) saveTo(f);
}

bool ExercisesView::saveTo(const QString& path) {
    std::string message;
    const bool ok = draft_.save(path.toStdString(), message);
    // The check is refreshed whether or not the save worked.
    showCheck();
    // A failed save keeps the previous `saved_` and button state.
    if (!ok) {
        say(QStringLiteral("不能保存: ") + q(message), true);
        return false;
    }
    saved_ = path;
    use_->setEnabled(true);
    say(QStringLiteral("已保存 %1（%2）。点“用作当前练习”即可发送给学生、按它评分。")
            .arg(path, q(draft_.scores())));
    return true;
}

}  // namespace parlek::teacher
