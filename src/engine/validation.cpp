/*
 * Converts prefix lengths to dotted masks, checks that command lines have a dotted-number shape,
 * refuses router addresses whose network is already on another slot, and gives masks short labels.
 * The functions share no state. ipip reads the router's slots from the store and reports through
 * an optional line sink.
 */
#include "engine/validation.h"

#include <array>
#include <utility>

#include "engine/lookups.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

// A length missing from this table, such as 8 or 40, keeps ckmk's default of 255.0.0.0.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kPrefixMasks{{
    {"32", "255.255.255.255"}, {"31", "255.255.255.254"}, {"30", "255.255.255.252"},
    {"29", "255.255.255.248"}, {"28", "255.255.255.240"}, {"27", "255.255.255.224"},
    {"26", "255.255.255.192"}, {"25", "255.255.255.128"}, {"24", "255.255.255.0"},
    {"23", "255.255.254.0"},   {"22", "255.255.252.0"},   {"21", "255.255.248.0"},
    {"20", "255.255.240.0"},   {"19", "255.255.224.0"},   {"18", "255.255.192.0"},
    {"17", "255.255.128.0"},   {"16", "255.255.0.0"},     {"15", "255.254.0.0"},
    {"14", "255.252.0.0"},     {"13", "255.248.0.0"},     {"12", "255.240.0.0"},
    {"11", "255.224.0.0"},     {"10", "255.192.0.0"},     {"9", "255.128.0.0"},
}};

bool isOctet(std::string_view part) {
    if (!js(part)) return false;
    int v = 0;
    // Characters are read as decimal digits, so "256" is refused and "255" passes.
    for (char c : part) v = v * 10 + (c - '0');
    return v <= 255;
}

}  // namespace

std::string ckmk(std::string_view text) {
    const std::string rest = kl(text);
    if (contains(rest, ".")) return std::string(text);
    std::string_view mask = "255.0.0.0";
    for (const auto& [length, dotted] : kPrefixMasks) {
        if (rest == length) mask = dotted;
    }
    return std::string(beforeBlank(text)) + " " + std::string(mask);
}

bool ckip(std::string_view line) {
    std::string text = kl(kl(line));
    // The host command names its interface first: "ifconfig eth0 <address>".
    if (const auto eth = text.find("eth0"); eth != std::string::npos) {
        // This skips "eth0" and the blank after it. A line that ends at eth0 leaves nothing to
        // check.
        text = eth + 5 <= text.size() ? text.substr(eth + 5) : std::string();
    }
    std::string_view rest = text;
    int accepted = 0;
    for (;;) {
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos) return accepted == 3 || accepted == 6;
        std::string_view part = rest.substr(0, dot);
        rest.remove_prefix(dot + 1);
        if (const auto blank = part.find(' '); blank != std::string_view::npos)
            part = part.substr(0, blank);
        if (!isOctet(part)) return false;
        ++accepted;
    }
}

bool ipip(const Store& store, std::string_view router, std::string_view text, std::string_view slot,
          const LineOut& out) {
    if (!contains(text, " ") || text[0] < '1' || text[0] > '9') {
        if (out) out("ip address input error!");
        return false;
    }
    const std::string id = netid(text);
    const std::string section(router);
    // The slot being set is skipped, so re-entering its own network passes.
    for (std::string_view other : kAddressSlots) {
        if (other == slot) continue;
        const std::string_view address = store.get(section, section + std::string(other) + " ip");
        if (address.empty() || netid(address) != id) continue;
        if (out) {
            // Slot "s1a" prints as "s0/1a": the first letter, then "0/", then the rest.
            out("% " + std::string(text) + " overlaps with " + other[0] + "0/" +
                std::string(other.substr(1)));
            out("");
        }
        return false;
    }
    return true;
}

std::string netmk(std::string_view text) {
    const std::string_view mask = afterBlank(text);
    if (mask.empty()) return "/xx";
    if (mask.size() > 4 && mask[4] == '0') return "/8";
    if (mask.size() > 8 && mask[8] == '0') return "/16";
    return "/24";
}

}  // namespace parlek
