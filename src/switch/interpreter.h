// `swto`: the switch's configuration command interpreter.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class SwitchContext;

// Takes an entered line (prompt included, trimmed) of the current switch and returns
// what the session prints next: a prompt, "password:", "new" (reboot), the TFTP
// prompt, or the line itself when the command is not recognised.
std::string swto(SwitchContext& lab, std::string_view line);

// Index of the first command test that holds for the line (0-based, in the tests'
// order; the last row takes anything), or -1 when the line is refused before any test
// ("..", ". " or " .").
int swtoRow(std::string_view line);

// The example line of a row, for tests and documentation.
std::string_view swtoExample(int row);
int swtoRowCount();

// The prompt a line carries: its first p characters, p being the 1-based position of
// its first "]" plus that of its first ">" (0 for an absent character).

}  // namespace parlek
