/*
 * Reads a lab's topology and addressing from the store through fixed key patterns. The devices are
 * PCA to PCH, SWA to SWH and ROA to ROH. Switch ports are f1 to f8 and v1 to v8; router ports are
 * f0, f1, s0 and s1 with "a" and "b" sub-interface slots. Addresses stay dotted text: netid ANDs
 * an address with an explicit or classful mask octet by octet, using js to accept each octet.
 * searchjk maps an address to its owner, findro follows switch cables to a router port, and wk and
 * ckjk test router ports.
 */
#include "engine/lookups.h"

#include <array>

#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Address part of an address text: a value without a blank has none.
std::string_view addressPart(std::string_view value) {
    return beforeBlank(value);
}

// One octet step: the text before the first "." (empty when none is left); the rest
// stays in `s` for the next step.
std::string_view takeOctet(std::string_view& s) {
    // With no "." left, the result is empty and s is untouched. So after three steps, s holds the
    // last octet.
    const auto p = s.find('.');
    if (p == std::string_view::npos) return {};
    std::string_view octet = s.substr(0, p);
    s.remove_prefix(p + 1);
    return octet;
}

// Only called on texts that passed js, so the value is 0..999.
int octetValue(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

std::string classfulMask(std::string_view address) {
    const auto dot = address.find('.');
    long long first = 0;
    if (!parseInt(address.substr(0, dot), first)) return {};
    if (first < 127) return "255.0.0.0";
    if (first <= 191) return "255.255.0.0";
    return "255.255.255.0";
}

bool leadsToHost(std::string_view link) {
    return link.starts_with("PC");
}
bool leadsToSwitch(std::string_view link) {
    return link.starts_with("SW");
}
bool leadsToRouter(std::string_view link) {
    return link.starts_with("RO");
}

// n must be a single digit; for example, SWA and 3 give "SWAf3".
std::string switchPortName(std::string_view sw, int n) {
    std::string port(sw);
    port += 'f';
    port += static_cast<char>('0' + n);
    return port;
}

}  // namespace

