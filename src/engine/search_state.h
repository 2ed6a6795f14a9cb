// What the last reachability search found, readable until the next search.
#pragma once

#include <string>
#include <vector>

namespace parlek {

struct SearchState {
    std::string target;            // the ping target as given
    std::string sourceAddress;     // address part after the immediate answers
    std::string sourceMaskSuffix;  // " " + mask of the source, at most 20 characters
    std::string sourceNetwork;
    std::string sourceDevice;
    std::string attachmentPort;
    std::string sourceVlan;
    std::string sourceGateway;
    bool hasSourceGateway = false;  // a router source has none
    std::string destinationOwner;
    std::string destinationDevice;
    std::string destinationNetwork;
    std::string destinationVlan;
    std::string destinationGateway;
    bool hasDestinationGateway = false;
    std::string primaryVlan;
    std::string walkRouter;
    bool result = false;

    // Why the answer is what it is: the phase ('A'..'I'), a stable code for the test
    // that decided it, and a sentence for the student naming what was involved.
    char phase = 0;
    std::string code;
    std::string reason;
    // Devices and ports the search walked, in order.
    std::vector<std::string> path;
};

}  // namespace parlek
