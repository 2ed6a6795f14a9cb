// "连通性诊断": asks for a target, shows the answer, the reason and the path; the
// canvas highlights the path while the window is open.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace parlek {

class Lab;
class Tmain;

class DiagnosisWindow : public QDialog {
    Q_OBJECT
  public:
    DiagnosisWindow(Lab& lab, Tmain& main);
    // Shows the window for a source device and, when given, diagnoses the target at once.
    void start(const QString& device, const QString& target = QString());
    QString resultText() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void run();

    Lab& lab_;
    Tmain& main_;
    QLineEdit* source_;
    QLineEdit* target_;
    QPlainTextEdit* result_;
};

}  // namespace parlek
