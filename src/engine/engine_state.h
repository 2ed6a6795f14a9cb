// The engine's slice of a run: the reachability search's state and the telnet target.
#pragma once

#include <string>

#include "engine/search_state.h"
#include "model/run_context.h"

namespace parlek {

class EngineState : public virtual RunContext {
  public:
    // The route pass runs 100 ms later, once, however often it is asked for meanwhile.
    void startRouteTimer() { shell().startTimer(TimerId::RoutePass, 100); }

    SearchState search;
    // The device whose vty password a console is asking for.
    std::string telnetTarget;

  protected:
    EngineState() = default;
};

}  // namespace parlek
