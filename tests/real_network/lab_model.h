// A generated lab, held once and written out twice: as a parlek-cli script that builds
// it through the consoles, and as the input of the Linux namespace builder.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace realnet {

// Every network of a generated lab is a /24 ("10.N.0.0 255.255.255.0"): the classroom
// search checks a destination's gateway under the source's mask.
inline constexpr const char* kMask = "255.255.255.0";

struct AclRule {
    bool permit = false;
    std::string src;  // "any", a network "10.N.0.0" or a host address
    bool srcNet = false;
    std::string dst;  // advanced lists only; same forms
    bool dstNet = false;
};

struct Acl {
    int number = 0;  // 1..99 basic (source only), 100..199 advanced
    std::string port;
    bool inbound = false;
    std::vector<AclRule> rules;
};

struct SubInterface {
    int vlan = 0;
    std::string address;
};

struct RouterPort {
    std::string peer;                // port identifier at the other end, empty when uncabled
    std::string address;             // main address, empty for none
    std::vector<SubInterface> subs;  // router-on-a-stick: .1 and .2
    bool shut = false;               // never brought up (or shut down again)
    bool clock = false;              // serial end that supplies the clock
};

struct Route {
    std::string network;  // "0.0.0.0" for the default route
    std::string nextHop;
};

struct Router {
    std::map<std::string, RouterPort> ports;  // f0 f1 s0 s1
    std::vector<Route> routes;
    std::vector<Acl> acls;
    std::optional<bool> firewallPermit;  // "firewall default": absent reads as deny
};

struct SwitchPort {
    std::string peer;
    bool trunk = false;
    int vlan = 1;         // access VLAN
    std::string allowed;  // trunk: "all" or single-digit VLAN ids, as typed one by one
};

struct Switch {
    std::array<SwitchPort, 8> ports;  // f1..f8
    bool layer3 = false;
    bool routing = false;
    std::map<int, std::string> vlanInterfaces;  // layer 3: VLAN -> address
    std::set<int> transitVlans;                 // created with no access port of their own

    // Every VLAN created on the switch, VLAN 1 included: a switch forwards no other.
    std::set<int> createdVlans() const {
        std::set<int> out = transitVlans;
        out.insert(1);
        for (const auto& p : ports) {
            if (!p.trunk) out.insert(p.vlan);
        }
        for (const auto& [vlan, address] : vlanInterfaces) out.insert(vlan);
        return out;
    }
};

struct Host {
    std::string peer;
    std::string address;  // empty: never configured
    std::string gateway;  // empty: no default route
};

struct Lab {
    std::uint64_t seed = 0;
    std::string title;
    std::map<std::string, Router> routers;                    // "ROA".. in order of adding
    std::map<std::string, Switch> switches;                   // "SWA"..; "SWE" when layer 3
    std::map<std::string, Host> hosts;                        // "PCA"..
    std::vector<std::pair<std::string, std::string>> cables;  // first picked, second

    // The parlek-cli script that builds the lab by console commands.
    std::string buildScript() const;
    // A short readable description of the cabling and configuration.
    std::string describe() const;
    // Every address configured anywhere, in a fixed order, with its owner device.
    std::vector<std::pair<std::string, std::string>> addresses() const;
};

// Port identifier helpers: "ROAf0" -> "ROA", "f0".
inline std::string deviceOf(const std::string& port) {
    return port.substr(0, 3);
}
inline std::string portOf(const std::string& port) {
    return port.substr(3);
}
inline bool isRouter(const std::string& name) {
    return name.rfind("RO", 0) == 0;
}
inline bool isSwitch(const std::string& name) {
    return name.rfind("SW", 0) == 0;
}
inline bool isHost(const std::string& name) {
    return name.rfind("PC", 0) == 0;
}
std::string networkOf(const std::string& address);  // "10.3.0.7" -> "10.3.0.0"

// Random labs from a seed; the same seed gives the same lab everywhere.
Lab generateLab(std::uint64_t seed, bool withAcls);

// The two labs that show the classroom search's documented simplifications.
Lab noReturnRouteLab();
Lab fourSwitchChainLab();

}  // namespace realnet
