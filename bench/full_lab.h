// A store as full as a lab gets: all 21 devices cabled, every address, VLAN, trunk,
// route and filter key set, and a saved canvas layout.
#pragma once

#include <string>

#include "model/naming.h"
#include "model/store.h"

namespace parlek::bench {

// Writes a fixed, dense set of keys for each router, switch and host in kRouters, kSwitches and
// kHosts, then cables them and adds global VLAN, device and Edit entries, all under one batch.
inline void fillFullLab(Store& s) {
    Store::Batch batch(s);
    auto n = [](int i) { return std::to_string(i); };
    int r = 0;
    for (std::string_view ro : kRouters) {
        const std::string R(ro);
        ++r;
        for (std::string_view p : {"f0", "f1", "s0", "s1"}) {
            const std::string P(p);
            const std::string net =
                n(10 + r) + "." + n(static_cast<int>(p[1] - '0') + (p[0] == 's' ? 2 : 0));
            s.write(R, R + P + " ip", net + ".0.1 255.255.0.0");
            // The a and b subinterfaces take net.1.1 and net.2.1 with /24 masks, inside the port's
            // /16.
            s.write(R, R + P + "a ip", net + ".1.1 255.255.255.0");
            s.write(R, R + P + "b ip", net + ".2.1 255.255.255.0");
            s.write(R, R + P + " isl1", "2");
            s.write(R, R + P + " isl2", "3");
            // A filter value is a list number, '@', then rules, each ending in '|'.
            s.write(R, R + P + " in",
                    "101@deny icmp 10.1.1.0 0.0.0.255 20.1.1.0 0.0.0.255|permit ip any any|");
            s.write(R, R + P + " out", "2@deny 30.1.1.0 0.0.0.255|permit any|");
            // Shutdown keys carry the bare port name, without the router prefix, as in the
            // exercise lab.
            s.write(R, P + "-shutdown", "up");
            // The numbers 100 + r and 200 + r differ for each router; every port of one router
            // gets the same pair.
            s.write(R, R + P + "x", n(100 + r));
            s.write(R, R + P + "y", n(200 + r));
        }
        s.write(R, "s0 clock", "64000");
        s.write(R, "hostname:", "Router" + R);
        s.write(R, "s-password:", "super");
        s.write(R, "vty-passwd", "vty");
        s.write(R, "vty-login", "login");
        s.write(R, "ip routing", "yes");
        s.write(R, "ip route", "50.0.0.0 255.0.0.0 11.1.0.2|60.0.0.0 255.0.0.0 11.1.0.3|");
        s.write(R, "network", "all|");
        s.write(R, "rip", "yes");
        s.write(R, "ospf", "yes");
        s.write(R, "route", "12.1.0.1 255.255.0.0 11.1.0.2|13.1.0.1 255.255.0.0 11.1.0.2|");
        s.write(R, "firewall default", "permit");
        s.write(R, "falsh", "flash:system.bin");
    }
    int w = 0;
    for (std::string_view sw : kSwitches) {
        const std::string S(sw);
        ++w;
        s.write(S, "vlan", "1|2|3|4|");
        for (int v = 1; v <= 8; ++v) {
            s.write(S, n(v), S + "f" + n(v) + "|");
            s.write(S, S + "v" + n(v) + " ip", "1" + n(w) + "." + n(v) + ".0.254 255.255.255.0");
        }
        for (int p = 1; p <= 8; ++p) {
            const std::string port = S + "f" + n(p);
            // (p % 4) + 1 assigns VLANs 2, 3, 4, 1, 2, 3, 4, 1 to ports f1 to f8.
            s.write(S, port, n((p % 4) + 1));
            // Only f8 is a trunk. The other ports get empty trunk and dot1q values.
            s.write(S, port + " trunk", p == 8 ? "yes" : "");
            s.write(S, port + " dot1q", p == 8 ? "yes" : "");
            s.write(S, port + " trunk allowed", "all");
            s.write(S, port + " duplex", "full");
            s.write(S, port + " speed", "100");
            s.write(S, port + " flow-control", "yes");
            s.write(S, port + "x", n(300 + p));
            s.write(S, port + "y", n(400 + p));
        }
        s.write(S, S + " ip", "1" + n(w) + ".1.0.253 255.255.255.0");
        s.write(S, S + " gw", "1" + n(w) + ".1.0.254");
        s.write(S, "sw-vlan", "2");
        s.write(S, "hostname:", "Switch" + S);
        s.write(S, "vtp domain", "lab");
        s.write(S, "vtp mode", "server");
    }
    int h = 0;
    for (std::string_view pc : kHosts) {
        const std::string H(pc);
        ++h;
        s.write(H, H + " ip", "11.1.0." + n(10 + h) + " 255.255.0.0");
        s.write(H, H + " gw", "11.1.0.1");
        s.write(H, H + "x", n(500 + h));
        s.write(H, H + "y", n(600 + h));
    }
    // Cables: hosts on switch ports 1..7 of the first switches, switches chained by f8,
    // routers behind the switches.
    for (int i = 0; i < 8; ++i) {
        // i % 6 and 1 + i / 6 put hosts 0 to 5 on f1 of switches 0 to 5, and hosts 6 and 7 on f2
        // of switches 0 and 1. This needs at least six switches and eight hosts.
        createLink(s, std::string(kSwitches[static_cast<std::size_t>(i % 6)]) + "f" + n(1 + i / 6),
                   std::string(kHosts[static_cast<std::size_t>(i)]));
    }
    for (std::size_t i = 0; i + 1 < kSwitches.size(); ++i) {
        // Switch i's f8, the trunk port set above, goes to switch i + 1's f7, giving a chain.
        createLink(s, std::string(kSwitches[i]) + "f8", std::string(kSwitches[i + 1]) + "f7");
    }
    for (std::size_t i = 0; i < kRouters.size(); ++i) {
        // Router i's f0 goes to switch i's f3, so there must be at least as many switches as
        // routers. Serial s0 links each router to the next one's s1.
        createLink(s, std::string(kRouters[i]) + "f0", std::string(kSwitches[i]) + "f3");
        if (i + 1 < kRouters.size()) {
            createLink(s, std::string(kRouters[i]) + "s0", std::string(kRouters[i + 1]) + "s1");
        }
    }
    s.write("vlan", "vlan", "2|3|4|");
    s.write("vlan", "pool", "200.1.1.1 200.1.1.10");
    for (int v = 2; v <= 4; ++v) s.write("vlan", n(v), "SWAf" + n(v) + "|SWBf" + n(v) + "|");
    // 156 entries of the form "x,y*". For example, i = 5 writes "15,10*".
    for (int i = 0; i < 156; ++i) s.write("device", n(i), n(i * 3) + "," + n(i * 2) + "*");
    for (int i = 0; i < 16; ++i) {
        // Indexes a string of hex digits, giving keys edit0 to edit9 and editA to editF. i stays
        // below 16, the literal's length without its terminator.
        const std::string e = std::string("edit") + "0123456789ABCDEF"[i];
        s.write("Edit", e, "note " + n(i));
        s.write("Edit", e + "w", "70");
    }
}

}  // namespace parlek::bench
