/*
 * Builds the packet engine's picture of the lab from the store, one device at a time. device()
 * creates a Device on first request, fills its ports and layer-3 interfaces through loadRouter,
 * loadSwitch or loadHost, then resolves each port's cable to a peer device and port index. link()
 * and interfaceUp() then decide, when a packet crosses, whether both cable ends agree and can
 * carry frames. routes() builds and caches each device's table from the interfaces that are up,
 * plus stored routes or a gateway. nat() parses the address group once, and every cache is a
 * mutable member filled from const methods.
 */
#include "engine/real/topology.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "model/store.h"

namespace parlek::real {

namespace {

// The position in this array is a router port's index in Device::ports, and device() maps a peer's
// port name back through the same array; console comes last, at index 4.
constexpr std::string_view kRouterPortNames[] = {"f0", "f1", "s0", "s1", "console"};

// Only one trailing kDrawMark character is dropped, so the rest of the link text is the peer's
// port identifier as stored.
std::string_view unmarked(std::string_view link) {
    if (!link.empty() && link.back() == kDrawMark) link.remove_suffix(1);
    return link;
}

// Calls f with every "|"-terminated entry of a list; text after the last "|" is no entry.
template <typename F>
void forEachEntry(std::string_view list, F f) {
    // For "a|b|c", f is called with "a" and then "b"; "c" is never passed, and a list with no "|"
    // calls f zero times.
    for (auto p = list.find('|'); p != std::string_view::npos; p = list.find('|')) {
        f(list.substr(0, p));
        list.remove_prefix(p + 1);
    }
}

// Non-positive numbers are skipped, so vlanNumber's -1 for bad text never enters the list; a
// repeated VLAN keeps its first position.
void addVlan(std::vector<int>& vlans, int v) {
    if (v > 0 && std::find(vlans.begin(), vlans.end(), v) == vlans.end()) vlans.push_back(v);
}

// A route entry "destination mask next-hop".
std::optional<Route> routeEntry(std::string_view entry, RouteSource source) {
    const auto dest = parseIp(word(entry, 0));
    const auto mask = parseMask(word(entry, 1));
    const auto nextHop = parseIp(word(entry, 2));
    // The entry is skipped when any of its first three words fails to parse.
    if (!dest || !mask || !nextHop) return std::nullopt;
    Route r;
    r.network = *dest & *mask;
    r.mask = *mask;
    r.nextHop = *nextHop;
    r.source = source;
    return r;
}

}  // namespace

int vlanNumber(std::string_view text) {
    int v = 0;
    // The whole text must be consumed: "12" gives 12, while "12a", "", "0", "4095" and "-3" all
    // give -1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > 4094) return -1;
    return v;
}

bool trunkAllows(const Port& port, int vlan) {
    // A trunk carries VLAN 1 from the start; no command takes it away.
    if (vlan == 1 || port.allowed == "all") return true;
    // Eight bytes hold any VLAN number; a value too long to print makes to_chars fail, and then
    // the trunk refuses it.
    char buf[8];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, vlan);
    if (ec != std::errc()) return false;
    // The printed number is looked for as a substring anywhere in the allowed text.
    return port.allowed.find(std::string_view(buf, static_cast<std::size_t>(end - buf))) !=
           std::string_view::npos;
}

// Only the first count slots are compared, and only exact addresses count, not network membership.
bool Interface::owns(Ip ip) const {
    for (int i = 0; i < count; ++i) {
        if (addresses[static_cast<std::size_t>(i)].ip == ip) return true;
    }
    return false;
}

Address Interface::addressFor(Ip ip) const {
    for (int i = 0; i < count; ++i) {
        if (addresses[static_cast<std::size_t>(i)].contains(ip))
            return addresses[static_cast<std::size_t>(i)];
    }
    // When no address matches, the primary is returned; with count 0 this is the
    // default-constructed Address.
    return addresses[0];
}

bool Interface::add(const std::optional<Address>& a) {
    // At most three addresses fit; an empty optional or a full array is refused with false, which
    // loadHost uses to skip hosts that have no parseable address.
    if (!a || count >= static_cast<int>(addresses.size())) return false;
    addresses[static_cast<std::size_t>(count++)] = *a;
    return true;
}

// Connected gives 0, Static and Gateway give 60, and Learned falls through to 100, as does any
// value outside the enum.
int Route::preference() const {
    switch (source) {
        case RouteSource::Connected:
            return 0;
        case RouteSource::Static:
        case RouteSource::Gateway:
            return 60;
        case RouteSource::Learned:
            break;
    }
    return 100;
}

