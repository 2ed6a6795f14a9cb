/*
 * Reports whether any of three environment variables is set to a non-empty value.
 */
#include "qtkit/display.h"

#include <cstdlib>
#include <initializer_list>

namespace parlek {

bool haveDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return true;
    }
    return false;
}

}  // namespace parlek
