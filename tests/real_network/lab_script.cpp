// A lab written as a parlek-cli script: devices added and cabled on the canvas, then
// every setting typed into the device consoles as a student would type it.
#include <sstream>

#include "lab_model.h"

namespace realnet {

namespace {

// Turns a port name into its console form from its first letter and second character. "s0" gives
// "serial 0" and "f1" gives "ethernet 1"; any letter other than 's' reads as ethernet, and only
// one digit is kept.
std::string consoleInterface(const std::string& port) {
    return std::string(port[0] == 's' ? "serial " : "ethernet ") + port[1];
}

std::string aclTerm(const std::string& term, bool isNet) {
    if (term == "any") return "any";
    return isNet ? term + " 0.0.0.255" : term;
}

// Types one router's whole configuration from a single system view: cabled ports, routing, static
// routes, ACLs with their bindings, and last the firewall default. Ports with no peer are skipped
// entirely, so an address on an uncabled port is never typed.
void routerCommands(std::ostream& out, const std::string& name, const Router& r) {
    out << "open " << name << "\n> system\n";
    for (const auto& [port, p] : r.ports) {
        if (p.peer.empty()) continue;
        out << "> interface " << consoleInterface(port) << '\n';
        if (!p.address.empty()) out << "> ip address " << p.address << ' ' << kMask << '\n';
        if (p.clock) out << "> clock rate 64000\n";
        // Every cabled port gets one of the two commands, so its up or down state is always typed
        // explicitly.
        out << (p.shut ? "> shutdown\n" : "> undo shutdown\n");
        // This quit returns to the system view, where the first sub-interface is entered. No quit
        // separates the sub-interfaces, and the one after the loop leaves the last of them.
        out << "> quit\n";
        if (!p.subs.empty()) {
            // The first sub-interface from the system view, the second from the first.
            for (std::size_t i = 0; i < p.subs.size(); ++i) {
                // Sub-interfaces are numbered from 1 in the order of subs, so two subs on port f0
                // become "ethernet0.1" and "ethernet0.2".
                out << "> interface ethernet" << port[1] << '.' << (i + 1) << '\n';
                out << "> encapsulation dot1q " << p.subs[i].vlan << '\n';
                out << "> ip address " << p.subs[i].address << ' ' << kMask << '\n';
            }
            out << "> quit\n";
        }
    }
    out << "> ip routing\n";
    for (const auto& route : r.routes) {
        const char* mask = route.network == "0.0.0.0" ? "0.0.0.0" : kMask;
        out << "> ip route-static " << route.network << ' ' << mask << ' ' << route.nextHop << '\n';
    }
    for (const auto& acl : r.acls) {
        out << "> acl " << acl.number << '\n';
        const bool basic = acl.number < 100;
        for (const auto& rule : acl.rules) {
            out << "> rule " << (basic ? "normal " : "") << (rule.permit ? "permit" : "deny")
                << (basic ? "" : " ip") << " source " << aclTerm(rule.src, rule.srcNet);
            if (!basic) out << " destination " << aclTerm(rule.dst, rule.dstNet);
            out << '\n';
        }
        // The quit leaves the ACL view before the list is bound to its interface in its direction.
        out << "> quit\n> interface " << consoleInterface(acl.port) << '\n'
            << "> firewall packet-filter " << acl.number << (acl.inbound ? " inbound" : " outbound")
            << "\n> quit\n";
    }
    // Nothing is typed when firewallPermit is unset, so "firewall enable" appears only on routers
    // that set a default action, after all their bindings.
    if (r.firewallPermit) {
        out << "> firewall enable\n> firewall default " << (*r.firewallPermit ? "permit" : "deny")
            << '\n';
    }
}

// Works out which VLANs to create and which ports join each: access ports outside VLAN 1 by their
// 1-based number, plus member-less entries for VLAN interfaces and transit VLANs. VLAN 1 is never
// created by command, and a plain switch with nothing else to type gets no console session at all.
void switchCommands(std::ostream& out, const std::string& name, const Switch& s) {
    std::map<int, std::vector<int>> members;
    for (int i = 0; i < 8; ++i) {
        const SwitchPort& p = s.ports[static_cast<std::size_t>(i)];
        if (!p.trunk && p.vlan != 1) members[p.vlan].push_back(i + 1);
    }
    // Indexing the map creates an empty member list, so the vlan command is still typed, with no
    // port lines under it.
    for (const auto& [vlan, address] : s.vlanInterfaces) members[vlan];
    for (int vlan : s.transitVlans) {
        if (vlan != 1) members[vlan];
    }
    bool trunks = false;
    for (const auto& p : s.ports) trunks = trunks || p.trunk;
    if (members.empty() && !trunks && !s.layer3) return;
    out << "open " << name << "\n> system\n";
    for (const auto& [vlan, ports] : members) {
        out << "> vlan " << vlan << '\n';
        for (int n : ports) out << "> port e0/" << n << '\n';
        out << "> quit\n";
    }
    for (int i = 0; i < 8; ++i) {
        const SwitchPort& p = s.ports[static_cast<std::size_t>(i)];
        if (!p.trunk) continue;
        out << "> interface e0/" << (i + 1) << "\n> port link-type trunk\n";
        if (p.allowed == "all") {
            out << "> port trunk permit vlan all\n";
        } else {
            // Each character of allowed is typed as its own command: "23" gives one permit line
            // for VLAN 2 and one for VLAN 3.
            for (char c : p.allowed) out << "> port trunk permit vlan " << c << '\n';
        }
        out << "> quit\n";
    }
    for (const auto& [vlan, address] : s.vlanInterfaces) {
        out << "> interface vlan " << vlan << "\n> ip address " << address << ' ' << kMask
            << "\n> quit\n";
    }
    if (s.routing) out << "> ip routing\n";
}

}  // namespace

// Adds devices by count only, in an order meant to make the canvas names match the map keys. It
// then cables them in the order picked and types the router, switch and host consoles, each group
// in map order.
std::string Lab::buildScript() const {
    std::ostringstream out;
    out << "# " << title << '\n';
    for (std::size_t i = 0; i < routers.size(); ++i) out << "add router\n";
    // Adding shows the first hidden switch: with SWE shown first, the fifth is SWF.
    const bool fifth = switches.count("SWF") != 0;
    bool layer3 = false;
    for (const auto& [name, s] : switches) layer3 = layer3 || s.layer3;
    // When SWF is present, the layer-3 switch is added before every plain switch. Otherwise, if
    // any switch is layer 3, it is added after them.
    if (fifth) out << "add l3switch\n";
    for (const auto& [name, s] : switches) {
        if (!s.layer3) out << "add switch\n";
    }
    if (layer3 && !fifth) out << "add l3switch\n";
    for (std::size_t i = 0; i < hosts.size(); ++i) out << "add host\n";
    for (const auto& [a, b] : cables) out << "cable " << a << ' ' << b << '\n';
    for (const auto& [name, r] : routers) routerCommands(out, name, r);
    for (const auto& [name, s] : switches) switchCommands(out, name, s);
    // Hosts with no address get no console session. The others get eth0 with the /24 mask and,
    // when a gateway is set, a default route.
    for (const auto& [name, h] : hosts) {
        if (h.address.empty()) continue;
        out << "open " << name << "\n> root\n> qvenk\n> ifconfig eth0 " << h.address << " netmask "
            << kMask << '\n';
        if (!h.gateway.empty()) out << "> route add default gw " << h.gateway << '\n';
    }
    return out.str();
}

// Lists hosts first, then each router port's main address before its sub-interfaces, then layer-3
// VLAN interfaces, each group in map order. Unlike the build script, it also lists addresses on
// uncabled ports.
std::vector<std::pair<std::string, std::string>> Lab::addresses() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, h] : hosts) {
        if (!h.address.empty()) out.emplace_back(h.address, name);
    }
    for (const auto& [name, r] : routers) {
        for (const auto& [port, p] : r.ports) {
            if (!p.address.empty()) out.emplace_back(p.address, name);
            for (const auto& s : p.subs) out.emplace_back(s.address, name);
        }
    }
    for (const auto& [name, s] : switches) {
        for (const auto& [vlan, address] : s.vlanInterfaces) out.emplace_back(address, name);
    }
    return out;
}

