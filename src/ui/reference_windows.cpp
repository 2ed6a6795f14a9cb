/*
 * Builds the reference windows that makeTextWindow picks by object name: a command tree with a
 * live filter, a tabbed browser of reference experiments, and plain tabbed texts. DiagramView
 * takes its own copy of a Canvas, measures the area its drawn items and line segments cover, and
 * paints that area scaled to the widget through paintCanvas. ExperimentsWindow fills each tab
 * lazily: revealed, diagram and instructions all go through ensureLoaded, which reads a tab's
 * instructions and start lab from the reference directory at most once. Its load and score buttons
 * change the shared Lab and then call the changed callback.
 */
#include "ui/reference_windows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "classroom/self_test.h"
#include "lab/lab.h"
#include "reference/command_reference.h"
#include "reference/experiments.h"
#include "reference/texts.h"
#include "ui/canvas_view.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

namespace parlek {

namespace {

// Pale background shared by the diagram and every read-only text box, so all reference pages look
// alike.
const QColor kInfoBk(0xFF, 0xFF, 0xE1);

// Own texts of the experiments window.
constexpr const char* kLoadQuestion = "装入参考实验会替换当前的网络图和全部配置，继续吗？";
// Prefix of the message shown when the reference directory or a file in it cannot be found;
// callers append the directory path where they have one.
constexpr const char* kNoReference = "找不到参考实验的文件目录: ";

// Converts by explicit length, so a string_view without a terminating null is read only up to its
// size.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Item kinds counted into the diagram's bounds; any kind not listed returns false and is left out
// of the area that setCanvas measures.
bool drawn(ItemKind k) {
    switch (k) {
        case ItemKind::Router:
        case ItemKind::RouterPort:
        case ItemKind::Switch:
        case ItemKind::SwitchPort:
        case ItemKind::Host:
        case ItemKind::Cloud:
        case ItemKind::Label:
        case ItemKind::Annotation:
            return true;
        default:
            return false;
    }
}

// Read-only plain-text box in the info background colour; the parent owns it through Qt's object
// tree.
QPlainTextEdit* readOnlyText(QWidget* parent, const QString& text) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setPlainText(text);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, kInfoBk);
    edit->setPalette(pal);
    return edit;
}

}  // namespace

// --- DiagramView ---

DiagramView::DiagramView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diagram"));
    setMinimumSize(240, 160);
}

// Stores the canvas, hides kBanner in it, and unites the boxes of visible drawn items and of every
// line segment into bounds_, which paintEvent fits to the widget. Passing nullopt leaves bounds_
// empty, which paintEvent shows as the no-diagram text.
void DiagramView::setCanvas(std::optional<Canvas> canvas) {
    canvas_ = std::move(canvas);
    // Reset first so the area of a previous canvas never leaks into the new union.
    bounds_ = QRect();
    if (canvas_) {
        // canvas_ is this widget's own value, so hiding kBanner here leaves the caller's canvas
        // untouched.
        canvas_->show(kBanner, false);
        const QFontMetrics fm(font());
        for (const Item& it : canvas_->items) {
            if (!it.visible || !drawn(it.kind)) continue;
            // Empty annotations are not painted below, so they do not count toward the bounds
            // either.
            if (it.kind == ItemKind::Annotation && it.text.empty()) continue;
            // Items with no stored size fall back to their text's size in the widget font, e.g. a
            // label of width 0 is as wide as its text renders.
            const int w =
                it.width > 0 ? it.width : fm.horizontalAdvance(QString::fromStdString(it.text));
            const int h = it.height > 0 ? it.height : fm.height();
            bounds_ |= QRect(it.left, it.top, w, h);
        }
        // Segments can run in any direction, so the corners are normalised: x1=50, x2=10 gives a
        // box from x 10 to x 50.
        for (const Segment& s : canvas_->lines) {
            bounds_ |= QRect(QPoint(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                             QPoint(std::max(s.x1, s.x2), std::max(s.y1, s.y2)));
        }
        // A 12-pixel margin on every side keeps outlines at the edge from touching the widget
        // border.
        bounds_.adjust(-12, -12, 12, 12);
    }
    update();
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kInfoBk);
    // An empty bounds_ means either no canvas or nothing visible to draw.
    if (!canvas_ || bounds_.isEmpty()) {
        p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("没有网络图"));
        return;
    }
    // Shrinks to fit, enlarges a little at most, so the ports stay recognisable.
    const double scale = std::min({static_cast<double>(width()) / bounds_.width(),
                                   static_cast<double>(height()) / bounds_.height(), 1.5});
    // Centres the scaled area. For a 400-wide widget and bounds 200 wide at scale 1.5, the picture
    // is 300 wide and starts 50 in. The three transforms apply to points in reverse: shift to
    // origin, scale, then centre.
    p.translate((width() - bounds_.width() * scale) / 2, (height() - bounds_.height() * scale) / 2);
    p.scale(scale, scale);
    // Moves the bounds' top-left to the origin before scaling, so items at negative or large
    // coordinates still land in view.
    p.translate(-bounds_.topLeft());
    paintCanvas(p, *canvas_);
    // Annotation boxes are line edits on the main canvas; here they are drawn.
    for (const Item& it : canvas_->items) {
        // Skips hidden and empty annotation boxes, the same ones setCanvas left out of the bounds.
        if (it.kind != ItemKind::Annotation || !it.visible || it.text.empty()) continue;
        const QRect r(it.left, it.top, it.width, it.height);
        p.setPen(Qt::darkGray);
        p.setBrush(QColor(192, 220, 192));
        p.drawRect(r);
        p.setPen(Qt::black);
        // A 2-pixel inset keeps the text off the box border.
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(it.text));
    }
}

