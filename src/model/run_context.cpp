/*
 * Builds the shared run state. A RunContext owns the store bound to sim.ini in the program
 * directory. It either uses the caller's shell or owns a NullShell when none is given, so a
 * context built with a directory has a shell to call.
 */
#include "model/run_context.h"

namespace parlek {

namespace {

// Drops every effect: for labs driven only through the store.
class NullShell final : public Shell {
  public:
    // Answers as an unattended user would: confirmations pass, text boxes keep their initial text
    // and share copies report failure.
    void message(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string chooseFile(FileDialog, const std::string&) override { return {}; }
    void showConsole(ConsoleKind) override {}
    void closeConsole(ConsoleKind) override {}
    void startTimer(TimerId, int) override {}
    void stopTimer(TimerId) override {}
    std::string askText(const std::string&, const std::string&,
                        const std::string& initial) override {
        return initial;
    }
    void sendDatagram(const std::string&, int, const std::string&) override {}
    bool copyToShare(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
};

}  // namespace

RunContext::RunContext(std::string programDir, Shell* shell)
    : programDir_(std::move(programDir)),
      ownedShell_(shell == nullptr ? std::make_unique<NullShell>() : nullptr),
      shell_(shell == nullptr ? ownedShell_.get() : shell) {
    store_.bind(filePath("sim.ini"));
}

RunContext::~RunContext() = default;

std::string RunContext::filePath(std::string_view name) const {
    std::string p = programDir_;
    // An empty directory gives the bare name, a path relative to the working directory.
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

std::string& RunContext::current(ConsoleKind kind) {
    switch (kind) {
        case ConsoleKind::Router:
            return currentRouter;
        case ConsoleKind::Switch:
            return currentSwitch;
        case ConsoleKind::Host:
            break;
    }
    return currentHost;
}

const std::string& RunContext::current(ConsoleKind kind) const {
    // Both versions map console kinds to the same fields, so the const one reuses the other.
    return const_cast<RunContext*>(this)->current(kind);
}

}  // namespace parlek
