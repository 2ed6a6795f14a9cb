// `into`: the router's configuration command interpreter.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class RouterContext;

// Takes an entered line (prompt included, trimmed) of the current router and returns
// what the session prints next: a prompt, a dialogue marker, " protocol ?", or the
// line itself when the command is not recognised.
std::string into(RouterContext& lab, std::string_view line);

// The row of the ordered command list that decides a line, numbered from 1 as the
// command table counts; a line the pre-check refuses gets the last row (not recognised).
int intoRow(std::string_view line);
// Number of rows of the command list, the last one being "anything else".
int intoRowCount();
// A line that reaches the given row (1-based); empty outside the list.
std::string_view intoExample(int row);

}  // namespace parlek
