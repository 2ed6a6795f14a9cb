// The workspace's slice of a run: the canvas, and whether this lab may be submitted.
#pragma once

#include <string>

#include "console/console_state.h"
#include "engine/engine_state.h"
#include "workspace/canvas.h"

namespace parlek {

class WorkspaceContext : public virtual ConsoleState, public virtual EngineState {
  public:
    Canvas canvas;
    // Cleared by loading a lab saved on another workstation.
    bool submissionAllowed = true;
    // What the last workspace action did, in a few words, for the status bar; empty
    // until something happened. The working-time clock has a text of its own.
    std::string statusNote;

  protected:
    WorkspaceContext() = default;
};

}  // namespace parlek
