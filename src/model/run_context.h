// The part of a run that every floor of the core may see: the store and its
// directory, the shell, the settings, and which device each console kind is bound to.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "model/shell.h"
#include "model/store.h"

namespace parlek {

// Each floor's state derives virtually from this, so the one `Lab` that joins them all
// holds a single store and shell; a floor's functions take their own slice.
class RunContext {
  public:
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    Store& store() { return store_; }
    const Store& store() const { return store_; }
    Shell& shell() { return *shell_; }
    const std::string& programDir() const { return programDir_; }
    std::string filePath(std::string_view name) const;

    // The device bound to a console window.
    std::string& current(ConsoleKind kind);
    const std::string& current(ConsoleKind kind) const;

    ConsoleKind activeKind = ConsoleKind::Router;
    std::string currentRouter = "ROA";
    std::string currentSwitch = "SWA";
    std::string currentHost = "PCA";
    // parlek.conf of the program directory, read when the run starts.
    Settings settings;
    // This computer's identifier, stamped into saved labs; looked up when first needed.
    std::string workstation;

  protected:
    // Only the most derived class (the `Lab`) binds the run; the floors in between
    // default-construct their virtual base.
    RunContext() = default;
    // The store lives in programDir/sim.ini; without a shell, effects are dropped.
    RunContext(std::string programDir, Shell* shell);
    ~RunContext();

  private:
    std::string programDir_;
    std::unique_ptr<Shell> ownedShell_;
    Shell* shell_ = nullptr;
    Store store_;
};

}  // namespace parlek
