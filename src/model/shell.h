// Effects the core cannot perform itself. The desktop program implements them with
// windows and QTimer; parlek-cli and the tests implement them headless.
#pragma once

#include <string>

namespace parlek {

enum class ConsoleKind { Router, Switch, Host };

// Every timer the core uses; the shell calls back on tick.
enum class TimerId {
    Redraw,      // 50 ms one-shot: link lines
    RoutePass,   // 100 ms one-shot: route computation
    Clock,       // 1 s periodic: working-time clock
    RouterLine,  // 20 ms one-shot: router line processing
    SwitchLine,  // 20 ms one-shot
    HostLine,    // 10 ms one-shot
    RouterHelp,  // 100 ms one-shot: "?" help
    SwitchHelp,  // 100 ms one-shot
    Download,    // router download progress
};

enum class FileDialog { Open, Save };

class Shell {
  public:
    virtual ~Shell() = default;
    virtual void message(const std::string& text) = 0;
    virtual bool confirm(const std::string& text) = 0;
    // The standard open or save dialog, starting in startDir; empty when cancelled.
    virtual std::string chooseFile(FileDialog kind, const std::string& startDir) = 0;
    // Shows (or brings forward) the console window of a kind; the window's activation
    // comes back through Lab::activate.
    virtual void showConsole(ConsoleKind kind) = 0;
    virtual void closeConsole(ConsoleKind kind) = 0;
    virtual void startTimer(TimerId id, int milliseconds) = 0;
    virtual void stopTimer(TimerId id) = 0;
    // An input box; a cancelled box answers `initial`.
    virtual std::string askText(const std::string& prompt, const std::string& caption,
                                const std::string& initial) = 0;
    // One UDP datagram to address:port (the teacher link's answers).
    virtual void sendDatagram(const std::string& address, int port, const std::string& bytes) = 0;
    // Copies localFile into the shared folder of the teacher machine as remoteName,
    // overwriting; true when the copy arrived.
    virtual bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                             const std::string& remoteName) = 0;
    // Where copyToShare puts remoteName, as a message names it to the student.
    virtual std::string shareLocation(const std::string& teacherAddress,
                                      const std::string& remoteName) const {
        return "\\\\" + teacherAddress + "\\zor$\\" + remoteName;
    }
};

}  // namespace parlek
