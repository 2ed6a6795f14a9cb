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
};

}  // namespace parlek
