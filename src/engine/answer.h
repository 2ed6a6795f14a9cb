// The one place that picks who answers "does this ping work?": the classroom search, or
// the packet engine when parlek.conf says reachability=real. Console ping and telnet and
// the self-test ask here.
#pragma once

#include <string_view>

#include "engine/real/packet_engine.h"
#include "model/settings.h"

namespace parlek {

class EngineState;

enum class Traffic { Ping, Telnet };

// Reachability from the current device of the active console kind. Either way
// lab.search holds the target, the source address and the reason for the answer.
bool reaches(EngineState& lab, std::string_view target, Traffic traffic = Traffic::Ping);

// The packet engine's answer whatever the setting says, recorded in lab.search the same way.
real::Result realReaches(EngineState& lab, std::string_view target,
                         Traffic traffic = Traffic::Ping);

}  // namespace parlek
