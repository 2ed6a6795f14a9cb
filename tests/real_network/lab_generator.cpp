// Random labs for the comparison with Linux. Only what the classroom search and a real
// network can agree on, its two simplifications aside, is generated; README.md beside
// this file lists what is left out and why.
#include <algorithm>
#include <set>

#include "lab_model.h"

namespace realnet {

namespace {

// splitmix64: the same stream on every platform (std distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }

  private:
    std::uint64_t state_;
};

std::string address(int net, int host) {
    return "10." + std::to_string(net) + ".0." + std::to_string(host);
}
std::string network(int net) {
    return address(net, 0);
}

const std::vector<std::string> kRouterPorts{"f0", "f1", "s0", "s1"};
constexpr int kLayer2Switches = 5;  // SWA..SWD and SWF

// One layer-2 domain: switches cabled as a tree.
struct Domain {
    enum Kind { RoutedLan, RouterOnAStick, Plain, Layer3 } kind = Plain;
    std::vector<std::string> switches;
    std::vector<int> vlans;        // the VLANs hosts may sit in
    std::map<int, int> netOfVlan;  // VLAN -> network number
    std::string gateway;           // routed LAN: the router's address
    std::map<int, std::string> gatewayOfVlan;
};

class Builder {
  public:
    Builder(Lab& lab, Rng& rng) : lab_(lab), rng_(rng) {}

    std::string addRouter() {
        const std::string name = std::string("RO") + static_cast<char>('A' + lab_.routers.size());
        Router& r = lab_.routers[name];
        for (const auto& p : kRouterPorts) r.ports[p];
        return name;
    }
    std::string addSwitch(bool layer3) {
        std::string name;
        if (layer3) {
            name = "SWE";
        } else {
            // SWE is kept for the layer-3 switch: the fifth switch is SWF.
            const int n = l2Switches_++;
            name = std::string("SW") + static_cast<char>('A' + (n < 4 ? n : 5));
        }
        lab_.switches[name].layer3 = layer3;
        return name;
    }
    std::string addHost() {
        const std::string name = std::string("PC") + static_cast<char>('A' + lab_.hosts.size());
        lab_.hosts[name];
        return name;
    }
    int newNet() { return ++nets_; }

    SwitchPort& switchPort(const std::string& id) {
        return lab_.switches[deviceOf(id)].ports[static_cast<std::size_t>(id[4] - '1')];
    }
    RouterPort& routerPort(const std::string& id) {
        return lab_.routers[deviceOf(id)].ports[portOf(id)];
    }

    void cable(const std::string& first, const std::string& second) {
        lab_.cables.emplace_back(first, second);
        setPeer(first, second);
        setPeer(second, first);
    }

    std::vector<std::string> freeSwitchPorts(const std::string& sw) {
        std::vector<std::string> out;
        const Switch& s = lab_.switches[sw];
        for (int i = 0; i < 8; ++i) {
            if (s.ports[static_cast<std::size_t>(i)].peer.empty()) {
                out.push_back(sw + "f" + std::to_string(i + 1));
            }
        }
        return out;
    }

    // A free port of the domain, shuffled over its switches; empty when full.
    std::string freePortIn(const Domain& d) {
        std::vector<std::string> all;
        for (const auto& sw : d.switches) {
            for (auto& p : freeSwitchPorts(sw)) all.push_back(p);
        }
        return all.empty() ? std::string() : rng_.pick(all);
    }

    // Cables the domain's switches into a chain or a random tree. `link` sets up both
    // ends of each cable between two switches.
    template <typename LinkFn>
    void cableTree(Domain& d, LinkFn link) {
        const bool chain = rng_.chance(50);
        for (std::size_t i = 1; i < d.switches.size(); ++i) {
            const std::string& parent =
                chain ? d.switches[i - 1]
                      : d.switches[static_cast<std::size_t>(rng_.below(static_cast<int>(i)))];
            auto parentPorts = freeSwitchPorts(parent);
            auto childPorts = freeSwitchPorts(d.switches[i]);
            if (parentPorts.size() < 2 || childPorts.empty()) continue;
            const std::string a = rng_.pick(parentPorts);
            const std::string b = rng_.pick(childPorts);
            cable(a, b);
            link(a, b);
        }
    }

