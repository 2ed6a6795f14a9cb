// A lab that answers every rule of the built-in exercise (as the golden script
// tests/scripts/selftest_full.txt builds it through the canvas): VLANs 1 and 2 on SWA
// and SWB behind a router on a stick, and the routers ROA - ROC - ROB - ROD with static
// routes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lab/lab.h"
#include "model/naming.h"
#include "workspace/canvas.h"

namespace parlek::bench {

// Builds the lab through one store in one batch: devices, then cables, then the exercise keys and
// trunk marks, then savep. The grading benchmarks copy and score what this leaves in the store.
inline void buildExerciseLab(Lab& lab) {
    Store& s = lab.store();
    // Scoped to the whole function, so the device additions, cables and key writes below all fall
    // inside one batch of the store. savep runs before the Batch is destroyed.
    Store::Batch batch(s);
    // The devices come first, before any cable or key below names them.
    addAll(lab);
    // Each pair is two ends of a cable. A port end is the device name followed by its interface
    // (SWAf1 is SWA's f1), and a bare host name such as PCB is the host itself.
    const std::vector<std::pair<const char*, const char*>> links = {
        {"SWAf1", "SWBf8"}, {"SWBf2", "ROAf0"}, {"SWAf2", "PCB"}, {"SWAf6", "PCE"},
        {"SWBf3", "PCF"},   {"SWBf6", "PCG"},   {"ROAf1", "PCA"}, {"ROAs1", "ROCs0"},
        {"ROCs1", "ROBs1"}, {"ROCf0", "PCC"},   {"ROBf0", "PCD"}, {"ROBf1", "RODf1"},
        {"RODf0", "PCH"},
    };
    for (const auto& [a, b] : links) createLink(s, a, b);
    const std::vector<std::vector<const char*>> keys = {
        {"SWA", "vlan", "1|2|"},
        {"SWA", "2", "SWAf6|"},
        {"SWA", "SWAf6", "2"},
        {"SWB", "vlan", "1|2|"},
        {"SWB", "2", "SWBf6|"},
        {"SWB", "SWBf6", "2"},
        {"SWA", "SWA ip", "192.168.1.251 255.255.255.0"},
        {"SWA", "SWA gw", "192.168.1.1"},
        {"SWB", "SWB ip", "192.168.1.252 255.255.255.0"},
        {"SWB", "SWB gw", "192.168.1.1"},
        {"PCB", "PCB ip", "192.168.1.2 255.255.255.0"},
        {"PCB", "PCB gw", "192.168.1.1"},
        {"PCF", "PCF ip", "192.168.1.3 255.255.255.0"},
        {"PCF", "PCF gw", "192.168.1.1"},
        {"PCE", "PCE ip", "192.168.2.2 255.255.255.0"},
        {"PCE", "PCE gw", "192.168.2.1"},
        {"PCG", "PCG ip", "192.168.2.3 255.255.255.0"},
        {"PCG", "PCG gw", "192.168.2.1"},
        {"ROA", "ROAf0a ip", "192.168.1.1 255.255.255.0"},
        {"ROA", "ROAf0 isl1", "1"},
        {"ROA", "ROAf0b ip", "192.168.2.1 255.255.255.0"},
        {"ROA", "ROAf0 isl2", "2"},
        {"ROA", "ROAf1 ip", "10.1.1.1 255.255.255.0"},
        {"ROA", "ROAs1 ip", "1.1.1.1 255.255.255.252"},
        {"ROA", "f0-shutdown", "up"},
        {"ROA", "f1-shutdown", "up"},
        {"ROA", "s1-shutdown", "up"},
        {"ROA", "ip routing", "yes"},
        {"ROA", "ip route",
         "10.3.3.0 255.255.255.0 1.1.1.2|1.1.2.0 255.255.255.252 1.1.1.2|"
         "1.1.3.0 255.255.255.252 1.1.1.2|10.4.4.0 255.255.255.0 1.1.1.2|"},
        {"ROA", "hostname:", "first"},
        {"ROA", "vty-passwd", "telnet"},
        {"ROA", "s-password:", "word"},
        {"ROA", "IOS", "ok!"},
        {"PCA", "PCA ip", "10.1.1.2 255.255.255.0"},
        {"PCA", "PCA gw", "10.1.1.1"},
        {"ROC", "ROCs0 ip", "1.1.1.2 255.255.255.252"},
        {"ROC", "ROCs1 ip", "1.1.2.1 255.255.255.252"},
        {"ROC", "ROCf0 ip", "10.3.3.1 255.255.255.0"},
        {"ROC", "s0-shutdown", "up"},
        {"ROC", "s1-shutdown", "up"},
        {"ROC", "f0-shutdown", "up"},
        {"ROC", "ip routing", "yes"},
        {"ROC", "ip route",
         "10.1.1.0 255.255.255.0 1.1.1.1|192.168.1.0 255.255.255.0 1.1.1.1|"
         "192.168.2.0 255.255.255.0 1.1.1.1|10.2.2.0 255.255.255.0 1.1.2.2|"
         "1.1.3.0 255.255.255.252 1.1.2.2|10.4.4.0 255.255.255.0 1.1.2.2|"},
        {"PCC", "PCC ip", "10.3.3.2 255.255.255.0"},
        {"PCC", "PCC gw", "10.3.3.1"},
        {"ROB", "ROBs1 ip", "1.1.2.2 255.255.255.252"},
        {"ROB", "ROBf0 ip", "10.2.2.1 255.255.255.0"},
        {"ROB", "ROBf1 ip", "1.1.3.1 255.255.255.252"},
        {"ROB", "s1-shutdown", "up"},
        {"ROB", "f0-shutdown", "up"},
        {"ROB", "f1-shutdown", "up"},
        {"ROB", "ip routing", "yes"},
        {"ROB", "ip route",
         "10.1.1.0 255.255.255.0 1.1.2.1|1.1.1.0 255.255.255.252 1.1.2.1|"
         "10.4.4.0 255.255.255.0 1.1.3.2|"},
        {"PCD", "PCD ip", "10.2.2.2 255.255.255.0"},
        {"PCD", "PCD gw", "10.2.2.1"},
        {"ROD", "RODf1 ip", "1.1.3.2 255.255.255.252"},
        {"ROD", "RODf0 ip", "10.4.4.1 255.255.255.0"},
        {"ROD", "f0-shutdown", "up"},
        {"ROD", "f1-shutdown", "up"},
        {"ROD", "ip routing", "yes"},
        {"ROD", "ip route", "10.1.1.0 255.255.255.0 1.1.3.1|"},
        {"PCH", "PCH ip", "10.4.4.2 255.255.255.0"},
        {"PCH", "PCH gw", "10.4.4.1"},
    };
    // Every inner vector holds exactly three entries, so k[0], k[1] and k[2] are section, key and
    // value.
    for (const auto& k : keys) s.write(k[0], k[1], k[2]);
    // The trunk ports, marked as the exercise asks.
    for (const char* port : {"SWAf1", "SWBf8", "SWBf2"}) {
        // The first three characters of a port name are its switch: SWBf2 gives SWB.
        const std::string sw = std::string(port).substr(0, 3);
        // A trunk port's own key holds "trunk" in place of a VLAN number such as SWAf6's "2". The
        // other three keys complete the mark.
        s.write(sw, port, "trunk");
        s.write(sw, std::string(port) + " trunk", "yes");
        s.write(sw, std::string(port) + " trunk allowed", "all");
        s.write(sw, std::string(port) + " dot1q", "yes");
    }
    savep(lab);
}

}  // namespace parlek::bench
