// parlek-teacher without a command: the workbench window.
#pragma once

#include <string>
#include <vector>

namespace parlek::teacher {

// Runs the window until it is closed; `from` and `to` as on the command line (empty:
// the first interface and its broadcast address). The state file keeps the settings.
int runWorkbench(int argc, char** argv, const std::string& statePath, const std::string& from,
                 const std::vector<std::string>& to);

}  // namespace parlek::teacher
