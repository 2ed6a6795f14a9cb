#include "router/session.h"

namespace parlek {

void installRouterSession(Lab&) {}
void routerLine(Lab&) {}
void routerProgressTick(Lab&) {}

}  // namespace parlek
