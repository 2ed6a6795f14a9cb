/*
 * Simulates one ping or telnet-style flow through the lab network hop by hop and explains where it
 * fails. A Run holds the per-ping state: learned MAC entries, ARP entries and NAT translations
 * last across both legs, while queue_, receivers_, blocks_ and seen_ are rebuilt by each
 * sendFrame. start carries the request with carry, then carries the reply back from the device
 * that took it. carry loops over routed hops, applying inbound ACLs, NAT, forwarding checks, route
 * lookup and outbound ACLs, then crosses a serial link directly or resolves the next hop by ARP
 * and carries the frame across the switches.
 */
#include "engine/real/packet_engine.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "model/store.h"

namespace parlek::real {

namespace {

using Leg = Event::Leg;

// Layer-3 hops of one packet at most; the TTL ends a routing loop well before.
constexpr int kMaxSteps = 1024;
// A static route's next hop may be reached through this many further routes.
constexpr int kMaxRecursion = 4;
// A packet from a host starts with 64, from any other device with 255; each forwarding device
// takes one off before routing.
constexpr int kHostTtl = 64;
constexpr int kDeviceTtl = 255;

int macOf(int device, int port) {
    return device * 16 + port;
}

bool isLoopback(Ip ip) {
    return (ip >> 24) == 127;
}

// Where a frame enters or leaves the wires: a port, or a switch's own VLAN interface
// (port kInternalPort, tag = its VLAN). For a port, tag is the dot1q tag, 0 = none.
struct Endpoint {
    int dev = -1;
    int port = -1;
    int tag = 0;
};

// Why a frame went no further at a port.
enum class Refusal : unsigned char {
    Link,  // the cable of the port does not carry frames
    TrunkNoDot1qIn,
    TrunkNotAllowedIn,
    AccessTagMismatch,
    AccessVlanInvalid,
    VlanMissing,
    TrunkNotAllowedOut,
    TrunkNoDot1qOut,
    AccessOtherVlan,
    NoVlanInterface,
};

// Refusals that happen as a frame leaves a port; noteBlock and dropAtBlock put that port in the
// out column, all others in the in column.
bool outward(Refusal r) {
    return r == Refusal::Link || r == Refusal::TrunkNotAllowedOut ||
           r == Refusal::TrunkNoDot1qOut || r == Refusal::AccessOtherVlan;
}

struct Block {
    Refusal what;
    int dev;
    int port;
    int vlan;
};

// MAC and ARP entries last for the whole ping, so the reply can use what the request learned; a
// switch keeps the first port it learned a MAC on.
struct MacEntry {
    int sw;
    int vlan;
    int mac;
    int port;
};
struct ArpEntry {
    int dev;
    Ip ip;
    int mac;
};
// Each source translation a router made; carry uses it to turn a reply's global destination back
// into the inside address.
struct NatEntry {
    int router;
    Ip inside;
    Ip global;
};
struct Seen {
    int sw;
    int vlan;
};

struct Packet {
    Ip src = 0;
    Ip dst = 0;
    int ttl = 0;
    Leg leg = Leg::Request;
};

// The interface to send by and the address to resolve with ARP: the destination itself for a
// connected route, else the next hop found by recursion. route is the first route chosen, not the
// one that supplied the interface.
struct Hop {
    int iface = -1;
    Ip nextHop = 0;
    const Route* route = nullptr;
};

struct Arrived {
    bool ok = false;
    int dev = -1;
};

std::string allowedText(const Port& p) {
    return p.allowed.empty() ? std::string("none") : "\"" + std::string(p.allowed) + "\"";
}

class Run {
  public:
    Run(const Network& net, const Options& options, Result& result)
        : net_(net), protocol_(options.protocol), record_(options.events), result_(result) {}

    void start(int source, Ip target);

  private:
    const Device& dev(int i) const { return net_.device(i); }

    std::string portName(const Endpoint& e) const {
        const Device& d = dev(e.dev);
        if (e.port == kInternalPort) return d.name + "v" + std::to_string(e.tag);
        return d.ports[static_cast<std::size_t>(e.port)].id;
    }

    void note(int device, std::string portIn, std::string portOut, int vlan, std::string decision,
              std::string cable = {}, bool dropped = false) {
        result_.events.push_back(Event{leg_, dev(device).name, std::move(portIn),
                                       std::move(portOut), vlan, dropped, std::move(decision),
                                       std::move(cable)});
    }

    // Ends the packet's journey here; the first drop is the answer's reason.
    Arrived drop(int device, std::string portIn, std::string portOut, int vlan,
                 const std::string& reason) {
        // Only the first drop of the whole ping sets whyNot; later ones are still recorded as
        // events.
        if (result_.whyNot.empty()) {
            result_.whyNot = std::string(leg_ == Leg::Request ? "request" : "reply") +
                             " dropped at " + dev(device).name + ": " + reason;
        }
        if (record_) note(device, std::move(portIn), std::move(portOut), vlan, reason, {}, true);
        return {};
    }

    Flow flow(const Packet& p) const { return Flow{p.src, p.dst, protocol_, p.leg == Leg::Reply}; }

    // --- switching ---
    int ingress(const Device& sw, int port, int tag, Refusal& why) const;
    int egress(const Device& sw, int port, int vlan, Refusal& why) const;
    int vlanInterface(const Device& sw, int vlan) const;
    int learned(int sw, int vlan, int mac) const;
    void sendFrame(const Endpoint& from, int dstMac, bool trace);
    std::string explain(const Block& b) const;
    void noteBlock(const Block& b);
    Arrived dropAtBlock(const Endpoint& from, Ip dst);

