/*
 * Answers "is this target reachable?" in one of two ways, chosen by the settings. The packet
 * engine is used when realReachability says so, and pcping's classroom search otherwise. In the
 * packet-engine case, realReaches rebuilds lab.search from the engine's result, so callers read
 * the same record either way. pcping fills that record inside its own search.
 */
#include "engine/answer.h"

#include "engine/engine_state.h"
#include "engine/reachability.h"

namespace parlek {

real::Result realReaches(EngineState& lab, std::string_view target, Traffic traffic) {
    real::Options options;
    options.protocol = traffic == Traffic::Telnet ? real::Protocol::Telnet : real::Protocol::Icmp;
    real::Result r = real::ping(lab.store(), lab.current(lab.activeKind), target, options);

    // The old path vector is moved out before the record is reset, so its capacity is reused for
    // the new path.
    std::vector<std::string> path = std::move(lab.search.path);
    path.clear();
    SearchState& s = lab.search;
    s = SearchState{};
    s.target.assign(target);
    s.sourceAddress = r.sourceAddress;
    s.result = r.reachable;
    s.phase = 'R';
    s.code = r.reachable ? "R.delivered" : "R.dropped";
    s.reason = r.reachable ? "the request and the reply were both delivered" : r.whyNot;
    // The devices and ports the request and the reply crossed, in order.
    for (const real::Event& e : r.events) {
        // Empty names are skipped, and a name equal to the last one pushed is not repeated. For
        // example, a device that ends one event and starts the next appears once.
        for (const std::string* name : {&e.portIn, &e.device, &e.portOut}) {
            if (!name->empty() && (path.empty() || path.back() != *name)) path.push_back(*name);
        }
    }
    s.path = std::move(path);
    return r;
}

bool reaches(EngineState& lab, std::string_view target, Traffic traffic) {
    if (realReachability(lab.settings)) return realReaches(lab, target, traffic).reachable;
    return pcping(lab, target);
}

}  // namespace parlek
