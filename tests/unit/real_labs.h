// Small labs for the packet engine: hosts, router ports, trunks, and a few topologies
// in which its answer and the classroom's are worth comparing.
#pragma once

#include <string>

#include "topology.h"

namespace parlek::test::labs {

using test::cables;
using test::keys;
using test::Topology;

inline Topology host(const std::string& name, const std::string& ip, const std::string& gw = {}) {
    Topology t = keys({{name, name + " ip", ip}});
    if (!gw.empty()) t.keys.push_back({name, name + " gw", gw});
    return t;
}

// A router port with its address, in service.
inline Topology port(const std::string& router, const std::string& p, const std::string& ip) {
    return keys({{router, router + p + " ip", ip}, {router, p + "-shutdown", "up"}});
}

inline Topology set(const std::string& section, const std::string& key, const std::string& value) {
    return keys({{section, key, value}});
}

inline Topology routing(const std::string& device) {
    return set(device, "ip routing", "yes");
}

inline Topology trunk(const std::string& switchPort, const std::string& allowed,
                      bool dot1q = true) {
    const std::string sw = switchPort.substr(0, 3);
    return keys({{sw, switchPort + " trunk", "yes"},
                 {sw, switchPort + " trunk allowed", allowed},
                 {sw, switchPort + " dot1q", dot1q ? "yes" : ""}});
}

// PCA (10.0.0.2/24) on SWAf1 and PCB (10.0.0.3/24) on SWAf2.
inline const Topology kSameSwitch = host("PCA", "10.0.0.2 255.255.255.0") +
                                    host("PCB", "10.0.0.3 255.255.255.0") +
                                    cables({{"SWAf1", "PCA"}, {"SWAf2", "PCB"}});

// PCA on SWAf1 and PCB on SWBf2, both in VLAN 2 of 10.0.0.0/24; SWAf8 cabled to SWBf8.
inline const Topology kTwoSwitches =
    host("PCA", "10.0.0.2 255.255.255.0") + host("PCB", "10.0.0.3 255.255.255.0") +
    keys({{"SWA", "vlan", "1|2|"},
          {"SWB", "vlan", "1|2|"},
          {"SWA", "SWAf1", "2"},
          {"SWB", "SWBf2", "2"}}) +
    cables({{"SWAf1", "PCA"}, {"SWBf2", "PCB"}, {"SWAf8", "SWBf8"}});
inline const Topology kF8InVlan2 = set("SWA", "SWAf8", "2") + set("SWB", "SWBf8", "2");
inline const Topology kF8Trunks = trunk("SWAf8", "all") + trunk("SWBf8", "all");

// The same with SWC between the two: SWAf8-SWCf7, SWCf8-SWBf8, trunks everywhere.
inline const Topology kThreeSwitches =
    host("PCA", "10.0.0.2 255.255.255.0") + host("PCB", "10.0.0.3 255.255.255.0") +
    keys({{"SWA", "vlan", "1|2|"},
          {"SWB", "vlan", "1|2|"},
          {"SWA", "SWAf1", "2"},
          {"SWB", "SWBf2", "2"}}) +
    trunk("SWAf8", "all") + trunk("SWCf7", "2") + trunk("SWCf8", "2") + trunk("SWBf8", "all") +
    cables({{"SWAf1", "PCA"}, {"SWBf2", "PCB"}, {"SWAf8", "SWCf7"}, {"SWCf8", "SWBf8"}});

// PCA on SWA, PCB on SWD, the switches chained SWA-SWB-SWC-SWD, all in VLAN 1.
inline const Topology kFourSwitches = host("PCA", "10.0.0.2 255.255.255.0") +
                                      host("PCB", "10.0.0.3 255.255.255.0") +
                                      cables({{"SWAf1", "PCA"},
                                              {"SWDf2", "PCB"},
                                              {"SWAf8", "SWBf7"},
                                              {"SWBf8", "SWCf7"},
                                              {"SWCf8", "SWDf7"}});

// SWA in the middle of SWB and SWC; PCA on SWB, PCB on SWC.
inline const Topology kTree =
    host("PCA", "10.0.0.2 255.255.255.0") + host("PCB", "10.0.0.3 255.255.255.0") +
    cables({{"SWBf1", "PCA"}, {"SWCf1", "PCB"}, {"SWAf7", "SWBf8"}, {"SWAf8", "SWCf8"}});

// SWA, SWB and SWC cabled in a ring; PCA on SWA, PCB on SWC.
inline const Topology kRing = host("PCA", "10.0.0.2 255.255.255.0") +
                              host("PCB", "10.0.0.3 255.255.255.0") +
                              cables({{"SWAf1", "PCA"},
                                      {"SWCf1", "PCB"},
                                      {"SWAf7", "SWBf8"},
                                      {"SWBf7", "SWCf8"},
                                      {"SWCf7", "SWAf8"}});

// PCA (10/8) on ROAf0, ROAs0-ROBs0 (30/8, ROA gives the clock), PCB (20/8) on ROBf0,
// static routes both ways.
inline const Topology kTwoRouters =
    host("PCA", "10.0.0.2 255.0.0.0", "10.0.0.1") + host("PCB", "20.0.0.2 255.0.0.0", "20.0.0.1") +
    routing("ROA") + routing("ROB") + set("ROA", "s0 clock", "64000") +
    set("ROA", "ip route", "20.0.0.0 255.0.0.0 30.0.0.2|") +
    set("ROB", "ip route", "10.0.0.0 255.0.0.0 30.0.0.1|") +
    port("ROA", "f0", "10.0.0.1 255.0.0.0") + port("ROA", "s0", "30.0.0.1 255.0.0.0") +
    port("ROB", "s0", "30.0.0.2 255.0.0.0") + port("ROB", "f0", "20.0.0.1 255.0.0.0") +
    cables({{"ROAf0", "PCA"}, {"ROAs0", "ROBs0"}, {"ROBf0", "PCB"}});

}  // namespace parlek::test::labs