std::string Lab::describe() const {
    std::ostringstream out;
    out << title << '\n';
    for (const auto& [a, b] : cables) out << "  cable " << a << " - " << b << '\n';
    for (const auto& [name, r] : routers) {
        out << "  " << name << ':';
        for (const auto& [port, p] : r.ports) {
            if (p.peer.empty()) continue;
            out << ' ' << port << '=' << (p.address.empty() ? "-" : p.address);
            for (const auto& s : p.subs) out << " ." << s.vlan << '=' << s.address;
            if (p.shut) out << "(shut)";
            if (p.clock) out << "(clock)";
        }
        for (const auto& route : r.routes)
            out << " route " << route.network << "->" << route.nextHop;
        for (const auto& acl : r.acls) {
            out << " acl" << acl.number << '@' << acl.port << (acl.inbound ? "in" : "out");
        }
        if (r.firewallPermit) out << " default-" << (*r.firewallPermit ? "permit" : "deny");
        out << '\n';
    }
    for (const auto& [name, s] : switches) {
        out << "  " << name << (s.layer3 ? "(L3" : "(L2") << (s.routing ? ",routing):" : "):");
        for (int i = 0; i < 8; ++i) {
            const SwitchPort& p = s.ports[static_cast<std::size_t>(i)];
            if (p.peer.empty()) continue;
            out << " f" << (i + 1);
            if (p.trunk) {
                out << "=trunk[" << p.allowed << ']';
            } else {
                out << "=v" << p.vlan;
            }
        }
        for (const auto& [vlan, address] : s.vlanInterfaces)
            out << " vlanif" << vlan << '=' << address;
        out << '\n';
    }
    for (const auto& [name, h] : hosts) {
        out << "  " << name << ": " << (h.address.empty() ? "-" : h.address) << " gw "
            << (h.gateway.empty() ? "-" : h.gateway) << '\n';
    }
    return out.str();
}

}  // namespace realnet
