// A generated lab built as Linux network namespaces: hosts, routers and layer-3 switches
// are namespaces joined by veth pairs; switches (and the VLAN sub-interfaces of a
// router-on-a-stick port) are user-space switches in one more namespace, the wire.
#pragma once

#include <string>
#include <vector>

#include "lab_model.h"

namespace realnet {

struct PingResult {
    bool answered = false;   // the echo reply came back to the pinging host
    bool delivered = false;  // the echo request reached the owner of the target
};

class LinuxLab {
  public:
    // `prefix` makes the namespace names of this run unique; `switchProgram` is the
    // user-space switch; `acls` builds packet filters with iptables-restore.
    LinuxLab(std::string prefix, std::string switchProgram, std::string workDir);
    ~LinuxLab();
    LinuxLab(const LinuxLab&) = delete;
    LinuxLab& operator=(const LinuxLab&) = delete;

    // Builds the lab; false with a message in error() when something could not be made.
    bool build(const Lab& lab);
    // Every (host, address) pair, in the order given; one echo request each, all sent at
    // once, `waitMs` for the replies.
    std::vector<PingResult> ping(const std::vector<std::pair<std::string, std::string>>& pings,
                                 int waitMs = 1000);
    // Removes everything build() made; also done by the destructor.
    void teardown();
    const std::string& error() const { return error_; }

  private:
    std::string ns(const std::string& device) const { return prefix_ + device; }
    std::string wire() const { return prefix_ + "w"; }

    std::string prefix_;
    std::string switchProgram_;
    std::string workDir_;
    std::vector<std::string> namespaces_;
    int switchPid_ = -1;
    std::string error_;
};

// Whether a router port is up as the consoles leave it: cabled, not shut, and for a
// serial port exactly one end with a clock rate.
bool portInService(const Lab& lab, const std::string& router, const std::string& port);

// Runs argv, waits, and returns the exit status (-1 when it could not start); standard
// output and error go to `output` when given.
int runProcess(const std::vector<std::string>& argv, std::string* output = nullptr);

// Removes namespaces left by earlier runs of this test whose process is gone.
void removeStaleNamespaces(const std::string& stem);

}  // namespace realnet
