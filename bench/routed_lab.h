// A fully configured lab for timing the search: PCA on SWA reaches PCB on SWC across
// SWB and the routers ROA..ROE (static routes, a filter on every serial port on the
// way); every other device is configured too, in networks of its own.
#pragma once

#include <string>

#include "model/naming.h"
#include "model/store.h"

namespace parlek::bench {

inline void fillRoutedLab(Store& s) {
    Store::Batch batch(s);
    auto n = [](int i) { return std::to_string(i); };
    // Segment of PCA: SWA f1 - PCA, SWA f8 - SWB f8, SWB f1 - ROA f0.
    s.write("PCA", "PCA ip", "10.0.0.2 255.255.255.0");
    s.write("PCA", "PCA gw", "10.0.0.1");
    createLink(s, "SWAf1", "PCA");
    createLink(s, "SWAf8", "SWBf8");
    createLink(s, "ROAf0", "SWBf1");
    s.write("ROA", "ROAf0 ip", "10.0.0.1 255.255.255.0");
    // Serial chain ROA s0 - ROB s1 - ... - ROE s1, each hop a /30.
    for (int i = 0; i < 4; ++i) {
        const std::string a(kRouters[static_cast<std::size_t>(i)]);
        const std::string b(kRouters[static_cast<std::size_t>(i + 1)]);
        createLink(s, a + "s0", b + "s1");
        s.write(a, a + "s0 ip", "1.1." + n(i + 1) + ".1 255.255.255.252");
        s.write(b, b + "s1 ip", "1.1." + n(i + 1) + ".2 255.255.255.252");
        s.write(a, "ip route", "20.0.0.0 255.255.255.0 1.1." + n(i + 1) + ".2|");
        s.write(b, b + "s1 in", "101@deny ip 30.0.0.0 0.0.0.255 any|permit ip any any|");
        s.write(a, a + "s0 out", "2@deny 30.0.0.1|permit any|");
    }
    // Segment of PCB: ROE f0 - SWC f1, SWC f2 - PCB.
    s.write("ROE", "ROEf0 ip", "20.0.0.1 255.255.255.0");
    createLink(s, "ROEf0", "SWCf1");
    createLink(s, "SWCf2", "PCB");
    s.write("PCB", "PCB ip", "20.0.0.2 255.255.255.0");
    s.write("PCB", "PCB gw", "20.0.0.1");
    for (std::string_view ro : kRouters) {
        const std::string R(ro);
        for (std::string_view p : {"f0", "f1", "s0", "s1"})
            s.write(R, std::string(p) + "-shutdown", "up");
        s.write(R, "ip routing", "yes");
        s.write(R, "firewall default", "permit");
        s.write(R, "hostname:", "R" + R);
        s.write(R, "vty-login", "login");
    }
    // Everything else gets addresses of its own.
    s.write("ROF", "ROFf0 ip", "172.16.6.1 255.255.255.0");
    s.write("ROF", "ROFf1 ip", "172.17.6.1 255.255.255.0");
    for (int i = 0; i < 5; ++i) {
        const std::string R(kRouters[static_cast<std::size_t>(i)]);
        s.write(R, R + "f1 ip", "172.17." + n(i) + ".1 255.255.255.0");
        s.write(R, R + "f1a ip", "172.18." + n(i) + ".1 255.255.255.0");
        s.write(R, R + "f1 isl1", "2");
    }
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        const std::string S(kSwitches[i]);
        s.write(S, S + " ip", "192.168." + n(static_cast<int>(i)) + ".250 255.255.255.0");
        s.write(S, S + " gw", "192.168." + n(static_cast<int>(i)) + ".254");
        s.write(S, "vlan", "1|");
        for (int v = 2; v <= 4; ++v)
            s.write(S, S + "v" + n(v) + " ip",
                    "192.169." + n(v) + "." + n(static_cast<int>(i)) + " 255.255.255.0");
    }
    for (std::size_t i = 2; i < kHosts.size(); ++i) {
        const std::string H(kHosts[i]);
        s.write(H, H + " ip", "192.168.100." + n(static_cast<int>(i)) + " 255.255.255.0");
        s.write(H, H + " gw", "192.168.100.254");
        createLink(s, "SWD" + std::string("f") + n(static_cast<int>(i)), H);
    }
    s.write("vlan", "pool", "200.1.1.1 200.1.1.10");
}

// The six routers cabled in a chain, all taking part in dynamic routing, each with a
// LAN of its own on f0.
inline void fillRouterChain(Store& s) {
    Store::Batch batch(s);
    auto n = [](int i) { return std::to_string(i); };
    for (std::size_t i = 0; i < kRouters.size(); ++i) {
        const std::string R(kRouters[i]);
        for (std::string_view p : {"f0", "f1", "s0", "s1"})
            s.write(R, std::string(p) + "-shutdown", "up");
        s.write(R, "ip routing", "yes");
        s.write(R, "rip", "yes");
        s.write(R, "network", "all|");
        s.write(R, R + "f0 ip", "10." + n(static_cast<int>(i) + 1) + ".0.1 255.255.0.0");
        createLink(s, R + "f0", std::string(kHosts[i]));
        s.write(std::string(kHosts[i]), std::string(kHosts[i]) + " ip",
                "10." + n(static_cast<int>(i) + 1) + ".0.2 255.255.0.0");
        if (i + 1 < kRouters.size()) {
            const std::string next(kRouters[i + 1]);
            createLink(s, R + "s0", next + "s1");
            s.write(R, R + "s0 ip", "20." + n(static_cast<int>(i) + 1) + ".0.1 255.255.0.0");
            s.write(next, next + "s1 ip", "20." + n(static_cast<int>(i) + 1) + ".0.2 255.255.0.0");
        }
    }
}

}  // namespace parlek::bench
