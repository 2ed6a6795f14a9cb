// The router console session: processes each entered line of the router console.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Lab;

// What the router session keeps between lines and timer ticks (one value per run).
struct RouterSession {
    // Set by a display to say that output was produced; cleared at the start of a line.
    bool displayMarker = false;
    // Progress marks still to print, and whether the progress timer is running.
    int progressCount = 0;
    bool progressRunning = false;
};

// Makes this session the router console's line processor.
void installRouterSession(Lab& lab);
// The line timer's tick (`Timer1Timer` of the router console).
void routerLine(Lab& lab);
// The download progress timer's tick.
void routerProgressTick(Lab& lab);

// Prints what the interpreter answered to an entered line and acts on its markers:
// "?" for an unrecognised line, " protocol ?", reboot, and the download checks.
// Returns the text printed as the new prompt line.
std::string routerResult(Lab& lab, std::string_view line, std::string result);

// The three slices of the boot text: main menu, speed menu, download notice.
std::string_view bootMainMenu();
std::string_view bootSpeedMenu();
std::string_view bootDownloadNotice();

}  // namespace parlek