bool Device::hasVlan(int vlan) const {
    return std::find(vlans.begin(), vlans.end(), vlan) != vlans.end();
}

int Device::portIndex(std::string_view portName) const {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // The id minus its first three characters (the device name) is compared: "ROAs0" matches
        // "s0" and "SWBf8" matches "f8", while a host's id is just its name, so it matches only
        // "".
        if (std::string_view(ports[i].id).substr(3) == portName) return static_cast<int>(i);
    }
    return -1;
}

bool NatPool::isServer(Ip ip) const {
    return configured && std::find(servers.begin(), servers.end(), ip) != servers.end();
}

Network::Network(const Store& store) : store_(store) {
    // key_ is reused by get and find for every lookup, so reserving once keeps key building from
    // reallocating.
    key_.reserve(48);
}

// Routers ROA..ROF map to 0..5, switches SWA..SWF to 6..11, PCA..PCH to 12..19 and PCI to 20; for
// example "swc" gives 6 + 2 = 8.
int Network::indexOf(std::string_view name) {
    if (name.size() != 3) return -1;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
    if (a == 'R' && b == 'O' && c >= 'A' && c <= 'F') return c - 'A';
    if (a == 'S' && b == 'W' && c >= 'A' && c <= 'F') return 6 + (c - 'A');
    if (a == 'P' && b == 'C' && c >= 'A' && c <= 'H') return 12 + (c - 'A');
    if (a == 'P' && b == 'C' && c == 'I') return 20;
    return -1;
}

std::string_view Network::nameOf(int index) {
    if (index < 0 || index >= kDeviceCount) return {};
    if (index < 6) return kRouters[static_cast<std::size_t>(index)];
    if (index < 12) return kSwitches[static_cast<std::size_t>(index - 6)];
    if (index < 20) return kHosts[static_cast<std::size_t>(index - 12)];
    return kCloud;
}

// The key is the concatenation a + b + c, so get("ROA", "ROAf0", " to") looks up "ROAf0 to" in
// section ROA.
std::string_view Network::get(std::string_view section, std::string_view a, std::string_view b,
                              std::string_view c) const {
    key_.assign(a);
    key_.append(b);
    key_.append(c);
    return store_.get(section, key_);
}

const std::string* Network::find(std::string_view section, std::string_view a,
                                 std::string_view b) const {
    key_.assign(a);
    key_.append(b);
    return store_.find(section, key_);
}

// Computed on the first call and kept, even when no pool is stored, in which case configured stays
// false.
const NatPool& Network::nat() const {
    if (nat_) return *nat_;
    nat_.emplace();
    std::vector<Ip> addresses;
    const std::string_view pool = store_.get("vlan", "pool");
    for (int i = 0;; ++i) {
        const std::string_view w = word(pool, i);
        if (w.empty()) break;
        if (const auto ip = parseIp(w)) addresses.push_back(*ip);
    }
    if (addresses.empty()) return *nat_;
    // Server mappings are put in front of the address group's first and last address.
    const std::size_t range = addresses.size() >= 2 ? addresses.size() - 2 : 0;
    nat_->configured = true;
    nat_->start = addresses[range];
    // end never falls below start, so inRange still covers start when the last address is the
    // lower one.
    nat_->end = std::max(addresses.back(), nat_->start);
    nat_->servers.assign(addresses.begin(), addresses.begin() + static_cast<long>(range));
    return *nat_;
}

