// The start of a run, shared by the desktop program and parlek-cli.
#pragma once

#include <string>

#include "model/shell.h"

namespace parlek {

class Lab;

// The main window's caption, set at its creation.
std::string mainCaption();

// What the main window does on creation and first showing: the store re-created in
// the program directory with the initial keys, the program-wide values reset, the
// console transcripts reset.
void startRun(Lab& lab);

// The orderly end of a run: the layout written into the store, the store kept as the
// undo snapshot simb.ini, sim.ini deleted.
void orderlyExit(Lab& lab);

// Routes a timer tick to its handler; each tick runs inside one store batch.
void onTimer(Lab& lab, TimerId id);

}  // namespace parlek
