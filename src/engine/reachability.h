// The reachability search behind ping, telnet and the self-test.
#pragma once

#include <string_view>

namespace parlek {

class EngineState;

// Can the current device of the active console kind reach the target? Leaves the
// search state (with the reason for the answer) in lab.search; never writes the store.
bool pcping(EngineState& lab, std::string_view target);

}  // namespace parlek
