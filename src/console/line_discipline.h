// Key handling of the three console boxes: the last line of a screen is the command
// line, Enter hands it to the session through the line timer, and a few keys add
// history recall, completion, screen clearing and prompt protection.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/shell.h"

namespace parlek {

class ConsoleState;

// Windows virtual-key codes the consoles react to.
inline constexpr int kKeyBreak = 3;  // what Ctrl+Break reports
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKeyAlt = 18;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyB = 66;
inline constexpr int kKeyP = 80;
inline constexpr int kKeyZ = 90;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeySlash = 191;  // "/" and, with Shift, "?"

// Modifier keys held with a key.
enum class Mods : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
constexpr Mods operator|(Mods a, Mods b) {
    return static_cast<Mods>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasMod(Mods set, Mods bit) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(bit)) != 0;
}

constexpr std::size_t consoleIndex(ConsoleKind kind) {
    return static_cast<std::size_t>(kind);
}

struct KeyStroke {
    int vk = 0;
    Mods mods = Mods::None;
};

// A key that came while its console was busy, applied later in arrival order.
struct HeldKey {
    KeyStroke key;
    std::string typed;
    // As a keyboard gives it (typeKey): the held modifiers are released after it.
    bool releaseModifiers = true;
};

// No terminal holds more; keys beyond it are lost, as on a full keyboard buffer.
inline constexpr std::size_t kTypeAheadLimit = 4096;

// Per-run key state of the consoles. Arrays are indexed by consoleIndex().
struct ConsoleKeys {
    // Copy of the last line: router and switch as of the previous key release, host as
    // of the start of the current one.
    std::array<std::string, 3> currentLine;
    // Keystroke counter: characters after the prompt (router, switch), counted keys (host).
    std::array<int, 3> fl{};
    // Restored by Backspace when it erased the prompt's last character.
    std::array<std::string, 3> promptTail{"", "", " "};
    // Word counter and history position: router and switch share one value each.
    int kn = 0;
    int hostKn = 0;
    int historyPosition = 0;
    int hostHistoryPosition = 0;
    // The host session's current prompt, shown by Down at the bottom of the history;
    // empty means the login prompt of the current host.
    std::string hostPrompt;
    // While an entered line waits for the line timer, or a "?" for the help timer, the
    // keys that come are held here and applied after it, as a terminal's type-ahead.
    std::array<bool, 3> lineWaiting{};
    std::array<bool, 3> helpWaiting{};
    std::array<std::deque<HeldKey>, 3> typeAhead;
    // The switch session's password reset, run by Ctrl+Delete (vk 46) and Ctrl+Break (vk 3).
    std::function<void(int vk)> switchPasswordReset;

    int& wordCounter(ConsoleKind kind) { return kind == ConsoleKind::Host ? hostKn : kn; }
    int& position(ConsoleKind kind) {
        return kind == ConsoleKind::Host ? hostHistoryPosition : historyPosition;
    }
};

// Key press handler of the router and switch boxes: "?" starts the help timer.
void Memo1KeyDown(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods);
// Key release handler of all three boxes; the box has already applied the key's edit.
void Memo1KeyUp(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods);

// One key as a single-line-at-the-end text box and its handlers see it: key press,
// the box's own edit, key release. The edit: `typed` (or a blank for Space) is
// inserted unless Ctrl or Alt is held; Enter inserts CR LF; Backspace without Ctrl or
// Alt removes the last character, a whole CR LF or a whole UTF-8 sequence; every other
// key edits nothing. While a line or a help request waits, the key is held instead
// (ConsoleKeys::typeAhead), as are typeKey and typeText.
void pressKey(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods, char typed = 0);

// The key of a printable ASCII character on a US keyboard; vk 0 for anything else.
KeyStroke keyForChar(char c);
// "Enter", "Tab", "Backspace", "Space", "Up", "Down", "Delete", "Break", "F1".."F12",
// "Shift", "Ctrl", "Alt", a letter or digit, "/", each optionally behind "Ctrl+",
// "Shift+", "Alt+" (case-insensitive); nothing for an unknown name.
std::optional<KeyStroke> keyByName(std::string_view name);
// A key as a keyboard gives it: pressKey, then the release of each held modifier key.
void typeKey(ConsoleState& lab, ConsoleKind kind, KeyStroke key, char typed = 0);
// Types text key by key with typeKey; a UTF-8 sequence is one key (vk 0), control
// characters are skipped.
void typeText(ConsoleState& lab, ConsoleKind kind, std::string_view text);

TimerId lineTimer(ConsoleKind kind);
// Timer3 of the router and switch consoles (the host console has none).
TimerId helpTimer(ConsoleKind kind);
// A new prompt stands on the last line (a line or a help request was answered, the
// screen was replaced): the counters start from it, so that Backspace right after the
// prompt restores it and Ctrl+Z and Tab read the new line, not the one entered.
void promptShown(ConsoleState& lab, ConsoleKind kind);
// The line timer's tick has processed the entered line: the counters start from the new
// prompt and the keys typed meanwhile are applied, up to the next Enter or "?".
void lineAnswered(ConsoleState& lab, ConsoleKind kind);
// Applies held keys while nothing waits.
void replayTypeAhead(ConsoleState& lab, ConsoleKind kind);
// Forgets a waiting line or help request and the keys held behind it (the console
// closes or shows another screen).
void dropPendingInput(ConsoleState& lab, ConsoleKind kind);

// Caption a router or switch session shows after it has processed a line.
void resetCaption(ConsoleState& lab, ConsoleKind kind);

}  // namespace parlek
