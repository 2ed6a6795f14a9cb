// Dynamic routing imitated by a pass that rewrites every router's learned routes.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class EngineState;
class Store;

// The route-computation timer's tick: stops the timer, deletes every "route" key and
// runs the five propagation iterations, all in one store batch.
void Timer2Timer(EngineState& lab);

// Propagation iterations of one pass: enough for the longest chain of six routers.
inline constexpr int kRouteIterations = 5;

// The same pass on a store alone (no timer to stop). Fewer iterations show how far
// routes have travelled part-way through a pass.
void computeRoutes(Store& store, int iterations = kRouteIterations);

// The network identifier cut after the "." before its first ".0"; empty without ".0".
std::string networkPrefix(std::string_view addressText);

}  // namespace parlek
