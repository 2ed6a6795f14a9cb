/*
 * Turns a Qt key event into a KeyStroke made of a key code and a modifier set. Only the named
 * console keys and Ctrl with a letter or digit produce one. Plain printable keys return nothing,
 * so the caller types their text instead.
 */
#include "ui/key_map.h"

namespace parlek {

std::optional<KeyStroke> consoleKey(const QKeyEvent& event) {
    Mods mods = Mods::None;
    const auto qm = event.modifiers();
    if (qm & Qt::ShiftModifier) mods = mods | Mods::Shift;
    if (qm & Qt::ControlModifier) mods = mods | Mods::Ctrl;
    if (qm & Qt::AltModifier) mods = mods | Mods::Alt;
    int vk = 0;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            vk = kKeyEnter;
            break;
        case Qt::Key_Tab:
            vk = kKeyTab;
            break;
        case Qt::Key_Backspace:
            vk = kKeyBackspace;
            break;
        case Qt::Key_Up:
            vk = kKeyUp;
            break;
        case Qt::Key_Down:
            vk = kKeyDown;
            break;
        case Qt::Key_Delete:
            vk = kKeyDelete;
            break;
        case Qt::Key_Pause:
        case Qt::Key_Cancel:
            // Ctrl+Break reports the Cancel code.
            vk = hasMod(mods, Mods::Ctrl) ? kKeyBreak : 19;
            break;
        case Qt::Key_F1:
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
        case Qt::Key_F12:
            // Qt numbers F1 to F12 consecutively, so F1 gives 112, F5 gives 116 and F12 gives 123.
            vk = 112 + (event.key() - Qt::Key_F1);
            break;
        default:
            break;
    }
    // When no named key matched, Ctrl with a letter or digit gives its uppercase letter or digit
    // code: Ctrl+c → 'C', Ctrl+7 → '7'. Any other Ctrl combination gives nothing.
    if (vk == 0 && hasMod(mods, Mods::Ctrl)) {
        const int key = event.key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) vk = 'A' + (key - Qt::Key_A);
        if (key >= Qt::Key_0 && key <= Qt::Key_9) vk = '0' + (key - Qt::Key_0);
    }
    // Code 0 means the key has no console meaning, and the caller falls back to the event's text.
    if (vk == 0) return std::nullopt;
    return KeyStroke{vk, mods};
}

}  // namespace parlek
