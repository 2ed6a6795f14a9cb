// Connectivity diagnosis: why a device does or does not reach a target, in words, with
// the path the search walked highlighted on the canvas.
#pragma once

#include <string>
#include <vector>

#include "engine/real/packet_engine.h"

namespace parlek {

class WorkspaceContext;

struct Diagnosis {
    std::string device;   // the device pinging
    std::string target;   // as asked: an address, a device or a port
    std::string address;  // the address searched for; empty when the target has none
    bool reachable = false;
    std::string reason;
    std::vector<std::string> path;
    // The packet engine's answer over the same lab, its events, and why it differs.
    bool realReachable = false;
    std::vector<real::Event> events;
    std::string realWhyNot;
    std::string difference;
};

// The address a target stands for: an address as typed, the address of a port
// (sub-interfaces when the port has none), or a device's first address.
std::string diagnosisAddress(const WorkspaceContext& lab, const std::string& target);

// Runs the search from `device` as a ping from its console would, without changing
// which devices the consoles show; highlights the path on the canvas.
Diagnosis diagnose(WorkspaceContext& lab, const std::string& device, const std::string& target);

// The diagnosis window closed.
void clearDiagnosis(WorkspaceContext& lab);

// The answer and the reason as shown to the student.
std::string diagnosisText(const Diagnosis& d);

}  // namespace parlek
