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

// A lab named on the command line, loaded once the run has started as "装入文件" loads
// a chosen file: the same steps and the same message when it cannot be read or is no
// lab (the run then goes on with its fresh store). The file itself is only read.
bool openLabAtStart(Lab& lab, const std::string& file);

// The orderly end of a run: the layout written into the store, the store kept as the
// undo snapshot simb.ini, sim.ini deleted.
void orderlyExit(Lab& lab);

// "退出" (N6, toolbar "关闭系统"): the orderly exit; the core's windows are hidden. The
// window then closes the main window, which ends the program.
void N6Click(Lab& lab);

// Timer1 of a console: the kind's session processes the entered line, then the tail
// every line shares (transcript saved, summary refreshed, caption reset).
void lineTimerTick(Lab& lab, ConsoleKind kind);

// Routes a timer tick to its handler; each tick runs inside one store batch.
void onTimer(Lab& lab, TimerId id);

}  // namespace parlek
