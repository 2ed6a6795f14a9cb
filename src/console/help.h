// Context help ("?" in the router and switch consoles) and word completion (Tab in
// every console): substring lookups in two fixed texts.
#pragma once

#include <string>
#include <string_view>

#include "model/shell.h"

namespace parlek {

class ConsoleState;

std::string_view helpText();
std::string_view completionText();

// The command line the help answers: the typed "?" removed, then surrounding blanks
// (router) or one trailing blank (switch).
std::string helpLine(std::string_view lastLine, ConsoleKind kind);
// The key searched in the help text for that line; promptName is the shown system name.
std::string helpKey(std::string_view line, ConsoleKind kind, std::string_view promptName);
// The help lines found for a key, from the line break after "=" to the next key; empty
// when the key occurs nowhere.
std::string helpBlock(std::string_view key, ConsoleKind kind);

// Timer3Timer of the router and switch consoles: prints the help for the last line and
// puts the line back as the new command line.
void helpTimerTick(ConsoleState& lab, ConsoleKind kind);

// The first word of the kind's completion table that begins with `word`; empty when
// none does.
std::string completion(std::string_view word, ConsoleKind kind);
// `help` of the main window: completion for the console kind activated last.
std::string help(const ConsoleState& lab, std::string_view word);

}  // namespace parlek
