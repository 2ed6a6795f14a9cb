// The shell of the browser edition: every effect goes to the page's JavaScript, which
// keeps the functions on Module.parlekShell.
#pragma once

#include <string>

#include "model/shell.h"

namespace parlek {

class WebShell : public Shell {
  public:
    void message(const std::string& text) override;
    bool confirm(const std::string& text) override;
    // Open: the file the page uploaded into the virtual file system before the command
    // ran (empty: the student chose none). Save: a path the page offers as a download
    // once the command is done.
    std::string chooseFile(FileDialog kind, const std::string& startDir) override;
    void showConsole(ConsoleKind kind) override;
    void closeConsole(ConsoleKind kind) override;
    void startTimer(TimerId id, int milliseconds) override;
    void stopTimer(TimerId id) override;
    std::string askText(const std::string& prompt, const std::string& caption,
                        const std::string& initial) override;
    // To the classroom WebSocket; the page knows the only teacher it can reach.
    void sendDatagram(const std::string& address, int port, const std::string& bytes) override;
    // An HTTP POST of the file to the server that served the page.
    bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                     const std::string& remoteName) override;
    std::string shareLocation(const std::string& teacherAddress,
                              const std::string& remoteName) const override;

    // What the page uploaded for the next open dialog; taken by it.
    std::string pendingOpen;
    // What the last save dialog answered, for the page to download.
    std::string lastSave;
};

}  // namespace parlek
