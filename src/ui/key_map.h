// Qt key events to the Windows virtual-key codes the consoles understand.
#pragma once

#include <QKeyEvent>
#include <optional>

#include "console/line_discipline.h"

namespace parlek {

// A key the console handles as a key (not as typed text), or nothing.
std::optional<KeyStroke> consoleKey(const QKeyEvent& event);

}  // namespace parlek
