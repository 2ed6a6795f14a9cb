// The routed part of the reachability search: first router, route walk, delivery tests.
#pragma once

#include <string_view>

namespace parlek {

class EngineState;

// Phase I of the search, on the state the earlier phases left in lab.search.
bool routedSearch(EngineState& lab);

// One of the router's usable interfaces leads to the ping target.
bool findip(EngineState& lab, std::string_view router);

// This interface address leads to the target.
bool ipcomp(EngineState& lab, std::string_view addressText, std::string_view target);

}  // namespace parlek
