// A second opinion on "does this ping work?": the echo request and its reply are
// forwarded hop by hop as a real network would, over the lab as stored. Switches learn
// and flood MAC addresses per VLAN, hosts and routers ask ARP, routers forward by
// longest prefix match, filters and address translation act at every interface a
// packet crosses, and the reply finds its own way back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/real/acl.h"
#include "engine/real/topology.h"

namespace parlek {
class Store;
}

namespace parlek::real {

struct Event {
    enum class Leg { Request, Reply };
    Leg leg = Leg::Request;
    std::string device;
    std::string portIn;  // port (or VLAN interface) the packet came in by, if any
    std::string portOut;
    int vlan = 0;  // switches: the frame's VLAN; others: the tag it left with, 0 = untagged
    bool dropped = false;
    std::string decision;  // what was done and what decided it
    std::string cable;     // link key of the port the frame left by, if any
};

struct Result {
    bool reachable = false;
    std::vector<Event> events;
    std::string whyNot;         // empty when reachable
    std::string sourceAddress;  // the request's source address, empty when there is none
};

struct Options {
    Protocol protocol = Protocol::Icmp;
    bool events = true;  // false: only the answer and whyNot
};

// A ping (or a telnet connection) from a device to an address. The source device is a
// router, switch or host name; bad names and addresses give false with a reason.
Result ping(const Network& network, std::string_view sourceDevice, std::string_view targetAddress,
            const Options& options = {});
Result ping(const Store& store, std::string_view sourceDevice, std::string_view targetAddress,
            const Options& options = {});

// One line for an event: "request ROA in ROAf0 out ROAs0: forwarded by ...".
std::string describe(const Event& event);

}  // namespace parlek::real