void Network::loadRouter(Device& d) const {
    const std::string& r = d.name;
    const NatPool& pool = nat();
    for (std::string_view name : kRouterPortNames) {
        Port p;
        p.id = r + std::string(name);
        // The cable key uses the full id ("ROAf0 to"), while shutdown and clock use the bare port
        // name ("f0-shutdown"); only the text "up" counts as up.
        p.link = unmarked(get(r, p.id, " to"));
        if (name == "console") {
            p.medium = Medium::Console;
            d.ports.push_back(std::move(p));
            continue;
        }
        const bool serial = name[0] == 's';
        p.medium = serial ? Medium::Serial : Medium::Ethernet;
        p.adminUp = get(r, name, "-shutdown") == "up";
        // Filters and clocks act only where a cable is.
        if (!p.link.empty()) {
            p.aclIn = get(r, p.id, " in");
            p.aclOut = get(r, p.id, " out");
            if (serial) p.clock = get(r, name, " clock");
        }
        // The index this port will get, used by its interfaces; ports are pushed in
        // kRouterPortNames order.
        const int port = static_cast<int>(d.ports.size());

        // Keys "ROAf0 ip", "ROAf0a ip" and "ROAf0b ip"; each tag is read only when its address
        // parsed.
        const auto main = parseAddressText(get(r, p.id, " ip"));
        const auto first = parseAddressText(get(r, p.id, "a ip"));
        const auto second = parseAddressText(get(r, p.id, "b ip"));
        const std::string_view tag1 = first ? get(r, p.id, " isl1") : std::string_view{};
        const std::string_view tag2 = second ? get(r, p.id, " isl2") : std::string_view{};
        if (serial) {
            // A point-to-point link: every address is the serial interface's own.
            Interface i;
            i.name = p.id;
            i.port = port;
            i.add(main);
            i.add(first);
            i.add(second);
            // An interface is the translation's outside interface when its main address equals the
            // pool start.
            i.nat = pool.configured && main && main->ip == pool.start;
            if (i.count > 0) d.interfaces.push_back(std::move(i));
        } else {
            // The b slot is the secondary address, unless it is sub-interface .2: tagged,
            // or on an interface whose main address gave way to sub-interfaces.
            const bool secondIsSub = !tag2.empty() || !main;
            if (main) {
                Interface i;
                i.name = p.id;
                i.port = port;
                i.add(main);
                if (!secondIsSub) i.add(second);
                i.nat = pool.configured && main->ip == pool.start;
                d.interfaces.push_back(std::move(i));
            }
            const auto sub = [&](const std::optional<Address>& a, std::string_view tag,
                                 std::string_view suffix) {
                if (!a) return;
                Interface i;
                i.name = p.id + std::string(suffix);
                i.port = port;
                i.tagText = tag;
                // A missing or unusable tag leaves vlan 0 and sets badTag, which interfaceUp then
                // reports.
                i.vlan = vlanNumber(tag);
                i.badTag = i.vlan < 0;
                if (i.badTag) i.vlan = 0;
                i.add(a);
                d.interfaces.push_back(std::move(i));
            };
            sub(first, tag1, ".1");
            if (secondIsSub) sub(second, tag2, ".2");
        }
        d.ports.push_back(std::move(p));
    }
    d.ipRouting = store_.get(r, "ip routing") == "yes";
    d.forwards = d.ipRouting;
    d.firewallDefault = store_.get(r, "firewall default");
    d.staticRoutes = store_.get(r, "ip route");
    d.learnedRoutes = store_.get(r, "route");
}

void Network::loadSwitch(Device& d) const {
    const std::string& s = d.name;
    for (char n = '1'; n <= '8'; ++n) {
        Port p;
        p.id = s + 'f' + n;
        p.link = unmarked(get(s, p.id, " to"));
        // A port without a cable never carries a frame: its settings do not matter.
        if (p.link.empty()) {
            d.ports.push_back(std::move(p));
            continue;
        }
        // The admin key is "f1 wk" with no switch name in it; any value other than "no", including
        // none, keeps the port up.
        const char wk[] = {'f', n, ' ', 'w', 'k'};
        p.adminUp = get(s, std::string_view(wk, sizeof wk)) != "no";
        p.trunk = get(s, p.id, " trunk") == "yes";
        p.dot1q = !get(s, p.id, " dot1q").empty();
        p.allowed = get(s, p.id, " trunk allowed");
        // With no stored value the access VLAN stays at 1; stored text that is no VLAN number
        // gives -1.
        if (const std::string* v = find(s, p.id)) {
            p.vlanText = *v;
            p.vlan = vlanNumber(p.vlanText);
        }
        d.ports.push_back(std::move(p));
    }
    // VLAN 1 is always present and first; each list entry contributes its first word.
    d.vlans.push_back(1);
    const auto listed = [](std::string_view list, std::vector<int>& out) {
        forEachEntry(list, [&](std::string_view e) { addVlan(out, vlanNumber(word(e, 0))); });
    };
    listed(store_.get(s, "vlan"), d.vlans);
    // A missing or invalid isolate-user VLAN gives 0.
    d.primaryVlan = std::max(0, vlanNumber(store_.get(s, "pvlan")));

    // VLAN interfaces: 1 to 8 and every VLAN known here or lab-wide.
    std::vector<int> candidates{1, 2, 3, 4, 5, 6, 7, 8};
    for (int v : d.vlans) addVlan(candidates, v);
    listed(store_.get("vlan", "vlan"), candidates);
    for (int v : candidates) {
        const std::string number = std::to_string(v);
        // Key "SWAv2 ip"; for VLAN 1 only, the plain "SWA ip" is used when the first is empty.
        std::string_view text = get(s, s, "v" + number, " ip");
        if (v == 1 && text.empty()) text = get(s, s, " ip");
        const auto a = parseAddressText(text);
        if (!a) continue;
        Interface i;
        i.name = s + "v" + number;
        i.vlan = v;
        // The admin key is "v2 wk"; only "no" shuts the VLAN interface down.
        i.adminUp = get(s, "v" + number, " wk") != "no";
        i.add(a);
        d.interfaces.push_back(std::move(i));
    }
    d.gatewayText = get(s, s, " gw");
    d.gateway = parseIp(d.gatewayText);
    d.ipRouting = store_.get(s, "ip routing") == "yes";
    // Only the two layer-3 switches route between their VLAN interfaces.
    d.forwards = d.ipRouting && (s == "SWE" || s == "SWF");
}

