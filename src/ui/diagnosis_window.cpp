#include "ui/diagnosis_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lab/lab.h"
#include "ui/main_window.h"
#include "workspace/diagnosis.h"

namespace parlek {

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
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("源设备"), source_);
    form->addRow(QString::fromUtf8("目标"), target_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(go);
    layout->addWidget(result_);
    resize(420, 260);
    connect(go, &QPushButton::clicked, this, &DiagnosisWindow::run);
    connect(target_, &QLineEdit::returnPressed, this, &DiagnosisWindow::run);
}

void DiagnosisWindow::start(const QString& device, const QString& target) {
    source_->setText(device);
    target_->setText(target);
    result_->clear();
    show();
    raise();
    if (!target.isEmpty()) run();
}

QString DiagnosisWindow::resultText() const {
    return result_->toPlainText();
}

void DiagnosisWindow::run() {
    const std::string device = source_->text().trimmed().toUpper().toStdString();
    const Diagnosis d = diagnose(lab_, device, target_->text().trimmed().toStdString());
    result_->setPlainText(QString::fromStdString(diagnosisText(d)));
    main_.refresh();
}

void DiagnosisWindow::closeEvent(QCloseEvent* event) {
    clearDiagnosis(lab_);
    main_.refresh();
    QDialog::closeEvent(event);
}

void DiagnosisWindow::hideEvent(QHideEvent* event) {
    clearDiagnosis(lab_);
    main_.refresh();
    QDialog::hideEvent(event);
}

}  // namespace parlek
