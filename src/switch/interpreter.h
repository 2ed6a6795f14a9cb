// `swto`: the switch's configuration command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "console/command_row.h"

namespace parlek {

class SwitchContext;

// Takes an entered line (prompt included, trimmed) of the current switch and returns
// what the session prints next: a prompt, "password:", "new" (reboot), the TFTP
// prompt, or the line itself when the command is not recognised.
std::string swto(SwitchContext& lab, std::string_view line);

// The row of the ordered command list that decides a line; kNoRow for a line refused
// before the list ("..", ". " or " ."), which `swto` returns as it came.
int swtoRow(std::string_view line);
// The command list, its last row being "anything else".
TableText swtoTable();

}  // namespace parlek
