// One run of the simulator: every floor's slice joined, no globals. The top of the
// core: only the lab, the classroom, the reference windows and the programs see it.
#pragma once

#include <functional>
#include <string>

#include "host/host_state.h"
#include "lab/classroom_state.h"
#include "router/router_state.h"
#include "switch/switch_state.h"
#include "workspace/workspace_state.h"

namespace parlek {

class Lab final : public RouterContext,
                  public SwitchContext,
                  public HostContext,
                  public WorkspaceContext {
  public:
    // The store lives in programDir/sim.ini; without a shell, effects are dropped.
    explicit Lab(std::string programDir, Shell* shell = nullptr)
        : RunContext(std::move(programDir), shell) {}
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;

    Classroom classroom;
    // The score window TForm99: the exercise and score panes of the last self-test.
    ScoreWindow scoreWindow;
    // The one-second working-time clock's tick; the classroom installs it
    // (installClassroom), as the lab below it cannot know the teacher link.
    std::function<void(Lab&)> clockTick;
};

}  // namespace parlek