    // --- layer 3 ---
    Endpoint endpointOf(int device, int iface) const;
    int demux(const Endpoint& e) const;
    int ownerInterface(int device, Ip ip) const;
    bool ownsAny(int device, Ip ip) const;
    std::optional<Hop> lookup(int device, Ip dst, int depth = 0) const;
    std::string describeRoute(int device, const Hop& hop) const;
    std::string unusable(int device, Ip dst) const;
    std::string noRoute(int device, Ip dst, bool origin) const;
    std::string notForwarding(const Device& d, Ip dst) const;
    std::string noInterface(const Endpoint& e) const;
    std::optional<int> resolve(int device, int iface, Ip ip);
    Arrived carry(Packet& packet, int device);

    const Network& net_;
    Protocol protocol_;
    bool record_;
    Result& result_;
    Leg leg_ = Leg::Request;

    std::vector<MacEntry> macs_;
    std::vector<ArpEntry> arp_;
    std::vector<NatEntry> nat_;
    // Per frame: what it reached, where it was refused, which switch VLANs it crossed.
    std::vector<Endpoint> queue_;
    std::vector<Endpoint> receivers_;
    std::vector<Block> blocks_;
    std::vector<Seen> seen_;
};

// --- switching ---

// The VLAN a frame joins on entering a switch port, or -1.
int Run::ingress(const Device& sw, int port, int tag, Refusal& why) const {
    const Port& p = sw.ports[static_cast<std::size_t>(port)];
    // Example: an untagged frame on a trunk joins VLAN 1 even without dot1q; a frame tagged 20
    // needs dot1q and 20 in the allowed list.
    if (p.trunk) {
        // Native VLAN 1 travels untagged.
        if (tag == 0) return 1;
        if (!p.dot1q) {
            why = Refusal::TrunkNoDot1qIn;
            return -1;
        }
        if (!trunkAllows(p, tag)) {
            why = Refusal::TrunkNotAllowedIn;
            return -1;
        }
        return tag;
    }
    // A negative access VLAN marks a port whose VLAN text is no number, as explain reports.
    if (p.vlan < 0) {
        why = Refusal::AccessVlanInvalid;
        return -1;
    }
    if (tag == 0 || tag == p.vlan) return p.vlan;
    why = Refusal::AccessTagMismatch;
    return -1;
}

// An access port of VLAN `portVlan` takes frames of `vlan`; the isolate-user VLAN
// reaches every VLAN of its switch and every VLAN reaches it.
bool joins(const Device& sw, int portVlan, int vlan) {
    // Example with primaryVlan 10: a port of VLAN 20 takes VLAN 10 frames and a port of VLAN 10
    // takes VLAN 20 frames, but a port of VLAN 20 refuses VLAN 30. A primaryVlan of 0 or less
    // turns this off.
    return portVlan == vlan ||
           (sw.primaryVlan > 0 && (portVlan == sw.primaryVlan || vlan == sw.primaryVlan));
}

// The tag a frame of `vlan` leaves a switch port with (0 = untagged), or -1.
int Run::egress(const Device& sw, int port, int vlan, Refusal& why) const {
    const Port& p = sw.ports[static_cast<std::size_t>(port)];
    if (p.trunk) {
        // The allowed list is checked before the VLAN 1 case, so VLAN 1 leaves untagged only where
        // the trunk allows it, with or without dot1q.
        if (!trunkAllows(p, vlan)) {
            why = Refusal::TrunkNotAllowedOut;
            return -1;
        }
        if (vlan == 1) return 0;
        if (!p.dot1q) {
            why = Refusal::TrunkNoDot1qOut;
            return -1;
        }
        return vlan;
    }
    // An access port needs a positive VLAN and always sends untagged.
    if (p.vlan > 0 && joins(sw, p.vlan, vlan)) return 0;
    why = Refusal::AccessOtherVlan;
    return -1;
}

// An interface of exactly the VLAN wins wherever it sits in the list; otherwise the first one that
// joins the VLAN by the isolate-user rule.
int Run::vlanInterface(const Device& sw, int vlan) const {
    int found = -1;
    for (std::size_t i = 0; i < sw.interfaces.size(); ++i) {
        const Interface& f = sw.interfaces[i];
        if (f.vlan == vlan) return static_cast<int>(i);
        if (found < 0 && joins(sw, f.vlan, vlan)) found = static_cast<int>(i);
    }
    return found;
}

int Run::learned(int sw, int vlan, int mac) const {
    for (const MacEntry& e : macs_) {
        if (e.sw == sw && e.vlan == vlan && e.mac == mac) return e.port;
    }
    return -1;
}

// Puts a frame on the wire at `from` and lets the switches carry it: they learn its
// source, send it on where they learned its destination and flood it otherwise, each
// switch VLAN at most once (a cabling loop ends there). Fills receivers_ with the
// layer-3 endpoints that take it in and blocks_ with where it was refused.
void Run::sendFrame(const Endpoint& from, int dstMac, bool trace) {
    // These four are rebuilt for every frame, so a caller that needs them after another sendFrame
    // must copy them first, as resolve does.
    queue_.clear();
    receivers_.clear();
    blocks_.clear();
    seen_.clear();
    const int srcMac = macOf(from.dev, from.port);
    // A switch's own VLAN interface starts inside the switch in its VLAN; a port first crosses its
    // cable, and the frame enters the far end with the sender's tag.
    if (from.port == kInternalPort) {
        queue_.push_back(from);
    } else {
        const LinkState l = net_.link(from.dev, from.port);
        if (!l.up) {
            blocks_.push_back({Refusal::Link, from.dev, from.port, from.tag});
            return;
        }
        queue_.push_back({l.device, l.port, from.tag});
    }
    // Breadth-first over queue_, which grows while it is walked; indexing and copying the entry
    // keep this valid when push_back reallocates.
    for (std::size_t qi = 0; qi < queue_.size(); ++qi) {
        const Endpoint a = queue_[qi];
        const Device& d = dev(a.dev);
        if (d.kind != DeviceKind::Switch) {
            // A router port or host takes a frame for its own MAC or for everyone; the
            // cloud swallows everything.
            if (d.kind != DeviceKind::Cloud && (dstMac < 0 || dstMac == macOf(a.dev, a.port)))
                receivers_.push_back(a);
            continue;
        }
        // For the internal start the tag already is the VLAN; ingress applies only to ports.
        int vlan = a.tag;
        if (a.port != kInternalPort) {
            Refusal why{};
            vlan = ingress(d, a.port, a.tag, why);
            if (vlan < 0) {
                blocks_.push_back({why, a.dev, a.port, a.tag});
                continue;
            }
        }
        if (!d.hasVlan(vlan)) {
            blocks_.push_back({Refusal::VlanMissing, a.dev, a.port, vlan});
            continue;
        }
        // Each switch handles a VLAN once per frame, which ends floods around a cabling loop; the
        // same switch may still carry the frame in another VLAN.
        const bool again = std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
            return s.sw == a.dev && s.vlan == vlan;
        });
        if (again) continue;
        seen_.push_back({a.dev, vlan});
        if (learned(a.dev, vlan, srcMac) < 0) macs_.push_back({a.dev, vlan, srcMac, a.port});

