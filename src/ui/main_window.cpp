/*
 * Builds the desktop main window around a shared Lab: menus, a toolbar, a scrolling canvas, a
 * two-part status bar, three console windows and a set of read-only text windows found by object
 * name. Most menu and toolbar commands go through run(), which lets a core function change the Lab
 * and then calls refresh(). refresh() in turn fills, shows and hides the windows from the flags
 * the core keeps in the Lab. Windows the user closes clear their own flag through closed()
 * connections, so the next refresh does not reopen them. Datagrams on the classroom port reach the
 * core the same way, and closing the window runs the orderly exit once before the application
 * quits.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QNetworkDatagram>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUdpSocket>
#include <QVBoxLayout>
#include <memory>

#include "classroom/protocol.h"
#include "classroom/self_test.h"
#include "classroom/submission.h"
#include "classroom/summaries.h"
#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "qtkit/fonts.h"
#include "qtkit/report_printing.h"
#include "reference/texts.h"
#include "ui/canvas_view.h"
#include "ui/console_window.h"
#include "ui/diagnosis_window.h"
#include "ui/icons.h"
#include "ui/reference_windows.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

namespace parlek {

// Passes the core's UTF-8 notes with an explicit length, so the view needs no terminating null.
QString usageNotes() {
    const std::string_view notes = shortUsageNotes();
    return QString::fromUtf8(notes.data(), static_cast<qsizetype>(notes.size()));
}

// A top-level window with no parent, holding one read-only editor that fills it to the edges; the
// object name is the key Tmain's windows_ map and window() use to find it.
TextWindow::TextWindow(const QString& objectName, const QString& caption)
    : QWidget(nullptr, Qt::Window) {
    setObjectName(objectName);
    setWindowTitle(caption);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(480, 400);
}

void TextWindow::setText(const QString& text) {
    // Unchanged text is skipped, so a refresh does not replace the editor's contents and reset its
    // scroll position on every call.
    if (text_->toPlainText() != text) text_->setPlainText(text);
}

// Only a real close passes through here; hide() from refresh() does not, so closed() marks a close
// by the user (close box, or Esc through close()).
void TextWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    event->accept();
}

void TextWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc closes the window; Esc with any modifier goes on to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Every window must exist before the final refresh(), which uses window("TForm3") and help_
// without checking for null.
Tmain::Tmain(Lab& lab) : lab_(lab) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QString::fromStdString(mainCaption()));
    resize(800, 600);
    // Centres the window on the primary screen's available area; with no screen it keeps the
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    setPalette(pal);
    canvas_ = new CanvasView(lab, *this, this);
    canvasArea_ = new QScrollArea(this);
    canvasArea_->setObjectName(QStringLiteral("canvasArea"));
    canvasArea_->setFrameShape(QFrame::NoFrame);
    // The canvas is resized with the area, so scroll bars appear only when the area is smaller
    // than the canvas can shrink.
    canvasArea_->setWidgetResizable(true);
    canvasArea_->setWidget(canvas_);
    setCentralWidget(canvasArea_);
    buildMenus();
    buildToolBar();
    // The labels start without a parent; addWidget() moves them into the status bar.
    status_ = new QLabel(QString::fromStdString(lab.classroom.statusText));
    status_->setObjectName(QStringLiteral("statusNotice"));
    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("statusNote"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Stretch factors 1 and 2: the note gets two thirds of the spare width and the notice one
    // third.
    statusBar()->addWidget(status_, 1);
    statusBar()->addWidget(note_, 2);

    // The other windows, in the order the program creates them; each lives for the run.
    consoles_[0] = new ConsoleForm(lab, *this, ConsoleKind::Router, QStringLiteral("TForm1"),
                                   QStringLiteral("RouterA"));
    // console() indexes this array by the ConsoleKind's value, so each slot must hold the form of
    // the kind that maps to it (Router 0, Switch 1, Host 2).
    consoles_[2] = new ConsoleForm(lab, *this, ConsoleKind::Host, QStringLiteral("TForm13"),
                                   QStringLiteral("PCA"));
    // No parent, so the destructor deletes it.
    help_ = new HelpWindow();
    // Closed by its close box or Esc: the scores stay hidden until the next self-test.
    connect(help_, &HelpWindow::closed, this, [this] { lab_.scoreWindow.visible = false; });
    diagnosis_ = new DiagnosisWindow(lab, *this);
    // Made directly rather than through makeTextWindow, so it has no refresh callback and starts
    // with an empty caption.
    windows_[QStringLiteral("TForm88")] = new TextWindow(QStringLiteral("TForm88"), QString());
    consoles_[1] = new ConsoleForm(lab, *this, ConsoleKind::Switch, QStringLiteral("TForm7"),
                                   QStringLiteral("Switch"));
    // Object name and caption for each remaining text window; the names become the windows_ keys.
    const std::pair<const char*, const char*> rest[] = {
        {"TForm21", "命令参考"},
        {"TForm22", "参考实验  双击显示全部"},
        {"TForm2", "图中设备IP地址"},
        {"TForm3", "作业内容"},
        {"TForm4", "Form4"},
        {"TForm8", "Form8     使用说明"},
        {"TForm9", "Form9      理论学习"},
    };
    for (const auto& [name, caption] : rest) {
        // Each window gets a callback that refreshes the main window.
        windows_[QString::fromUtf8(name)] = makeTextWindow(
            lab, QString::fromUtf8(name), QString::fromUtf8(caption), [this] { refresh(); });
    }
    TextWindow* summary = windows_[QStringLiteral("TForm2")];
    // A top-level geometry, so this places the summary as a narrow 197 by 504 column at the
    // screen's top-left corner.
    summary->setGeometry(1, 2, 197, 504);
    // Clearing the flag keeps the next refresh() from showing the summary again.
    connect(summary, &TextWindow::closed, this, [this] { lab_.canvas.summaryVisible = false; });
    for (const char* name : {"TForm21", "TForm22"}) {
        // Lines hidden under these windows are drawn again when they close.
        connect(windows_[QString::fromUtf8(name)], &TextWindow::closed, this, [this] {
            // The core's canvas click runs first, so the refresh that follows draws its result.
            canvasClick(lab_);
            refresh();
        });
    }
    // As with the summary, closing the exercise window clears the flag refresh() follows.
    connect(windows_[QStringLiteral("TForm3")], &TextWindow::closed, this,
            [this] { lab_.classroom.exercise.visible = false; });
    // The classroom endpoint; without it (port taken) the lab still runs.
    udp_ = new QUdpSocket(this);
    // If the bind fails, nothing reads from the socket, but udp_ stays set, so sendDatagram()
    // still writes through it.
    if (udp_->bind(QHostAddress::AnyIPv4, protocol::kStudentPort)) {
        connect(udp_, &QUdpSocket::readyRead, this, &Tmain::datagramsArrived);
    }
    // On the application, the filter sees key presses for every window: Ctrl+Alt+P works from the
    // consoles and text windows and can re-enable input while this window is disabled.
    qApp->installEventFilter(this);
    refresh();
}

Tmain::~Tmain() {
    // Removed first, so no event reaches this window while it is being destroyed.
    qApp->removeEventFilter(this);
    // These windows are kept in this class's own containers and are deleted here.
    for (ConsoleForm* c : consoles_) delete c;
    for (auto& [name, w] : windows_) delete w;
    delete help_;
}

// Returns nullptr for a name that was never created.
TextWindow* Tmain::window(const QString& objectName) {
    auto it = windows_.find(objectName);
    return it == windows_.end() ? nullptr : it->second;
}

QAction* Tmain::action(const QString& objectName) const {
    // Finds any menu or toolbar action by its object name, since all of them are created as
    // children of this window.
    return findChild<QAction*>(objectName);
}

// A null slot leaves the action unconnected, but it is still added and can still be found by
// action().
QAction* Tmain::item(QMenu* menu, const char* name, const QString& caption, void (Tmain::*slot)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromUtf8(name));
    if (slot != nullptr) connect(a, &QAction::triggered, this, slot);
    menu->addAction(a);
    return a;
}

void Tmain::buildMenus() {
    // Separators are named too, so they can also be found by object name.
    auto separator = [](QMenu* m, const char* name) {
        m->addSeparator()->setObjectName(QString::fromUtf8(name));
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QString::fromUtf8(" 文件操作(&F) "));
    file->setObjectName(QStringLiteral("N1"));
    item(file, "N2", QString::fromUtf8("清空视图"), &Tmain::clearView);
    item(file, "N16", QString::fromUtf8("清空配置"), &Tmain::clearConfig);
    separator(file, "N33");
    item(file, "N3", QString::fromUtf8("装入文件"), &Tmain::openLab);
    item(file, "N4", QString::fromUtf8("保存文件"), &Tmain::saveLab);
    separator(file, "N34");
    item(file, "N5", QString::fromUtf8("上次操作"), &Tmain::undo);
    item(file, "N6", QString::fromUtf8("退出"), &Tmain::exitOrderly);

    QMenu* add = bar->addMenu(QString::fromUtf8(" 添加设备(&A) "));
    add->setObjectName(QStringLiteral("N7"));
    item(add, "N8", QString::fromUtf8("添加一个路由器"), &Tmain::addRouterCmd);
    item(add, "N9", QString::fromUtf8("添加一个交换机"), &Tmain::addSwitchCmd);
    item(add, "N44", QString::fromUtf8("添加一个三层交换机"), &Tmain::addL3SwitchCmd);
    item(add, "PC1", QString::fromUtf8("添加一个PC机"), &Tmain::addHostCmd);
    item(add, "N10", QString::fromUtf8("添加所有设备"), &Tmain::addAllCmd);
    item(add, "N20", QString::fromUtf8("添加Internet云图"), &Tmain::addCloudCmd);
    separator(add, "N35");
    item(add, "N21", QString::fromUtf8("添加注释"), &Tmain::addAnnotationCmd);
    item(add, "N25", QString::fromUtf8("注释增长"), &Tmain::widenCmd);
    item(add, "N26", QString::fromUtf8("注释缩短"), &Tmain::narrowCmd);
    // Opening the file or the add menu hides the banner.
    for (QMenu* m : {file, add}) {
        // The object name ("N1" or "N7") is copied into the lambda, so the core is told which of
        // the two menus opened.
        const std::string name = m->objectName().toStdString();
        connect(m, &QMenu::aboutToShow, this, [this, name] {
            menuOpened(lab_.canvas, name);
            refresh();
        });
    }

    QMenu* view = bar->addMenu(QString::fromUtf8(" 显示状态(&V) "));
    view->setObjectName(QStringLiteral("N22"));
    item(view, "N12", QString::fromUtf8("显示配置信息"), &Tmain::summaryCmd);
    separator(view, "N37");
    item(view, "helpip1", QString::fromUtf8("显示主机IP"), &Tmain::showAddressesCmd);
    item(view, "helpip2", QString::fromUtf8("关闭显示IP"), &Tmain::hideAddressesCmd);
    separator(view, "N36");
    item(view, "N23", QString::fromUtf8("显示工具栏"), &Tmain::showToolBarCmd);
    item(view, "N24", QString::fromUtf8("关闭工具栏"), &Tmain::hideToolBarCmd);
    view->addSeparator();
    item(view, "diagnosisMenu", QString::fromUtf8("连通性诊断"), &Tmain::diagnosisCmd);

    QMenu* lab = bar->addMenu(QString::fromUtf8(" 实验参考(&P) "));
    lab->setObjectName(QStringLiteral("N27"));
    item(lab, "N11", QString::fromUtf8("基本实验"), &Tmain::experimentsCmd);
    item(lab, "N39", QString::fromUtf8("扩展实验"), &Tmain::nothingCmd);
    separator(lab, "N38");
    item(lab, "N19", QString::fromUtf8("命令提示"), &Tmain::referenceCmd);

    // Placed on the menu bar itself, so a single click runs it without opening a submenu.
    auto* theory = new QAction(QString::fromUtf8("理论学习"), this);
    theory->setObjectName(QStringLiteral("N43"));
    connect(theory, &QAction::triggered, this, &Tmain::theoryCmd);
    bar->addAction(theory);

    QMenu* work = bar->addMenu(QString::fromUtf8(" 作业操作(&E) "));
    work->setObjectName(QStringLiteral("N28"));
    item(work, "N14", QString::fromUtf8(" 显示作业内容 "), &Tmain::exerciseCmd);
    separator(work, "N30");
    item(work, "N15", QString::fromUtf8(" 作业提交到教师机"), &Tmain::submitCmd);
    separator(work, "N31");
    item(work, "aa1", QString::fromUtf8(" 计算测验得分"), &Tmain::scoreCmd);
    item(work, "N42", QString::fromUtf8("模拟操作成绩汇总"), &Tmain::practicalSummaryCmd);
    item(work, "N32", QString::fromUtf8("概念和操作成绩汇总"), &Tmain::mergedSummaryCmd);

    QMenu* help = bar->addMenu(QString::fromUtf8(" 帮  助(&H) "));
    help->setObjectName(QStringLiteral("N13"));
    item(help, "N17", QString::fromUtf8("使用说明1"), &Tmain::usageNotesCmd);
    item(help, "N41", QString::fromUtf8("使用说明2"), &Tmain::usageNotes2Cmd);
}

void Tmain::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    // A fixed 28-pixel bar fits the 16-pixel icons next to their short captions.
    toolBar_->setFixedHeight(28);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates one named toolbar action with its icon, tooltip and slot, then narrows the button Qt
    // made for it.
    auto button = [this](const char* name, const char* tip, const char* caption, const char* icon,
                         void (Tmain::*slot)()) {
        auto* a = new QAction(toolIcon(QString::fromUtf8(icon)), QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromUtf8(name));
        a->setToolTip(QString::fromUtf8(tip));
        connect(a, &QAction::triggered, this, slot);
        toolBar_->addAction(a);
        // Snug around picture and caption, so that all seventeen fit the program's
        // 800 pixels; the style's own margins would push the last ones off the bar.
        if (QWidget* b = toolBar_->widgetForAction(a)) {
            const int text = b->fontMetrics().horizontalAdvance(a->text());
            // Icon plus caption plus 10 pixels: for a caption 12 pixels wide the button is 16 + 12
            // + 10 = 38 pixels.
            b->setFixedWidth(toolBar_->iconSize().width() + text + 10);
        }
    };
    auto divider = [this] { toolBar_->addSeparator(); };
    button("SpeedButton1", "打开一个已有的文件", "开", "open", &Tmain::loadLab);
    button("SpeedButton2", "保存当前图为文件", "存", "save", &Tmain::saveLab);
    button("SpeedButton3", "取回上次操作", "回", "undo", &Tmain::undo);
    divider();
    button("SpeedButton4", "添加一个路由器", "R", "router", &Tmain::addRouterCmd);
    button("SpeedButton5", "添加一个交换机", "S", "switch", &Tmain::addSwitchCmd);
    button("SpeedButton6", "添加一个计算机", "PC", "computer", &Tmain::addHostCmd);
    divider();
    button("SpeedButton7", "添加注释", "注", "note_add", &Tmain::addAnnotationCmd);
    button("SpeedButton18", "注释底色", "色", "note_colour", &Tmain::colourCmd);
    button("SpeedButton17", "删除注释", "删", "note_delete", &Tmain::deleteAnnotationCmd);
    button("SpeedButton8", "注释缩短", "-", "narrow", &Tmain::narrowCmd);
    button("SpeedButton9", "注释增长", "+", "widen", &Tmain::widenCmd);
    divider();
    button("SpeedButton10", "显示配置信息", "IP", "summary", &Tmain::summaryCmd);
    button("SpeedButton11", "实验参考", "实", "experiments", &Tmain::experimentsCmd);
    button("SpeedButton12", "命令说明", "令", "reference", &Tmain::referenceCmd);
    divider();
    button("SpeedButton14", "使用说明", "?", "usage", &Tmain::usageNotesCmd);
    divider();
    // The wide gap gives way first when the window is narrow.
    auto* gap = new QWidget(toolBar_);
    gap->setObjectName(QStringLiteral("gap"));
    gap->setMinimumWidth(12);
    // The expanding spacer pushes the last two buttons to the right edge and shrinks to no less
    // than 12 pixels.
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(gap);
    button("SpeedButton15", "关闭工具栏", "×", "hide_toolbar", &Tmain::hideToolBarCmd);
    divider();
    button("SpeedButton16", "关闭系统", "关", "exit", &Tmain::exitOrderly);
}

// Pushes the whole model into the widgets: canvas and consoles first, then the summary, title,
// status bar, enabled state, score window, exercise, report preview and toolbar.
void Tmain::refresh() {
    canvas_->refresh();
    for (ConsoleForm* c : consoles_) {
        // Skips console slots that have not been filled yet.
        if (c != nullptr) c->refresh();
    }
    // Each window shows exactly while the core marks it visible; closing a window clears
    // the mark (see the closed() connections), so a closed window stays closed.
    TextWindow* summary = window(QStringLiteral("TForm2"));
    if (summary != nullptr) {
        if (lab_.canvas.summaryVisible) {
            // CRLF line ends become LF before setText(), so the same summary compares equal on
            // each refresh.
            summary->setText(QString::fromStdString(lab_.canvas.summaryText)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            if (!summary->isVisible()) summary->show();
        } else if (summary->isVisible()) {
            summary->hide();
        }
    }
    setWindowTitle(QString::fromStdString(mainTitle(lab_)));
    status_->setText(QString::fromStdString(lab_.classroom.statusText));
    const QString note = QString::fromStdString(lab_.statusNote);
    if (note_->text() != note) note_->setText(note);
    // Ctrl+Alt+P flips mainEnabled, and this line applies it; the change is made only when it
    // differs.
    if (isEnabled() != lab_.classroom.mainEnabled) setEnabled(lab_.classroom.mainEnabled);
    const ScoreWindow& score = lab_.scoreWindow;
    // Scores are hidden only while the help window is showing scores, so usage notes opened from
    // the help menu stay open.
    if (score.visible) {
        help_->setScores(score);
        if (!help_->isVisible()) help_->show();
    } else if (help_->showsScores() && help_->isVisible()) {
        help_->hide();
    }
    ExerciseWindow& exercise = lab_.classroom.exercise;
    if (exercise.visible) {
        TextWindow* w = window(QStringLiteral("TForm3"));
        w->setWindowTitle(QString::fromStdString(exercise.caption));
        w->setText(QString::fromStdString(exercise.text));
        if (!w->isVisible()) w->show();
    } else if (window(QStringLiteral("TForm3"))->isVisible()) {
        window(QStringLiteral("TForm3"))->hide();
    }
    if (lab_.classroom.report.visible) {
        // preview_ is a QPointer and becomes null when the dialog deletes itself, so a new preview
        // is built only when none is open.
        if (preview_ == nullptr) showReport();
    } else if (preview_ != nullptr) {
        preview_->close();
    }
    if (toolBar_ != nullptr) {
        // The toolbar is changed only when its state differs and the main window is shown, so
        // before the first show it keeps its default.
        const bool shown = lab_.canvas.visible("ToolBar1");
        if (toolBar_->isVisible() != shown && isVisible()) toolBar_->setVisible(shown);
    }
}

void Tmain::showConsole(ConsoleKind kind) {
    // The refresh before show() fills the form, so it does not appear with old contents.
    ConsoleForm* c = console(kind);
    c->refresh();
    c->show();
    c->raise();
    c->activateWindow();
    // Activation may come later from the window system; the core needs it now.
    lab_.activate(kind);
    // The second refresh draws the state that lab_.activate() has just changed.
    c->refresh();
}

void Tmain::hideConsole(ConsoleKind kind) {
    console(kind)->hide();
    // The core's flag is cleared along with the widget, so refresh() does not show the console
    // again.
    lab_.console(kind).visible = false;
    canvasClick(lab_);
    refresh();
}

void Tmain::toggleInput() {
    // The next refresh() applies the flag to the window.
    lab_.classroom.mainEnabled = !lab_.classroom.mainEnabled;
    refresh();
}

bool Tmain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl+Alt; with Shift added, the key passes through.
        // Returning true consumes the key, so the focused widget never sees it.
        if (ke->key() == Qt::Key_P && ke->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
            toggleInput();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tmain::run(const std::function<void(Lab&)>& command) {
    // After each command the view is redrawn at once, so it always matches the Lab.
    command(lab_);
    refresh();
}

void Tmain::clearView() {
    run(N2Click);
}
void Tmain::clearConfig() {
    run(N16Click);
}
void Tmain::openLab() {
    run(N3Click);
}
void Tmain::loadLab() {
    run(SpeedButton1Click);
}
void Tmain::saveLab() {
    run(N4Click);
}
void Tmain::undo() {
    run(N5Click);
}
void Tmain::scoreCmd() {
    // Turns the help window to scores before the core runs, so if the core marks the scores
    // visible, the refresh in run() shows them instead of the notes.
    help_->showNotes(false);
    run(aa1Click);
}
void Tmain::exerciseCmd() {
    run(N14Click);
}
void Tmain::submitCmd() {
    // The reference windows are closed for the submission.
    window(QStringLiteral("TForm21"))->hide();
    window(QStringLiteral("TForm22"))->hide();
    run([](Lab& l) { N15Click(l); });
}
void Tmain::practicalSummaryCmd() {
    run(N42Click);
}

void Tmain::openDiagnosis(const QString& device, const QString& target) {
    diagnosis_->start(device, target);
}

void Tmain::diagnosisCmd() {
    // Diagnoses the device currently selected for the active console kind, with no target.
    openDiagnosis(QString::fromStdString(lab_.current(lab_.activeKind)));
}
void Tmain::mergedSummaryCmd() {
    run(N32Click);
}

void Tmain::datagramsArrived() {
    // Drains every waiting datagram, reading each with a buffer of protocol::kDatagramBuffer
    // bytes, then refreshes once for the whole batch.
    while (udp_->hasPendingDatagrams()) {
        const QNetworkDatagram d = udp_->receiveDatagram(protocol::kDatagramBuffer);
        const QByteArray bytes = d.data();
        NMUDP1DataReceived(
            lab_, d.senderAddress().toString().toStdString(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    refresh();
}

void Tmain::sendDatagram(const std::string& address, int port, const std::string& bytes) {
    // Sends nothing when no socket was created; the port is narrowed to 16 bits, so callers pass a
    // value from 0 to 65535.
    if (udp_ == nullptr) return;
    udp_->writeDatagram(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                        QHostAddress(QString::fromStdString(address)), static_cast<quint16>(port));
}

QPrintPreviewDialog* Tmain::reportPreview() const {
    return preview_;
}

// Opens a non-blocking print preview of the core's score report and tracks it in preview_ until it
// finishes.
void Tmain::showReport() {
    const ScoreReport& report = lab_.classroom.report;
    // The preview paints from the printer for as long as it is open, so the printer
    // lives as long as the preview's own connection to it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The lines and caption are copied into the paint lambda, so later repaints show the report as
    // it was when the preview opened.
    const std::vector<std::string> lines = report.lines;
    const QString title = QString::fromStdString(report.caption);
    setUpReportPrinter(*printer, title);
    auto* preview = new QPrintPreviewDialog(printer.get(), this);
    preview->setObjectName(QStringLiteral("TForm4"));
    preview->setWindowTitle(title);
    connect(preview, &QPrintPreviewDialog::paintRequested, preview,
            [printer, lines, title](QPrinter* p) { paintReport(p, title, lines); });
    // The dialog deletes itself on close, which also clears the QPointer in preview_.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // However the preview ends (close box, Esc, printing), the report is closed.
    connect(preview, &QDialog::finished, this, [this] {
        lab_.classroom.report.visible = false;
        preview_ = nullptr;
    });
    preview_ = preview;
    // open() returns at once; the preview stays window-modal to this window.
    preview->open();
}

void Tmain::exitOrderly() {
    // Goes through closeEvent(), so the menu, the toolbar and the close box all exit the same way.
    close();
}

void Tmain::closeEvent(QCloseEvent* event) {
    // The flag makes orderlyExit() run once, even if the window receives a second close.
    if (!exited_) {
        exited_ = true;
        orderlyExit(lab_);
    }
    for (ConsoleForm* c : consoles_) c->hide();
    for (auto& [name, w] : windows_) w->hide();
    help_->hide();
    event->accept();
    // The close is always accepted, and the application quits even if other windows are open.
    qApp->quit();
}

void Tmain::addRouterCmd() {
    run([](Lab& l) { addRouter(l); });
}
void Tmain::addSwitchCmd() {
    run([](Lab& l) { addSwitch(l); });
}
void Tmain::addL3SwitchCmd() {
    run([](Lab& l) { addL3Switch(l); });
}
void Tmain::addHostCmd() {
    run([](Lab& l) { addHost(l); });
}
void Tmain::addAllCmd() {
    run([](Lab& l) { addAll(l); });
}
void Tmain::addCloudCmd() {
    run([](Lab& l) { addCloud(l); });
}
void Tmain::addAnnotationCmd() {
    run([](Lab& l) { addAnnotation(l); });
}
void Tmain::widenCmd() {
    // Widens by 8; narrowCmd() uses -8 for the opposite step.
    run([](Lab& l) { zoom(l.canvas, 8); });
}
void Tmain::narrowCmd() {
    run([](Lab& l) { zoom(l.canvas, -8); });
}
void Tmain::colourCmd() {
    run([](Lab& l) { cycleAnnotationColour(l.canvas); });
}
void Tmain::deleteAnnotationCmd() {
    run([](Lab& l) { deleteAnnotation(l.canvas); });
}
void Tmain::summaryCmd() {
    run([](Lab& l) { N12Click(l); });
}
void Tmain::showAddressesCmd() {
    run([](Lab& l) { showHostAddresses(l.canvas); });
}
void Tmain::hideAddressesCmd() {
    run([](Lab& l) { hideHostAddresses(l.canvas); });
}
void Tmain::showToolBarCmd() {
    // Sets the core flag and the toolbar directly, because refresh() syncs the toolbar only while
    // the window is shown.
    lab_.canvas.show("ToolBar1", true);
    toolBar_->setVisible(true);
    refresh();
}
void Tmain::hideToolBarCmd() {
    lab_.canvas.show("ToolBar1", false);
    toolBar_->setVisible(false);
    refresh();
}
void Tmain::experimentsCmd() {
    // These windows are shown directly, without a core flag, so refresh() never hides them.
    window(QStringLiteral("TForm22"))->show();
}
void Tmain::referenceCmd() {
    window(QStringLiteral("TForm21"))->show();
}
void Tmain::theoryCmd() {
    window(QStringLiteral("TForm9"))->show();
}
void Tmain::usageNotesCmd() {
    // The window turns to the notes; the last scores are no longer on show.
    lab_.scoreWindow.visible = false;
    help_->showNotes(true);
    help_->show();
    help_->raise();
}
void Tmain::usageNotes2Cmd() {
    window(QStringLiteral("TForm8"))->show();
}

}  // namespace parlek
