// The shell of the desktop program: message boxes, console windows and QTimers.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "model/shell.h"

namespace parlek {

class Lab;
class Tmain;

class QtShell : public QObject, public Shell {
    Q_OBJECT
  public:
    QtShell();
    void attach(Lab& lab, Tmain& main);

    void message(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::string chooseFile(FileDialog kind, const std::string& startDir) override;
    void showConsole(ConsoleKind kind) override;
    void closeConsole(ConsoleKind kind) override;
    void startTimer(TimerId id, int milliseconds) override;
    void stopTimer(TimerId id) override;
    std::string askText(const std::string& prompt, const std::string& caption,
                        const std::string& initial) override;
    // Not wired to a socket yet: datagrams are dropped.
    void sendDatagram(const std::string& address, int port, const std::string& bytes) override;
    // No share access yet: every copy fails (and the submission says so).
    bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                     const std::string& remoteName) override;
    // The share the settings name (smb_share), not always the default one.
    std::string shareLocation(const std::string& teacherAddress,
                              const std::string& remoteName) const override;

    bool running(TimerId id) const;
    // Why the last copy to the teacher's share failed.
    std::string lastShareError;
    // Tests answer message and confirmation boxes here instead of on screen.
    std::function<bool(const std::string& text, bool question)> answer;
    std::function<std::string(FileDialog kind, const std::string& startDir)> answerFile;
    std::function<std::string(const std::string& prompt, const std::string& initial)> answerText;

  private:
    Lab* lab_ = nullptr;
    Tmain* main_ = nullptr;
    std::array<QTimer, 9> timers_;
};

}  // namespace parlek
