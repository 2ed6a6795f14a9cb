/*
 * Builds the switch console's three display texts (running configuration, VLAN table and VTP
 * settings) from a Store whose sections are named after switches, and the sw:: commands append
 * them line by line to the switch screen. The running configuration copies a fixed 59-line
 * template and overwrites slots at fixed indices with the switch's keys, so template and indices
 * must change together. The VLAN table is worked out at each display: a VTP client's own list is
 * extended by walking dot1q trunks to a server and filtering its VLANs through each trunk's
 * allowed list. shsta shows the saved file by rebinding the store to sims.ini around shrun and
 * back to sim.ini afterwards.
 */
#include "switch/displays.h"

#include <optional>

#include "console/screen.h"
#include "engine/lookups.h"
#include "model/text.h"
#include "switch/switch_state.h"
#include "switch/vlan.h"

namespace parlek {

// Built on first call and shared; runningConfiguration works on a copy, and the slots it
// overwrites are fixed indices here: 21 is the vlan 1 address line, and 27 and 28 are the two
// lines after interface Ethernet0/1.
const std::vector<std::string>& runningTemplate() {
    static const std::vector<std::string> lines{
        "#",
        "hostname Quidway",
        "#",
        "#",
        "radius scheme system",
        "server-type huawei",
        "primary authentication 127.0.0.1 1645",
        "primary accounting 127.0.0.1 1646",
        "user-name-format without-domain",
        "",
        "domain system",
        "radius-scheme system",
        "access-limit disable",
        "state active",
        "idle-cut disable",
        "",
        "domain default enable system",
        "#",
        "local-server nas-ip 127.0.0.1 key " + std::string(mirtal),
        "#",
        "vlan 1",
        " ip address 10.65.1.100 255.255.0.0",
        " ip default-gateway 10.65.0.1",
        "#",
        "interface Aux0/0",
        "#",
        "interface Ethernet0/1",
        "#",
        "#",
        "interface Ethernet0/2",
        "#",
        "#",
        "interface Ethernet0/3",
        "#",
        "#",
        "interface Ethernet0/4",
        "#",
        "#",
        "interface Ethernet0/5",
        "#",
        "#",
        "interface Ethernet0/6",
        "#",
        "#",
        "interface Ethernet0/7",
        "#",
        "#",
        "interface Ethernet0/8",
        "#",
        "#",
        "interface NULL0",
        "#",
        "#",
        "user-interface aux 0",
        "",
        "user-interface vty 0 4",
        " password b",
        " login",
        "return",
    };
    return lines;
}

// Appended after the VLAN rows whatever the switch holds; these rows are fixed text and are never
// read from the store.
const std::array<std::string_view, 8> kVlanTableTail{
    "1002  fddi-d  Active",
    "1004  fnet-d  Active",
    "",
    "VLAN Type  SAID        MTU",
    "--------  -------  --------------  --------",
    "1        enet  100001    1500",
    "1002  fddi   101002    1500",
    "1002  fnet   101003    1500",
};

namespace {

std::string value(const Store& store, std::string_view section, std::string_view key) {
    return std::string(store.get(section, key));
}

// Switch name, "f" and port number, so "sw1" and 3 give "sw1f3"; the same form prefixes every
// per-port key, such as "sw1f3 duplex".
std::string portName(std::string_view sw, int n) {
    return std::string(sw) + "f" + std::to_string(n);
}

// A port of a dot1q trunk: its " trunk" and " dot1q" keys are both set.
bool taggedTrunk(const Store& store, std::string_view port) {
    // The first three characters of a port name are taken as its switch's section, so switch names
    // are expected to be three characters long.
    const std::string_view device = port.substr(0, 3);
    const std::string p(port);
    return !store.get(device, p + " trunk").empty() && !store.get(device, p + " dot1q").empty();
}

// What findVtpServer returns: the server's section and the allowed lists of the trunk ends
// crossed, in order: client end, first peer end, then the second hop's near and far ends.
struct VtpServer {
    std::string device;
    // Allowed lists of the trunks on the way; a hop the path does not use counts as "all".
    std::array<std::string, 4> allowed{"all", "all", "all", "all"};
};

bool sameVtp(const Store& store, std::string_view device, const std::string& domain,
             const std::string& password) {
    return store.get(device, "vtp domain") == domain &&
           store.get(device, "vtp password") == password;
}

// The first VTP server of the client's domain reached over dot1q trunks, one hop
// (a switch without a mode counts as a server) or two hops (the mode must be set).
std::optional<VtpServer> findVtpServer(const Store& store, std::string_view sw) {
    // Domain and password are read once from the client and compared against every candidate
    // server.
    const std::string domain = value(store, sw, "vtp domain");
    const std::string password = value(store, sw, "vtp password");
    for (int n = 1; n <= 8; ++n) {
        const std::string near = portName(sw, n);
        const std::string peer(ltodelf(store.get(sw, near + " to")));
        if (peer.empty()) continue;
        const std::string p = peer.substr(0, 3);
        // Both ends must be dot1q trunks; otherwise the link is skipped entirely, and no second
        // hop is searched through it.
        if (!taggedTrunk(store, near) || !taggedTrunk(store, peer)) continue;
        VtpServer found;
        // Both first-hop lists are filled before the server test, so a server found two hops away
        // through p still carries them.
        found.allowed[0] = value(store, sw, near + " trunk allowed");
        found.allowed[1] = value(store, p, peer + " trunk allowed");
        if (store.read(p, "vtp mode", "server") == "server" &&
            sameVtp(store, p, domain, password)) {
            found.device = p;
            return found;
        }
        for (int m = 1; m <= 8; ++m) {
            const std::string near2 = portName(p, m);
            const std::string peer2(ltodelf(store.get(p, near2 + " to")));
            if (peer2.empty()) continue;
            const std::string q = peer2.substr(0, 3);
            if (!taggedTrunk(store, near2) || !taggedTrunk(store, peer2)) continue;
            // Here get has no fallback, so a neighbour two hops away with no "vtp mode" key is
            // never taken as a server.
            if (store.get(q, "vtp mode") != "server" || !sameVtp(store, q, domain, password)) {
                continue;
            }
            found.allowed[2] = value(store, p, near2 + " trunk allowed");
            found.allowed[3] = value(store, q, peer2 + " trunk allowed");
            found.device = q;
            return found;
        }
    }
    // No same-domain server over trunks: the caller shows only the client's own list.
    return std::nullopt;
}

// The switch's VLAN list, extended on a VTP client by the server's VLANs that every
// trunk on the way lets through. Nothing is stored: learning happens at each display.
std::string learnedVlanList(const Store& store, std::string_view sw) {
    std::string list = value(store, sw, kVlanListKey);
    // Only a mode of exactly "client" learns; servers and switches with no mode show their own
    // list.
    if (store.get(sw, "vtp mode") != "client") return list;
    const auto server = findVtpServer(store, sw);
    if (!server) return list;
    for (const std::string& entry : listEntries(store.get(server->device, kVlanListKey))) {
        // Server entries can carry a name ("2 name sales"); only the id before the first blank is
        // compared and added, so a learned VLAN has no name and vlanRow prints it as "Vlan02".
        const std::string id = entry.substr(0, entry.find(' '));
        if (contains(list, id)) continue;
        bool passes = true;
        for (const std::string& allowed : server->allowed) {
            // Slots the path did not use stay "all"; a used hop passes the id only when its
            // allowed text is "all" or contains the id, and one failing hop keeps it out.
            if (allowed != "all" && !contains(allowed, id)) passes = false;
        }
        if (passes) list += id + "|";
    }
    return list;
}

// Text from 1-based position `start` on; a start before the text counts from its beginning.
std::string from(std::string_view s, int start) {
    // A start of 0 or below maps to index 0, and a start past the end gives "" instead of reaching
    // substr with an out-of-range position.
    const auto at = static_cast<std::size_t>(start < 1 ? 0 : start - 1);
    return at >= s.size() ? std::string() : std::string(s.substr(at));
}

// One table row: id, name, "Active" and the VLAN's ports, which are listed under the key named by
// the id in the switch's section.
std::string vlanRow(const Store& store, std::string_view sw, std::string entry) {
    std::string name;
    if (const auto blank = entry.find(' '); blank != std::string::npos) {
        // "2 name sales": the name follows "name" and its blank.
        const auto at = entry.find("name");
        // For "2 name sales", "name" is at index 2, so the 1-based start is 2 + 1 + 5 = 8, index
        // 7, giving "sales"; without "name" the start is 5, the text from index 4.
        name = from(entry, (at == std::string::npos ? 0 : static_cast<int>(at) + 1) + 5);
        entry.resize(blank);
    } else {
        // An unnamed entry shows "default" for VLAN 1 and "Vlan0" plus the id otherwise, e.g.
        // "Vlan02" for 2.
        name = entry == "1" ? "default" : "Vlan0" + entry;
    }
    std::string ports;
    for (const std::string& port : listEntries(store.get(sw, entry))) {
        if (!ports.empty()) ports += ", ";
        // A port entry such as "sw1f3" loses its first four characters, giving "F0/3"; this again
        // relies on three-character switch names.
        ports += "F0/" + from(port, 5);
    }
    return entry + "      " + name + "  " + "Active" + "  " + ports;
}

void appendLines(SwitchContext& lab, const std::vector<std::string>& lines) {
    // Lines go to the switch console's screen, whichever switch is current.
    Screen& screen = lab.screen(ConsoleKind::Switch);
    for (const std::string& line : lines) screen.appendLine(line);
}

// Binds the store to `path` for its lifetime, then to `back`.
class BoundTo {
  public:
    BoundTo(Store& store, std::string path, std::string back)
        : store_(store), back_(std::move(back)) {
        store_.bind(std::move(path));
    }
    // The destructor rebinds even when the bound work throws; copying is deleted so two objects
    // can never both restore the store.
    ~BoundTo() { store_.bind(back_); }
    BoundTo(const BoundTo&) = delete;
    BoundTo& operator=(const BoundTo&) = delete;