        const int own = macOf(a.dev, kInternalPort);
        // A broadcast also reaches the switch's interface in that VLAN and floods on; a unicast
        // for the switch stops here, refused if it has no such interface.
        if (dstMac < 0 || dstMac == own) {
            const int iface = vlanInterface(d, vlan);
            if (iface >= 0)
                receivers_.push_back(
                    {a.dev, kInternalPort, d.interfaces[static_cast<std::size_t>(iface)].vlan});
            if (dstMac == own) {
                if (iface < 0) blocks_.push_back({Refusal::NoVlanInterface, a.dev, a.port, vlan});
                continue;
            }
        }
        const int known = dstMac < 0 ? -1 : learned(a.dev, vlan, dstMac);
        // A unicast is dropped silently when its destination was learned on the port it arrived
        // by.
        if (known == a.port) continue;  // the destination is behind the port it came in by
        const std::string portIn =
            trace ? portName(a.port == kInternalPort ? Endpoint{a.dev, kInternalPort, vlan} : a)
                  : std::string();
        // Sends the frame out of one port. A flood passes access ports of other VLANs
        // without a word; any other refusal is worth telling.
        const auto out = [&](int port, bool flooding) {
            Refusal why{};
            const int tag = egress(d, port, vlan, why);
            if (tag < 0) {
                if (!flooding || why != Refusal::AccessOtherVlan)
                    blocks_.push_back({why, a.dev, port, vlan});
                return false;
            }
            const LinkState l = net_.link(a.dev, port);
            if (!l.up) {
                blocks_.push_back({Refusal::Link, a.dev, port, vlan});
                return false;
            }
            queue_.push_back({l.device, l.port, tag});
            return true;
        };
        // A learned destination goes out of one port only; a refusal there is recorded and the
        // frame is not flooded instead.
        if (known >= 0) {
            const std::string& portOut = d.ports[static_cast<std::size_t>(known)].id;
            if (out(known, false) && trace) {
                note(a.dev, portIn, portOut, vlan, "switched in VLAN " + std::to_string(vlan),
                     portOut + " to");
            }
            continue;
        }
        if (trace && dstMac >= 0) {
            note(a.dev, portIn, {}, vlan,
                 "flooded in VLAN " + std::to_string(vlan) + " (destination MAC not learned)");
        }
        // Flood to every cabled port except the incoming one; refusals by access ports of other
        // VLANs stay silent.
        for (int port = 0; port < static_cast<int>(d.ports.size()); ++port) {
            if (port == a.port || d.ports[static_cast<std::size_t>(port)].link.empty()) continue;
            out(port, true);
        }
    }
}

