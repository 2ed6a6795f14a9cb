// Tmain: the main window. It draws the core's state and forwards commands and events.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <array>
#include <functional>
#include <map>

#include "model/shell.h"
#include "ui/help_window.h"

class QAction;
class QUdpSocket;
class QToolBar;
class QLabel;
class QPrintPreviewDialog;
class QScrollArea;

namespace parlek {

class Lab;
class CanvasView;
class DiagnosisWindow;
class ConsoleForm;

// A plain window showing a read-only text (TForm2, TForm99 and the reference windows).
class TextWindow : public QWidget {
    Q_OBJECT
  public:
    TextWindow(const QString& objectName, const QString& caption);
    QPlainTextEdit* text() { return text_; }
    void setText(const QString& text);

  signals:
    // The close box or Esc closed the window.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPlainTextEdit* text_;
};

class Tmain : public QMainWindow {
    Q_OBJECT
  public:
    explicit Tmain(Lab& lab);
    ~Tmain() override;

    // Redraws every view from the model.
    void refresh();
    void showConsole(ConsoleKind kind);
    void hideConsole(ConsoleKind kind);

    ConsoleForm* console(ConsoleKind kind) { return consoles_[static_cast<std::size_t>(kind)]; }
    CanvasView* canvas() { return canvas_; }
    // The canvas's view: scroll bars when the window is smaller than the lab.
    QScrollArea* canvasArea() { return canvasArea_; }
    // The status bar's two sections: the notice, and what just happened.
    QLabel* statusNotice() { return status_; }
    QLabel* statusNote() { return note_; }
    // The report's print preview while it is open.
    QPrintPreviewDialog* reportPreview() const;
    TextWindow* window(const QString& objectName);
    HelpWindow* help() { return help_; }
    // The connectivity diagnosis for a device; diagnoses `target` at once when given.
    void openDiagnosis(const QString& device, const QString& target = QString());
    DiagnosisWindow* diagnosis() { return diagnosis_; }
    // Sends a datagram from the classroom endpoint.
    void sendDatagram(const std::string& address, int port, const std::string& bytes);
    QAction* action(const QString& objectName) const;
    // Ctrl+Alt+P: toggles whether the main window takes input.
    void toggleInput();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box exits in order too, so the lab is never lost with the window.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    QAction* item(QMenu* menu, const char* name, const QString& caption, void (Tmain::*slot)());
    void run(const std::function<void(Lab&)>& command);
    void datagramsArrived();
    void showReport();

    // Menu commands.
    void clearView();
    void clearConfig();
    void openLab();
    void loadLab();
    void saveLab();
    void undo();
    void exitOrderly();
    void addRouterCmd();
    void addSwitchCmd();
    void addL3SwitchCmd();
    void addHostCmd();
    void addAllCmd();
    void addCloudCmd();
    void addAnnotationCmd();
    void widenCmd();
    void narrowCmd();
    void colourCmd();
    void deleteAnnotationCmd();
    void summaryCmd();
    void showAddressesCmd();
    void hideAddressesCmd();
    void showToolBarCmd();
    void hideToolBarCmd();
    void experimentsCmd();
    void nothingCmd() {}
    void referenceCmd();
    void theoryCmd();
    void usageNotesCmd();
    void usageNotes2Cmd();
    void scoreCmd();
    void exerciseCmd();
    void submitCmd();
    void practicalSummaryCmd();
    void mergedSummaryCmd();
    void diagnosisCmd();

    Lab& lab_;
    CanvasView* canvas_;
    QScrollArea* canvasArea_ = nullptr;
    std::array<ConsoleForm*, 3> consoles_{};
    std::map<QString, TextWindow*> windows_;
    QToolBar* toolBar_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* note_ = nullptr;
    QPointer<QPrintPreviewDialog> preview_;
    HelpWindow* help_ = nullptr;
    DiagnosisWindow* diagnosis_ = nullptr;
    QUdpSocket* udp_ = nullptr;
    bool exited_ = false;
};

// The usage notes shown by "使用说明1".
QString usageNotes();

}  // namespace parlek