    void setTrunk(const std::string& port, const std::string& allowed) {
        SwitchPort& p = switchPort(port);
        p.trunk = true;
        p.vlan = 1;
        p.allowed = allowed;
    }

    // Allowed VLANs typed one by one, always including `needed`, sometimes more.
    std::string allowedWith(const std::vector<int>& needed) {
        if (rng_.chance(40)) return "all";
        std::set<int> ids(needed.begin(), needed.end());
        if (rng_.chance(30)) ids.insert(2 + rng_.below(5));
        std::vector<int> order(ids.begin(), ids.end());
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1],
                      order[static_cast<std::size_t>(rng_.below(static_cast<int>(i)))]);
        }
        std::string s;
        for (int v : order) s += std::to_string(v);
        return s;
    }

    // Distinct VLAN ids from 2..6.
    std::vector<int> someVlans(int n) {
        std::vector<int> pool{2, 3, 4, 5, 6};
        std::vector<int> out;
        while (static_cast<int>(out.size()) < n && !pool.empty()) {
            const auto i = static_cast<std::size_t>(rng_.below(static_cast<int>(pool.size())));
            out.push_back(pool[i]);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return out;
    }

    // The gateway a student gives a host: mostly right, sometimes missing or unused.
    std::string hostGateway(int net, const std::string& right) {
        if (right.empty()) return rng_.chance(50) ? std::string() : address(net, 254);
        const int roll = rng_.below(100);
        if (roll < 7) return {};
        if (roll < 12) return address(net, 254);
        return right;
    }

    std::string placeHost(const std::string& port, int net, const std::string& gateway) {
        const std::string h = addHost();
        lab_.hosts[h].address = address(net, 10 + static_cast<int>(lab_.hosts.size()));
        lab_.hosts[h].gateway = hostGateway(net, gateway);
        cable(port, h);
        return h;
    }

    Lab& lab_;
    Rng& rng_;
    int l2Switches_ = 0;
    int nets_ = 0;

  private:
    void setPeer(const std::string& id, const std::string& peer) {
        const std::string dev = deviceOf(id);
        if (isRouter(dev)) {
            routerPort(id).peer = peer;
        } else if (isSwitch(dev)) {
            switchPort(id).peer = peer;
        } else {
            lab_.hosts[dev].peer = peer;
        }
    }
};

std::vector<std::string> freeRouterPorts(const Router& r, char kind) {
    std::vector<std::string> out;
    for (const auto& [name, p] : r.ports) {
        if (name[0] == kind && p.peer.empty()) out.push_back(name);
    }
    return out;
}

// Routers joined as a tree by serial or Ethernet cables, one network per cable.
void routerBackbone(Builder& b, int count) {
    Rng& rng = b.rng_;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(b.addRouter());
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::string& lo = names[static_cast<std::size_t>(rng.below(static_cast<int>(i)))];
        const std::string& hi = names[i];
        Router& a = b.lab_.routers[lo];
        Router& c = b.lab_.routers[hi];
        char kind = rng.chance(70) ? 's' : 'f';
        if (freeRouterPorts(a, kind).empty() || freeRouterPorts(c, kind).empty()) {
            kind = kind == 's' ? 'f' : 's';
        }
        auto pa = freeRouterPorts(a, kind);
        auto pc = freeRouterPorts(c, kind);
        if (pa.empty() || pc.empty()) continue;
        const std::string ea = lo + rng.pick(pa);
        const std::string ec = hi + rng.pick(pc);
        b.cable(ea, ec);
        const int net = b.newNet();
        b.routerPort(ea).address = address(net, 1);
        b.routerPort(ec).address = address(net, 2);
        if (kind == 's') {
            // The lower router is configured first, so its end supplies the clock; a
            // forgotten clock keeps both ends down.
            b.routerPort(ea).clock = !rng.chance(4);
        }
    }
}