// A refusal at the internal port or at a negative port happens inside the switch, where only a
// missing VLAN or VLAN interface applies.
std::string Run::explain(const Block& b) const {
    const Device& d = dev(b.dev);
    const std::string v = std::to_string(b.vlan);
    if (b.port == kInternalPort || b.port < 0) {
        if (b.what == Refusal::VlanMissing)
            return "VLAN " + v + " does not exist on " + d.name + " (no \"vlan " + v + "\" there)";
        return d.name + " has no VLAN interface in VLAN " + v;
    }
    const Port& p = d.ports[static_cast<std::size_t>(b.port)];
    switch (b.what) {
        case Refusal::Link: {
            std::string why;
            // net_.link writes its own reason text for a link that carries no frames.
            net_.link(b.dev, b.port, &why);
            return why;
        }
        case Refusal::TrunkNoDot1qIn:
            return "trunk " + p.id +
                   " has no dot1q encapsulation and drops the frame tagged VLAN " + v;
        case Refusal::TrunkNotAllowedIn:
        case Refusal::TrunkNotAllowedOut:
            return "VLAN " + v + " is not allowed on trunk " + p.id +
                   " (allowed: " + allowedText(p) + ")";
        case Refusal::AccessTagMismatch:
            return "a frame tagged VLAN " + v + " arrives on " + p.id +
                   ", an access port of VLAN " + std::to_string(p.vlan);
        case Refusal::AccessVlanInvalid:
            return p.id + " is in VLAN \"" + std::string(p.vlanText) +
                   "\", which is no VLAN number";
        case Refusal::VlanMissing:
            return "VLAN " + v + " does not exist on " + d.name + " (no \"vlan " + v + "\" there)";
        case Refusal::TrunkNoDot1qOut:
            return "trunk " + p.id + " has no dot1q encapsulation and cannot send VLAN " + v;
        case Refusal::AccessOtherVlan:
            return p.id + " is an access port of VLAN " + std::to_string(p.vlan) +
                   ", not of VLAN " + v;
        case Refusal::NoVlanInterface:
            // Falls through to the same message as the internal case.
            break;
    }
    return d.name + " has no VLAN interface in VLAN " + v;
}

void Run::noteBlock(const Block& b) {
    const bool atPort = b.port >= 0 && b.port != kInternalPort;
    const std::string port =
        atPort ? dev(b.dev).ports[static_cast<std::size_t>(b.port)].id : std::string();
    const bool out = outward(b.what);
    note(b.dev, out ? std::string() : port, out ? port : std::string(), b.vlan, explain(b), {},
         true);
}

// A unicast frame reached nobody: the first refusal says why.
Arrived Run::dropAtBlock(const Endpoint& from, Ip dst) {
    // blocks_ is in the order the flood met the refusals, so the first is the one met earliest in
    // breadth-first order.
    if (blocks_.empty())
        return drop(from.dev, {}, portName(from), from.tag,
                    "the frame for " + formatIp(dst) + " reached no one");
    const Block b = blocks_.front();
    const bool atPort = b.port >= 0 && b.port != kInternalPort;
    const std::string port =
        atPort ? dev(b.dev).ports[static_cast<std::size_t>(b.port)].id : std::string();
    const bool out = outward(b.what);
    return drop(b.dev, out ? std::string() : port, out ? port : std::string(), b.vlan, explain(b));
}

// --- layer 3 ---

Endpoint Run::endpointOf(int device, int iface) const {
    // A VLAN interface with no port becomes an internal endpoint in its VLAN; a serial port never
    // tags, any other port tags with the interface's VLAN.
    const Device& d = dev(device);
    const Interface& f = d.interfaces[static_cast<std::size_t>(iface)];
    if (f.port < 0) return {device, kInternalPort, f.vlan};
    const bool serial = d.ports[static_cast<std::size_t>(f.port)].medium == Medium::Serial;
    return {device, f.port, serial ? 0 : f.vlan};
}

// The interface a received frame belongs to, by port and tag; -1 when none.
int Run::demux(const Endpoint& e) const {
    // On a serial port the first interface on it matches whatever the tag; on other ports the tag
    // must equal the interface's VLAN, and interfaces marked badTag never match.
    const Device& d = dev(e.dev);
    for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
        const Interface& f = d.interfaces[i];
        if (e.port == kInternalPort) {
            if (f.port < 0 && f.vlan == e.tag) return static_cast<int>(i);
            continue;
        }
        if (f.port != e.port) continue;
        if (d.ports[static_cast<std::size_t>(e.port)].medium == Medium::Serial)
            return static_cast<int>(i);
        if (!f.badTag && f.vlan == e.tag) return static_cast<int>(i);
    }
    return -1;
}

// Counts interfaces whether up or not; lookup uses it to skip routes whose next hop is one of the
// device's own addresses.
bool Run::ownsAny(int device, Ip ip) const {
    for (const Interface& f : dev(device).interfaces) {
        if (f.owns(ip)) return true;
    }
    return false;
}

// The interface whose address is `ip`: any of a host's, an interface that is up on
// routers and switches. -1 when none.
int Run::ownerInterface(int device, Ip ip) const {
    const Device& d = dev(device);
    for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
        if (!d.interfaces[i].owns(ip)) continue;
        // A host's address counts even when its interface is reported down.
        if (d.kind == DeviceKind::Host || net_.interfaceUp(device, static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

// Longest prefix first, then the better preference, then the order of the table. A
// route whose next hop cannot be reached does not count.
std::optional<Hop> Run::lookup(int device, Ip dst, int depth) const {
    const std::vector<Route>& routes = net_.routes(device);
    // Few routes cover one address; a long list spills onto the heap.
    std::array<int, 16> inline_{};
    std::vector<int> spill;
    std::size_t n = 0;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if ((dst & routes[i].mask) != routes[i].network) continue;
        // Up to 16 matching indices stay in the array; the 17th match copies those 16 into spill
        // and it and every later match are appended there.
        if (n < inline_.size()) {
            inline_[n++] = static_cast<int>(i);
        } else {
            if (spill.empty()) spill.assign(inline_.begin(), inline_.end());
            spill.push_back(static_cast<int>(i));
        }
    }
    const std::span<int> candidates =
        spill.empty() ? std::span<int>(inline_.data(), n) : std::span<int>(spill);
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        const Route& ra = routes[static_cast<std::size_t>(a)];
        const Route& rb = routes[static_cast<std::size_t>(b)];
        const int la = prefixLength(ra.mask);
        const int lb = prefixLength(rb.mask);
        if (la != lb) return la > lb;
        return ra.preference() < rb.preference();
    });
    for (int i : candidates) {
        const Route& r = routes[static_cast<std::size_t>(i)];
        if (r.source == RouteSource::Connected) return Hop{r.iface, dst, &r};
        // A static or learned route counts only when its next hop is not the device's own address
        // and resolves by a further lookup within kMaxRecursion levels.
        if (depth >= kMaxRecursion || ownsAny(device, r.nextHop)) continue;
        const auto via = lookup(device, r.nextHop, depth + 1);
        if (!via) continue;
        return Hop{via->iface, via->nextHop, &r};
    }
    return std::nullopt;
}

