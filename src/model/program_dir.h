// Where the store, exercise and settings files of a run live.
#pragma once

#include <string>

namespace parlek {

// The directory of the executable when it is writable and not a system directory, else
// $XDG_DATA_HOME/parlek (default ~/.local/share/parlek), created when missing. Empty when none can
// be had.
std::string defaultProgramDir();

// A directory of installed system files (/usr/bin, /opt/..., /bin ...), never a program
// directory.
bool isSystemDir(const std::string& dir);

// Creates the directory (and parents) when missing; false when it is not a writable dir.
bool ensureWritableDir(const std::string& dir);

}  // namespace parlek