bool js(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    for (char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::string netid(std::string_view text) {
    // Texts containing "all" or no "." yield empty, and so does a bare address whose first part
    // does not parse.
    if (text.empty() || contains(text, "all") || !contains(text, ".")) return {};

    std::string_view address;
    std::string mask;
    if (contains(text, " ")) {
        address = beforeBlank(text);
        mask = kl(text);
        // A whole route entry: its destination under its mask, the next hop ignored.
        if (contains(mask, " ")) mask = std::string(beforeBlank(mask));
    } else {
        address = text;
        mask = classfulMask(address);
        if (mask.empty()) return {};
    }

    std::string result;
    std::string_view a = address;
    std::string_view m = mask;
    for (int i = 0; i < 3; ++i) {
        const std::string_view ao = takeOctet(a);
        const std::string_view mo = takeOctet(m);
        if (js(ao) && js(mo)) {
            result += std::to_string(octetValue(ao) & octetValue(mo));
            result += '.';
        }
    }
    if (js(a) && js(m)) result += std::to_string(octetValue(a) & octetValue(m));
    return result;
}

std::string_view ltodelf(std::string_view linkValue) {
    // Only one trailing "f" is removed; for example, "SWAf3f" becomes "SWAf3".
    if (!linkValue.empty() && linkValue.back() == 'f') linkValue.remove_suffix(1);
    return linkValue;
}

std::string searchjk(const Store& store, std::string_view address, std::string& found) {
    if (address.empty() || static_cast<unsigned char>(address[0]) > '9') return {};

    static constexpr std::array<std::string_view, 4> kRouterPorts{"f0", "f1", "s0", "s1"};
    static constexpr std::array<std::string_view, 3> kSlotSuffixes{"", "a", "b"};

    // Reads one key of `device`; true when its address part is the wanted address.
    auto probe = [&](const std::string& device, std::string_view suffix) {
        // Keys have the form "<device><suffix> ip", for example "ROAf0a ip". The address is the
        // value's text before the first blank.
        found = std::string(store.get(device, device + std::string(suffix) + " ip"));
        return addressPart(found) == address;
    };

    // The probe order, for each letter, is: the host, the switch itself, its v1 to v8, its f1 to
    // f8, then the router ports for slot "", "a" and "b". The first match wins, so an address set
    // on two devices reports the earlier one in this order.
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        const std::string host = std::string("PC") + letter;
        if (probe(host, "")) return host;

        const std::string sw = std::string("SW") + letter;
        if (probe(sw, "")) return sw;
        for (char kind : {'v', 'f'}) {
            for (char n = '1'; n <= '8'; ++n) {
                const std::string port{kind, n};
                if (probe(sw, port)) return sw + port;
            }
        }

        const std::string ro = std::string("RO") + letter;
        // Sub-interface addresses belong to their physical port.
        for (std::string_view slot : kSlotSuffixes) {
            for (std::string_view port : kRouterPorts) {
                // The slot is not appended to the returned name, so a match on "ROAf0a ip" reports
                // ROAf0.
                if (probe(ro, std::string(port) + std::string(slot))) return ro + std::string(port);
            }
        }
    }
    return {};
}

bool pccompip(const Store& store, std::string_view address, std::string_view deviceOrPort) {
    static constexpr std::array<std::string_view, 8> kHostNames{"PCA", "PCB", "PCC", "PCD",
                                                                "PCE", "PCF", "PCG", "PCH"};
    // Only the first three characters are compared. So a port name such as "SWAf3" matches any
    // host cabled to SWA, on any port.
    const std::string_view device = deviceOrPort.substr(0, 3);
    for (std::string_view host : kHostNames) {
        const std::string name(host);
        const std::string_view link = store.get(name, name + " to");
        // Hosts with no "to" link are skipped before their address is read.
        if (link.empty()) continue;
        const std::string_view ip = store.get(name, name + " ip");
        if (addressPart(ip) == address && link.substr(0, 3) == device) return true;
    }
    return false;
}

bool wk(const Store& store, std::string_view router, std::string_view port) {
    const std::string section(router);
    // The port's "-shutdown" value must be exactly "up", and the key "<router><port> to" must be
    // non-empty.
    return store.get(section, std::string(port) + "-shutdown") == "up" &&
           !store.get(section, section + std::string(port) + " to").empty();
}

int ckjk(const Store& store, std::string_view a, std::string_view b) {
    const std::array<std::string_view, 2> ends{a, b};
    for (std::string_view end : ends) {
        const std::string device(end.substr(0, 3));
        const std::string port(mid(end, 3, 2));
        if (store.get(device, port + "-shutdown") != "up") return -1;
    }
    std::array<std::string, 2> addresses;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::string device(ends[i].substr(0, 3));
        addresses[i] = store.read(device, std::string(ends[i]) + " ip");
        if (addresses[i].empty()) return -1;
    }
    return netid(addresses[0]) == netid(addresses[1]) ? 0 : -1;
}

// Each port of the switch except the given one is tried in order. A cable to a router is returned
// at once; a cable to a second switch is followed one level, taking that switch's first port that
// leads to a router. Ports leading to hosts are ignored, and so are switches reached from the
// second switch.
std::string findro(const Store& store, std::string_view switchPort) {
    const std::string sw(switchPort.substr(0, 3));
    const std::string_view self = ltodelf(switchPort);

    for (int i = 1; i <= 8; ++i) {
        const std::string port = switchPortName(sw, i);
        std::string link(ltodelf(store.get(sw, port + " to")));
        if (link.empty() || leadsToHost(link) || port == self) continue;

        if (leadsToSwitch(link)) {
            const std::string sw2 = link.substr(0, 3);
            for (int j = 1; j <= 8; ++j) {
                const std::string port2 = switchPortName(sw2, j);
                const std::string_view link2 = ltodelf(store.get(sw2, port2 + " to"));
                // port2 == link skips the second switch's port that cables back to the first
                // switch.
                if (link2.empty() || leadsToHost(link2) || leadsToSwitch(link2) || port2 == link)
                    continue;
                if (leadsToRouter(link2)) {
                    link = std::string(link2);
                    // When the second switch has no router port, link still names a switch port,
                    // and the outer loop moves on.
                    break;
                }
            }
        }
        if (leadsToRouter(link)) return link;
    }
    return {};
}

}  // namespace parlek
