// The switch console session: processes each entered line of the switch console.
#pragma once

namespace parlek {

class SwitchContext;
struct LineOutcome;

// Gives the console keys the switch's password reset (Ctrl+Delete, Ctrl+Break).
void installSwitchSession(SwitchContext& lab);
// The line timer's tick (`Timer1Timer` of the switch console).
LineOutcome switchLine(SwitchContext& lab);

}  // namespace parlek
