/*
 * WorkbenchWindow is the teacher's main window. It has four tabs: the class seen by its ClassLink,
 * where exercises are sent and exams started; the watched submissions folder with its graded labs
 * and per-rule counts; summaries with print, PDF and CSV export; and the exercises view. Datagrams
 * enter through datagramArrived into link_. The link's changed callback and a 500 ms tick both
 * redraw the class table. A QFileSystemWatcher on the folder and on each lab file restarts a 150
 * ms single-shot timer. That timer regrades and rescans, then redraws the labs and the class
 * table, which shows each machine's newest lab. A summary is built on demand and kept in
 * summaryLines_ for preview and PDF to reuse.
 */
#include "teacher/workbench/workbench_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "classroom/summaries.h"
#include "qtkit/report_printing.h"
#include "teacher/workbench/exercises_view.h"

namespace parlek::teacher {

namespace {

// Indices into the class table; the order must match the header labels given in buildClassTab.
enum ClassColumn {
    kAddress,
    kWorkstation,
    kName,
    kLastSeen,
    kHasExercise,
    kTransfer,
    kExamLeft,
    kSubmitted,
    kScore,
    kClassColumns
};

// Indices into the labs table, in header order. The kLabName cell also carries the submission's
// index in submissions_.
enum LabColumn {
    kLabName,
    kLabAddress,
    kLabWorkstation,
    kLabTime,
    kLabScore,
    kLabNote,
    kLabColumns
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QTableWidget* makeTable(const QStringList& headers, QWidget* parent) {
    // Each table is read-only and selects whole rows. Columns fit their contents, and the last
    // column takes the spare width.
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* cell(const QString& text) {
    return new QTableWidgetItem(text);
}

// A number cell that sorts as a number; empty when there is none.
QTableWidgetItem* numberCell(bool has, int value) {
    // With `has` false no data is set, so the cell is blank rather than 0. For example, an
    // ungraded lab shows nothing in the score column.
    auto* item = new QTableWidgetItem;
    if (has) item->setData(Qt::DisplayRole, value);
    return item;
}

QString transferText(const Machine& m) {
    const auto part = [&] { return QStringLiteral(" (%1/%2)").arg(m.chunksSent).arg(m.chunks); };
    switch (m.transfer) {
        case TransferState::None:
            return {};
        case TransferState::Running:
            // Integer percent, e.g. 3 of 8 chunks sent gives 37; a transfer with 0 chunks shows 0
            // instead of dividing by zero.
            return QStringLiteral("传送中 %1%")
                       .arg(m.chunks == 0 ? 0 : m.chunksSent * 100 / m.chunks) +
                   part();
        case TransferState::Done:
            return QStringLiteral("已收到") + part();
        case TransferState::Failed:
            return QStringLiteral("失败: ") + q(m.failure) + part();
    }
    return {};
}

QString countdownText(std::int64_t seconds) {
    // A negative value means there is no exam running, so the cell is blank. Otherwise the value
    // is minutes and zero-padded seconds, e.g. 125 gives 2:05.
    if (seconds < 0) return {};
    if (seconds == 0) return QStringLiteral("时间到");
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

WorkbenchWindow::WorkbenchWindow(WorkbenchSettings settings, DatagramPort& port,
                                 SubmissionGrader& grader, CsvExporter& exporter,
                                 ExerciseWriter* writer, QWidget* parent)
    : QMainWindow(parent),
      settings_(std::move(settings)),
      grader_(grader),
      exporter_(exporter),
      writer_(writer),
      link_(port),
      clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // The tables are built before link_.changed and the timers are set, because each of those
    // calls refreshClass, which needs machines_ and exercise_.
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(QStringLiteral("教师机工作台 - ") + q(settings_.from));
    resize(980, 620);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildClassTab(), QStringLiteral("班级"));
    tabs_->addTab(buildSubmissionsTab(), QStringLiteral("作业"));
    tabs_->addTab(buildResultsTab(), QStringLiteral("成绩汇总"));
    exercises_ = new ExercisesView(tabs_);
    exercises_->setObjectName(QStringLiteral("exercises"));
    exercises_->useAsCurrent = [this](const QString& path) {
        exercise_->setText(path);
        say(QStringLiteral("练习文件: ") + path);
    };
    tabs_->addTab(exercises_, QStringLiteral("练习"));
    setCentralWidget(tabs_);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);

