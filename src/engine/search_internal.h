// Pieces shared by the two halves of the reachability search (same-segment phases and
// the routed walk). Internal to the engine: nothing outside src/engine includes this.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/lookups.h"
#include "model/naming.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

class EngineState;

namespace search {

inline bool isRouter(std::string_view name) {
    return name.starts_with("RO");
}
inline bool isSwitch(std::string_view name) {
    return name.starts_with("SW");
}
inline bool isHost(std::string_view name) {
    return name.starts_with("PC");
}

// The physical port of a router port name ("ROAf0" -> "f0").
inline std::string_view routerPortOf(std::string_view port) {
    return mid(port, 3, 2);
}

// Switch port n of a device ("SWA", 3 -> "SWAf3").
inline std::string switchPort(std::string_view device, int n) {
    std::string port(device);
    port += 'f';
    port += static_cast<char>('0' + n);
    return port;
}

// Substring test as the console programs make it: an empty part is never found.
inline bool containsText(std::string_view s, std::string_view part) {
    return !part.empty() && s.find(part) != std::string_view::npos;
}

// Reads the store with keys composed in a reused buffer, so probing in the walk's
// loops does not allocate. Values stay valid for the whole search: it never writes.
class Probe {
  public:
    explicit Probe(const Store& store) : store_(store) { key_.reserve(48); }

    const Store& store() const { return store_; }

    std::string_view get(std::string_view section, std::string_view a, std::string_view b = {},
                         std::string_view c = {}, std::string_view d = {}) {
        compose(a, b, c);
        key_.append(d);
        return store_.get(section, key_);
    }

    // Like an INI read with a default: `def` when the key is absent or empty.
    std::string_view getOr(std::string_view def, std::string_view section, std::string_view a,
                           std::string_view b = {}) {
        compose(a, b, {});
        const std::string* v = store_.find(section, key_);
        return v == nullptr ? def : std::string_view(*v);
    }

    // The link value of a port with the drawing mark removed; empty when unlinked.
    std::string_view link(std::string_view port) {
        std::string_view v = get(deviceOf(port), port, " to");
        if (!v.empty() && v.back() == 'f') v.remove_suffix(1);
        return v;
    }

    // A router port is in service when its "-shutdown" key holds "up".
    bool inService(std::string_view routerPort) {
        return get(deviceOf(routerPort), routerPortOf(routerPort), "-shutdown") == "up";
    }

    // VLAN of a switch port: its own key in the device's section, "1" when none stored.
    std::string_view portVlan(std::string_view port) { return getOr("1", deviceOf(port), port); }

  private:
    void compose(std::string_view a, std::string_view b, std::string_view c) {
        key_.assign(a);
        key_.append(b);
        key_.append(c);
    }

    const Store& store_;
    std::string key_;
};

// The switch-walk view of one port: VLAN, and how it takes part in a trunk.
struct PortData {
    std::string_view port;
    std::string_view vlan;
    std::string_view allowed;
    bool trunk = false;   // trunk "yes"
    bool allows = false;  // allowed text contains the VLAN or is "all"
    bool tagged = false;  // dot1q tagging set
};

inline PortData readPort(Probe& probe, std::string_view port, std::string_view vlan) {
    PortData p;
    p.port = port;
    p.vlan = probe.portVlan(port);
    const std::string_view dev = deviceOf(port);
    p.trunk = probe.get(dev, port, " trunk") == "yes";
    p.allowed = probe.get(dev, port, " trunk allowed");
    p.allows = containsText(p.allowed, vlan) || p.allowed == "all";
    p.tagged = !probe.get(dev, port, " dot1q").empty();
    return p;
}

// One cable as seen from the side the walk comes from, judged for one VLAN. The near
// end must be tagged to send a VLAN's frames; the far end only has to accept them.
struct Cable {
    PortData near;
    PortData far;
    bool nearTrunk = false;
    bool farTrunk = false;
    bool isolated = false;  // the isolate-user VLAN lets the frames through regardless
    bool pair() const { return isolated || (nearTrunk && farTrunk); }
    // Both port VLANs are `v`, or both ends are usable trunks.
    bool carries(std::string_view v) const { return (near.vlan == v && far.vlan == v) || pair(); }
};

inline Cable readCable(Probe& probe, std::string_view nearPort, std::string_view farPort,
                       std::string_view vlan) {
    Cable c;
    c.near = readPort(probe, nearPort, vlan);
    c.far = readPort(probe, farPort, vlan);
    c.nearTrunk = c.near.trunk && c.near.allows && c.near.tagged;
    c.farTrunk = c.far.trunk && c.far.allows;
    return c;
}

// The owner search (searchjk) for the whole of one search. It probes the same keys in
// the same order and answers the same owner and found text, but resumes where the
// previous question stopped: every address key is read at most once per search, where
// searchjk would read up to 240 keys for each question. The store does not change while
// a search runs, so nothing read here can go stale; a new search starts a new one.
class Owners {
  public:
    std::string_view of(const Store& store, std::string_view address, std::string& found) {
        // searchjk refuses these at once and leaves `found` alone.
        if (address.empty() || static_cast<unsigned char>(address[0]) > '9') return {};
        for (std::size_t i = 0; i < count_; ++i) {
            if (seen_[i].address == address) return answer(seen_[i], found);
        }
        while (cursor_ < kKeys) {
            const std::size_t before = count_;
            probe(store, cursor_++);
            if (count_ > before && seen_[count_ - 1].address == address)
                return answer(seen_[count_ - 1], found);
        }
        // No owner: the side result is the last value read, as after a full searchjk.
        found.assign(lastValue_);
        return {};
    }