std::string Run::describeRoute(int device, const Hop& hop) const {
    const Route& r = *hop.route;
    const std::string net = formatNetwork(r.network, r.mask);
    switch (r.source) {
        case RouteSource::Connected:
            return "connected network " + net + " (" +
                   dev(device).interfaces[static_cast<std::size_t>(hop.iface)].name + ")";
        case RouteSource::Static:
            return "static route " + net + " via " + formatIp(r.nextHop);
        case RouteSource::Learned:
            return "RIP route " + net + " via " + formatIp(r.nextHop);
        case RouteSource::Gateway:
            break;
    }
    return "default gateway " + formatIp(r.nextHop);
}

// Why the best route for dst, or the interface on dst's network, cannot be used.
std::string Run::unusable(int device, Ip dst) const {
    // First looks for a down interface with an address on dst's network; failing that, takes the
    // first non-connected route covering dst in table order, regardless of prefix length, and
    // tells where its next hop lies.
    const Device& d = dev(device);
    const auto downOn = [&](Ip ip) -> std::string {
        for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
            const Interface& f = d.interfaces[i];
            bool on = false;
            for (int a = 0; a < f.count; ++a)
                on = on || f.addresses[static_cast<std::size_t>(a)].contains(ip);
            std::string why;
            if (on && !net_.interfaceUp(device, static_cast<int>(i), &why))
                return f.name + ", which is down: " + why;
        }
        return {};
    };
    if (const std::string down = downOn(dst); !down.empty())
        return " (" + formatIp(dst) + " is on " + down + ")";
    for (const Route& r : net_.routes(device)) {
        if (r.source == RouteSource::Connected || (dst & r.mask) != r.network) continue;
        const std::string route = describeRoute(device, Hop{-1, 0, &r});
        const std::string down = downOn(r.nextHop);
        return " (" + route + ": the next hop is " +
               (down.empty() ? "on none of its networks" : "on " + down) + ")";
    }
    return {};
}

std::string Run::noRoute(int device, Ip dst, bool origin) const {
    const Device& d = dev(device);
    const std::string target = formatIp(dst);
    if (d.kind == DeviceKind::Router) {
        if (!d.ipRouting && origin)
            return "no connected network of " + d.name + " holds " + target +
                   " (ip routing is not set, so static and RIP routes do not count)" +
                   unusable(device, dst);
        return "no route to " + target + " in the routing table of " + d.name +
               unusable(device, dst);
    }
    // Hosts and switches: their own networks, else the default gateway.
    std::string networks;
    // Lists the first address of each interface that is up; with none up, a host's first interface
    // is asked why it is down.
    for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
        if (!net_.interfaceUp(device, static_cast<int>(i))) continue;
        const Address& a = d.interfaces[i].addresses[0];
        if (!networks.empty()) networks += ", ";
        networks += formatNetwork(a.network(), a.mask);
    }
    if (networks.empty()) {
        std::string why;
        if (d.kind == DeviceKind::Host && !d.interfaces.empty()) net_.interfaceUp(device, 0, &why);
        return why.empty() ? d.name + " has no usable IP interface" : why;
    }
    // The remaining causes in turn: no gateway configured, a gateway text that does not parse, or
    // a gateway outside every up network.
    if (d.gatewayText.empty())
        return target + " is not on " + d.name + "'s network " + networks +
               " and it has no default gateway";
    if (!d.gateway)
        return "the default gateway \"" + std::string(d.gatewayText) + "\" of " + d.name +
               " is no address";
    return "the default gateway " + formatIp(*d.gateway) + " of " + d.name +
           " is not on its network " + networks;
}

std::string Run::notForwarding(const Device& d, Ip dst) const {
    const std::string target = formatIp(dst);
    switch (d.kind) {
        case DeviceKind::Host:
            return d.name + " does not forward packets (" + target + " is not its address)";
        case DeviceKind::Switch:
            if (d.name == "SWE" || d.name == "SWF")
                return "ip routing is not set on " + d.name + ", so it does not route to " + target;
            return d.name + " is a layer-2 switch and does not route to " + target;
        default:
            break;
    }
    return "ip routing is not set on " + d.name + ", so it does not forward to " + target;
}

