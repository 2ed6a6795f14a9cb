// `into`: the router's configuration command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "console/command_row.h"

namespace parlek {

class RouterContext;

// Takes an entered line (prompt included, trimmed) of the current router and returns
// what the session prints next: a prompt, a dialogue marker, " protocol ?", or the
// line itself when the command is not recognised.
std::string into(RouterContext& lab, std::string_view line);

// The row of the ordered command list that decides a line; kNoRow for a line refused
// before the list ("..", ". " or " ."), which `into` returns as it came.
int intoRow(std::string_view line);
// The command list, its last row being "anything else".
TableText intoTable();

}  // namespace parlek