// Only left double-clicks emit; ExperimentsWindow connects the signal to toggleFullText.
void DiagramView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

// --- CommandReferenceWindow ---

CommandReferenceWindow::CommandReferenceWindow(const QString& objectName, const QString& caption)
    : TextWindow(objectName, caption) {
    // The plain reference text is still set on the inherited text widget, which is then hidden so
    // only the search box and tree are on screen.
    setText(QString::fromStdString(commandReferenceText()));
    text()->hide();
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QString::fromUtf8("查找命令，例如 vlan、路由、密码"));
    search_->setClearButtonEnabled(true);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("commands"));
    tree_->setColumnCount(3);
    tree_->setHeaderLabels(
        {QString::fromUtf8("命令"), QString::fromUtf8("含义"), QString::fromUtf8("例子")});
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    // Builds a three-level tree from the flat entry list, creating a new group whenever the
    // console or the view differs from the previous entry. Entries of one view must therefore be
    // adjacent; a view that reappears after another one gets a second group item.
    QTreeWidgetItem* console = nullptr;
    QTreeWidgetItem* view = nullptr;
    const CommandEntry* previous = nullptr;
    for (const CommandEntry& e : commandReference()) {
        if (previous == nullptr || previous->console != e.console) {
            console = new QTreeWidgetItem(tree_, {qs(consoleTitle(e.console))});
            QFont bold = console->font(0);
            bold.setBold(true);
            console->setFont(0, bold);
            console->setFirstColumnSpanned(true);
            // A new console starts its views afresh, even if the first view has the same name as
            // the last view of the previous console.
            view = nullptr;
        }
        // previous is never null here when view is non-null, because view is reset only at the
        // start or with a new console.
        if (view == nullptr || previous->view != e.view) {
            view = new QTreeWidgetItem(console, {qs(e.view)});
            view->setFirstColumnSpanned(true);
        }
        // Tooltips carry the full syntax and example for when the columns are too narrow to show
        // them.
        auto* item = new QTreeWidgetItem(view, {qs(e.syntax), qs(e.meaning), qs(e.example)});
        item->setToolTip(0, qs(e.syntax));
        item->setToolTip(2, qs(e.example));
        previous = &e;
    }
    // The tree starts fully expanded, so filtering only has to hide rows.
    tree_->expandAll();
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->setColumnWidth(0, 300);
    tree_->setColumnWidth(1, 300);
    // The filter runs on every change of the search text.
    connect(search_, &QLineEdit::textChanged, this, &CommandReferenceWindow::filter);
    layout()->addWidget(search_);
    layout()->addWidget(tree_);
    resize(960, 600);
}

// Hides each command row whose three columns all lack the trimmed words, compared
// case-insensitively; a view whose title matches keeps all its commands. Views and consoles left
// with no visible command are hidden too, and an empty search shows everything again. Example:
// searching vlan keeps a row whose syntax or meaning contains VLAN and hides a console with no
// such row.
void CommandReferenceWindow::filter(const QString& words) {
    const QString w = words.trimmed();
    for (int c = 0; c < tree_->topLevelItemCount(); ++c) {
        QTreeWidgetItem* console = tree_->topLevelItem(c);
        bool anyView = false;
        for (int v = 0; v < console->childCount(); ++v) {
            QTreeWidgetItem* view = console->child(v);
            // viewMatches stays false for an empty search; that case already makes match true on
            // the next lines.
            const bool viewMatches = !w.isEmpty() && view->text(0).contains(w, Qt::CaseInsensitive);
            bool anyEntry = false;
            for (int e = 0; e < view->childCount(); ++e) {
                QTreeWidgetItem* entry = view->child(e);
                bool match = w.isEmpty() || viewMatches;
                // Stops at the first column that matches.
                for (int col = 0; col < 3 && !match; ++col) {
                    match = entry->text(col).contains(w, Qt::CaseInsensitive);
                }
                entry->setHidden(!match);
                anyEntry = anyEntry || match;
            }
            view->setHidden(!anyEntry);
            anyView = anyView || anyEntry;
        }
        console->setHidden(!anyView);
    }
}