// Why a frame that reached a router port or a host belongs to none of its interfaces.
std::string Run::noInterface(const Endpoint& e) const {
    const Device& d = dev(e.dev);
    const std::string port = portName(e);
    const bool any = std::any_of(d.interfaces.begin(), d.interfaces.end(),
                                 [&](const Interface& f) { return f.port == e.port; });
    if (!any) return port + " has no IP address";
    // A tagged frame: hosts take only untagged frames, routers need a sub-interface for the tag.
    if (e.tag != 0) {
        if (d.kind == DeviceKind::Host)
            return "a frame tagged VLAN " + std::to_string(e.tag) + " reaches " + port +
                   ", which takes untagged frames only";
        return port + " has no sub-interface for VLAN " + std::to_string(e.tag);
    }
    std::string why = "an untagged frame reaches " + port + ", which has no interface for it";
    // A sub-interface of VLAN 1 on the port waits for tag 1 while a trunk sends VLAN 1 untagged,
    // so the two never meet.
    for (const Interface& f : d.interfaces) {
        if (f.port == e.port && f.vlan == 1 && !f.badTag)
            why += " (" + f.name +
                   " waits for frames tagged VLAN 1, but a trunk sends VLAN 1 untagged)";
    }
    return why;
}

// The MAC address behind `ip` on the network of an interface: from what the device
// learned already, else by an ARP question flooded on the segment and its answer.
std::optional<int> Run::resolve(int device, int iface, Ip ip) {
    // A cached entry answers at once; otherwise the question is broadcast from the interface's
    // endpoint and the receivers are checked in flood order, the first whose answer returns
    // winning.
    for (const ArpEntry& e : arp_) {
        if (e.dev == device && e.ip == ip) return e.mac;
    }
    const Endpoint me = endpointOf(device, iface);
    const int myMac = macOf(me.dev, me.port);
    // The sender address is the one addressFor picks for ip; the answerer caches it against the
    // asking endpoint's MAC.
    const Ip myIp = dev(device).interfaces[static_cast<std::size_t>(iface)].addressFor(ip).ip;
    sendFrame(me, -1, false);
    // Copies, because the answer's sendFrame below clears blocks_ and receivers_.
    const std::vector<Block> heard = blocks_;
    const std::vector<Endpoint> askers = receivers_;
    const NatPool& pool = net_.nat();
    std::string lost;
    for (const Endpoint& r : askers) {
        const int j = demux(r);
        if (j < 0) {
            // The owner of the address heard the question on a port, not on the interface.
            const auto& others = dev(r.dev).interfaces;
            const bool owner = std::any_of(others.begin(), others.end(), [&](const Interface& f) {
                return f.port == r.port && f.owns(ip);
            });
            if (owner && lost.empty())
                lost = "the ARP question for " + formatIp(ip) + " is lost: " + noInterface(r);
            continue;
        }
        if (!net_.interfaceUp(r.dev, j)) continue;
        const Interface& f = dev(r.dev).interfaces[static_cast<std::size_t>(j)];
        // A receiver answers for its own address, or on a NAT interface for any pool address or
        // nat server global, so those resolve to the translating router.
        if (!f.owns(ip) && !(f.nat && (pool.inRange(ip) || pool.isServer(ip)))) continue;
        // The answerer keeps the asker's address, then answers it directly.
        if (std::none_of(arp_.begin(), arp_.end(),
                         [&](const ArpEntry& e) { return e.dev == r.dev && e.ip == myIp; }))
            arp_.push_back({r.dev, myIp, myMac});
        sendFrame(endpointOf(r.dev, j), myMac, false);
        // The answer counts only when it arrives at the very interface that asked.
        const bool back = std::any_of(receivers_.begin(), receivers_.end(), [&](const Endpoint& e) {
            return e.dev == device && demux(e) == iface;
        });
        // The MAC learned is that of the endpoint that heard the question, which for a VLAN
        // interface is the switch's internal endpoint.
        const int mac = macOf(r.dev, r.port);
        if (back) {
            arp_.push_back({device, ip, mac});
            if (record_)
                note(device, {}, portName(me), me.tag,
                     "ARP: " + formatIp(ip) + " is at " + portName(r));
            return mac;
        }
        // Only the first lost answer is explained; if the answer reached the asker's device but
        // not the asking interface, noInterface for that endpoint gives the reason.
        if (lost.empty()) {
            std::string why = blocks_.empty() ? "it reaches no one" : explain(blocks_.front());
            for (const Endpoint& e : receivers_) {
                if (e.dev == device) why = noInterface(e);
            }
            lost = "the ARP answer from " + portName(r) + " for " + formatIp(ip) +
                   " does not come back: " + why;
        }
    }
    // The question's own refusals are noted only when no answer was lost, since a lost answer
    // already explains the failure.
    if (record_ && lost.empty()) {
        for (const Block& b : heard) noteBlock(b);
    }
    // resolve drops by itself, so carry just returns on an empty result.
    drop(device, {}, portName(me), me.tag,
         lost.empty() ? "no ARP answer for " + formatIp(ip) : lost);
    return std::nullopt;
}

