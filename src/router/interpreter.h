// `into`: the router's configuration command interpreter.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Lab;

// Takes an entered line (prompt included, trimmed) of the current router and returns
// what the session prints next: a prompt, a dialogue marker, " protocol ?", or the
// line itself when the command is not recognised.
std::string into(Lab& lab, std::string_view line);

}  // namespace parlek
