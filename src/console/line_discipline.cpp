/*
 * Turns key events into the edits and handler calls of the three console boxes. Each key from
 * pressKey, typeKey or typeText is queued per console in ConsoleKeys::typeAhead. Queued keys are
 * replayed while no entered line or "?" waits. A replayed key runs as key press (Memo1KeyDown),
 * then the box's own edit, then key release (Memo1KeyUp). The release handlers keep the fl and kn
 * counters, recall history, complete words and restore prompts, and finalSteps then rewrites the
 * caption. Enter and "?" set a waiting flag and start a timer; lineAnswered clears it and replays
 * the keys held meanwhile.
 */
#include "console/line_discipline.h"

#include <algorithm>
#include <cctype>

#include "console/console_state.h"
#include "console/help.h"
#include "model/text.h"

namespace parlek {

namespace {

// Position counted from 1, 0 when absent.
int length(std::string_view s) {
    return static_cast<int>(s.size());
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The last `count` characters become the completed word; an unknown word is erased.
std::string completeLastWord(const ConsoleState& lab, const std::string& line, int count) {
    // count is clamped to the line's length, so a kn larger than the line takes the whole line and
    // a negative one takes nothing. Example: "[R]display cur" with count 3 keeps "[R]display " and
    // completes "cur".
    const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, length(line)));
    const std::string prefix = line.substr(0, line.size() - n);
    std::string word = line.substr(line.size() - n);
    // With no word typed the lookup is skipped and the line comes back unchanged.
    if (!word.empty()) word = help(lab, word);
    return prefix + word;
}

void dropLastCharOfLastLine(Screen& screen) {
    std::string last = screen.lastLine();
    if (last.empty()) return;
    last.pop_back();
    screen.setLastLine(last);
}

bool isRecallable(ConsoleKind kind, std::string_view line) {
    // Only lines that show a prompt are offered by Up and Down; output lines are passed over.
    if (kind == ConsoleKind::Host) return contains(line, "login:") || contains(line, "#");
    return contains(line, ">") || contains(line, "]");
}

std::string hostLoginPrompt(const ConsoleState& lab) {
    return lab.currentHost + " login: ";
}

// Up (back) and Down (forward): walks the lines before the history base and puts the
// first line with a prompt in place of the command line.
void recall(ConsoleState& lab, ConsoleKind kind, bool back) {
    ConsoleKeys& keys = lab.keys;
    Screen& screen = lab.screen(kind);
    int& position = keys.position(kind);
    const int base = lab.historyBase;
    std::string candidate;
    bool moved = false;
    if (back) {
        while (position < base) {
            moved = true;
            ++position;
            candidate = screen.line(base - position);
            if (isRecallable(kind, candidate)) break;
        }
    } else if (position > 0) {
        moved = true;
        do {
            --position;
            candidate = screen.line(base - position);
        } while (!isRecallable(kind, candidate) && position != 0);
    }
    // Up with position already at base, or Down at 0, moves nothing and shows the remembered
    // current line again.
    if (!moved) candidate = keys.currentLine[consoleIndex(kind)];

    if (kind == ConsoleKind::Host) {
        // At the oldest end a host line without '#' becomes the login prompt; at position 0 the
        // session's prompt, or the login prompt when none is set, replaces the recalled line.
        if (back && position == base && !contains(candidate, "#")) {
            candidate = hostLoginPrompt(lab);
        } else if (!back && position == 0) {
            candidate = keys.hostPrompt.empty() ? hostLoginPrompt(lab) : keys.hostPrompt;
        }
    } else if (position == (back ? base : 0) && !contains(candidate, "]")) {
        candidate = "[" + lab.promptName + "]";
    }
    screen.setLastLine(candidate);
    int& fl = keys.fl[consoleIndex(kind)];
    // Router and switch recompute fl in the final steps anyway.
    if (kind == ConsoleKind::Host) fl = length(candidate) - posOf(candidate, '#') - 1;
}

// fl and kn of a router or switch command line, which becomes the current line.
void countLine(ConsoleKeys& keys, std::size_t i, const std::string& line) {
    keys.currentLine[i] = line;
    int& fl = keys.fl[i];
    fl = length(line) - posOf(line, ']') - posOf(line, '>');
    // Length of the last word; a line ending in a blank gives 0.
    const auto blank = line.rfind(' ');
    // Example: "[R]display cur" has its last blank at index 10 and length 14, so kn = 14 - 10 - 1
    // = 3.
    keys.kn = blank == std::string::npos ? fl : length(line) - static_cast<int>(blank) - 1;
}

// Counter, caption and widening updates after a key.
void finalSteps(ConsoleState& lab, ConsoleKind kind, int vk) {
    ConsoleKeys& keys = lab.keys;
    ConsoleWindow& window = lab.console(kind);
    const std::size_t i = consoleIndex(kind);
    int& fl = keys.fl[i];
    int& kn = keys.wordCounter(kind);
    const std::string code = std::to_string(vk);
    const std::string name = lab.current(kind);
    const std::string lh = std::to_string(lab.historyBase - keys.position(kind));
    // Router and host widen past 45 and shift 6; the switch widens past 50 and shifts 4. The check
    // runs on every key, so each further key over the threshold widens the box by 8 again, while
    // Backspace never does.
    int threshold = 45;
    int shift = 6;
    switch (kind) {
        case ConsoleKind::Router:
        case ConsoleKind::Switch: {
            // Router and switch take fl and kn from the text now on the last line, so the caption
            // follows edits by the box, completion or recall; the host keeps the tallies its
            // handler made.
            countLine(keys, i, window.screen.lastLine());
            const char* lead = kind == ConsoleKind::Router ? "  击键计数fl=" : " 击键计数fl=";
            window.caption = name + lead + std::to_string(fl) +
                             "  相对计数kn=" + std::to_string(kn) + "  键值:" + code +
                             "  L-h=" + lh;
            if (kind == ConsoleKind::Switch) {
                threshold = 50;
                shift = 4;
            }
            break;
        }
        case ConsoleKind::Host:
            window.caption = name + "       击键总数 fl:" + std::to_string(fl) +
                             "    相对次数 kn:" + std::to_string(kn) + "    键值:" + code;
            break;
    }
    if (fl > threshold && vk != kKeyBackspace) {
        window.width += 8;
        window.left -= shift;
    }
    // Read by the Space-after-Space check in both release handlers.
    lab.previousKey = vk;
}

void routerOrSwitchKeyUp(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods) {
    ConsoleKeys& keys = lab.keys;
    Screen& screen = lab.screen(kind);
    const std::size_t i = consoleIndex(kind);
    const bool router = kind == ConsoleKind::Router;
    const bool ctrl = mods == Mods::Ctrl;
    const std::string systemPrompt = "[" + lab.promptName + "]";
    int& fl = keys.fl[i];

    // lineWaiting makes keys typed before the line timer's tick wait in typeAhead instead of
    // editing the screen.
    if (vk == kKeyEnter) {
        keys.historyPosition = 0;
        keys.kn = 0;
        fl = 0;
        keys.lineWaiting[i] = true;
        lab.shell().startTimer(lineTimer(kind), 20);
    } else if (vk == kKeyTab) {
        // Completion reads currentLine and kn as they stood after the previous key release.
        screen.setLastLine(completeLastWord(lab, keys.currentLine[i], keys.kn));
    } else if (vk == kKeyBackspace) {
        // fl still counts from before this key: 0 means the prompt lost its last character.
        if (fl == 0) screen.insert(keys.promptTail[i]);
    } else if (vk == kKeyF2) {
        // F2 replaces the whole screen and restarts history at 0; promptTail ">" is what Backspace
        // puts back if it erases into this prompt.
        screen.setText("<" + lab.promptName + ">");
        lab.historyBase = 0;
        keys.promptTail[i] = ">";
        fl = 0;
    } else if (vk == kKeyF3) {
        // The router keeps the bracketed prompt of its last line, e.g. "[R-x]dis" becomes "[R-x]";
        // the switch, or a line without ']', gets "[promptName]".
        std::string prompt = systemPrompt;
        if (router) {
            const std::string last = screen.lastLine();
            const auto close = last.find(']');
            if (close != std::string::npos) prompt = last.substr(0, close + 1);
        }
        screen.setText(prompt);
        lab.historyBase = 0;
        keys.promptTail[i] = "]";
        fl = 0;
    } else if (vk == kKeyUp || (vk == kKeyP && ctrl)) {
        recall(lab, kind, true);
    } else if (vk == kKeyDown) {
        recall(lab, kind, false);
    } else if (router && vk == kKeyB && ctrl) {
        // Returning early also leaves previousKey as it was.
        screen.appendLine("");
        screen.insert("BootRom password:");
        return;  // the boot menu owns the line from here; no counters or caption
    } else if (vk == kKeyZ && ctrl) {
        // currentLine is from the previous release: "[R-x]" steps back to "[R]", while the system
        // prompt itself or any line without ']' gets the fixed angle-bracket prompt.
        fl = 0;
        screen.appendLine("");
        const std::string& current = keys.currentLine[i];
        screen.insert(current != systemPrompt && contains(current, "]") ? systemPrompt
                                                                        : "<Quidway>");
    } else if ((vk == kKeyDelete || vk == kKeyBreak) && ctrl) {
        if (router) {
            // Changing promptName makes later system prompts and recall fallbacks use the new
            // name; the switch calls switchPasswordReset only when one is set.
            fl = 0;
            screen.clear();
            screen.insert("rommon>");
            lab.promptName = "rommon";
            keys.promptTail[i] = ">";
        } else if (keys.switchPasswordReset) {
            keys.switchPasswordReset(vk);
        }
    } else if (vk == kKeySpace && lab.previousKey == kKeySpace) {
        // Removes the blank the box just inserted, so a run of blanks stays one blank.
        dropLastCharOfLastLine(screen);
    }
    // Any other key only puts the caret at the end, where this box always keeps it.
    finalSteps(lab, kind, vk);
}

void hostKeyUp(ConsoleState& lab, int vk, Mods mods) {
    constexpr ConsoleKind kind = ConsoleKind::Host;
    ConsoleKeys& keys = lab.keys;
    Screen& screen = lab.screen(kind);
    const std::size_t i = consoleIndex(kind);
    int& fl = keys.fl[i];
    int& kn = keys.hostKn;
    // Copied after the box's edit of this key, so Tab completes the text as it stands now.
    keys.currentLine[i] = screen.lastLine();
    const std::string& current = keys.currentLine[i];

    if (vk == kKeyEnter) {
        fl = 0;
        kn = 0;
        keys.hostHistoryPosition = 0;
        keys.lineWaiting[i] = true;
        lab.shell().startTimer(lineTimer(kind), 10);
    } else if (vk == kKeyTab) {
        // Completion only once logged in; on the login and password prompts Tab is dead.
        if (!contains(current, "#")) return;
        keys.currentLine[i] = completeLastWord(lab, current, kn);
        screen.setLastLine(keys.currentLine[i]);
        fl = length(keys.currentLine[i]) - posOf(keys.currentLine[i], '#') - 1;
    } else if (vk == kKeyBackspace) {
        // fl above 0 means a typed character was erased; at 0 the box's Backspace ate the prompt's
        // last character and promptTail puts it back.
        if (fl > 0) {
            --fl;
            if (kn > 0) --kn;
        } else {
            screen.insert(keys.promptTail[i]);
            kn = 0;
        }
    } else if (vk == kKeyF2) {
        fl = 0;
        screen.setText(hostLoginPrompt(lab));
    } else if (vk == kKeyF3) {
        fl = 0;
        screen.setText("[root@" + lab.currentHost + " root]# ");
    } else if (vk == kKeyUp || (vk == kKeyP && mods == Mods::Ctrl)) {
        recall(lab, kind, true);
    } else if (vk == kKeyDown) {
        recall(lab, kind, false);
    } else if (vk == kKeySpace && lab.previousKey == kKeySpace) {
        dropLastCharOfLastLine(screen);
    } else if (vk == kKeySpace) {
        // A blank counts toward fl but starts a new word, so kn restarts.
        ++fl;
        kn = 0;
    } else if (vk != kKeyShift && vk != kKeyCtrl) {
        ++fl;
        ++kn;
    }
    finalSteps(lab, kind, vk);
}

// Removes the last character as a text box's Backspace does: a line break and a
// multi-byte character go as one.
void eraseLastChar(Screen& screen) {
    std::string text = screen.text();
    if (text.empty()) return;
    if (endsWith(text, Screen::kBreak)) {
        text.resize(text.size() - Screen::kBreak.size());
    } else {
        const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        // Walks back over continuation bytes to the lead byte: text ending in 0xC3 0xA9 stops at
        // 0xC3 and both bytes go. An ASCII byte stops below 0xC0, so only it goes.
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (byte(cut) & 0xC0) == 0x80) --cut;
        // Continuation bytes without their lead byte go one at a time.
        if (byte(cut) < 0xC0) cut = text.size() - 1;
        text.resize(cut);
    }
    screen.setText(text);
}