// Carries a packet from the device where it starts until it is delivered or dropped.
Arrived Run::carry(Packet& packet, int device) {
    // Each step handles one layer-3 device: arrival checks, delivery, forwarding checks, route
    // lookup, outbound ACL or NAT, then the crossing, after which device and in name the next
    // device and its receiving interface. packet is changed in place, so the caller sees its
    // addresses after NAT.
    int in = -1;  // the interface it came in by; -1 at its origin
    int vlanIn = 0;
    std::string portIn;
    for (int step = 0; step < kMaxSteps; ++step) {
        const Device& d = dev(device);
        const bool origin = in < 0;
        if (!origin) {
            const Interface& f = d.interfaces[static_cast<std::size_t>(in)];
            portIn = f.port < 0 ? f.name : d.ports[static_cast<std::size_t>(f.port)].id;
            // Inbound ACLs apply only on router interfaces bound to a physical port, not on VLAN
            // interfaces.
            if (d.kind == DeviceKind::Router && f.port >= 0) {
                const Port& p = d.ports[static_cast<std::size_t>(f.port)];
                if (!p.aclIn.empty()) {
                    const AclVerdict v = evaluateAcl(p.aclIn, flow(packet), d.firewallDefault);
                    if (!v.permitted)
                        return drop(device, portIn, {}, vlanIn,
                                    "denied by " + describeVerdict(v) + " inbound on " + p.id);
                }
            }
            for (const NatEntry& e : nat_) {
                if (e.router != device || e.global != packet.dst) continue;
                if (record_)
                    note(device, portIn, {}, vlanIn,
                         "NAT: destination " + formatIp(e.global) + " translated back to " +
                             formatIp(e.inside));
                packet.dst = e.inside;
                break;
            }
        }
        // Checked after the translation back, so a translated reply is carried on to the inside
        // host and not delivered to the router owning the global address.
        const int own = ownerInterface(device, packet.dst);
        if (own >= 0) {
            if (record_)
                note(device, portIn, {}, vlanIn,
                     "delivered: " + formatIp(packet.dst) + " is the address of " +
                         d.interfaces[static_cast<std::size_t>(own)].name);
            return {true, device};
        }
        if (!origin) {
            // These checks skip the origin, which sends its own packet without forwarding it or
            // taking off TTL.
            if (!d.forwards) return drop(device, portIn, {}, vlanIn, notForwarding(d, packet.dst));
            // From outside, a pool address leads nowhere without a translation.
            const NatPool& pool = net_.nat();
            const bool natHere = d.interfaces[static_cast<std::size_t>(in)].nat;
            if (natHere && pool.isServer(packet.dst))
                return drop(device, portIn, {}, vlanIn,
                            "nat server global " + formatIp(packet.dst) +
                                ": the lab keeps no inside address for it");
            if (natHere && pool.inRange(packet.dst))
                return drop(device, portIn, {}, vlanIn,
                            "no NAT mapping for " + formatIp(packet.dst) + " on " + d.name);
            // Example: a host's 64 lets 63 devices forward; the 64th brings it to 0 and drops it.
            if (--packet.ttl <= 0)
                return drop(device, portIn, {}, vlanIn,
                            "TTL expired on the way to " + formatIp(packet.dst));
        }
        const auto hop = lookup(device, packet.dst);
        if (!hop) return drop(device, portIn, {}, vlanIn, noRoute(device, packet.dst, origin));
        const Interface& out = d.interfaces[static_cast<std::size_t>(hop->iface)];
        const Endpoint ep = endpointOf(device, hop->iface);
        const std::string portOut = portName(ep);

        std::string translated;
        // Outbound ACLs and NAT apply only to forwarded packets, only on routers, and only on
        // interfaces with a port.
        if (!origin && d.kind == DeviceKind::Router && out.port >= 0) {
            const Port& p = d.ports[static_cast<std::size_t>(out.port)];
            if (out.nat) {
                // The outbound list of the translating interface chooses what is translated.
                bool chosen = true;
                // Without an outbound list every packet is translated; with one, only a flow that
                // a permit rule matches, and a packet the list does not choose passes untranslated
                // rather than being dropped.
                if (!p.aclOut.empty()) {
                    const AclVerdict v = matchAcl(p.aclOut, flow(packet));
                    chosen = v.matched && v.permitted;
                }
                // A source that is the outside interface's own address is not translated. An
                // inside address translated before keeps its global, the last entry for it;
                // otherwise the interface's first address is used, and each translation appends an
                // entry.
                if (chosen && !out.owns(packet.src)) {
                    Ip global = out.addresses[0].ip;
                    for (const NatEntry& e : nat_) {
                        if (e.router == device && e.inside == packet.src) global = e.global;
                    }
                    nat_.push_back({device, packet.src, global});
                    translated = "; NAT: source " + formatIp(packet.src) + " translated to " +
                                 formatIp(global);
                    packet.src = global;
                }
            } else if (!p.aclOut.empty()) {
                // A non-translating interface filters with its outbound list and falls back to the
                // router's default for unmatched flows.
                const AclVerdict v = evaluateAcl(p.aclOut, flow(packet), d.firewallDefault);
                if (!v.permitted)
                    return drop(device, portIn, portOut, ep.tag,
                                "denied by " + describeVerdict(v) + " outbound on " + p.id);
            }
        }
        if (record_) {
            std::string decision;
            if (!origin) {
                decision = "forwarded by " + describeRoute(device, *hop);
            } else if (hop->route->source == RouteSource::Connected) {
                decision = "sent directly to " + formatIp(packet.dst) + " on the " +
                           describeRoute(device, *hop);
            } else {
                decision = "sent to " + formatIp(packet.dst) + " by " + describeRoute(device, *hop);
            }
            note(device, portIn, portOut, ep.tag, decision + translated,
                 ep.port == kInternalPort ? std::string() : portOut + " to");
        }

        // A serial link needs no ARP or switching: the packet goes straight to the interface on
        // the far port.
        if (ep.port != kInternalPort &&
            d.ports[static_cast<std::size_t>(ep.port)].medium == Medium::Serial) {
            std::string why;
            const LinkState l = net_.link(device, ep.port, &why);
            if (!l.up) return drop(device, portIn, portOut, 0, why);
            const int j = demux({l.device, l.port, 0});
            const std::string& farPort = dev(l.device).ports[static_cast<std::size_t>(l.port)].id;
            if (j < 0) return drop(l.device, farPort, {}, 0, farPort + " has no IP address");
            device = l.device;
            in = j;
            vlanIn = 0;
            continue;
        }
        // Over Ethernet the next hop is resolved first, then the frame is carried to its MAC,
        // traced only when events are recorded.
        const auto mac = resolve(device, hop->iface, hop->nextHop);
        if (!mac) return {};
        sendFrame(ep, *mac, record_);
        if (receivers_.empty()) return dropAtBlock(ep, packet.dst);
        // A unicast frame is taken by the first endpoint that received it.
        const Endpoint r = receivers_.front();
        const int j = demux(r);
        if (j < 0) return drop(r.dev, portName(r), {}, r.tag, noInterface(r));
        std::string why;
        if (!net_.interfaceUp(r.dev, j, &why)) return drop(r.dev, portName(r), {}, r.tag, why);
        device = r.dev;
        in = j;
        vlanIn = r.tag;
    }
    // Reached only when kMaxSteps hops pass without delivery or drop.
    return drop(device, portIn, {}, vlanIn, "too many hops");
}