// --- ExperimentsWindow ---

ExperimentsWindow::ExperimentsWindow(Lab& lab, const QString& objectName, const QString& caption,
                                     std::function<void()> changed)
    : TextWindow(objectName, caption),
      lab_(lab),
      changed_(std::move(changed)),
      root_(findReferenceDir(executableDir())) {
    // root_ is looked up once from the executable's directory; an empty result makes every tab
    // show the missing-directory message. The inherited text widget is hidden and the tabs take
    // its place.
    text()->hide();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    // One tab per experiment in the order experiments() returns; the tab index i is also the index
    // into pages_ and into experiments() in every later call.
    const auto list = experiments();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const Experiment& x = list[static_cast<std::size_t>(i)];
        Page page;
        page.widget = new QWidget(tabs_);
        page.widget->setObjectName(qs(x.directory));
        auto* title = new QLabel(qs(x.title), page.widget);
        QFont big = title->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.2);
        title->setFont(big);
        auto* split = new QSplitter(Qt::Vertical, page.widget);
        page.diagram = new DiagramView(split);
        // The text starts empty; ensureLoaded fills it the first time the tab is needed.
        page.text = readOnlyText(split, QString());
        page.text->setObjectName(QStringLiteral("instructions"));
        // Double-clicks on the text viewport reach eventFilter, which finds the tab through the
        // page property set next.
        page.text->viewport()->installEventFilter(this);
        page.text->viewport()->setProperty("page", i);
        split->addWidget(page.diagram);
        split->addWidget(page.text);
        // With both panes shown, the diagram gets three fifths of the height and the text two
        // fifths.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        // i is captured by value, so each tab's handlers act on their own index.
        connect(page.diagram, &DiagramView::doubleClicked, this, [this, i] { toggleFullText(i); });
        auto* load = new QPushButton(QString::fromUtf8("装入开始实验"), page.widget);
        load->setObjectName(QStringLiteral("loadStart"));
        load->setToolTip(QString::fromUtf8("把这个实验的起始网络装入当前实验"));
        connect(load, &QPushButton::clicked, this, [this, i] { loadStart(i); });
        auto* grade = new QPushButton(QString::fromUtf8("按本实验评分"), page.widget);
        grade->setObjectName(QStringLiteral("score"));
        grade->setToolTip(QString::fromUtf8("按这个实验的要求给当前实验评分"));
        connect(grade, &QPushButton::clicked, this, [this, i] { score(i); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(load);
        buttons->addWidget(grade);
        buttons->addStretch(1);
        auto* box = new QVBoxLayout(page.widget);
        box->addWidget(title);
        box->addWidget(split, 1);
        box->addLayout(buttons);
        tabs_->addTab(page.widget, qs(x.name));
        // The Page is copied into pages_; its pointers stay valid because the widgets are owned by
        // their Qt parents, not by the Page.
        pages_.push_back(page);
    }
    // A tab switch counts as revealing only while the window is visible; a hidden window's current
    // tab is revealed later in showEvent.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (isVisible()) revealed(i);
    });
    layout()->addWidget(tabs_);
    resize(820, 640);
}

// Loads tab i's instructions and start-lab diagram at most once; out-of-range indexes do nothing.
// loaded is set before reading, so a failed read is not retried and the tab keeps its message.
void ExperimentsWindow::ensureLoaded(int i) {
    if (i < 0 || i >= static_cast<int>(pages_.size())) return;
    Page& page = pages_[static_cast<std::size_t>(i)];
    if (page.loaded) return;
    page.loaded = true;
    const Experiment& x = experiments()[static_cast<std::size_t>(i)];
    // Without a reference directory only the message is shown and the diagram stays empty.
    if (root_.empty()) {
        page.text->setPlainText(QString::fromUtf8(kNoReference));
        return;
    }
    const auto instructions = readReferenceText(experimentFile(root_, x, kInstructionsFile));
    page.text->setPlainText(instructions
                                ? QString::fromStdString(*instructions)
                                : QString::fromUtf8(kNoReference) + QString::fromStdString(root_));
    // When labCanvas yields no canvas, setCanvas shows the no-diagram text.
    page.diagram->setCanvas(labCanvas(experimentFile(root_, x, kStartLab)));
}

// ensureLoaded ignores a bad index, but at() then throws std::out_of_range.
DiagramView* ExperimentsWindow::diagram(int i) {
    ensureLoaded(i);
    return pages_.at(static_cast<std::size_t>(i)).diagram;
}

