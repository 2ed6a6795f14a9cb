// State the router interpreter shares across lines and routers (one value per run).
#pragma once

#include <string>

#include "console/console_state.h"
#include "engine/engine_state.h"

namespace parlek {

struct RouterState {
    std::string currentInterface;  // "f0", "f1", "s0", "s1" or "vty"
    std::string pendingRules;      // ACL rules typed since the last binding
    std::string aclNumber;         // set by `acl`
    std::string natPoolStart;      // first address of the last NAT address group
    // Values typed in the ROM monitor (the TFTP server also by the TFTP dialogue).
    std::string romIp;
    std::string romMask;
    std::string romTftpServer;
    std::string romTftpFile;
};

// What the router session keeps between lines and timer ticks (one value per run).
struct RouterSession {
    // Set by a display to say that output was produced; cleared at the start of a line.
    bool displayMarker = false;
    // Progress marks still to print, and whether the progress timer is running.
    int progressCount = 0;
    bool progressRunning = false;
};

// The router console's slice of a run: what its session and interpreter may touch.
class RouterContext : public virtual ConsoleState, public virtual EngineState {
  public:
    RouterState router;
    RouterSession routerSession;

  protected:
    RouterContext() = default;
};

}  // namespace parlek
