/*
 * Runs a connectivity diagnosis and replays its events on the canvas. run() diagnoses from the
 * source and target fields and fills the result text, the difference label and the event list.
 * goTo is the single place that records the shown event (current_) and the packet's position on
 * the cable (along_), asks showHop to paint that state onto the canvas model, and repaints the
 * canvas. Step, back, list selection and the 80 ms timer all reach the canvas through goTo.
 * Closing or hiding the window clears the diagnosis from the canvas.
 */
#include "ui/diagnosis_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "lab/lab.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "workspace/real_diagnosis.h"

namespace parlek {

namespace {
// The packet crosses a cable in this many ticks.
constexpr int kTicksPerHop = 6;
// With six ticks per hop, a packet takes about 480 ms to cross one cable.
constexpr int kTickMs = 80;
}  // namespace

DiagnosisWindow::DiagnosisWindow(Lab& lab, Tmain& main) : QDialog(&main), lab_(lab), main_(main) {
    setObjectName(QStringLiteral("diagnosis"));
    setWindowTitle(QString::fromUtf8("连通性诊断"));
    setModal(false);
    source_ = new QLineEdit(this);
    source_->setObjectName(QStringLiteral("source"));
    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("target"));
    target_->setPlaceholderText(QString::fromUtf8("地址或设备，例如 10.0.0.3、PCB、ROAs1"));
    auto* go = new QPushButton(QString::fromUtf8("诊断"), this);
    go->setDefault(true);
    result_ = new QPlainTextEdit(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->setReadOnly(true);
    difference_ = new QLabel(this);
    difference_->setObjectName(QStringLiteral("difference"));
    difference_->setWordWrap(true);
    difference_->setStyleSheet(QStringLiteral("color: #b00000;"));
    events_ = new QListWidget(this);
    events_->setObjectName(QStringLiteral("events"));
    back_ = new QPushButton(QString::fromUtf8("上一步"), this);
    back_->setObjectName(QStringLiteral("back"));
    step_ = new QPushButton(QString::fromUtf8("下一步"), this);
    step_->setObjectName(QStringLiteral("step"));
    play_ = new QPushButton(QString::fromUtf8("播放"), this);
    play_->setObjectName(QStringLiteral("play"));
    // With autoDefault off, Enter in a field triggers the default 诊断 button rather than whichever
    // replay button had focus.
    for (QPushButton* b : {back_, step_, play_}) b->setAutoDefault(false);
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("源设备"), source_);
    form->addRow(QString::fromUtf8("目标"), target_);
    auto* controls = new QHBoxLayout;
    controls->addWidget(back_);
    controls->addWidget(step_);
    controls->addWidget(play_);
    auto* left = new QVBoxLayout;
    left->addWidget(result_);
    left->addWidget(difference_);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QString::fromUtf8("真实网络中的报文"), this));
    right->addWidget(events_);
    right->addLayout(controls);
    auto* panes = new QHBoxLayout;
    panes->addLayout(left, 2);
    panes->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(go);
    layout->addLayout(panes);
    resize(860, 360);
    connect(go, &QPushButton::clicked, this, &DiagnosisWindow::run);
    connect(target_, &QLineEdit::returnPressed, this, &DiagnosisWindow::run);
    connect(step_, &QPushButton::clicked, this, &DiagnosisWindow::stepForward);
    connect(back_, &QPushButton::clicked, this, &DiagnosisWindow::stepBack);
    connect(play_, &QPushButton::clicked, this, &DiagnosisWindow::togglePlay);
    connect(timer_, &QTimer::timeout, this, &DiagnosisWindow::tick);
    // Picking a row by hand stops playback and shows that event with the packet halfway along its
    // cable.
    connect(events_, &QListWidget::currentRowChanged, this, [this](int row) {
        stop();
        goTo(row, 0.5);
    });
}

void DiagnosisWindow::start(const QString& device, const QString& target) {
    source_->setText(device);
    target_->setText(target);
    result_->clear();
    difference_->clear();
    events_->clear();
    show();
    raise();
    // With an empty target the window only opens and waits for input.
    if (!target.isEmpty()) run();
}