    link_.changed = [this] { refreshClass(); };
    beaconTimer_ = new QTimer(this);
    // Clamped into 200 ms..10 min, e.g. a stored 50 becomes 200.
    beaconTimer_->setInterval(
        static_cast<int>(std::clamp<std::int64_t>(settings_.beaconIntervalMs, 200, 600000)));
    connect(beaconTimer_, &QTimer::timeout, this, [this] {
        if (!link_.beacon(settings_.from, settings_.beaconTo)) {
            say(QStringLiteral("广播发送失败"));
        }
    });
    beaconTimer_->start();
    // Sends the first beacon as soon as the event loop runs instead of after a full interval;
    // unlike the timed beacons, a failure here is not reported.
    QTimer::singleShot(0, this, [this] { link_.beacon(settings_.from, settings_.beaconTo); });
    // Transfer time-outs and the exam countdowns.
    tickTimer_ = new QTimer(this);
    tickTimer_->setInterval(500);
    connect(tickTimer_, &QTimer::timeout, this, [this] {
        // Tick first so that time-outs and exam ends are applied before the table shows them.
        link_.tick(now());
        refreshClass();
    });
    tickTimer_->start();

    watcher_ = new QFileSystemWatcher(this);
    // A copy arrives in several writes: the folder is read once they settle.
    rescanTimer_ = new QTimer(this);
    rescanTimer_->setSingleShot(true);
    rescanTimer_->setInterval(150);
    connect(rescanTimer_, &QTimer::timeout, this, &WorkbenchWindow::rescanSubmissions);
    // Every change restarts the 150 ms timer, so a burst of writes yields one rescan 150 ms after
    // the last. qOverload<> picks the argument-less start(), which keeps that interval.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, rescanTimer_,
            qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, rescanTimer_, qOverload<>(&QTimer::start));
    // Runs the first scan; watcher_ and rescanTimer_ must already exist, and settingsChanged is
    // not set yet.
    setSubmissionsDir(q(settings_.submissionsDir));
    refreshClass();
}

WorkbenchWindow::~WorkbenchWindow() = default;

void WorkbenchWindow::say(const QString& text) {
    status_->setText(text);
}

// ---- class -----------------------------------------------------------------------

QWidget* WorkbenchWindow::buildClassTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    machines_ = makeTable(
        {QStringLiteral("地址"), QStringLiteral("计算机标识"), QStringLiteral("提交姓名"),
         QStringLiteral("最后应答"), QStringLiteral("有此练习"), QStringLiteral("练习传送"),
         QStringLiteral("考试剩余"), QStringLiteral("已提交"), QStringLiteral("成绩")},
        page);
    machines_->setObjectName(QStringLiteral("machines"));
    machines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(machines_);

    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("全选"), page);
    connect(all, &QPushButton::clicked, this, &WorkbenchWindow::selectAllMachines);
    row->addWidget(all);
    auto* now = new QPushButton(QStringLiteral("立即广播"), page);
    connect(now, &QPushButton::clicked, this,
            [this] { link_.beacon(settings_.from, settings_.beaconTo); });
    row->addWidget(now);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("练习文件:"), page));
    exercise_ = new QLineEdit(page);
    exercise_->setObjectName(QStringLiteral("exercise"));
    row->addWidget(exercise_, 1);
    auto* browse = new QPushButton(QStringLiteral("浏览…"), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f =
            QFileDialog::getOpenFileName(this, QStringLiteral("选择练习文件"), exercise_->text(),
                                         QStringLiteral("练习文件 (*.txt);;所有文件 (*)"));
        if (!f.isEmpty()) exercise_->setText(f);
    });
    row->addWidget(browse);
    // The rules are chosen and checked in the exercises tab before anything is written.
    auto* write = new QPushButton(QStringLiteral("由答案生成…"), page);
    write->setObjectName(QStringLiteral("fromSolution"));
    connect(write, &QPushButton::clicked, this, [this] {
        tabs_->setCurrentWidget(exercises_);
        exercises_->chooseSolution();
    });
    row->addWidget(write);
    auto* send = new QPushButton(QStringLiteral("发送练习"), page);
    send->setObjectName(QStringLiteral("send"));
    connect(send, &QPushButton::clicked, this, [this] { sendExercise(exercise_->text()); });
    row->addWidget(send);
    row->addSpacing(16);
    minutes_ = new QSpinBox(page);
    minutes_->setRange(1, 999);
    minutes_->setValue(45);
    minutes_->setSuffix(QStringLiteral(" 分钟"));
    row->addWidget(minutes_);
    auto* exam = new QPushButton(QStringLiteral("开始考试"), page);
    exam->setObjectName(QStringLiteral("exam"));
    connect(exam, &QPushButton::clicked, this, [this] { startExam(minutes_->value()); });
    row->addWidget(exam);
    layout->addLayout(row);
    return page;
}