void Network::loadHost(Device& d) const {
    const std::string& h = d.name;
    Port p;
    p.id = h;
    p.link = unmarked(get(h, h, " to"));
    d.ports.push_back(std::move(p));
    // Every kind other than Host gets only its port, with no interface or gateway.
    if (d.kind != DeviceKind::Host) return;
    Interface i;
    i.name = h;
    i.port = 0;
    if (i.add(parseAddressText(get(h, h, " ip")))) d.interfaces.push_back(std::move(i));
    d.gatewayText = get(h, h, " gw");
    d.gateway = parseIp(d.gatewayText);
}

// Ports are resolved by name only, without loading the peer, so building one device never recurses
// into another.
const Device& Network::device(int index) const {
    auto& slot = devices_[static_cast<std::size_t>(index)];
    if (slot) return *slot;
    Device& d = slot.emplace();
    d.index = index;
    d.name = std::string(nameOf(index));
    d.kind = deviceKind(d.name);
    switch (d.kind) {
        case DeviceKind::Router:
            loadRouter(d);
            break;
        case DeviceKind::Switch:
            loadSwitch(d);
            break;
        default:
            loadHost(d);
            break;
    }
    // Where each cable leads; whether the far end agrees is checked when it is crossed.
    for (Port& p : d.ports) {
        if (p.link.size() < 3) continue;
        // The first three characters name the device; unknown names and cables back to the same
        // device stay unresolved.
        const int peer = indexOf(p.link.substr(0, 3));
        if (peer < 0 || peer == index) continue;
        const std::string_view peerName = nameOf(peer);
        const std::string_view portName = p.link.substr(3);
        int port = -1;
        switch (deviceKind(peerName)) {
            case DeviceKind::Router:
                // A router port name maps to its position in kRouterPortNames: "s1" gives 3.
                for (std::size_t i = 0; i < std::size(kRouterPortNames); ++i) {
                    if (portName == kRouterPortNames[i]) port = static_cast<int>(i);
                }
                break;
            case DeviceKind::Switch:
                // A switch port "f3" gives index 2; anything outside f1..f8 stays -1.
                if (portName.size() == 2 && portName[0] == 'f' && portName[1] >= '1' &&
                    portName[1] <= '8')
                    port = portName[1] - '1';
                break;
            default:
                // A host's cable names only the host, so the port name is empty and the port is 0.
                if (portName.empty()) port = 0;
                break;
        }
        // indexOf ignores letter case, so this exact comparison keeps a cable written in another
        // case unresolved.
        if (port < 0 || p.link.substr(0, 3) != peerName) continue;
        p.peerDevice = peer;
        p.peerPort = port;
    }
    return d;
}

