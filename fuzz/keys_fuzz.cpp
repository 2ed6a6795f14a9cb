// Random key sequences into the line discipline of the three consoles, with the
// timers firing between keys as they would while a student types.
//   0x00-0x1f  a named key (Enter, Tab, Backspace, F2, Ctrl+Z ...);
//   0x20-0x7e  the printable character, typed as a keyboard gives it;
//   0x7f       10 ms of virtual time;
//   0x80-0xbf  a raw key press: the next byte is the key code, the low three bits the
//              modifiers, bit 3 says a typed byte follows;
//   0xc0-0xff  another console kind and device bound and activated.
#include <array>
#include <cstdint>

#include "console/line_discipline.h"
#include "fuzz_support.h"
#include "model/naming.h"

namespace {

using namespace parlek;

constexpr std::array<const char*, 24> kNamedKeys{
    "Enter",      "Tab",        "Backspace", "Space",          "Up",        "Down",
    "F2",         "F3",         "Ctrl+B",    "Ctrl+P",         "Ctrl+Z",    "Ctrl+Delete",
    "Ctrl+Break", "Shift+/",    "Shift",     "Ctrl",           "Alt",       "Delete",
    "Alt+Enter",  "Ctrl+Enter", "Ctrl+Tab",  "Ctrl+Backspace", "Shift+Tab", "F1",
};

std::string_view deviceOf(ConsoleKind kind, std::uint8_t pick) {
    switch (kind) {
        case ConsoleKind::Router:
            return kRouters[pick % kRouters.size()];
        case ConsoleKind::Switch:
            return kSwitches[pick % kSwitches.size()];
        case ConsoleKind::Host:
            break;
    }
    return kHosts[pick % kHosts.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return 0;
    fuzz::FuzzLab f;
    Lab& lab = *f.lab;
    ConsoleKind kind = ConsoleKind::Router;
    lab.openDevice("ROA");
    f.shell.settle();
    fuzz::Reader in(data, size);
    while (!in.empty()) {
        const std::uint8_t b = in.byte();
        if (b < 0x20) {
            const auto key = keyByName(kNamedKeys[b % kNamedKeys.size()]);
            if (!key) fuzz::fail("a named key is unknown");
            typeKey(lab, kind, *key);
        } else if (b < 0x7f) {
            typeKey(lab, kind, keyForChar(static_cast<char>(b)), static_cast<char>(b));
        } else if (b == 0x7f) {
            f.shell.advance(10);
        } else if (b < 0xc0) {
            const int vk = in.byte();
            const auto mods = static_cast<Mods>(b & 7);
            const char typed = (b & 8) != 0 ? static_cast<char>(in.byte()) : char{0};
            pressKey(lab, kind, vk, mods, typed);
        } else {
            kind = static_cast<ConsoleKind>(b % 3);
            lab.openDevice(deviceOf(kind, static_cast<std::uint8_t>(b >> 2)));
        }
    }
    if (!f.shell.settle()) fuzz::fail("the timers never came to rest");
    f.checkStore();
    return 0;
}
