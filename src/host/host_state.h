// The host console's slice of a run: the consoles and the engine, no state of its own.
#pragma once

#include "console/console_state.h"
#include "engine/engine_state.h"

namespace parlek {

class HostContext : public virtual ConsoleState, public virtual EngineState {
  protected:
    HostContext() = default;
};

}  // namespace parlek
