// The switch console session: processes each entered line of the switch console.
#pragma once

namespace parlek {

class Lab;

// Makes this session the switch console's line processor (and password-reset keys).
void installSwitchSession(Lab& lab);
// The line timer's tick (`Timer1Timer` of the switch console).
void switchLine(Lab& lab);

}  // namespace parlek