LinkState Network::link(int device, int port, std::string* why) const {
    const Device& a = this->device(device);
    const Port& p = a.ports[static_cast<std::size_t>(port)];
    const auto fail = [&](std::string text) {
        if (why != nullptr) *why = std::move(text);
        return LinkState{};
    };
    // The checks run in order and the first failure is the reason given.
    if (p.link.empty()) return fail(p.id + " has no cable");
    if (p.peerDevice < 0)
        return fail("the cable of " + p.id + " names " + std::string(p.link) +
                    ", which is no port");
    const Device& b = this->device(p.peerDevice);
    const Port& q = b.ports[static_cast<std::size_t>(p.peerPort)];
    // The far port must name this port back exactly; a one-sided cable is reported with what the
    // far end holds.
    if (q.link != p.id) {
        return fail("the cable of " + p.id + " leads to " + q.id + ", but " + q.id +
                    (q.link.empty() ? " has no cable" : " is cabled to " + std::string(q.link)));
    }
    if (p.medium == Medium::Console || q.medium == Medium::Console) {
        const std::string& console = p.medium == Medium::Console ? p.id : q.id;
        return fail("the cable " + p.id + "-" + q.id + " ends on the console port " + console +
                    ", which carries no data");
    }
    if (p.medium != q.medium) {
        const std::string& serial = p.medium == Medium::Serial ? p.id : q.id;
        const std::string& ethernet = p.medium == Medium::Serial ? q.id : p.id;
        return fail("the serial port " + serial + " is cabled to the Ethernet port " + ethernet);
    }
    // This end is checked before the far end, so when both are shut down, this end's name is
    // reported.
    for (const Port* end : {&p, &q}) {
        if (!end->adminUp) {
            const bool router = end->id.compare(0, 2, "RO") == 0;
            return fail(end->id + (router ? " is shut down (shutdown, or never undo shutdown)"
                                          : " is shut down (shutdown)"));
        }
    }
    // A serial link needs exactly one clocked end: equal emptiness means neither end or both ends
    // set a clock.
    if (p.medium == Medium::Serial && p.clock.empty() == q.clock.empty()) {
        return fail(p.clock.empty() ? "neither end of the serial cable " + p.id + "-" + q.id +
                                          " sets a clock rate"
                                    : "both ends of the serial cable " + p.id + "-" + q.id +
                                          " set a clock rate; one end must be the clock source");
    }
    return LinkState{true, p.peerDevice, p.peerPort};
}

bool Network::interfaceUp(int device, int iface, std::string* why) const {
    const Device& d = this->device(device);
    const Interface& i = d.interfaces[static_cast<std::size_t>(iface)];
    // The order is address first, then a switch VLAN interface (port -1) on its admin state alone,
    // then the dot1q tag, then the cable.
    if (i.count == 0) {
        if (why != nullptr) *why = i.name + " has no IP address";
        return false;
    }
    if (i.port < 0) {
        if (!i.adminUp && why != nullptr) *why = "VLAN interface " + i.name + " is shut down";
        return i.adminUp;
    }
    if (i.badTag) {
        if (why != nullptr) {
            *why = i.tagText.empty()
                       ? "sub-interface " + i.name + " has no dot1q VLAN (encapsulation)"
                       : "sub-interface " + i.name + " is tagged \"" + std::string(i.tagText) +
                             "\", which is no VLAN number";
        }
        return false;
    }
    return link(device, i.port, why).up;
}

std::vector<Route> Network::buildRoutes(int device) const {
    const Device& d = this->device(device);
    std::vector<Route> routes;
    // Each address of an interface that is up gives one connected route, including secondaries and
    // sub-interfaces.
    for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
        if (!interfaceUp(device, static_cast<int>(i))) continue;
        const Interface& f = d.interfaces[i];
        for (int a = 0; a < f.count; ++a) {
            const Address& address = f.addresses[static_cast<std::size_t>(a)];
            Route r;
            r.network = address.network();
            r.mask = address.mask;
            r.iface = static_cast<int>(i);
            routes.push_back(r);
        }
    }
    if (d.kind == DeviceKind::Router) {
        // A router without ip routing keeps only its connected routes; static entries precede
        // learned ones.
        if (d.ipRouting) {
            forEachEntry(d.staticRoutes, [&](std::string_view e) {
                if (auto r = routeEntry(e, RouteSource::Static)) routes.push_back(*r);
            });
            forEachEntry(d.learnedRoutes, [&](std::string_view e) {
                if (auto r = routeEntry(e, RouteSource::Learned)) routes.push_back(*r);
            });
        }
    } else if (d.gateway) {
        // A gateway route keeps network and mask 0, so it matches any address.
        Route r;
        r.nextHop = *d.gateway;
        r.source = RouteSource::Gateway;
        routes.push_back(r);
    }
    return routes;
}

const std::vector<Route>& Network::routes(int device) const {
    // Built on the first request and never rebuilt while this Network lives.
    auto& slot = routes_[static_cast<std::size_t>(device)];
    if (!slot) slot = buildRoutes(device);
    return *slot;
}

}  // namespace parlek::real