struct KeyName {
    const char* name;
    int vk;
};
// Names are compared after lower(), so "Enter" and "ENTER" both match.
constexpr KeyName kKeyNames[] = {
    {"enter", kKeyEnter},   {"tab", kKeyTab},     {"backspace", kKeyBackspace},
    {"space", kKeySpace},   {"up", kKeyUp},       {"down", kKeyDown},
    {"delete", kKeyDelete}, {"break", kKeyBreak}, {"shift", kKeyShift},
    {"ctrl", kKeyCtrl},     {"alt", kKeyAlt},     {"/", kKeySlash},
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

TimerId lineTimer(ConsoleKind kind) {
    switch (kind) {
        case ConsoleKind::Router:
            return TimerId::RouterLine;
        case ConsoleKind::Switch:
            return TimerId::SwitchLine;
        case ConsoleKind::Host:
            break;
    }
    return TimerId::HostLine;
}

TimerId helpTimer(ConsoleKind kind) {
    // Every kind but Switch maps to the router help timer; the host never starts one, since
    // Memo1KeyDown returns for it.
    return kind == ConsoleKind::Switch ? TimerId::SwitchHelp : TimerId::RouterHelp;
}

void Memo1KeyDown(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods) {
    if (kind == ConsoleKind::Host) return;
    // Only Shift alone with Slash counts as "?", so Ctrl+Shift+/ does not. helpWaiting is set
    // before the box inserts the "?", so that key is still edited and released and only later keys
    // wait.
    if (vk == kKeySlash && mods == Mods::Shift) {
        lab.keys.helpWaiting[consoleIndex(kind)] = true;
        lab.shell().startTimer(helpTimer(kind), 100);
    }
}

void Memo1KeyUp(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods) {
    if (kind == ConsoleKind::Host) {
        hostKeyUp(lab, vk, mods);
    } else {
        routerOrSwitchKeyUp(lab, kind, vk, mods);
    }
}

namespace {

void pressKeyTyping(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods,
                    std::string_view typed) {
    // Press, edit, release in this order: the release handlers read the screen after the edit.
    Memo1KeyDown(lab, kind, vk, mods);
    Screen& screen = lab.screen(kind);
    const bool commandChord = hasMod(mods, Mods::Ctrl) || hasMod(mods, Mods::Alt);
    if (vk == kKeyEnter) {
        screen.enter();
    } else if (vk == kKeyBackspace) {
        if (!commandChord) eraseLastChar(screen);
    } else if (!commandChord) {
        if (!typed.empty()) {
            screen.insert(typed);
        } else if (vk == kKeySpace) {
            screen.insert(" ");
        }
    }
    Memo1KeyUp(lab, kind, vk, mods);
}

void apply(ConsoleState& lab, ConsoleKind kind, const HeldKey& k) {
    pressKeyTyping(lab, kind, k.key.vk, k.key.mods, k.typed);
    // pressKey leaves modifiers held; typeKey and typeText release each held one afterwards,
    // Shift, then Ctrl, then Alt.
    if (!k.releaseModifiers) return;
    // Releasing a modifier is a key release of its own, seen with nothing held.
    if (hasMod(k.key.mods, Mods::Shift)) Memo1KeyUp(lab, kind, kKeyShift, Mods::None);
    if (hasMod(k.key.mods, Mods::Ctrl)) Memo1KeyUp(lab, kind, kKeyCtrl, Mods::None);
    if (hasMod(k.key.mods, Mods::Alt)) Memo1KeyUp(lab, kind, kKeyAlt, Mods::None);
}

// Every key comes in here: it goes behind the keys already held, and whatever may run
// now runs.
void arrive(ConsoleState& lab, ConsoleKind kind, HeldKey key) {
    std::deque<HeldKey>& held = lab.keys.typeAhead[consoleIndex(kind)];
    // A full queue drops the new key. Otherwise replay runs at once, so the key applies now unless
    // a wait holds the queue.
    if (held.size() >= kTypeAheadLimit) return;
    held.push_back(std::move(key));
    replayTypeAhead(lab, kind);
}

void typeKeyTyping(ConsoleState& lab, ConsoleKind kind, KeyStroke key, std::string_view typed) {
    arrive(lab, kind, HeldKey{key, std::string(typed), true});
}

}  // namespace

void replayTypeAhead(ConsoleState& lab, ConsoleKind kind) {
    ConsoleKeys& keys = lab.keys;
    const std::size_t i = consoleIndex(kind);
    std::deque<HeldKey>& held = keys.typeAhead[i];
    // The flags are checked before each key, so an Enter or "?" replayed here stops the loop and
    // leaves the rest held.
    while (!held.empty() && !keys.lineWaiting[i] && !keys.helpWaiting[i]) {
        // The key is moved out and popped before it runs, so changes to the queue during apply
        // cannot affect it.
        const HeldKey next = std::move(held.front());
        held.pop_front();
        apply(lab, kind, next);
    }
}

void promptShown(ConsoleState& lab, ConsoleKind kind) {
    ConsoleKeys& keys = lab.keys;
    const std::size_t i = consoleIndex(kind);
    // Router and switch recount from the new last line, which also becomes currentLine for Tab,
    // Ctrl+Z and Backspace.
    if (kind == ConsoleKind::Host) {
        keys.fl[i] = 0;
        keys.hostKn = 0;
        return;
    }
    countLine(keys, i, lab.screen(kind).lastLine());
}

void lineAnswered(ConsoleState& lab, ConsoleKind kind) {
    // The flag is cleared before replay, or the loop would stop at once; promptShown runs before
    // it so held keys count from the new prompt.
    lab.keys.lineWaiting[consoleIndex(kind)] = false;
    promptShown(lab, kind);
    replayTypeAhead(lab, kind);
}

void dropPendingInput(ConsoleState& lab, ConsoleKind kind) {
    ConsoleKeys& keys = lab.keys;
    const std::size_t i = consoleIndex(kind);
    // Stopping the timers keeps a tick from answering a request that was dropped; the host has no
    // help timer.
    lab.shell().stopTimer(lineTimer(kind));
    if (kind != ConsoleKind::Host) lab.shell().stopTimer(helpTimer(kind));
    keys.lineWaiting[i] = false;
    keys.helpWaiting[i] = false;
    keys.typeAhead[i].clear();
}

void pressKey(ConsoleState& lab, ConsoleKind kind, int vk, Mods mods, char typed) {
    arrive(lab, kind,
           HeldKey{KeyStroke{vk, mods}, typed == 0 ? std::string() : std::string(1, typed), false});
}

KeyStroke keyForChar(char c) {
    // 'b' and 'B' both give 66 (kKeyB), the capital with Shift.
    if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', Mods::None};
    if (c >= 'A' && c <= 'Z') return {c, Mods::Shift};
    if (c >= '0' && c <= '9') return {c, Mods::None};
    if (c == ' ') return {kKeySpace, Mods::None};
    // Shifted digits, in the order of the keys '0' to '9'.
    constexpr std::string_view shiftedDigits = ")!@#$%^&*(";
    // '!' sits at index 1, so it gives vk '1' with Shift.
    if (const auto d = shiftedDigits.find(c); d != std::string_view::npos) {
        return {'0' + static_cast<int>(d), Mods::Shift};
    }
    struct Oem {
        char plain, shifted;
        int vk;
    };
    // '?' gives 191 (kKeySlash) with Shift, so a typed "?" reaches Memo1KeyDown as help.
    constexpr Oem oem[] = {{';', ':', 186},  {'=', '+', 187}, {',', '<', 188}, {'-', '_', 189},
                           {'.', '>', 190},  {'/', '?', 191}, {'`', '~', 192}, {'[', '{', 219},
                           {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222}};
    for (const Oem& o : oem) {
        if (c == o.plain) return {o.vk, Mods::None};
        if (c == o.shifted) return {o.vk, Mods::Shift};
    }
    return {};
}

std::optional<KeyStroke> keyByName(std::string_view name) {
    KeyStroke key;
    std::string rest = lower(name);
    for (;;) {
        const auto plus = rest.find('+');
        // Splitting stops at a '+' that ends the name: "Ctrl+Shift+F2" leaves Ctrl|Shift and "f2",
        // while "Ctrl++" leaves "+", which matches nothing.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        const std::string mod = rest.substr(0, plus);
        if (mod == "ctrl") {
            key.mods = key.mods | Mods::Ctrl;
        } else if (mod == "shift") {
            key.mods = key.mods | Mods::Shift;
        } else if (mod == "alt") {
            key.mods = key.mods | Mods::Alt;
        } else {
            return std::nullopt;
        }
        rest.erase(0, plus + 1);
    }
    for (const KeyName& k : kKeyNames) {
        if (rest == k.name) {
            key.vk = k.vk;
            return key;
        }
    }
    // "z" gives 90 (kKeyZ); a lone "f" is the letter key, not a function key.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        key.vk = std::toupper(static_cast<unsigned char>(rest[0]));
        return key;
    }
    if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'f') {
        long long n = 0;
        if (parseInt(std::string_view(rest).substr(1), n) && n >= 1 && n <= 12) {
            // "f2" gives 113, kKeyF2; "f0" and "f13" fail the range and yield nothing.
            key.vk = 111 + static_cast<int>(n);
            return key;
        }
    }
    return std::nullopt;
}