// A LAN behind a router's Ethernet port: one host, a switch tree in one VLAN, or a
// router-on-a-stick switch tree carrying two VLANs.
void routerLan(Builder& b, std::vector<Domain>& domains, const std::string& routerPortId,
               int& hostsLeft) {
    Rng& rng = b.rng_;
    RouterPort& rp = b.routerPort(routerPortId);
    const int switchesLeft = kLayer2Switches - b.l2Switches_;
    const int roll = rng.below(100);
    if (roll < 30 || switchesLeft == 0) {
        if (hostsLeft == 0) return;
        const int net = b.newNet();
        rp.address = address(net, 1);
        // A host cabled straight to the router port, which may be left shut.
        rp.shut = rng.chance(12);
        b.placeHost(routerPortId, net, rp.address);
        --hostsLeft;
        return;
    }
    Domain d;
    const int n = 1 + rng.below(switchesLeft);
    for (int i = 0; i < n; ++i) d.switches.push_back(b.addSwitch(false));
    if (roll < 75) {
        d.kind = Domain::RoutedLan;
        const int vlan = rng.chance(50) ? 1 : b.someVlans(1)[0];
        d.vlans = {vlan};
        d.netOfVlan[vlan] = b.newNet();
        rp.address = address(d.netOfVlan[vlan], 1);
        d.gatewayOfVlan[vlan] = rp.address;
        const bool trunks = vlan != 1 && rng.chance(50);
        b.cableTree(d, [&](const std::string& x, const std::string& y) {
            if (trunks) {
                b.setTrunk(x, b.allowedWith({vlan}));
                b.setTrunk(y, b.allowedWith({vlan}));
            } else {
                b.switchPort(x).vlan = vlan;
                b.switchPort(y).vlan = vlan;
            }
        });
        const std::string port = b.freePortIn(d);
        b.cable(routerPortId, port);
        b.switchPort(port).vlan = vlan;
    } else {
        d.kind = Domain::RouterOnAStick;
        d.vlans = b.someVlans(2);
        for (int v : d.vlans) {
            d.netOfVlan[v] = b.newNet();
            rp.subs.push_back({v, address(d.netOfVlan[v], 1)});
            d.gatewayOfVlan[v] = address(d.netOfVlan[v], 1);
        }
        b.cableTree(d, [&](const std::string& x, const std::string& y) {
            b.setTrunk(x, b.allowedWith(d.vlans));
            b.setTrunk(y, b.allowedWith(d.vlans));
        });
        const std::string port = b.freePortIn(d);
        b.cable(routerPortId, port);
        b.setTrunk(port, b.allowedWith(d.vlans));
    }
    domains.push_back(d);
}

// Switches with no router: VLANs and trunks decide alone, mistakes included.
void plainDomain(Builder& b, std::vector<Domain>& domains) {
    Rng& rng = b.rng_;
    const int switchesLeft = kLayer2Switches - b.l2Switches_;
    if (switchesLeft <= 0) return;
    Domain d;
    d.kind = Domain::Plain;
    const int n = 1 + rng.below(switchesLeft);
    for (int i = 0; i < n; ++i) d.switches.push_back(b.addSwitch(false));
    d.vlans = {1};
    for (int v : b.someVlans(rng.below(3))) d.vlans.push_back(v);
    const int net = b.newNet();
    for (int v : d.vlans) d.netOfVlan[v] = net;
    b.cableTree(d, [&](const std::string& x, const std::string& y) {
        if (rng.chance(50)) {
            // Both ends trunks; each end's allowed list typed on its own, maybe short.
            for (const auto& p : {x, y}) {
                std::vector<int> some;
                for (int v : d.vlans) {
                    if (v != 1 && rng.chance(70)) some.push_back(v);
                }
                b.setTrunk(p, b.allowedWith(some));
            }
        } else {
            const int v = rng.pick(d.vlans);
            b.switchPort(x).vlan = v;
            b.switchPort(y).vlan = v;
        }
    });
    domains.push_back(d);
}

