// The router console session: processes each entered line of the router console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/command_row.h"

namespace parlek {

class RouterContext;
struct LineOutcome;

// The line timer's tick (`Timer1Timer` of the router console).
LineOutcome routerLine(RouterContext& lab);

// The router console's tables in the order an entered line meets them: the boot menu's
// answers, telnet, the displays, then the interpreter `into`.
std::vector<TableText> routerTables();
// The table and row that decide an entered (trimmed) line; the line processor goes by it.
RowRef routerRowFor(std::string_view line);
// The download progress timer's tick.
void routerProgressTick(RouterContext& lab);

// Prints what the interpreter answered to an entered line and acts on its markers:
// "?" for an unrecognised line, " protocol ?", reboot, and the download checks.
// Returns the text printed as the new prompt line.
std::string routerResult(RouterContext& lab, std::string_view line, std::string result);

// The three slices of the boot text: main menu, speed menu, download notice.
std::string_view bootMainMenu();
std::string_view bootSpeedMenu();
std::string_view bootDownloadNotice();

}  // namespace parlek
