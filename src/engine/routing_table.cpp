/*
 * Renders one router's routing table as display lines from the store. When ip routing is not
 * "yes", only the header and a notice are shown. Otherwise connected rows for the four physical
 * ports come first, then a row for each static "ip route" entry, then rows for learned "route"
 * entries, and a blank line closes the table. The owner of each entry's next hop, found with
 * searchjk, decides what its row shows.
 */
#include "engine/routing_table.h"

#include "engine/lookups.h"
#include "engine/validation.h"
#include "model/naming.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

struct ConnectedRow {
    std::string_view port;
    std::string_view text;
};
// Connected rows exist only for the plain ports; sub-interface addresses get no row.
constexpr ConnectedRow kConnectedRows[] = {
    {"f0", "       Direct    0       0     127.0.0.1  FastEthernet0/0"},
    {"f1", "       Direct    0       0     127.0.0.1  FastEthernet0/1"},
    {"s0", "       Direct    0       0     127.0.0.1  Serial0/0"},
    {"s1", "       Direct    0       0     127.0.0.1  Serial0/1"},
};

// Every address slot of a router, which metric searches for a connected network.
constexpr std::string_view kSlots[] = {"f0",  "f1",  "s0",  "s1",  "f0a", "f1a",
                                       "s0a", "s1a", "f0b", "f1b", "s0b", "s1b"};

std::string linkOf(const Store& store, std::string_view port) {
    return store.read(deviceOf(port), std::string(port) + " to");
}

// Port "ROAf0" reads key "f0-shutdown" in section ROA; any value but "up" is out of service.
bool inService(const Store& store, std::string_view port) {
    return store.get(deviceOf(port), std::string(mid(port, 3, 2)) + "-shutdown") == "up";
}

template <typename F>
void forEachEntry(std::string_view list, F f) {
    for (auto p = list.find('|'); p != std::string_view::npos; p = list.find('|')) {
        f(list.substr(0, p));
        list.remove_prefix(p + 1);
    }
}

std::string owner(const Store& store, std::string_view nextHop) {
    // The side result of searchjk is not needed here and is discarded.
    std::string found;
    return searchjk(store, nextHop, found);
}

// "ROAs1" gives "Serial0/1", and any letter other than s gives FastEthernet. An empty port stays
// empty, and a non-router port gives "connect error!".
std::string interfaceColumn(std::string_view port) {
    if (port.empty()) return {};
    if (port.substr(0, 2) != "RO") return "connect error!";
    std::string s = mid(port, 3, 1) == "s" ? "Serial0/" : "FastEthernet0/";
    s += mid(port, 4, 1);
    return s;
}

std::string destination(std::string_view entry) {
    return "   " + netid(entry) + netmk(entry);
}

// The next-hop column shows the address only when its owning port is in service and cabled.
// Otherwise it shows the problem, and the interface column names the owning port itself, or
// nothing when no port owns the address.
std::string staticRow(const Store& store, std::string_view entry) {
    const std::string nextHop = kl(kl(entry));
    const std::string who = owner(store, nextHop);
    std::string column = nextHop;
    std::string port;
    if (who.empty()) {
        column = "      next hop error! ";
    } else if (!inService(store, who)) {
        column = "      shutdown";
        port = who;
    } else if (const std::string link = linkOf(store, who); link.empty()) {
        column = "     no connect";
        port = who;
    } else {
        port = ltodelf(link);
    }
    return destination(entry) + "       Static    60      " + metric(store, entry) + "     " +
           column + "  " + interfaceColumn(port);
}

// Empty when the next hop belongs to nobody or to an uncabled port: no row then.
std::string learnedRow(const Store& store, std::string_view entry) {
    const std::string nextHop = kl(kl(entry));
    const std::string who = owner(store, nextHop);
    if (who.empty()) return {};
    const std::string link = linkOf(store, who);
    if (link.empty()) return {};
    return destination(entry) + "        RIP     100     " + metric(store, entry) + "     " +
           nextHop + "  " + interfaceColumn(ltodelf(link));
}

}  // namespace

std::vector<std::string> routingTable(const Store& store, std::string_view router) {
    std::vector<std::string> lines{"Routing Table:",
                                   "Destination/Mask  Proto  perf  Mertic  Nexthop  interface"};
    const std::string r(router);
    if (store.get(r, "ip routing") != "yes") {
        lines.emplace_back("ip routing is not set");
        lines.emplace_back();
        return lines;
    }
    for (const ConnectedRow& row : kConnectedRows) {
        const std::string port = r + std::string(row.port);
        const std::string address = store.read(r, port + " ip");
        // A connected row needs an address, an in-service port and a cable.
        if (address.empty() || !inService(store, port) || linkOf(store, port).empty()) continue;
        lines.push_back("   " + netid(address) + netmk(address) + std::string(row.text));
    }
    forEachEntry(store.read(r, "ip route"),
                 [&](std::string_view entry) { lines.push_back(staticRow(store, entry)); });
    forEachEntry(store.read(r, "route"), [&](std::string_view entry) {
        std::string row = learnedRow(store, entry);
        if (!row.empty()) lines.push_back(std::move(row));
    });
    lines.emplace_back();
    return lines;
}

// Searches all twelve address slots of the next hop's router and answers "1" on the first whose
// network equals the entry's. For example, owner "ROBs0" checks "ROBf0 ip" through "ROBs1b ip".
std::string metric(const Store& store, std::string_view entry) {
    const std::string who = owner(store, kl(kl(entry)));
    if (who.empty()) return "x";
    const std::string network = netid(entry);
    // An entry without a network identifier is connected to nothing.
    if (network.empty()) return "2";
    const std::string_view device = deviceOf(who);
    const std::string prefix(device);
    for (std::string_view slot : kSlots) {
        if (netid(store.get(device, prefix + std::string(slot) + " ip")) == network) return "1";
    }
    return "2";
}

}  // namespace parlek
