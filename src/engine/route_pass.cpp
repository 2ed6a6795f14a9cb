#include "engine/route_pass.h"

#include "engine/engine_state.h"
#include "engine/lookups.h"
#include "model/naming.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

// Address slots in the order the pass visits them, each with the port whose state counts.
struct Slot {
    std::string_view name;
    std::string_view port;
};
constexpr Slot kPassSlots[] = {{"f0", "f0"},  {"f1", "f1"},  {"s0", "s0"},  {"s1", "s1"},
                               {"f0a", "f0"}, {"f1a", "f1"}, {"s0a", "s0"}, {"s1a", "s1"},
                               {"f0b", "f0"}, {"f1b", "f1"}, {"s0b", "s0"}, {"s1b", "s1"}};

constexpr std::string_view kCabledPorts[] = {"f0", "f1", "s0", "s1"};

std::string join(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s += a;
    s += b;
    return s;
}

std::string join(std::string_view a, std::string_view b, std::string_view c) {
    std::string s;
    s.reserve(a.size() + b.size() + c.size());
    s += a;
    s += b;
    s += c;
    return s;
}

bool isYes(const Store& store, std::string_view router, std::string_view key) {
    return store.get(router, key) == "yes";
}

bool portUp(const Store& store, std::string_view device, std::string_view port) {
    return store.get(device, join(port, "-shutdown")) == "up";
}

// Calls f with every entry of a "|" list; text after the last "|" is no entry.
template <typename F>
void forEachEntry(std::string_view list, F f) {
    for (auto p = list.find('|'); p != std::string_view::npos; p = list.find('|')) {
        f(list.substr(0, p));
        list.remove_prefix(p + 1);
    }
}

// Mask of a route entry: its second word (the rest when there is no third).
std::string_view entryMask(std::string_view entry) {
    std::string_view rest = afterBlank(entry);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto blank = rest.find(' ');
    return blank == std::string_view::npos ? rest : rest.substr(0, blank);
}

// One computation pass and the values it shares between its steps. Reads go straight
// to the store; the only writes are each router's "route" after its neighbours were
// read, so the views held while one router is processed stay valid.
class RoutePass {
  public:
    explicit RoutePass(Store& store) : store_(store) {}

    void run(int iterations) {
        for (std::string_view router : kRouters) store_.remove(router, "route");
        for (iteration_ = 1; iteration_ <= iterations; ++iteration_) {
            for (std::string_view router : kRouters) {
                if (!takesPart(router)) continue;
                routes_.assign(store_.get(router, "route"));
                ownAddresses(router);
                for (std::string_view port : kCabledPorts) {
                    if (!portUp(store_, router, port)) continue;
                    const std::string_view link = store_.get(router, join(router, port, " to"));
                    if (!link.empty()) readip(link);
                }
                store_.write(router, "route", routes_);
            }
        }
    }

  private:
    bool takesPart(std::string_view router) const {
        return !store_.get(router, "network").empty() &&
               (isYes(store_, router, "rip") || isYes(store_, router, "ospf")) &&
               isYes(store_, router, "ip routing");
    }

    void ownAddresses(std::string_view router) {
        own_.clear();
        for (const Slot& slot : kPassSlots)
            own_ += store_.get(router, join(router, slot.name, " ip"));
    }

    // Adds to routes_ what the neighbour at the far end of `link` offers.
    void readip(std::string_view link) {
        if (link.starts_with("PC")) return;
        std::string behindSwitch;
        if (link.starts_with("SW")) {
            behindSwitch = findro(store_, link);
            if (behindSwitch.empty()) return;
            link = behindSwitch;
        }
        const std::string_view neighbour = link.substr(0, 3);
        link = ltodelf(link);
        const std::string_view back = ltodelf(store_.get(neighbour, join(link, " to")));
        if (back.empty()) return;
        if (!isYes(store_, neighbour, "ip routing")) return;

        // A switch port facing us carries no address, so nothing is learned through a switch.
        const std::string_view backAddress = store_.get(back.substr(0, 3), join(back, " ip"));
        const std::string_view farAddress = store_.get(neighbour, join(link, " ip"));
        if (backAddress.empty() || farAddress.empty() || netid(backAddress) != netid(farAddress))
            return;
        if (!portUp(store_, neighbour, mid(link, 3, 2))) return;
        nextHop_.assign(beforeBlank(farAddress));
        if (!isYes(store_, neighbour, "rip") && !isYes(store_, neighbour, "ospf")) return;

        if (iteration_ == 1) {
            announced_ = store_.get(neighbour, "network");
            if (announced_.empty()) return;
            for (const Slot& slot : kPassSlots) {
                const std::string_view address =
                    store_.get(neighbour, join(neighbour, slot.name, " ip"));
                if (!address.empty() && wk(store_, neighbour, slot.port) && netwk(address))
                    routeadd(address);
            }
            announced_ = {};  // a view into the store, gone with the next write
            return;
        }
        // Later iterations pass on what the neighbour learned, via the neighbour.
        forEachEntry(store_.get(neighbour, "route"), [this](std::string_view entry) {
            learned_.assign(beforeBlank(entry));
            learned_ += ' ';
            learned_ += entryMask(entry);
            routeadd(learned_);
        });
    }

    // The address lies in one of the neighbour's announced networks.
    bool netwk(std::string_view address) const {
        if (contains(announced_, "all")) return true;
        bool found = false;
        forEachEntry(announced_, [&](std::string_view entry) {
            if (!found && address.starts_with(networkPrefix(entry))) found = true;
        });
        return found;
    }

    // Adds a route unless its network is connected or already learned; the tests are
    // plain substring searches for the network prefix.
    void routeadd(std::string_view address) {
        const std::string prefix = networkPrefix(address);
        if (!prefix.empty() && (contains(own_, prefix) || contains(routes_, prefix))) return;
        routes_ += address;
        routes_ += ' ';
        routes_ += nextHop_;
        routes_ += '|';
    }

    Store& store_;
    int iteration_ = 0;
    std::string routes_;
    std::string own_;
    std::string nextHop_;
    std::string_view announced_;
    std::string learned_;
};

}  // namespace

std::string networkPrefix(std::string_view addressText) {
    std::string id = netid(addressText);
    const auto p = id.find(".0");
    if (p == std::string::npos) return {};
    id.resize(p + 1);
    return id;
}

void computeRoutes(Store& store, int iterations) {
    Store::Batch batch(store);
    RoutePass(store).run(iterations);
}

void Timer2Timer(EngineState& lab) {
    lab.shell().stopTimer(TimerId::RoutePass);
    computeRoutes(lab.store());
}

}  // namespace parlek
