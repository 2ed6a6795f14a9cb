// Drives one console of a configured lab with lines taken from the input. Each line
// starts with a control byte: its value modulo 3 picks how the line arrives, the rest
// picks the device bound to the console.
//   0: handed to the interpreter directly (the prompt is part of the line);
//   1: becomes the console's last line, then Enter (a random prompt before the command);
//   2: typed key by key behind the session's own prompt, then Enter.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/line_discipline.h"
#include "fuzz_support.h"
#include "model/text.h"

namespace parlek::fuzz {

using Interpreter = std::function<void(Lab&, std::string_view)>;

inline void driveConsole(const std::uint8_t* data, std::size_t size, ConsoleKind kind,
                         std::span<const std::string_view> devices, const Interpreter& direct) {
    if (size > 4096) return;
    FuzzLab f;
    Lab& lab = *f.lab;
    Reader in(data, size);
    const KeyStroke enter = *keyByName("Enter");
    for (int n = 0; n < 32 && !in.empty(); ++n) {
        const std::uint8_t control = in.byte();
        const std::string_view text = in.until('\n', 256);
        const std::string_view device = devices[(control / 3) % devices.size()];
        if (lab.current(kind) != device || !lab.console(kind).visible) {
            lab.openDevice(device);
            f.shell.settle();
        }
        switch (control % 3) {
            case 0:
                if (direct) {
                    Store::Batch batch(lab.store());
                    direct(lab, trim(text));
                    break;
                }
                [[fallthrough]];
            case 1:
                lab.screen(kind).setLastLine(text);
                typeKey(lab, kind, enter);
                break;
            default:
                typeText(lab, kind, text);
                typeKey(lab, kind, enter);
                break;
        }
        if (!f.shell.settle()) fail("the timers never came to rest");
        f.shell.takeMessages();
        f.shell.takeDatagrams();
    }
    f.checkStore();
}

}  // namespace parlek::fuzz