// A layer-3 switch routing between VLANs for the hosts cabled to it.
void layer3Domain(Builder& b, std::vector<Domain>& domains) {
    Rng& rng = b.rng_;
    Domain d;
    d.kind = Domain::Layer3;
    const std::string sw = b.addSwitch(true);
    d.switches = {sw};
    Switch& s = b.lab_.switches[sw];
    // Always routing, as every router is: without it the classroom search answers nothing
    // across VLANs, not even the switch's own addresses, where Linux answers them.
    s.routing = true;
    d.vlans = b.someVlans(2 + rng.below(2));
    for (int v : d.vlans) {
        d.netOfVlan[v] = b.newNet();
        if (rng.chance(90)) {
            s.vlanInterfaces[v] = address(d.netOfVlan[v], 1);
            d.gatewayOfVlan[v] = s.vlanInterfaces[v];
        }
    }
    domains.push_back(d);
}

// A host in a domain: a free port in one of its VLANs, addressed in that VLAN's network.
bool hostInDomain(Builder& b, const Domain& d) {
    Rng& rng = b.rng_;
    const std::string port = b.freePortIn(d);
    if (port.empty()) return false;
    const int vlan = rng.pick(d.vlans);
    int net = d.netOfVlan.at(vlan);
    SwitchPort& sp = b.switchPort(port);
    if (d.kind == Domain::Plain && rng.chance(10)) {
        // A host on a trunk port sends untagged frames: VLAN 1.
        b.setTrunk(port, b.allowedWith({}));
    } else {
        sp.vlan = vlan;
    }
    if (d.kind == Domain::Plain && rng.chance(12)) net = b.newNet();
    const auto gw = d.gatewayOfVlan.find(vlan);
    b.placeHost(port, net, gw == d.gatewayOfVlan.end() ? std::string() : gw->second);
    return true;
}

// Routers reachable from each router, with the next hop toward each one.
struct RouterGraph {
    // neighbour router -> (this router's port, the neighbour's address on the cable)
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> adj;
};

RouterGraph routerGraph(const Lab& lab) {
    RouterGraph g;
    for (const auto& [name, r] : lab.routers) {
        for (const auto& [port, p] : r.ports) {
            if (!p.peer.empty() && isRouter(deviceOf(p.peer))) {
                const RouterPort& far = lab.routers.at(deviceOf(p.peer)).ports.at(portOf(p.peer));
                g.adj[name][deviceOf(p.peer)] = {port, far.address};
            }
        }
    }
    return g;
}

// Static routes as a student would type them: mostly right, some missing, a few wrong,
// and a default route on some routers with a single neighbour.
void staticRoutes(Builder& b) {
    Rng& rng = b.rng_;
    Lab& lab = b.lab_;
    const RouterGraph g = routerGraph(lab);
    // Networks each router is connected to.
    std::map<std::string, std::set<std::string>> connected;
    for (const auto& [name, r] : lab.routers) {
        for (const auto& [port, p] : r.ports) {
            if (!p.address.empty()) connected[name].insert(networkOf(p.address));
            for (const auto& s : p.subs) connected[name].insert(networkOf(s.address));
        }
    }
    for (auto& [name, r] : lab.routers) {
        const auto adjIt = g.adj.find(name);
        if (adjIt == g.adj.end()) continue;
        const auto& neighbours = adjIt->second;
        if (neighbours.size() == 1 && rng.chance(40)) {
            if (rng.chance(92)) r.routes.push_back({"0.0.0.0", neighbours.begin()->second.second});
            continue;
        }
        // Breadth-first over the router tree: the first hop toward every router.
        std::map<std::string, std::string> firstHop;
        std::vector<std::string> queue;
        for (const auto& [n, link] : neighbours) {
            firstHop[n] = n;
            queue.push_back(n);
        }
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const auto it = g.adj.find(queue[i]);
            if (it == g.adj.end()) continue;
            for (const auto& [n, link] : it->second) {
                if (n == name || firstHop.count(n) != 0) continue;
                firstHop[n] = firstHop[queue[i]];
                queue.push_back(n);
            }
        }
        for (const auto& [far, hop] : firstHop) {
            for (const auto& net : connected[far]) {
                if (connected[name].count(net) != 0) continue;
                if (rng.chance(15)) continue;  // a forgotten route
                std::string via = neighbours.at(hop).second;
                if (neighbours.size() > 1 && rng.chance(4)) {
                    // A next hop on the wrong side.
                    std::vector<std::string> others;
                    for (const auto& [n, link] : neighbours) {
                        if (n != hop) others.push_back(link.second);
                    }
                    via = rng.pick(others);
                }
                const bool known = std::any_of(r.routes.begin(), r.routes.end(),
                                               [&](const Route& x) { return x.network == net; });
                if (!known) r.routes.push_back({net, via});
            }
        }
    }
}