const Submission* WorkbenchWindow::submissionFrom(const std::string& address) const {
    // The newest lab that came from the machine.
    const Submission* best = nullptr;
    // Linear over all labs for each machine, so refreshClass costs machines times labs. On equal
    // modified times the first lab found is kept.
    for (const Submission& s : submissions_) {
        if (s.address == address && (best == nullptr || s.modified > best->modified)) best = &s;
    }
    return best;
}

void WorkbenchWindow::refreshClass() {
    // The selection is saved by address before the rows are rewritten, then restored below by
    // address, so it follows each machine even if the link's order changes.
    QSet<QString> selected;
    for (const std::string& a : selectedMachines()) selected.insert(q(a));
    const std::int64_t t = now();
    const QString exercise = QFileInfo(exercise_->text()).fileName();
    const auto& ms = link_.machines();
    // Sorting is off while rows are written, so each setItem lands in the row it names.
    machines_->setSortingEnabled(false);
    machines_->setRowCount(static_cast<int>(ms.size()));
    for (int r = 0; r < static_cast<int>(ms.size()); ++r) {
        const Machine& m = ms[static_cast<std::size_t>(r)];
        const Submission* s = submissionFrom(m.address);
        // True only when this machine's transfer finished and its exercise name equals the file
        // name in the exercise field. An empty field marks every machine as lacking it.
        const bool has =
            m.transfer == TransferState::Done && !exercise.isEmpty() && q(m.exercise) == exercise;
        QString seen;
        if (m.lastSeenMs > 0) {
            // For example, last seen at 12:00:00 with now at 12:00:07.400 shows 7 seconds ago. A
            // last-seen time later than now shows 0.
            seen =
                QDateTime::fromMSecsSinceEpoch(m.lastSeenMs).toString(QStringLiteral("HH:mm:ss")) +
                QStringLiteral(" (%1 秒前)")
                    .arg(std::max<std::int64_t>(0, (t - m.lastSeenMs) / 1000));
        }
        // A tab of the browser edition is marked; the address itself stays the key.
        auto* address = cell(isBrowserAddress(m.address) ? q(m.address) + QStringLiteral(" (网页)")
                                                         : q(m.address));
        // The raw address is kept in UserRole because the shown text may carry the browser marker;
        // selectedMachines reads this role.
        address->setData(Qt::UserRole, q(m.address));
        machines_->setItem(r, kAddress, address);
        machines_->setItem(r, kWorkstation, cell(s != nullptr ? q(s->workstation) : QString()));
        machines_->setItem(r, kName, cell(s != nullptr ? q(s->name) : QString()));
        machines_->setItem(r, kLastSeen, cell(seen));
        machines_->setItem(r, kHasExercise,
                           cell(has ? QStringLiteral("有") : QStringLiteral("没有")));
        machines_->setItem(r, kTransfer, cell(transferText(m)));
        machines_->setItem(r, kExamLeft, cell(countdownText(ClassLink::examSecondsLeft(m, t))));
        machines_->setItem(
            r, kSubmitted,
            cell(s != nullptr ? QStringLiteral("已提交") : QStringLiteral("未提交")));
        machines_->setItem(
            r, kScore,
            numberCell(s != nullptr && s->grade.graded, s != nullptr ? s->grade.score : 0));
        if (selected.contains(q(m.address))) {
            machines_->selectionModel()->select(
                machines_->model()->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

std::vector<std::string> WorkbenchWindow::selectedMachines() const {
    std::vector<std::string> out;
    // Guards calls that arrive before the class tab's table exists.
    if (machines_ == nullptr || machines_->selectionModel() == nullptr) return out;
    // selectedRows gives one index per fully selected row, read in the address column.
    for (const QModelIndex& i : machines_->selectionModel()->selectedRows(kAddress)) {
        out.push_back(i.data(Qt::UserRole).toString().toStdString());
    }
    return out;
}

void WorkbenchWindow::selectAllMachines() {
    machines_->selectAll();
}

void WorkbenchWindow::sendExercise(const QString& path) {
    const auto to = selectedMachines();
    if (to.empty()) {
        say(QStringLiteral("请先选择学生机"));
        return;
    }
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("无法读取练习文件: ") + path);
        return;
    }
    // The whole file is read into memory and handed to the link with its file name only, not the
    // path.
    const QByteArray bytes = f.readAll();
    // The field is set to the sent path, so the class table's exercise column compares against
    // what was just sent.
    exercise_->setText(path);
    link_.send(to, QFileInfo(path).fileName().toStdString(),
               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), now());
    // The count is the machines selected, not those that finish receiving.
    say(QStringLiteral("正在发送 %1 到 %2 台学生机")
            .arg(QFileInfo(path).fileName())
            .arg(to.size()));
}

void WorkbenchWindow::startExam(int minutes) {
    const auto to = selectedMachines();
    if (to.empty()) {
        say(QStringLiteral("请先选择学生机"));
        return;
    }
    const auto failed = link_.startExam(to, minutes, now());
    QString text = QStringLiteral("考试开始: %1 分钟, %2 台学生机")
                       .arg(minutes)
                       .arg(to.size() - failed.size());
    if (!failed.empty()) {
        text += QStringLiteral("; 无法发送到:");
        for (const auto& a : failed) text += QLatin1Char(' ') + q(a);
    }
    say(text);
}

void WorkbenchWindow::datagramArrived(const Datagram& d) {
    link_.receive(d, now());
}

// ---- submissions -----------------------------------------------------------------

QWidget* WorkbenchWindow::buildSubmissionsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("作业文件夹:"), page));
    folder_ = new QLineEdit(page);
    folder_->setReadOnly(true);
    row->addWidget(folder_, 1);
    auto* choose = new QPushButton(QStringLiteral("选择文件夹…"), page);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString d =
            QFileDialog::getExistingDirectory(this, QStringLiteral("作业文件夹"), folder_->text());
        if (!d.isEmpty()) setSubmissionsDir(d);
    });
    row->addWidget(choose);
    auto* open = new QPushButton(QStringLiteral("在学生程序中打开"), page);
    connect(open, &QPushButton::clicked, this, [this] {
        const auto rows = labs_->selectionModel()->selectedRows(kLabName);
        if (rows.isEmpty()) {
            say(QStringLiteral("请先选择一份作业"));
            return;
        }
        openInStudentProgram(rows.front().row());
    });
    row->addWidget(open);
    layout->addLayout(row);

    auto* split = new QSplitter(Qt::Vertical, page);
    labs_ = makeTable({QStringLiteral("姓名"), QStringLiteral("地址"), QStringLiteral("计算机标识"),
                       QStringLiteral("提交时间"), QStringLiteral("成绩"), QStringLiteral("说明")},
                      split);
    labs_->setObjectName(QStringLiteral("labs"));
    labs_->setSelectionMode(QAbstractItemView::SingleSelection);
    labs_->setSortingEnabled(true);
    rules_ = makeTable(
        {QStringLiteral("规则"), QStringLiteral("未通过人数"), QStringLiteral("评分人数")}, split);
    rules_->setObjectName(QStringLiteral("rules"));
    rules_->setSortingEnabled(true);
    split->addWidget(labs_);
    split->addWidget(rules_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    return page;
}

