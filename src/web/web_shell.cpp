/*
 * Implements Shell for the browser by forwarding each call to the function of the same purpose on
 * Module.parlekShell, which page() fetches afresh on every call. Enum arguments cross to the page
 * as their integer values. The only state held on this side is pendingOpen, which the page fills
 * before an open dialog and chooseFile empties, and lastSave, which the save dialog fills for the
 * page to read.
 */
#include "web/web_shell.h"

#include <emscripten/val.h>

namespace parlek {

namespace {

emscripten::val page() {
    return emscripten::val::module_property("parlekShell");
}

int kindIndex(ConsoleKind kind) {
    return static_cast<int>(kind);
}

}  // namespace

void WebShell::message(const std::string& text) {
    page().call<void>("message", text);
}

bool WebShell::confirm(const std::string& text) {
    return page().call<bool>("confirm", text);
}

std::string WebShell::chooseFile(FileDialog kind, const std::string& startDir) {
    // Open hands over the uploaded path and leaves pendingOpen empty, so a second open without a
    // new upload returns an empty path; startDir is passed on only for the save dialog.
    if (kind == FileDialog::Open) {
        std::string file;
        file.swap(pendingOpen);
        return file;
    }
    lastSave = page().call<std::string>("chooseSaveFile", startDir);
    return lastSave;
}

void WebShell::showConsole(ConsoleKind kind) {
    page().call<void>("showConsole", kindIndex(kind));
}

void WebShell::closeConsole(ConsoleKind kind) {
    page().call<void>("closeConsole", kindIndex(kind));
}

void WebShell::startTimer(TimerId id, int milliseconds) {
    // The third argument is true only for the Clock timer.
    page().call<void>("startTimer", static_cast<int>(id), milliseconds, id == TimerId::Clock);
}

void WebShell::stopTimer(TimerId id) {
    page().call<void>("stopTimer", static_cast<int>(id));
}

std::string WebShell::askText(const std::string& prompt, const std::string& caption,
                              const std::string& initial) {
    return page().call<std::string>("askText", prompt, caption, initial);
}

void WebShell::sendDatagram(const std::string& address, int port, const std::string& bytes) {
    // The view is only valid during the call: the page copies it at once.
    const emscripten::val view(emscripten::typed_memory_view(
        bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    page().call<void>("sendDatagram", address, port, view);
}

bool WebShell::copyToShare(const std::string& teacherAddress, const std::string& localFile,
                           const std::string& remoteName) {
    return page().call<bool>("copyToShare", teacherAddress, localFile, remoteName);
}

// The page posts to the server it came from.
std::string WebShell::shareLocation(const std::string& /*teacherAddress*/,
                                    const std::string& remoteName) const {
    return page().call<std::string>("shareLocation", remoteName);
}

}  // namespace parlek