  private:
    // Per letter: host, switch, switch VLAN interfaces v1-v8, switch ports f1-f8, then
    // router f0 f1 s0 s1 for the plain, "a" and "b" address slots.
    static constexpr std::size_t kPerLetter = 30;
    static constexpr std::size_t kKeys = 8 * kPerLetter;

    struct Seen {
        std::string_view address;  // address part, never empty
        std::string_view value;
        std::array<char, 5> owner{};
        std::size_t ownerSize = 0;
    };

    std::string_view answer(const Seen& s, std::string& found) const {
        found.assign(s.value);
        return {s.owner.data(), s.ownerSize};
    }

    void probe(const Store& store, std::size_t index) {
        static constexpr std::array<std::string_view, 4> kRouterPorts{"f0", "f1", "s0", "s1"};
        const std::size_t k = index % kPerLetter;
        std::array<char, 5> owner{'P', 'C', static_cast<char>('A' + index / kPerLetter)};
        std::size_t ownerSize = 3;
        char slot = 0;  // sub-interface slot letter of a router key
        if (k >= 1 && k < 18) {
            owner[0] = 'S';
            owner[1] = 'W';
            if (k >= 2) {
                owner[3] = k < 10 ? 'v' : 'f';
                owner[4] = static_cast<char>('1' + (k < 10 ? k - 2 : k - 10));
                ownerSize = 5;
            }
        } else if (k >= 18) {
            const std::string_view port = kRouterPorts[(k - 18) % 4];
            owner[0] = 'R';
            owner[1] = 'O';
            owner[3] = port[0];
            owner[4] = port[1];
            ownerSize = 5;
            const std::size_t slotIndex = (k - 18) / 4;
            if (slotIndex > 0) slot = slotIndex == 1 ? 'a' : 'b';
        }
        std::array<char, 9> key{};
        std::size_t keySize = 0;
        for (std::size_t i = 0; i < ownerSize; ++i) key[keySize++] = owner[i];
        if (slot != 0) key[keySize++] = slot;
        key[keySize++] = ' ';
        key[keySize++] = 'i';
        key[keySize++] = 'p';

        const std::string_view value =
            store.get(std::string_view(owner.data(), 3), std::string_view(key.data(), keySize));
        if (index + 1 == kKeys) lastValue_ = value;
        const auto blank = value.find(' ');
        if (blank == std::string_view::npos || blank == 0) return;  // owns no address
        Seen& s = seen_[count_++];
        s.address = value.substr(0, blank);
        s.value = value;
        s.owner = owner;
        s.ownerSize = ownerSize;
    }

    std::array<Seen, kKeys> seen_;
    std::size_t count_ = 0;
    std::size_t cursor_ = 0;
    std::string_view lastValue_;
};

// A ready sentence naming the rule (or the default action) that made `access` deny
// (reply == false) or `bacl` deny (reply == true) at this router interface.
std::string describeDenial(const Store& store, std::string_view router, std::string_view port,
                           bool inbound, std::string_view binding, bool reply,
                           std::string_view source, std::string_view destination);

// findip with its reason: on true, the interface that leads to the target; on false,
// the last obstacle met at an interface of the destination network (empty code: none).
bool findipExplained(EngineState& lab, Owners& owners, std::string_view router, std::string& code,
                     std::string& reason);

// Phase I sharing the owner lookups of the earlier phases.
bool routedSearch(EngineState& lab, Owners& owners);

}  // namespace search
}  // namespace parlek
