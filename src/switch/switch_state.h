// State the switch interpreter shares across lines and switches (one value per run).
#pragma once

#include <string>

#include "console/console_state.h"
#include "engine/engine_state.h"

namespace parlek {

struct SwitchState {
    // "f" + port, "v" + VLAN id or "vty": kept across views and switches until the
    // next interface, VLAN-view port or user-interface command.
    std::string currentInterface;
    // The VLAN id taken from the last VLAN command.
    std::string vlanId;
};

// The switch console's slice of a run.
class SwitchContext : public virtual ConsoleState, public virtual EngineState {
  public:
    SwitchState switchState;

  protected:
    SwitchContext() = default;
};

}  // namespace parlek