  private:
    Store& store_;
    std::string back_;
};

}  // namespace

// Slots not overwritten keep their template text, so a switch with no keys still prints the
// template's RADIUS, domain and interface lines.
std::vector<std::string> runningConfiguration(const Store& store, std::string_view sw) {
    std::vector<std::string> lines = runningTemplate();
    const std::string s(sw);
    // "hostname:" and "s-password:" are the keys the sysname and super password commands write.
    lines[1] = "hostname   " + value(store, sw, "hostname:");
    lines[2] = "super password " + value(store, sw, "s-password:");
    for (int k = 2; k <= 6; ++k) {
        // A key such as "sw1v2 ip", which the VLAN interface view stores for Vlan-interface 2;
        // only interfaces 2 to 6 have slots.
        const std::string address = value(store, sw, s + "v" + std::to_string(k) + " ip");
        if (address.empty()) continue;
        // Overwrites the RADIUS and domain lines of the template.
        const auto first = static_cast<std::size_t>(3 * k - 2);
        // k = 2 fills indices 4 to 6 and k = 6 fills 16 to 18, so the sixth VLAN's block also
        // replaces the local-server line at 18.
        lines[first] = "vlan " + std::to_string(k);
        lines[first + 1] = " ip address " + address;
        lines[first + 2] = "";
    }
    // Indices 21 and 22 are the vlan 1 block: sw + " ip" is VLAN 1's interface address, sw + " gw"
    // the gateway set by either gateway command.
    lines[21] = " ip address " + value(store, sw, s + " ip");
    lines[22] = " ip route-static (default gateway) " + value(store, sw, s + " gw");
    // 54 is the blank after user-interface aux 0; 56 and 57 take the vty password and login that
    // the vty view writes with the interface named "vty".
    lines[54] = "password " + value(store, sw, "console-passwd");
    lines[56] = "password " + value(store, sw, "vty-passwd");
    lines[57] = value(store, sw, "vty-login");
    for (int n = 1; n <= 8; ++n) {
        const std::string port = portName(sw, n);
        // For port n, a and b are the two "#" lines after its interface line: n = 1 gives 27 and
        // 28, n = 8 gives 48 and 49.
        std::string& a = lines[static_cast<std::size_t>(27 + 3 * (n - 1))];
        std::string& b = lines[static_cast<std::size_t>(28 + 3 * (n - 1))];
        const auto key = [&](std::string_view suffix) {
            return value(store, sw, port + std::string(suffix));
        };
        // b gathers the physical settings: flow-control starts it, duplex, speed and mdi are
        // appended to it as it stands, a permit list then replaces all of it, and dot1q is
        // appended last.
        if (const std::string v = key(" flow-control"); !v.empty()) b = "flow-control: " + v;
        if (const std::string v = key(" duplex"); !v.empty()) b += "  duplex: " + v;
        if (const std::string v = key(" speed"); !v.empty()) b += "   speed: " + v;
        if (const std::string v = key(" mdi"); !v.empty()) b += "   mdi: " + v;
        if (const std::string v = key(""); !v.empty()) a = "vlan :" + v;
        // A trunk replaces the VLAN line in a, so a port shows either its VLAN or its trunk type.
        if (key(" trunk") == "yes") a = "port link-type trunk";
        if (const std::string v = key(" trunk allowed"); !v.empty()) {
            b = "port trunk permit vlan: " + v;
        }
        if (!key(" dot1q").empty()) b += "  dot1q: yes";
    }
    return lines;
}

std::vector<std::string> vlanTable(const Store& store, std::string_view sw) {
    std::vector<std::string> lines{"", "Vlan  Name Status  Ports ",
                                   "--------  --------  ----------  ------------------------"};
    // Own VLANs come first in list order; learned ones follow because learnedVlanList appends
    // them.
    for (const std::string& entry : listEntries(learnedVlanList(store, sw))) {
        lines.push_back(vlanRow(store, sw, entry));
    }
    lines.insert(lines.end(), kVlanTableTail.begin(), kVlanTableTail.end());
    return lines;
}

std::vector<std::string> vtpSettings(const Store& store, std::string_view sw) {
    return {"", "VTP domain name :" + value(store, sw, "vtp domain"),
            "VTP operate mode :" + value(store, sw, "vtp mode"),
            "VTP password :" + value(store, sw, "vtp password"), ""};
}

namespace sw {

void shrun(SwitchContext& lab) {
    appendLines(lab, runningConfiguration(lab.store(), lab.currentSwitch));
}

void shsta(SwitchContext& lab) {
    // The store goes back to sim.ini whatever happens while the saved file is read.
    BoundTo saved(lab.store(), lab.filePath("sims.ini"), lab.filePath("sim.ini"));
    shrun(lab);
}

void shvln(SwitchContext& lab) {
    appendLines(lab, vlanTable(lab.store(), lab.currentSwitch));
}

void shvtp(SwitchContext& lab) {
    appendLines(lab, vtpSettings(lab.store(), lab.currentSwitch));
}

}  // namespace sw

}  // namespace parlek