void WorkbenchWindow::setSubmissionsDir(const QString& dir) {
    // Every watched path is dropped first, so the old folder and its lab files stop triggering
    // rescans.
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    settings_.submissionsDir = dir.toStdString();
    folder_->setText(dir);
    // Cleared before the scan, so the new folder's scan gets no earlier list from another folder.
    submissions_.clear();
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
        watcher_->addPath(dir);
    } else if (!dir.isEmpty()) {
        say(QStringLiteral("作业文件夹不存在: ") + dir);
    }
    rescanSubmissions();
    if (settingsChanged) settingsChanged(settings_);
}

void WorkbenchWindow::rescanSubmissions() {
    // The grader is given the current exercise field first, so grades follow the exercise chosen
    // now.
    grader_.useExercise(exercise_->text().toStdString());
    submissions_ = scanSubmissions(settings_.submissionsDir, grader_, submissions_);
    // A lab submitted again is copied over its old file: watch the files too.
    QStringList files;
    for (const Submission& s : submissions_) files << q(s.path);
    const QStringList watched = watcher_->files();
    for (const QString& f : files) {
        if (!watched.contains(f)) watcher_->addPath(f);
    }
    refreshSubmissions();
    // The class table is redrawn too, since its name, submitted and score columns come from
    // submissions_.
    refreshClass();
}

