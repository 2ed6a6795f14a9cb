// For tests that drive the real program under an X server: with PARLEK_DUMP=FILE set,
// the program writes what its windows show to FILE on SIGUSR1 and when it ends.
#pragma once

#include <QString>

namespace parlek {

class Lab;
class Tmain;

// Lines "canvas X Y" (the canvas's top left on the screen), "window NAME shown X Y W H",
// "item NAME LEFT TOP WIDTH HEIGHT SHOWN" for every device and port picture, then each
// console's screen and every device's transcript as "screen KIND" / "transcript NAME",
// the text, and a line "==end==".
QString debugDump(Lab& lab, Tmain& main);

// Does nothing unless PARLEK_DUMP is set.
void installDebugDump(Lab& lab, Tmain& main);

}  // namespace parlek