// Packet filters on router ports. Inbound filters stay off routers with a host cabled
// straight to them (the classroom search checks the destination port's inbound filter
// on the way out there).
void packetFilters(Builder& b) {
    Rng& rng = b.rng_;
    Lab& lab = b.lab_;
    std::vector<std::string> networks;
    std::vector<std::string> hostAddresses;
    for (const auto& [n, h] : lab.hosts) {
        if (h.address.empty()) continue;
        hostAddresses.push_back(h.address);
        networks.push_back(networkOf(h.address));
    }
    if (networks.empty()) return;
    for (auto& [name, r] : lab.routers) {
        if (!rng.chance(45)) continue;
        bool directHost = false;
        std::vector<std::string> ports;
        for (const auto& [port, p] : r.ports) {
            if (!p.peer.empty() && isHost(deviceOf(p.peer))) directHost = true;
            if (!p.address.empty() && p.subs.empty()) ports.push_back(port);
        }
        if (ports.empty()) continue;
        Acl acl;
        acl.port = rng.pick(ports);
        acl.inbound = !directHost && rng.chance(50);
        const bool basic = !acl.inbound && rng.chance(40);
        acl.number = basic ? 2 + rng.below(97) : 100 + rng.below(100);
        auto term = [&](bool& isNet) {
            const int roll = rng.below(100);
            isNet = false;
            if (roll < 20) return std::string("any");
            if (roll < 45) return rng.pick(hostAddresses);
            isNet = true;
            return rng.pick(networks);
        };
        if (acl.inbound) {
            // The port's own address stays open: the classroom search does not filter
            // pings to it from its own network or from the neighbour across the cable.
            AclRule own;
            own.permit = true;
            own.src = "any";
            own.dst = r.ports.at(acl.port).address;
            acl.rules.push_back(own);
        }
        if (basic) {
            // The router's own addresses stay open: the classroom search judges the reply
            // of a ping to the router by its basic outbound filters, which a real router
            // never applies to what it sends itself.
            for (const auto& [port, p] : r.ports) {
                std::vector<std::string> own;
                if (!p.address.empty()) own.push_back(p.address);
                for (const auto& sub : p.subs) own.push_back(sub.address);
                for (const auto& a : own) {
                    AclRule rule;
                    rule.permit = true;
                    rule.src = a;
                    acl.rules.push_back(rule);
                }
            }
        }
        const int n = 1 + rng.below(2);
        for (int i = 0; i < n; ++i) {
            AclRule rule;
            rule.permit = rng.chance(35);
            rule.src = term(rule.srcNet);
            if (!basic) rule.dst = term(rule.dstNet);
            acl.rules.push_back(rule);
        }
        if (rng.chance(50)) {
            AclRule all;
            all.permit = true;
            all.src = "any";
            if (!basic) all.dst = "any";
            acl.rules.push_back(all);
        }
        r.acls.push_back(acl);
        const int roll = rng.below(100);
        if (roll < 45) {
            r.firewallPermit = true;
        } else if (roll < 80) {
            r.firewallPermit = false;
        }
    }
}

}  // namespace

std::string networkOf(const std::string& a) {
    const auto p = a.rfind('.');
    return p == std::string::npos ? a : a.substr(0, p) + ".0";
}