void WorkbenchWindow::refreshSubmissions() {
    // Sorting is off while filling, so a new item cannot move rows mid-loop. It is switched back
    // on afterwards to restore the user's sort.
    labs_->setSortingEnabled(false);
    labs_->setRowCount(static_cast<int>(submissions_.size()));
    for (int r = 0; r < static_cast<int>(submissions_.size()); ++r) {
        const Submission& s = submissions_[static_cast<std::size_t>(r)];
        auto* name = cell(q(s.name));
        // The scan index goes in UserRole so openInStudentProgram can find the submission after
        // the user re-sorts.
        name->setData(Qt::UserRole, r);
        labs_->setItem(r, kLabName, name);
        labs_->setItem(r, kLabAddress, cell(q(s.address)));
        labs_->setItem(r, kLabWorkstation, cell(q(s.workstation)));
        labs_->setItem(r, kLabTime,
                       cell(QDateTime::fromSecsSinceEpoch(s.modified)
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        labs_->setItem(r, kLabScore, numberCell(s.grade.graded, s.grade.score));
        labs_->setItem(r, kLabNote, cell(q(s.grade.reason)));
    }
    labs_->setSortingEnabled(true);
    const auto counts = countRuleFailures(submissions_);
    rules_->setSortingEnabled(false);
    rules_->setRowCount(static_cast<int>(counts.size()));
    for (int r = 0; r < static_cast<int>(counts.size()); ++r) {
        const RuleCount& c = counts[static_cast<std::size_t>(r)];
        rules_->setItem(r, 0, cell(q(c.rule)));
        rules_->setItem(r, 1, numberCell(true, c.failed));
        rules_->setItem(r, 2, numberCell(true, c.graded));
    }
    rules_->setSortingEnabled(true);
}

void WorkbenchWindow::openInStudentProgram(int row) {
    // The row as shown, which sorting may have moved away from the scan's order.
    const QTableWidgetItem* item = labs_->item(row, kLabName);
    if (item == nullptr) return;
    const int index = item->data(Qt::UserRole).toInt();
    // An index outside submissions_ is ignored without a message.
    if (index < 0 || index >= static_cast<int>(submissions_.size())) return;
    const Submission& s = submissions_[static_cast<std::size_t>(index)];
    // A copy in a program directory of its own, opened by the student program as it
    // starts: the original stays as it was whatever the teacher does in there.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("parlek-open-XXXXXX")));
    // The directory is kept after this object goes out of scope, because the detached program
    // still works in it; nothing here removes it later.
    dir.setAutoRemove(false);
    // The copy is named after the submitted name plus .txt; the directory is fresh, so no earlier
    // file is in the way of the copy.
    const QString copy = dir.filePath(q(s.name) + QStringLiteral(".txt"));
    if (!dir.isValid() || !QFile::copy(q(s.path), copy)) {
        say(QStringLiteral("无法复制作业: ") + q(s.path));
        return;
    }
    // Detached, so the student program runs on its own and does not block the window.
    if (!QProcess::startDetached(q(settings_.studentProgram),
                                 {QStringLiteral("--dir"), dir.path(), copy})) {
        say(QStringLiteral("无法启动学生程序: ") + q(settings_.studentProgram));
        return;
    }
    say(QStringLiteral("已在学生程序中打开 %1 的副本: %2").arg(q(s.name), copy));
}

// ---- results ---------------------------------------------------------------------

QWidget* WorkbenchWindow::buildResultsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    summaryKind_ = new QComboBox(page);
    // Index 0 is the practical summary, and index 1 the merged one that also uses share_.
    summaryKind_->addItems(
        {QStringLiteral("模拟操作成绩汇总"), QStringLiteral("概念和操作成绩汇总")});
    row->addWidget(summaryKind_);
    row->addWidget(new QLabel(q(std::string(kSharePrompt)), page));
    share_ = new QSpinBox(page);
    // The share is a percentage from 0 to 100, default 50, passed as text only to the merged
    // summary.
    share_->setRange(0, 100);
    share_->setValue(50);
    row->addWidget(share_);
    auto* run = new QPushButton(QStringLiteral("汇总"), page);
    connect(run, &QPushButton::clicked, this, &WorkbenchWindow::showSummary);
    row->addWidget(run);
    row->addStretch(1);
    auto* preview = new QPushButton(QStringLiteral("打印预览…"), page);
    connect(preview, &QPushButton::clicked, this, [this] {
        // A summary is built if none is kept. When it still yields no lines, summary_ already
        // shows why, and nothing is previewed.
        if (summaryLines_.empty()) showSummary();
        if (summaryLines_.empty()) return;
        QPrinter printer(QPrinter::HighResolution);
        setUpReportPrinter(printer, summaryTitle_);
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle(summaryTitle_);
        // The lines and title are copied into the paint callback, so each repaint in the dialog
        // draws the same report.
        const auto lines = summaryLines_;
        const QString title = summaryTitle_;
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [lines, title](QPrinter* p) { paintReport(p, title, lines); });
        dialog.exec();
    });
    row->addWidget(preview);
    auto* pdf = new QPushButton(QStringLiteral("导出 PDF…"), page);
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString f =
            QFileDialog::getSaveFileName(this, QStringLiteral("导出 PDF"),
                                         QStringLiteral("成绩.pdf"), QStringLiteral("PDF (*.pdf)"));
        if (!f.isEmpty()) printPdf(f);
    });
    row->addWidget(pdf);
    csvPreset_ = new QComboBox(page);
    csvPreset_->setObjectName(QStringLiteral("csvPreset"));
    for (const std::string& p : exporter_.presets()) {
        // The display text is the preset's label; the preset key is stored as item data and read
        // back by exportCsv.
        csvPreset_->addItem(q(exporter_.presetLabel(p)), q(p));
    }
    // The chooser is shown only when there is more than one preset to pick from.
    csvPreset_->setVisible(csvPreset_->count() > 1);
    row->addWidget(csvPreset_);
    auto* csv = new QPushButton(QStringLiteral("导出 CSV…"), page);
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString f =
            QFileDialog::getSaveFileName(this, QStringLiteral("导出 CSV"),
                                         QStringLiteral("成绩.csv"), QStringLiteral("CSV (*.csv)"));
        if (!f.isEmpty()) exportCsv(f);
    });
    row->addWidget(csv);
    layout->addLayout(row);
    summary_ = new QPlainTextEdit(page);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setReadOnly(true);
    QFont mono(QStringLiteral("WenQuanYi Micro Hei Mono"));
    mono.setStyleHint(QFont::Monospace);
    summary_->setFont(mono);
    layout->addWidget(summary_, 1);
    return page;
}

