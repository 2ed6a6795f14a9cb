// Whether a window can be shown at all: asked before QApplication exists, which would
// otherwise abort the program without a display.
#pragma once

namespace parlek {

// True when DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM names something to draw on.
bool haveDisplay();

}  // namespace parlek
