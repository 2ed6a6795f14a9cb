// parlek-teacher without a command: the workbench window.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace parlek::teacher {

// The browser edition's server as the command line sets it.
struct WebOptions {
    int port = -1;     // -1: the state file's web-port or the default; 0: not served
    std::string root;  // empty: where the browser edition is installed or built
};

// Runs the window until it is closed or `stop` is set (by a signal handler); `from` and
// `to` as on the command line (empty: the first interface and its broadcast address).
// The state file keeps the settings and the class seen.
int runWorkbench(int argc, char** argv, const std::string& statePath, const std::string& from,
                 const std::vector<std::string>& to, const WebOptions& web,
                 const volatile std::sig_atomic_t* stop);

}  // namespace parlek::teacher
