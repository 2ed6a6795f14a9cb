// The switch console session: processes each entered line of the switch console.
#pragma once

#include <string_view>
#include <vector>

#include "console/command_row.h"

namespace parlek {

class SwitchContext;
struct LineOutcome;

// Gives the console keys the switch's password reset (Ctrl+Delete, Ctrl+Break).
void installSwitchSession(SwitchContext& lab);
// The line timer's tick (`Timer1Timer` of the switch console).
LineOutcome switchLine(SwitchContext& lab);

// The switch console's tables in the order an entered line meets them: telnet, the
// displays, then the interpreter `swto`.
std::vector<TableText> switchTables();
// The table and row that decide an entered (trimmed) line; the line processor goes by it.
RowRef switchRowFor(std::string_view line);

}  // namespace parlek
