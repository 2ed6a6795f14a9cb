// "连通性诊断": asks for a target, shows the classroom's answer, the reason and the path,
// and beside it a real network's answer with its events; the canvas highlights the path
// while the window is open, and the events replay hop by hop on it.
#pragma once

#include <QDialog>

#include "workspace/diagnosis.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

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
    QString differenceText() const;

    // The replay: the event the canvas shows, -1 before the first.
    int currentEvent() const { return current_; }
    QListWidget* events() const { return events_; }
    void stepForward();
    void stepBack();
    // Plays from the current event on, the packet moving along each cable; again pauses.
    void togglePlay();
    bool playing() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void run();
    void goTo(int index, double along);
    void tick();
    void stop();

    Lab& lab_;
    Tmain& main_;
    QLineEdit* source_;
    QLineEdit* target_;
    QPlainTextEdit* result_;
    QLabel* difference_;
    QListWidget* events_;
    QPushButton* back_;
    QPushButton* step_;
    QPushButton* play_;
    QTimer* timer_;
    Diagnosis diagnosis_;
    int current_ = -1;
    double along_ = 0.5;
};

}  // namespace parlek