Lab generateLab(std::uint64_t seed, bool withAcls) {
    Lab lab;
    lab.seed = seed;
    lab.title = "generated lab, seed " + std::to_string(seed);
    Rng rng(seed);
    Builder b(lab, rng);
    std::vector<Domain> domains;
    int hostsLeft = 8;

    const int routers = rng.below(5);
    routerBackbone(b, routers);
    // LANs on the routers' free Ethernet ports, in random order.
    std::vector<std::string> lanPorts;
    for (const auto& [name, r] : lab.routers) {
        for (const auto& p : freeRouterPorts(r, 'f')) lanPorts.push_back(name + p);
    }
    for (std::size_t i = lanPorts.size(); i > 1; --i) {
        std::swap(lanPorts[i - 1],
                  lanPorts[static_cast<std::size_t>(rng.below(static_cast<int>(i)))]);
    }
    for (const auto& port : lanPorts) {
        if (rng.chance(80)) routerLan(b, domains, port, hostsLeft);
    }
    if (rng.chance(35)) layer3Domain(b, domains);
    if (b.l2Switches_ < kLayer2Switches && (domains.empty() || rng.chance(45)))
        plainDomain(b, domains);

    // Hosts spread over the domains that have room.
    int guard = 64;
    while (hostsLeft > 0 && !domains.empty() && guard-- > 0) {
        const Domain& d =
            domains[static_cast<std::size_t>(rng.below(static_cast<int>(domains.size())))];
        if (hostInDomain(b, d)) --hostsLeft;
    }
    // A switch forwards only the VLANs created on it: every switch of a domain that a
    // trunk crosses has all the domain's VLANs, as a student sets up a VLAN everywhere.
    for (const Domain& d : domains) {
        for (const auto& name : d.switches) {
            Switch& s = lab.switches[name];
            const bool trunk = std::any_of(s.ports.begin(), s.ports.end(),
                                           [](const SwitchPort& p) { return p.trunk; });
            if (!trunk) continue;
            for (int v : d.vlans) {
                if (v != 1) s.transitVlans.insert(v);
            }
        }
    }
    staticRoutes(b);
    if (withAcls) packetFilters(b);
    return lab;
}

Lab noReturnRouteLab() {
    // PCA - ROA = serial = ROB - PCB, a route on ROA toward PCB's network, none back.
    Lab lab;
    lab.title = "no return route";
    Rng rng(0);
    Builder b(lab, rng);
    b.addRouter();
    b.addRouter();
    b.cable("ROAs0", "ROBs0");
    b.routerPort("ROAs0").address = address(1, 1);
    b.routerPort("ROAs0").clock = true;
    b.routerPort("ROBs0").address = address(1, 2);
    b.routerPort("ROAf0").address = address(2, 1);
    b.routerPort("ROBf0").address = address(3, 1);
    const std::string a = b.addHost();
    lab.hosts[a] = {"", address(2, 10), address(2, 1)};
    b.cable("ROAf0", a);
    const std::string c = b.addHost();
    lab.hosts[c] = {"", address(3, 10), address(3, 1)};
    b.cable("ROBf0", c);
    lab.routers["ROA"].routes.push_back({network(3), address(1, 2)});
    return lab;
}

Lab fourSwitchChainLab() {
    // PCA on SWA, PCB on SWD, SWA - SWB - SWC - SWD all in VLAN 1.
    Lab lab;
    lab.title = "four switches in a chain";
    Rng rng(0);
    Builder b(lab, rng);
    for (int i = 0; i < 4; ++i) b.addSwitch(false);
    b.cable("SWAf8", "SWBf1");
    b.cable("SWBf8", "SWCf1");
    b.cable("SWCf8", "SWDf1");
    const std::string a = b.addHost();
    lab.hosts[a].address = address(1, 10);
    b.cable("SWAf2", a);
    const std::string c = b.addHost();
    lab.hosts[c].address = address(1, 11);
    b.cable("SWDf2", c);
    return lab;
}

}  // namespace realnet