void WorkbenchWindow::showSummary() {
    const std::string dir = settings_.submissionsDir;
    // With no folder, kept lines are cleared so preview and PDF do not print a report from an
    // earlier folder.
    if (dir.empty()) {
        summaryLines_.clear();
        summary_->setPlainText(QStringLiteral("请先在\"作业\"中选择作业文件夹"));
        return;
    }
    const bool merged = summaryKind_->currentIndex() == 1;
    summaryTitle_ = QStringLiteral("测验成绩统计");
    const SummaryResult r =
        merged ? mergedSummary(dir, std::to_string(share_->value())) : practicalSummary(dir);
    // On failure the kept lines are cleared as well, and the summary's message is shown, or a
    // generic stop text when it has none.
    if (!r.ok) {
        summaryLines_.clear();
        summary_->setPlainText(r.message.empty() ? QStringLiteral("汇总停止") : q(r.message));
        return;
    }
    summaryLines_ = r.report;
    QString text;
    for (const std::string& line : r.report) text += q(line) + QLatin1Char('\n');
    summary_->setPlainText(text);
    // The report is shown even when the summary's file could not be written; only the status bar
    // tells of it.
    if (!r.saved) say(QStringLiteral("无法写入 namea.txt"));
}

bool WorkbenchWindow::printPdf(const QString& path) {
    // A summary is built first if none is kept; if it still yields no lines, false is returned
    // without touching the file.
    if (summaryLines_.empty()) showSummary();
    if (summaryLines_.empty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer, summaryTitle_);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    paintReport(&printer, summaryTitle_, summaryLines_);
    // Success is judged by the output file being non-empty after painting, since paintReport
    // returns nothing.
    const bool ok = QFileInfo(path).size() > 0;
    say(ok ? QStringLiteral("已导出 ") + path : QStringLiteral("无法写入 ") + path);
    return ok;
}

bool WorkbenchWindow::exportCsv(const QString& path) {
    std::vector<ExportRow> rows;
    // Rows follow submissions_ in scan order, not the labs table's current sort.
    for (const Submission& s : submissions_) {
        rows.push_back({s.name, s.address, s.workstation, s.grade.graded, s.grade.score});
    }
    std::string error;
    const bool ok = exporter_.exportCsv(
        path.toStdString(), csvPreset_->currentData().toString().toStdString(), rows, error);
    say(ok ? QStringLiteral("已导出 ") + path : q(error));
    return ok;
}

bool WorkbenchWindow::writeExercise(const QString& solutionLab, const QString& exercisePath) {
    // Without a writer this returns false and leaves the status bar unchanged.
    if (writer_ == nullptr) return false;
    std::string error;
    if (!writer_->writeExercise(solutionLab.toStdString(), exercisePath.toStdString(), error)) {
        say(QStringLiteral("无法生成练习: ") + q(error));
        return false;
    }
    // On success the new exercise becomes the one to send and to grade against at the next rescan.
    exercise_->setText(exercisePath);
    say(QStringLiteral("已生成练习 ") + exercisePath);
    return true;
}

}  // namespace parlek::teacher
