// The teacher's workbench: the class (machines that answered the beacon) with exercise
// transfer and exam start, the homework folder as it fills, the score summaries, and the
// exercises written from a solution lab.
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "teacher/workbench/adapters.h"
#include "teacher/workbench/class_link.h"
#include "teacher/workbench/submissions.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace parlek::teacher {

class ExercisesView;

struct WorkbenchSettings {
    std::string from;                   // the teacher's address, announced by the beacon
    std::vector<std::string> beaconTo;  // broadcast or student addresses
    std::int64_t beaconIntervalMs = 3000;
    std::string submissionsDir;  // the share's folder on this machine
    std::string studentProgram;  // parlek, to open a submitted lab in
};

class WorkbenchWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The port, grader and exporter must outlive the window.
    WorkbenchWindow(WorkbenchSettings settings, DatagramPort& port, SubmissionGrader& grader,
                    CsvExporter& exporter, ExerciseWriter* writer = nullptr,
                    QWidget* parent = nullptr);
    ~WorkbenchWindow() override;

    // A datagram from a student machine (from the socket, or from a test).
    void datagramArrived(const Datagram& d);
    // The clock in milliseconds since the epoch; tests put their own in.
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

    ClassLink& link() { return link_; }
    const std::vector<Submission>& submissions() const { return submissions_; }

    // The actions behind the buttons, for the buttons and for tests.
    void selectAllMachines();
    void sendExercise(const QString& path);
    void startExam(int minutes);
    void setSubmissionsDir(const QString& dir);
    void rescanSubmissions();
    void showSummary();
    bool printPdf(const QString& path);
    bool exportCsv(const QString& path);
    bool writeExercise(const QString& solutionLab, const QString& exercisePath);
    void openInStudentProgram(int submissionRow);

    // Called after the settings the window changes (the watched folder).
    std::function<void(const WorkbenchSettings&)> settingsChanged;

  private:
    QWidget* buildClassTab();
    QWidget* buildSubmissionsTab();
    QWidget* buildResultsTab();
    void refreshClass();
    void refreshSubmissions();
    std::vector<std::string> selectedMachines() const;
    const Submission* submissionFrom(const std::string& address) const;
    std::int64_t now() const { return clock_(); }
    void say(const QString& text);

    WorkbenchSettings settings_;
    SubmissionGrader& grader_;
    CsvExporter& exporter_;
    ExerciseWriter* writer_;
    ClassLink link_;
    std::function<std::int64_t()> clock_;
    std::vector<Submission> submissions_;
    std::vector<std::string> summaryLines_;
    QString summaryTitle_;

    QTabWidget* tabs_ = nullptr;
    ExercisesView* exercises_ = nullptr;
    QTableWidget* machines_ = nullptr;
    QLineEdit* exercise_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    QTableWidget* labs_ = nullptr;
    QTableWidget* rules_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QComboBox* summaryKind_ = nullptr;
    QComboBox* csvPreset_ = nullptr;
    QSpinBox* share_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* beaconTimer_ = nullptr;
    QTimer* tickTimer_ = nullptr;
    QTimer* rescanTimer_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
};

}  // namespace parlek::teacher
