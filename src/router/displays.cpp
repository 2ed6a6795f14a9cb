/*
 * Renders the router's display commands as screen lines from values kept in the Store: the current
 * configuration by overwriting numbered lines of a fixed skeleton, packet filters from
 * "ACL@rule|rule|" bindings, CDP neighbours from each port's link, and one interface's status in a
 * fixed template. The builders take a Store and router name and return lines; the sh* entry points
 * run them for lab.currentRouter and append the result to the router screen, mostly through
 * printLines. shsta shows the same configuration from another store file and then rebinds the
 * working one.
 */
#include "router/displays.h"

#include <array>

#include "engine/routing_table.h"
#include "model/store.h"
#include "model/text.h"
#include "router/router_state.h"

namespace parlek {

namespace {

// The current configuration before the router's values are filled in; lines are
// replaced by number.
constexpr std::array<std::string_view, 54> kSkeleton{
    "Now create configuration...",
    "Current configuration",
    "!",
    "version 1.74",
    "info-center console",
    "firewall enable",
    "sysname ROA",
    "encrypt-card fast-switch",
    "!",
    "interface Aux0",
    " async mode flow",
    " phy-mru 0",
    " link-protocol ppp",
    "!",
    "interface Ethernet0",
    " no ip address",
    " no access-list in",
    "!",
    " shutdown",
    "!",
    "interface Ethernet1",
    " no ip address",
    " no access-list in",
    "!",
    " shutdown",
    "!",
    "interface Serial0",
    " clock DTE",
    " no ip address",
    " link-protocol ppp",
    " no access-list in",
    "!",
    " shutdown",
    "!",
    "interface Serial1",
    " clock DTE",
    " no ip address",
    " link-protocol ppp",
    " no access-list in",
    "!",
    " shutdown",
    "!",
    "rip",
    " network",
    " import static cost x",
    " import direct cost x",
    "!",
    "ip route-static",
    "!",
    "line vty 0 4",
    " password a",
    " login",
    "!",
    "return",
};

// interfaceDisplay replaces only the status line and the address line; the counters stay fixed for
// every port.
constexpr std::array<std::string_view, 9> kEthernetTemplate{
    "Ethernet0 is down, line protocol is down",
    "  Half-duplex, Auto Speed, 100BaseTX/FX",
    "  Maximum Transmission Unit is 1500",
    "  Internet address is 10.0.1.2  255.255.255.0",
    "     Link-protocol is 802.3",
    "  122 packets input,  0 bytes, 0 no buffers",
    "  0 packets output, 0 bytes, 0 no buffers",
    "  0 input errors, 0 CRC, 0 frame errors",
    "  0 overrunners, 0 aborted sequences, 0 input no buffers",
};

// As with the Ethernet template, only the first line and the address line are rewritten.
constexpr std::array<std::string_view, 12> kSerialTemplate{
    "Serial0 is down, line protocol is down",
    "  physical layer is synchronous, baudrate is 64000 bps",
    "  Maximum Transmission Unit is 1500",
    "  Internet address is 10.0.1.2  255.255.255.0",
    "     Link-protocol is PPP",
    "     LCP initial, IPCP initial",
    "  5 minutes input rate 0.00 bytes/sec, 0.00 packets/sec",
    "  5 minutes output rate 0.00 bytes/sec, 0.00 packets/sec",
    "  Input queue :(size/max/drops)  0/75/0",
    "  Output Queue :(size/max/drops)  0/75/0",
    "  48 packets input,  0 bytes, 0 no buffers",
    "  0 packets output, 0 bytes, 0 no buffers",
};

constexpr std::array<std::string_view, 14> kVersionBanner{
    " ",
    "Huawei Versatile Routing Platform Software",
    " VRP (tm) software, Version 1.74 Release 0005",
    " Copyright (c) 1999-2004 HUAWEI TECH CO., LTD",
    " Compiled 18:27:31, May 27 2003 ,",
    " Quidway R2621 uptime is 0 days 0 hours 29 minutes 43 seconds,",
    "",
    " System returned to ROM by power-on.",
    "",
    " Quidway R2621 with 1 68360 Processor",
    " Router serial number is 00E0FC011DF973C7",
    " 16   Mbytes     DRAM",
    " 2048 Kbytes     Flash Memory",
    " hardware version is 2.0 ",
};

// CDP lines are built from fixed-width pieces; the blanks inside these constants keep the columns
// under this header.
constexpr std::string_view kCdpHeader =
    "Device-ID  Local-Interface  Holdtme  Capability  Platform  remote-if";
constexpr std::string_view kCdpRouter = "            171         router        2621        ";
constexpr std::string_view kCdpSwitch = "            220         switch        2900        ";
constexpr std::string_view kCdpHost = "            156         server        ";
// The host platform: the operating system's name, lower case.
constexpr std::string_view kHostPlatform = "linux";

// The router ports the displays walk, in port order.
struct DisplayPort {
    // Appended to the router name to form this port's store keys; its first letter tells serial
    // from Ethernet.
    std::string_view port;
    std::size_t configLine;  // the address line in the configuration skeleton
    std::string_view cdpLabel;
};
// For serial ports the clock line just above configLine is filled as well; fillInterface writes up
// to four lines below it.
constexpr std::array<DisplayPort, 4> kPorts{{
    {"f0", 15, "f0/0"},
    {"f1", 21, "f0/1"},
    {"s0", 28, "s0/0"},
    {"s1", 36, "s0/1"},
}};

// Each is a two-character port, a blank, then the direction; packetFilters reads the port from the
// first two characters and the direction from the rest.
constexpr std::array<std::string_view, 8> kBindings{"f0 in", "f0 out", "f1 in", "f1 out",
                                                    "s0 in", "s0 out", "s1 in", "s1 out"};

bool isSerial(std::string_view port) {
    // Any port starting with 's' is serial; every other port, including an empty one, is treated
    // as Ethernet.
    return !port.empty() && port[0] == 's';
}

std::string cat(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

// A filter binding is ACL number + "@" + rules.
std::string_view aclOf(std::string_view binding) {
    // Without an "@" the whole binding is taken as the ACL number.
    return binding.substr(0, binding.find('@'));
}

// Character i of a text, or nothing past its end.
std::string_view charAt(std::string_view s, std::size_t i) {
    return i < s.size() ? s.substr(i, 1) : std::string_view{};
}

void printLines(RouterContext& lab, const std::vector<std::string>& lines) {
    Screen& screen = lab.screen(ConsoleKind::Router);
    for (const auto& line : lines) screen.appendLine(line);
    // Appends the lines in order to the router screen, then marks the session as having shown a
    // display.
    lab.routerSession.displayMarker = true;
}

void fillInterface(std::vector<std::string>& out, const Store& store, std::string_view router,
                   const DisplayPort& p) {
    // Store keys are the router name and port run together, as router + "f0" + " ip"; only the
    // shutdown state uses the bare port, as in "f0-shutdown".
    const std::string key = cat(router, p.port);
    const std::size_t b = p.configLine;
    const bool serial = isSerial(p.port);
    if (serial) {
        const std::string_view clock = store.get(router, cat(p.port, " clock"));
        // A serial port's clock value replaces the skeleton's "clock DTE" line just above the
        // address.
        if (!clock.empty()) out[b - 1] = cat("clock rate :", clock);
    }
    // Sub-interface labels name the first port of the kind on every port.
    const std::string_view kind = serial ? "s0" : "e0";
    const std::string_view isl1 = store.get(router, key + " isl1");
    const std::string tag1 = isl1.empty() ? std::string() : cat(" 802.1q ", isl1);
    const std::string_view mainAddress = store.get(router, key + " ip");
    const std::string_view firstSub = store.get(router, key + "a ip");
    if (!mainAddress.empty()) {
        out[b] = cat("ip address: ", mainAddress);
    } else if (!firstSub.empty()) {
        out[b] = cat(kind, ".1 ip: ") + std::string(firstSub) + tag1;
    }
    const std::string_view isl2 = store.get(router, key + " isl2");
    const std::string tag2 = isl2.empty() ? std::string() : cat(" 802.1q ", isl2);
    const std::string_view second = store.get(router, key + "b ip");
    if (!second.empty()) {
        // The second address is labelled ".2" of the kind when the address line shows a
        // sub-interface, otherwise as a secondary address; it overwrites the line after the
        // address.
        const std::string label =
            contains(out[b], ".1 ip") ? cat(kind, ".2 ip: ") : std::string("secondary ip ");
        out[b + 1] = label + std::string(second) + tag2;
    }
    const std::string_view in = store.get(router, key + " in");
    if (!in.empty()) out[b + 2] = " access-list " + std::string(aclOf(in)) + " in";
    const std::string_view outFilter = store.get(router, key + " out");
    if (!outFilter.empty()) out[b + 3] = " access-list " + std::string(aclOf(outFilter)) + " out";
    const bool up = store.get(router, cat(p.port, "-shutdown")) == "up";
    // Trace for f0 (configLine 15): address 15, second address 16, inbound filter 17, outbound
    // filter 18, and the status then moves to 19, else overwrites 18; serial ports always put it
    // four lines down, 32 for s0.
    const std::size_t status = serial || !outFilter.empty() ? b + 4 : b + 3;
    // Only the stored value "up" gives "!"; any other value, unset included, gives "shutdown".
    out[status] = up ? "!" : "shutdown";
}

}  // namespace

std::vector<std::string> currentConfiguration(const Store& store, std::string_view router) {
    std::vector<std::string> out(kSkeleton.begin(), kSkeleton.end());
    const auto value = [&](std::string_view key) { return store.get(router, key); };
    const std::string_view name = value("hostname:");
    // Replaces the skeleton's sysname line; without a hostname the device shows as Quidway.
    out[6] = cat("sysname   ", name.empty() ? "Quidway" : name);
    // The super password takes the place of the encrypt-card line, even when it is empty.
    out[7] = cat("super password ", value("s-password:"));
    for (const DisplayPort& p : kPorts) fillInterface(out, store, router, p);

    // The line becomes "rip", "rip ospf", " ospf" or empty, depending on the two flags.
    out[42] = value("rip") == "yes" ? "rip" : "";
    if (value("ospf") == "yes") out[42] += " ospf";
    if (const auto networks = value("network"); !networks.empty()) {
        out[43] = cat("network ", networks);
    }
    if (value("ip routing") == "yes") out[46] = "ip routing";
    if (const auto routes = value("ip route"); !routes.empty()) {
        out[47] = cat("ip route-static ", routes);
    }
    if (const auto console = value("console-passwd"); !console.empty()) {
        out[48] = cat("console-password ", console);
    }
    // The login prefix goes before whatever the line holds: the console password or the skeleton's
    // "!".
    if (!value("console-login").empty()) out[48] = "console allow login. " + out[48];
    out[50] = cat("password ", value("vty-passwd"));
    // Copied as stored, so an unset vty-login leaves an empty line where "login" stood.
    out[51] = std::string(value("vty-login"));
    return out;
}

std::vector<std::string> packetFilters(const Store& store, std::string_view router) {
    std::vector<std::string> out;
    const std::string_view action = store.get(router, "firewall default");
    // Without a stored default the firewall is reported as permitting.
    out.push_back(cat("firewall defaut: ", action.empty() ? "permit" : action));
    for (const std::string_view k : kBindings) {
        const std::string_view binding = store.get(router, cat(router, k));
        if (binding.empty()) continue;
        // Example: "101@a|b|" under "s1 out" gives the heading, "access-list 101", lines "a" and
        // "b", then "ip access-group 101 out".
        const std::string_view acl = aclOf(binding);
        const auto at = binding.find('@');
        std::string_view rules =
            at == std::string_view::npos ? std::string_view{} : binding.substr(at + 1);
        out.emplace_back();
        // For "s1 out" the heading is the router name followed by " s0/1:".
        out.push_back(std::string(router) + " " + k[0] + "0/" + k[1] + ":");
        out.push_back(cat("access-list ", acl));
        // Every rule ends with "|"; an unterminated tail still counts as a rule.
        while (!rules.empty()) {
            const auto bar = rules.find('|');
            out.emplace_back(rules.substr(0, bar));
            rules = bar == std::string_view::npos ? std::string_view{} : rules.substr(bar + 1);
        }
        out.push_back("ip access-group " + std::string(acl) + std::string(k.substr(2)));
    }
    // Each binding block follows a blank line, and the list ends with one.
    out.emplace_back();
    return out;
}

std::string discdp(const Store& store, std::string_view localLabel, std::string_view link) {
    if (link.empty()) return {};
    // The first three characters of link name the neighbour, whose own "hostname:" is shown, or a
    // default for its kind when it has none.
    const std::string_view name = store.get(link.substr(0, 3), "hostname:");
    const auto named = [&](std::string_view def) {
        return "  " + std::string(name.empty() ? def : name);
    };
    // Characters 3 and 4 of the link give the neighbour's port as letter + "0/" + digit; a short
    // link leaves the missing parts empty.
    const std::string remote = std::string(charAt(link, 3)) + "0/" + std::string(charAt(link, 4));
    // The first character picks the kind: R router, S switch, P host, always shown on eth0;
    // anything else gives an empty line, which cdpNeighbours skips.
    switch (link[0]) {
        case 'R':
            return named("router") + std::string(12, ' ') + std::string(localLabel) +
                   std::string(kCdpRouter) + remote;
        case 'S':
            return named("switch") + std::string(12, ' ') + std::string(localLabel) +
                   std::string(kCdpSwitch) + remote;
        case 'P':
            return named(" host ") + std::string(14, ' ') + std::string(localLabel) +
                   std::string(kCdpHost) + std::string(kHostPlatform) + "        eth0";
        default:
            return {};
    }
}

std::vector<std::string> cdpNeighbours(const Store& store, std::string_view router) {
    std::vector<std::string> out{std::string(kCdpHeader)};
    for (const DisplayPort& p : kPorts) {
        // Only ports with a stored link produce a line, in f0, f1, s0, s1 order.
        const std::string_view link = store.get(router, cat(router, p.port) + " to");
        if (link.empty()) continue;
        std::string line = discdp(store, p.cdpLabel, link);
        if (!line.empty()) out.push_back(std::move(line));
    }
    out.emplace_back();
    return out;
}

std::vector<std::string> interfaceDisplay(const Store& store, std::string_view router,
                                          std::string_view port) {
    const bool serial = isSerial(port);
    std::vector<std::string> out;
    if (serial) {
        out.assign(kSerialTemplate.begin(), kSerialTemplate.end());
    } else {
        out.assign(kEthernetTemplate.begin(), kEthernetTemplate.end());
    }
    const std::string number(charAt(port, 1));
    const std::string title = (serial ? "Serial" : "Ethernet") + number;
    // Blanks before "line protocol is ", as each port's display has them.
    std::size_t gap = 3;
    // Example: f1, up and linked, gives "Ethernet1 is up" then four blanks and "line protocol is
    // up".
    if (port == "f1") gap = 4;
    if (port == "s0") gap = 6;
    if (port == "s1") gap = 5;
    const std::string key = cat(router, port);
    // The line protocol follows only whether the port has a link, whatever the port's own up or
    // down state.
    const char* protocol = store.get(router, key + " to").empty() ? "down" : "up";
    const char* status = store.get(router, cat(port, "-shutdown")) == "up" ? "up" : "down";
    out[0] = title + " is " + status + std::string(gap, ' ') + "line protocol is " + protocol;
    out[3] = cat("Internet address is ", store.get(router, key + " ip"));
    return out;
}

const std::vector<std::string>& versionBanner() {
    // Copied into a vector once, on first use, so every call returns the same lines for
    // printLines.
    static const std::vector<std::string> banner(kVersionBanner.begin(), kVersionBanner.end());
    return banner;
}

void shrun(RouterContext& lab) {
    printLines(lab, currentConfiguration(lab.store(), lab.currentRouter));
}

void shsta(RouterContext& lab) {
    // The working file must be bound again whatever happens in between.
    struct BindBack {
        RouterContext& lab;
        ~BindBack() { lab.store().bind(lab.filePath("sim.ini")); }
    } bindBack{lab};
    // The guard exists before this bind, so sim.ini is bound again on every way out, including an
    // exception from this bind or from shrun.
    lab.store().bind(lab.filePath("sims.ini"));
    shrun(lab);
}

void shiprou(RouterContext& lab) {
    // Writes straight to the router screen, so unlike the other displays it leaves displayMarker
    // as it is.
    for (const std::string& line : routingTable(lab.store(), lab.currentRouter))
        lab.screen(ConsoleKind::Router).appendLine(line);
}

void shaccess(RouterContext& lab) {
    printLines(lab, packetFilters(lab.store(), lab.currentRouter));
}

void shcdp(RouterContext& lab) {
    printLines(lab, cdpNeighbours(lab.store(), lab.currentRouter));
}

void shintf0(RouterContext& lab) {
    printLines(lab, interfaceDisplay(lab.store(), lab.currentRouter, "f0"));
}

void shintf1(RouterContext& lab) {
    printLines(lab, interfaceDisplay(lab.store(), lab.currentRouter, "f1"));
}

void shints0(RouterContext& lab) {
    printLines(lab, interfaceDisplay(lab.store(), lab.currentRouter, "s0"));
}

void shints1(RouterContext& lab) {
    printLines(lab, interfaceDisplay(lab.store(), lab.currentRouter, "s1"));
}

// Four separate blocks in port order, each one setting the display marker.
void showInterfaces(RouterContext& lab) {
    shintf0(lab);
    shintf1(lab);
    shints0(lab);
    shints1(lab);
}

void showVersion(RouterContext& lab) {
    printLines(lab, versionBanner());
}

void showPool(RouterContext& lab) {
    // One line holding the store's "pool" value under "vlan", printed even when empty.
    printLines(lab, {std::string(lab.store().get("vlan", "pool"))});
}

}  // namespace parlek