QPlainTextEdit* ExperimentsWindow::instructions(int i) {
    ensureLoaded(i);
    return pages_.at(static_cast<std::size_t>(i)).text;
}

// Hiding the diagram lets the splitter give the whole height to the instructions; a second call
// shows it again.
void ExperimentsWindow::toggleFullText(int i) {
    DiagramView* d = pages_.at(static_cast<std::size_t>(i)).diagram;
    d->setHidden(!d->isHidden());
}

// True while the diagram is hidden, that is after an odd number of toggles.
bool ExperimentsWindow::fullText(int i) const {
    return pages_.at(static_cast<std::size_t>(i)).diagram->isHidden();
}

// Needs the reference directory and the user's confirmation, then loads tab i's start lab in place
// of the running lab. N12Click runs only if the load succeeded while the summary window is
// visible. changed_ runs whenever the user confirmed, even if the load failed.
void ExperimentsWindow::loadStart(int i) {
    const Experiment& x = experiments()[static_cast<std::size_t>(i)];
    if (root_.empty()) {
        lab_.shell().message(kNoReference);
        return;
    }
    if (!lab_.shell().confirm(kLoadQuestion)) return;
    if (loadLabFile(lab_, experimentFile(root_, x, kStartLab)) && lab_.canvas.summaryVisible) {
        N12Click(lab_);
    }
    if (changed_) changed_();
}

// Reads tab i's exercise file and scores the running lab against it; the result replaces the lab's
// score window and is shown only if scoring reports it complete. A missing directory or file gives
// one message with the root path and leaves the old score window in place.
void ExperimentsWindow::score(int i) {
    const Experiment& x = experiments()[static_cast<std::size_t>(i)];
    const auto bytes =
        root_.empty() ? std::nullopt : readReferenceText(experimentFile(root_, x, kExerciseFile));
    if (!bytes) {
        lab_.shell().message(std::string(kNoReference) + root_);
        return;
    }
    ScoreWindow result = scoreExercise(lab_, exerciseLines(*bytes));
    result.visible = result.complete;
    lab_.scoreWindow = std::move(result);
    if (changed_) changed_();
}

// Reveals the current tab on every show, since tab changes made while hidden were ignored by the
// currentChanged handler.
void ExperimentsWindow::showEvent(QShowEvent* event) {
    TextWindow::showEvent(event);
    revealed(tabs_->currentIndex());
}

// ensureLoaded checks the range itself; the second check guards the pages_ access, e.g.
// currentIndex() is -1 when there are no tabs.
void ExperimentsWindow::revealed(int i) {
    ensureLoaded(i);
    if (i < 0 || i >= static_cast<int>(pages_.size())) return;
    Page& page = pages_[static_cast<std::size_t>(i)];
    if (page.shown) return;
    page.shown = true;
    // A text filled before its first layout may be left scrolled; start at its top.
    QTimer::singleShot(0, page.text,
                       [text = page.text] { text->verticalScrollBar()->setValue(0); });
}

// Only viewports carrying the page property are handled; returning true keeps the text widget from
// also handling the double-click. Every other event goes to the base filter.
bool ExperimentsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant page = watched->property("page");
        if (page.isValid()) {
            toggleFullText(page.toInt());
            return true;
        }
    }
    return TextWindow::eventFilter(watched, event);
}

// --- TabbedTextWindow ---

TabbedTextWindow::TabbedTextWindow(const QString& objectName, const QString& caption,
                                   std::span<const TextPage> pages)
    : TextWindow(objectName, caption) {
    // One read-only tab per page, titled by the page title; the texts are converted here once, so
    // later changes to the pages are not shown.
    text()->hide();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    for (const TextPage& page : pages) {
        tabs_->addTab(readOnlyText(tabs_, qs(page.text)), qs(page.title));
    }
    layout()->addWidget(tabs_);
    resize(640, 520);
}

// Chooses the class by exact object name; lab and changed are used only by the experiments window,
// and any other name gets a plain TextWindow.
TextWindow* makeTextWindow(Lab& lab, const QString& objectName, const QString& caption,
                           std::function<void()> changed) {
    if (objectName == QLatin1String("TForm21"))
        return new CommandReferenceWindow(objectName, caption);
    if (objectName == QLatin1String("TForm22")) {
        return new ExperimentsWindow(lab, objectName, caption, std::move(changed));
    }
    if (objectName == QLatin1String("TForm8")) {
        return new TabbedTextWindow(objectName, caption, usageNotePages());
    }
    if (objectName == QLatin1String("TForm9")) {
        return new TabbedTextWindow(objectName, caption, theoryPages());
    }
    return new TextWindow(objectName, caption);
}

}  // namespace parlek