void Run::start(int source, Ip target) {
    const Device& s = dev(source);
    if (s.kind == DeviceKind::Cloud) {
        result_.whyNot = "the Internet cloud PCI cannot ping";
        return;
    }
    // A host shows its first address even if the ping stops before a route is found; the chosen
    // source replaces it later.
    if (s.kind == DeviceKind::Host && !s.interfaces.empty())
        result_.sourceAddress = formatIp(s.interfaces[0].addresses[0].ip);
    // Any 127.x.x.x target is answered at once, even by a device with no interface.
    if (isLoopback(target)) {
        if (record_) note(source, {}, {}, 0, "answered by " + s.name + " itself (loopback)");
        result_.reachable = true;
        return;
    }
    if (s.interfaces.empty()) {
        drop(source, {}, {}, 0, s.name + " has no IP address");
        return;
    }
    if (ownerInterface(source, target) >= 0) {
        if (record_)
            note(source, {}, {}, 0,
                 "delivered: " + formatIp(target) + " is " + s.name + "'s own address");
        result_.reachable = true;
        return;
    }
    const auto hop = lookup(source, target);
    if (!hop) {
        drop(source, {}, {}, 0, noRoute(source, target, true));
        return;
    }
    // The source address is the one the outgoing interface's addressFor picks for the next hop, so
    // a device with several addresses answers from the one facing the route.
    const Ip own = s.interfaces[static_cast<std::size_t>(hop->iface)].addressFor(hop->nextHop).ip;
    result_.sourceAddress = formatIp(own);
    Packet request{own, target, s.kind == DeviceKind::Host ? kHostTtl : kDeviceTtl, Leg::Request};
    const Arrived at = carry(request, source);
    if (!at.ok) return;

    // The target answers from the address that was asked to the address that asked.
    leg_ = Leg::Reply;
    const Device& t = dev(at.dev);
    // request was changed by carry, so the reply goes from the address finally delivered to,
    // toward the possibly translated source; leg_ is already Reply, so its events and any drop are
    // labelled reply.
    Packet reply{request.dst, request.src, t.kind == DeviceKind::Host ? kHostTtl : kDeviceTtl,
                 Leg::Reply};
    const Arrived back = carry(reply, at.dev);
    if (!back.ok) return;
    // A reply delivered to another device with the same address is no success.
    if (back.dev != source) {
        drop(back.dev, {}, {}, 0,
             "the reply ends at " + dev(back.dev).name + ", which also has the address " +
                 formatIp(reply.dst) + ", not at " + s.name);
        return;
    }
    result_.reachable = true;
}

// Unlike the address helper, this one also strips trailing carriage returns.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

Result ping(const Network& network, std::string_view sourceDevice, std::string_view targetAddress,
            const Options& options) {
    Result result;
    // An unknown device name or unparsable address ends the ping before any Run is made, with
    // whyNot as the only result.
    const int source = Network::indexOf(trimmed(sourceDevice));
    if (source < 0) {
        result.whyNot = "\"" + std::string(sourceDevice) + "\" is not a router, switch or host";
        return result;
    }
    const auto target = parseIp(trimmed(targetAddress));
    if (!target) {
        result.whyNot = "\"" + std::string(targetAddress) + "\" is not an IPv4 address";
        return result;
    }
    Run run(network, options, result);
    run.start(source, *target);
    return result;
}

Result ping(const Store& store, std::string_view sourceDevice, std::string_view targetAddress,
            const Options& options) {
    // Builds the network view from the store on every call; the overload taking a Network avoids
    // rebuilding it for repeated pings.
    const Network network(store);
    return ping(network, sourceDevice, targetAddress, options);
}

// Example: "request R1 in Fa0/0 out Fa0/1 vlan 10: forwarded by ..."; empty ports and VLAN 0 are
// left out.
std::string describe(const Event& e) {
    std::string s = e.leg == Event::Leg::Request ? "request " : "reply ";
    s += e.device;
    if (!e.portIn.empty()) s += " in " + e.portIn;
    if (!e.portOut.empty()) s += " out " + e.portOut;
    if (e.vlan != 0) s += " vlan " + std::to_string(e.vlan);
    s += e.dropped ? ": dropped: " : ": ";
    s += e.decision;
    return s;
}

}  // namespace parlek::real
