// The router console session: processes each entered line of the router console.
#pragma once

namespace parlek {

class Lab;

// Makes this session the router console's line processor.
void installRouterSession(Lab& lab);
// The line timer's tick (`Timer1Timer` of the router console).
void routerLine(Lab& lab);
// The download progress timer's tick.
void routerProgressTick(Lab& lab);

}  // namespace parlek
