#include "switch/session.h"

namespace parlek {

void installSwitchSession(Lab&) {}
void switchLine(Lab&) {}

}  // namespace parlek