void typeKey(ConsoleState& lab, ConsoleKind kind, KeyStroke key, char typed) {
    // The view of the local char lives only through this call; typeKeyTyping copies it into the
    // HeldKey.
    typeKeyTyping(lab, kind, key, typed == 0 ? std::string_view{} : std::string_view(&typed, 1));
}

void typeText(ConsoleState& lab, ConsoleKind kind, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A multi-byte character arrives as one key with vk 0 and its whole text.
        if (byte >= 0x80) {
            std::size_t end = i + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;
            }
            typeKeyTyping(lab, kind, KeyStroke{}, text.substr(i, end - i));
            i = end;
            continue;
        }
        // CR, LF, Tab and other control bytes are skipped, so typed text never presses Enter.
        if (byte >= 0x20 && byte < 0x7F)
            typeKeyTyping(lab, kind, keyForChar(text[i]), text.substr(i, 1));
        ++i;
    }
}

void resetCaption(ConsoleState& lab, ConsoleKind kind) {
    // The two leads differ by one leading blank, as in finalSteps.
    if (kind == ConsoleKind::Host) return;
    const char* lead = kind == ConsoleKind::Router ? "  绝对击键次数 fl=0 ,  相对击键次数 kn=0 "
                                                   : " 绝对击键次数 fl=0 ,  相对击键次数 kn=0 ";
    lab.console(kind).caption = lab.current(kind) + lead;
}

}  // namespace parlek
