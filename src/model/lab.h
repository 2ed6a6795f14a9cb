// One run of the simulator: the store and every program-wide value, no globals.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "classroom/self_test.h"
#include "classroom/teacher_link.h"
#include "console/line_discipline.h"
#include "console/screen.h"
#include "engine/search_state.h"
#include "model/settings.h"
#include "model/shell.h"
#include "model/store.h"
#include "router/router_state.h"
#include "router/session.h"
#include "switch/switch_state.h"
#include "workspace/canvas.h"

namespace parlek {

// The window state of one console kind that the core keeps (the window draws it).
struct ConsoleWindow {
    Screen screen;  // Memo1
    std::string caption;
    int width = 450;
    int left = 0;
    bool visible = false;
};

class Lab {
  public:
    // The store lives in programDir/sim.ini; without a shell, effects are dropped.
    explicit Lab(std::string programDir, Shell* shell = nullptr);
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;

    Store& store() { return store_; }
    const Store& store() const { return store_; }
    Shell& shell() { return *shell_; }
    const std::string& programDir() const { return programDir_; }
    std::string filePath(std::string_view name) const;

    ConsoleWindow& console(ConsoleKind kind) { return consoles_[static_cast<std::size_t>(kind)]; }
    Screen& screen(ConsoleKind kind) { return console(kind).screen; }
    // The device bound to a console window.
    std::string& current(ConsoleKind kind);

    // Transcript slot of a router, switch or host; nullptr for any other name.
    std::string* transcript(std::string_view device);
    // Transcripts as a run starts them: routers and switches "<Quidway>", hosts empty.
    void resetTranscripts();

    // Double-click on a device: binds its kind's console and shows its transcript.
    void openDevice(std::string_view device);
    // A console window became the active window.
    void activate(ConsoleKind kind);

    void startRouteTimer() { shell_->startTimer(TimerId::RoutePass, 100); }

    // Program-wide values shared by the consoles and the engine.
    ConsoleKind activeKind = ConsoleKind::Router;
    std::string currentRouter = "ROA";
    std::string currentSwitch = "SWA";
    std::string currentHost = "PCA";
    std::string promptName = "Quidway";
    int historyBase = 0;
    int previousKey = 0;
    std::string telnetTarget;
    SearchState search;
    ConsoleKeys keys;
    Canvas canvas;
    // parlek.conf of the program directory, read when the run starts.
    Settings settings;
    RouterState router;
    RouterSession routerSession;
    SwitchState switchState;
    Classroom classroom;
    // The score window TForm99: the exercise and score panes of the last self-test.
    ScoreWindow scoreWindow;
    // This computer's identifier, stamped into saved labs; looked up when first needed.
    std::string workstation;

    // The session of each console kind: processes the last line of its screen when the
    // line timer fires. Empty until the kind's session exists.
    using LineProcessor = std::function<void(Lab&)>;
    std::array<LineProcessor, 3> sessions;

  private:
    std::string programDir_;
    std::unique_ptr<Shell> ownedShell_;
    Shell* shell_;
    Store store_;
    std::array<ConsoleWindow, 3> consoles_;
    std::array<std::string, 20> transcripts_;
};

inline constexpr std::string_view kHostBanner =
    "Red Hat Linux release 7.3 (Valhalla)\r\nKernel 2.4.18-3 on an i686\r\n\r\n";

}  // namespace parlek