QString DiagnosisWindow::resultText() const {
    return result_->toPlainText();
}

QString DiagnosisWindow::differenceText() const {
    return difference_->text();
}

void DiagnosisWindow::run() {
    stop();
    // The source device is trimmed and uppercased; the target is only trimmed.
    const std::string device = source_->text().trimmed().toUpper().toStdString();
    diagnosis_ = diagnose(lab_, device, target_->text().trimmed().toStdString());
    result_->setPlainText(QString::fromStdString(diagnosisText(diagnosis_)));
    difference_->setText(QString::fromStdString(diagnosis_.difference));
    {
        // Blocking signals keeps clearing and refilling the list from firing currentRowChanged,
        // which would call goTo on a half-built list.
        const QSignalBlocker quiet(events_);
        events_->clear();
        for (const real::Event& e : diagnosis_.events)
            events_->addItem(QString::fromStdString(real::describe(e)));
    }
    // -1 means no event is shown until the user steps, plays or picks a row.
    current_ = -1;
    main_.refresh();
}

void DiagnosisWindow::goTo(int index, double along) {
    const int count = static_cast<int>(diagnosis_.events.size());
    // An out-of-range index shows nothing. Example: goTo(5, …) with three events sets current_ to
    // -1.
    current_ = index >= 0 && index < count ? index : -1;
    along_ = along;
    showHop(lab_.canvas, lab_.store(), diagnosis_.events, current_, along);
    {
        // Without the blocker, setCurrentRow would fire currentRowChanged, whose handler stops
        // playback and calls goTo again with 0.5, which would lose along_.
        const QSignalBlocker quiet(events_);
        events_->setCurrentRow(current_);
    }
    main_.canvas()->refresh();
}

void DiagnosisWindow::stepForward() {
    stop();
    // From -1 this steps to the first event; at the last event it does nothing.
    if (current_ + 1 < static_cast<int>(diagnosis_.events.size())) goTo(current_ + 1, 0.5);
}

void DiagnosisWindow::stepBack() {
    stop();
    // stepBack stops at the first event and never returns to -1.
    if (current_ > 0) goTo(current_ - 1, 0.5);
}

void DiagnosisWindow::togglePlay() {
    if (playing()) {
        stop();
        return;
    }
    if (diagnosis_.events.empty()) return;
    // From the end, play starts over.
    if (current_ < 0 || current_ + 1 >= static_cast<int>(diagnosis_.events.size()))
        goTo(0, 0.0);
    else
        goTo(current_, 0.0);
    play_->setText(QString::fromUtf8("暂停"));
    timer_->start();
}

bool DiagnosisWindow::playing() const {
    return timer_->isActive();
}

void DiagnosisWindow::tick() {
    // along_ moves by 1/6 per tick. The epsilon lets the sixth step, which may round just past
    // 1.0, still be shown. Example: from 5/6 the next value is about 1.0 and is drawn; the tick
    // after that exceeds the limit and moves on to the next event at 0.0, or stops after the last
    // event.
    const double next = along_ + 1.0 / kTicksPerHop;
    if (next <= 1.0 + 1e-9) {
        goTo(current_, next);
        return;
    }
    if (current_ + 1 >= static_cast<int>(diagnosis_.events.size())) {
        stop();
        return;
    }
    goTo(current_ + 1, 0.0);
}

void DiagnosisWindow::stop() {
    timer_->stop();
    play_->setText(QString::fromUtf8("播放"));
}

void DiagnosisWindow::closeEvent(QCloseEvent* event) {
    stop();
    // The canvas highlight is removed both on close and on hide, so it never outlives the visible
    // window.
    clearDiagnosis(lab_);
    main_.refresh();
    QDialog::closeEvent(event);
}

void DiagnosisWindow::hideEvent(QHideEvent* event) {
    stop();
    clearDiagnosis(lab_);
    main_.refresh();
    QDialog::hideEvent(event);
}

}  // namespace parlek
