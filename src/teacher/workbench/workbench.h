// parlek-teacher without a command: the workbench window.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace parlek::teacher {

// Runs the window until it is closed or `stop` is set (by a signal handler); `from` and
// `to` as on the command line (empty: the first interface and its broadcast address).
// The state file keeps the settings and the class seen.
int runWorkbench(int argc, char** argv, const std::string& statePath, const std::string& from,
                 const std::vector<std::string>& to, const volatile std::sig_atomic_t* stop);

}  // namespace parlek::teacher
