/*
 * Drives the console key handling through a Lab fixture and checks what it leaves behind: screen
 * text, the caption with its key counters, the history position, the window geometry, and the
 * timers that RecordingShell records as started or stopped. Most tests begin with show(), which
 * puts a prompt on a console, makes that console active and sends a Shift release so the counters
 * start in step. Keys then arrive through typeText, typeKey or pressKey. Enter and ? only start
 * timers, so the reply to a line appears only when a test calls lineTimerTick itself. The last
 * test presses random keys, then checks that freshly opened devices still answer.
 */
#include "console/line_discipline.h"

#include <gtest/gtest.h>

#include <random>

#include "console/help.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;

constexpr ConsoleKind kRouter = ConsoleKind::Router;
constexpr ConsoleKind kSwitch = ConsoleKind::Switch;
constexpr ConsoleKind kHost = ConsoleKind::Host;

// Each test gets a fresh Lab whose timer starts and stops are recorded in shell_.
class LineDiscipline : public ::testing::Test {
  protected:
    Lab& lab() { return f_.lab(); }
    Screen& screen(ConsoleKind kind) { return lab().screen(kind); }
    // A console showing `text`, as if its last key had left the counters in step.
    void show(ConsoleKind kind, const std::string& text) {
        lab().activeKind = kind;
        screen(kind).setText(text);
        Memo1KeyUp(lab(), kind, kKeyShift, Mods::None);
    }
    // Presses a named key such as "Ctrl+Z". A name that keyByName rejects ends the test at once,
    // rather than silently typing nothing.
    void key(ConsoleKind kind, const char* name) {
        const auto stroke = keyByName(name);
        ASSERT_TRUE(stroke) << name;
        typeKey(lab(), kind, *stroke);
    }
    void type(ConsoleKind kind, std::string_view text) { typeText(lab(), kind, text); }
    const std::string& caption(ConsoleKind kind) { return lab().console(kind).caption; }

    // Declared before f_, so it is constructed first; the fixture keeps its address and reports
    // timers to it.
    RecordingShell shell_;
    LabFixture f_{{}, &shell_};
};

TEST_F(LineDiscipline, CountersAndCaptionFollowTheCommandLine) {
    show(kRouter, "<Quidway>");
    type(kRouter, "disp");
    EXPECT_EQ(screen(kRouter).text(), "<Quidway>disp");
    // fl counts every stroke since the prompt and kn the strokes of the current word, so four
    // letters give 4 and 4. L-h shows the history base, which is 0 here.
    EXPECT_EQ(caption(kRouter), "ROA  击键计数fl=4  相对计数kn=4  键值:80  L-h=0");

    // Shifted characters end with the release of Shift, which the caption shows.
    lab().currentSwitch = "SWC";
    // The caption begins with currentSwitch, so the SWC set above shows there.
    show(kSwitch, "[Quidway]");
    type(kSwitch, "display IP ");
    // Eleven strokes including the final space; that space ends the word, so kn falls back to 0.
    EXPECT_EQ(lab().keys.fl[consoleIndex(kSwitch)], 11);
    EXPECT_EQ(lab().keys.kn, 0);
    // Two more letters: fl goes from 11 to 13, and kn counts just "ro".
    type(kSwitch, "ro");
    EXPECT_EQ(caption(kSwitch), "SWC 击键计数fl=13  相对计数kn=2  键值:79  L-h=0");
    // The capital U adds one to both counters, giving 14 and 3.
    type(kSwitch, "U");
    EXPECT_EQ(caption(kSwitch), "SWC 击键计数fl=14  相对计数kn=3  键值:16  L-h=0");

    // The host counts keys instead of reading the line; Shift and Ctrl do not count.
    show(kHost, "[root@PCA root]# ");
    // Ten strokes in all; the space before E restarts kn, so it reads 1.
    type(kHost, "ifconfig E");
    EXPECT_EQ(caption(kHost), "PCA       击键总数 fl:10    相对次数 kn:1    键值:16");
    // Each Backspace takes one stroke off the counters: fl goes from 10 to 8, and kn ends at 0
    // once E and the space are gone.
    key(kHost, "Backspace");
    key(kHost, "Backspace");
    EXPECT_EQ(screen(kHost).text(), "[root@PCA root]# ifconfig");
    EXPECT_EQ(caption(kHost), "PCA       击键总数 fl:8    相对次数 kn:0    键值:8");
}

// Enter must print a line break, reset the cursor position and start exactly one line timer with
// that console's period. The session's reply comes only with the tick.
TEST_F(LineDiscipline, EnterStartsTheLineTimerWhoseTickRunsTheSession) {
    const struct {
        ConsoleKind kind;
        const char* prompt;
        TimerId timer;
        int ms;
    } cases[] = {
        {kRouter, "<Quidway>", TimerId::RouterLine, 20},
        {kSwitch, "<Quidway>", TimerId::SwitchLine, 20},
        {kHost, "[root@PCA root]# ", TimerId::HostLine, 10},
    };
    for (const auto& c : cases) {
        shell_.started.clear();
        show(c.kind, c.prompt);
        type(c.kind, "ab");
        // A nonzero cursor position, so the check below proves that Enter resets it.
        lab().keys.position(c.kind) = 2;
        key(c.kind, "Enter");
        EXPECT_EQ(screen(c.kind).text(), std::string(c.prompt) + "ab\r\n");
        EXPECT_EQ(lab().keys.position(c.kind), 0);
        ASSERT_EQ(shell_.started.size(), 1u);
        // Router and switch lines use a 20 ms timer, the host a 10 ms one.
        EXPECT_EQ(shell_.started[0], std::make_pair(c.timer, c.ms));
        // The tick must stop its own timer and hand the entered line to the session.
        lineTimerTick(lab(), c.kind);
        EXPECT_EQ(shell_.stopped.back(), c.timer);
        // The session answered the entered line: an unknown command leaves more text.
        EXPECT_GT(screen(c.kind).text().size(), std::string(c.prompt).size() + 4)
            << "the tick processes the line";
    }
}

// The first Backspace deletes the typed x. The second, with no typed text left, deletes the
// prompt's last character and then appends the stored promptTail, so a non-empty tail restores the
// prompt unchanged.
TEST_F(LineDiscipline, BackspaceRightAfterThePromptPutsItsTailBack) {
    const struct {
        ConsoleKind kind;
        const char* prompt;
        const char* tail;
        const char* after;
    } cases[] = {
        {kRouter, "[Quidway]", "]", "[Quidway]"},
        {kSwitch, "<Quidway>", ">", "<Quidway>"},
        {kRouter, "[Quidway]", "", "[Quidway"},  // no line processed yet: nothing to restore
        {kHost, "[root@PCA root]# ", " ", "[root@PCA root]# "},
        {kHost, "PCA login: ", " ", "PCA login: "},
    };
    for (const auto& c : cases) {
        // Sets the tail that the second Backspace will re-append on this console.
        lab().keys.promptTail[consoleIndex(c.kind)] = c.tail;
        show(c.kind, c.prompt);
        lab().keys.fl[consoleIndex(c.kind)] = 0;  // the host session resets it per line
        type(c.kind, "x");
        key(c.kind, "Backspace");
        EXPECT_EQ(screen(c.kind).text(), c.prompt) << "typed text goes first";
        key(c.kind, "Backspace");
        EXPECT_EQ(screen(c.kind).text(), c.after) << c.prompt << " tail '" << c.tail << "'";
    }
}

// Backspace on a box whose text is set directly, without show(). It removes a whole "\r\n" pair, a
// three-byte UTF-8 character, or a single stray byte, and leaves an empty box empty.
TEST_F(LineDiscipline, BoxBackspaceTakesWholeLineBreaksAndCharacters) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"<Quidway>ab", "<Quidway>a"},
        {"<Quidway>\r\n", "<Quidway>"},
        {"x\r\n\r\n", "x\r\n"},
        {"ab\xE4\xB8\xAD", "ab"},  // one Chinese character
        {"ab\x80", "ab"},          // a stray byte goes alone
        {"", ""},
    };
    for (const auto& c : cases) {
        screen(kRouter).setText(c.before);
        pressKey(lab(), kRouter, kKeyBackspace, Mods::None);
        EXPECT_EQ(screen(kRouter).text(), c.after) << c.before;
    }
}

// On all three consoles, "ip  route   x" keeps only one space between words.
TEST_F(LineDiscipline, ASecondSpaceInARowIsDropped) {
    for (ConsoleKind kind : {kRouter, kSwitch, kHost}) {
        show(kind, "[Quidway]");
        type(kind, "ip  route   x");
        EXPECT_EQ(screen(kind).text(), "[Quidway]ip route x");
    }
}

// Tab replaces the word being typed with its completion from the table. A word with no match is
// erased, and a line ending in a space is left alone.
TEST_F(LineDiscipline, TabCompletesTheWordBeingTyped) {
    const struct {
        ConsoleKind kind;
        const char* line;
        const char* after;
    } cases[] = {
        {kRouter, "[Quidway]dis", "[Quidway]disconnetc"},
        {kRouter, "[Quidway]disp", "[Quidway]display"},
        {kRouter, "[Quidway]display cur", "[Quidway]display current-configuration"},
        {kRouter, "[Quidway]xyz", "[Quidway]"},
        {kRouter, "[Quidway]dis ", "[Quidway]dis "},
        {kSwitch, "[Quidway]disp", "[Quidway]display"},
        {kSwitch, "[Quidway]vl", "[Quidway]vlan"},
        {kHost, "[root@PCA root]# if", "[root@PCA root]# ifconfig"},
        {kHost, "[root@PCA root]# sh", "[root@PCA root]# shutdown -h now"},
        {kHost, "[root@PCA root]# xyz", "[root@PCA root]# "},
    };
    for (const auto& c : cases) {
        const std::string line = c.line;
        // The prompt runs up to and including "]", plus "# " on the host. "[Quidway]dis" gives 9,
        // and "[root@PCA root]# if" gives 14 + 3 = 17.
        const auto prompt = line.find(']') + (c.kind == kHost ? 3 : 1);
        show(c.kind, line.substr(0, prompt));
        lab().keys.fl[consoleIndex(c.kind)] = 0;  // as Enter leaves them
        lab().keys.hostKn = 0;
        type(c.kind, line.substr(prompt));
        key(c.kind, "Tab");
        EXPECT_EQ(screen(c.kind).text(), c.after) << c.line;
    }
    // The host's counters move past the completed word.
    EXPECT_EQ(lab().keys.fl[consoleIndex(kHost)], 0);
}

// The completion table follows activeKind, not the console pressed. With the host active, the
// router's Tab completes "if" to the host's "ifconfig".
TEST_F(LineDiscipline, TabUsesTheTableOfTheConsoleActivatedLast) {
    show(kRouter, "[Quidway]");
    type(kRouter, "if");
    lab().activeKind = kHost;
    key(kRouter, "Tab");
    EXPECT_EQ(screen(kRouter).text(), "[Quidway]ifconfig");
}

// On the login prompt Tab changes nothing: the text, the caption and previousKey all stay as they
// were.
TEST_F(LineDiscipline, HostTabIsDeadOnTheLoginPrompts) {
    show(kHost, "PCA login: ");
    type(kHost, "ro");
    const std::string caption = this->caption(kHost);
    const int previous = lab().previousKey;
    pressKey(lab(), kHost, kKeyTab, Mods::None);
    EXPECT_EQ(screen(kHost).text(), "PCA login: ro");
    EXPECT_EQ(this->caption(kHost), caption);
    EXPECT_EQ(lab().previousKey, previous);
}

// F2 goes to the user view <name> or the host login prompt, and F3 to the system view or the root
// shell. On the router, F3 keeps an open interface view. Router and switch zero historyBase while
// the host keeps it, and all three zero fl.
TEST_F(LineDiscipline, FunctionKeysClearTheScreen) {
    lab().promptName = "R1";
    lab().currentHost = "PCB";
    const struct {
        ConsoleKind kind;
        const char* key;
        const char* before;
        const char* after;
        int base;  // the history base afterwards
    } cases[] = {
        {kRouter, "F2", "x\r\n[R1-Ethernet0]ip", "<R1>", 0},
        {kRouter, "F3", "x\r\n[R1-Ethernet0]ip", "[R1-Ethernet0]", 0},
        {kRouter, "F3", "x\r\n<R1>", "[R1]", 0},
        {kSwitch, "F2", "x\r\n[R1-vlan2]", "<R1>", 0},
        {kSwitch, "F3", "x\r\n[R1-vlan2]", "[R1]", 0},
        {kHost, "F2", "x\r\n[root@PCB root]# ls", "PCB login: ", 7},
        {kHost, "F3", "x\r\nPCB login: ", "[root@PCB root]# ", 7},
    };
    for (const auto& c : cases) {
        show(c.kind, c.before);
        // A nonzero base shows which consoles reset it.
        lab().historyBase = 7;
        key(c.kind, c.key);
        EXPECT_EQ(screen(c.kind).text(), c.after) << c.key << " " << c.before;
        EXPECT_EQ(lab().historyBase, c.base);
        EXPECT_EQ(lab().keys.fl[consoleIndex(c.kind)], 0);
    }
    // After these keys, the router and the switch hold "]" as the tail that Backspace restores.
    EXPECT_EQ(lab().keys.promptTail[consoleIndex(kRouter)], "]");
    EXPECT_EQ(lab().keys.promptTail[consoleIndex(kSwitch)], "]");
}

TEST_F(LineDiscipline, HistoryRecallsEnteredLinesWithTheirPrompts) {
    // Lines 0..2 were entered; the session took line 2 when the box had 3 lines.
    show(kRouter,
         "<Quidway>system\r\nEnter system view, return user view with Ctrl+Z.\r\n"
         "[Quidway]interface e0\r\n[Quidway-Ethernet0]");
    lab().historyBase = 3;
    const struct {
        const char* key;
        const char* lastLine;
        int position;
    } steps[] = {
        {"Up", "[Quidway]interface e0", 1},
        {"Ctrl+P", "[Quidway]", 3},  // skips the message; the oldest line lacks "]"
        {"Up", "[Quidway]", 3},      // at the top: stays
        {"Down", "[Quidway]interface e0", 1},
        {"Down", "[Quidway]interface e0", 0},  // line 3 is the command line itself
        {"Down", "[Quidway]interface e0", 0},
    };
    for (const auto& s : steps) {
        key(kRouter, s.key);
        EXPECT_EQ(screen(kRouter).lastLine(), s.lastLine) << s.key;
        EXPECT_EQ(lab().keys.historyPosition, s.position) << s.key;
        EXPECT_EQ(screen(kRouter).lineCount(), 4);
    }
    // The counters match the recalled "interface e0" as if it had been typed: twelve strokes, two
    // of them after its space. L-h shows historyBase 3.
    EXPECT_EQ(caption(kRouter), "ROA  击键计数fl=12  相对计数kn=2  键值:40  L-h=3");
}

// With historyBase 0, both Up and Down replace the line with the system-view prompt.
TEST_F(LineDiscipline, HistoryWithNothingEnteredGivesTheSystemPrompt) {
    for (const char* k : {"Up", "Down"}) {
        show(kRouter, "<Quidway>");
        lab().historyBase = 0;
        key(kRouter, k);
        EXPECT_EQ(screen(kRouter).text(), "[Quidway]") << k;
    }
}

// One historyPosition serves both router and switch. The router's Up moves it to 1, and the
// switch's Up continues to 2, reaching its own older line [S]x. The host's separate counter stays
// 0.
TEST_F(LineDiscipline, HistoryPositionIsSharedByRouterAndSwitch) {
    show(kRouter, "[Quidway]a\r\n[Quidway]b\r\n[Quidway]");
    show(kSwitch, "[S]x\r\n[S]y\r\n[S]");
    lab().historyBase = 2;
    key(kRouter, "Up");
    key(kSwitch, "Up");
    EXPECT_EQ(screen(kSwitch).lastLine(), "[S]x");
    EXPECT_EQ(lab().keys.historyPosition, 2);
    EXPECT_EQ(lab().keys.hostHistoryPosition, 0);
}

TEST_F(LineDiscipline, HostHistoryKeepsToLoginAndShellLines) {
    show(kHost,
         "PCA login: root\r\npassword: 123\r\n[root@PCA root]# ifconfig\r\n?\r\n"
         "[root@PCA root]# ");
    lab().historyBase = 3;
    key(kHost, "Up");
    EXPECT_EQ(screen(kHost).lastLine(), "[root@PCA root]# ifconfig");
    // Recalling "ifconfig" sets fl to its 8 letters, as if they had been typed.
    EXPECT_EQ(lab().keys.fl[consoleIndex(kHost)], 8);
    key(kHost, "Up");  // skips the password line; the top without "#" is the login prompt
    EXPECT_EQ(screen(kHost).lastLine(), "PCA login: ");
    key(kHost, "Down");
    EXPECT_EQ(screen(kHost).lastLine(), "[root@PCA root]# ifconfig");
    key(kHost, "Down");  // the bottom is the session's prompt, login prompt by default
    EXPECT_EQ(screen(kHost).lastLine(), "PCA login: ");
    // hostPrompt decides what Down shows past the newest entered line.
    lab().keys.hostPrompt = "[root@PCA root]# ";
    key(kHost, "Down");
    EXPECT_EQ(screen(kHost).lastLine(), "[root@PCA root]# ");
    EXPECT_EQ(lab().keys.fl[consoleIndex(kHost)], 0);
    // Recall only rewrites the last line, so the count stays at 5.
    EXPECT_EQ(screen(kHost).lineCount(), 5);
}

// Ctrl+Z appends a line with the view one level up: an interface or VLAN view goes back to [R1],
// while the system and user views show <Quidway>. The host ignores the key.
TEST_F(LineDiscipline, CtrlZLeavesTheView) {
    lab().promptName = "R1";
    const struct {
        ConsoleKind kind;
        const char* line;
        const char* after;
    } cases[] = {
        {kRouter, "[R1]", "[R1]\r\n<Quidway>"},
        {kRouter, "[R1-Ethernet0]", "[R1-Ethernet0]\r\n[R1]"},
        {kRouter, "<R1>", "<R1>\r\n<Quidway>"},
        {kSwitch, "[R1-vlan2]port", "[R1-vlan2]port\r\n[R1]"},
        {kHost, "[root@PCA root]# ", "[root@PCA root]# "},
    };
    for (const auto& c : cases) {
        show(c.kind, c.line);
        key(c.kind, "Ctrl+Z");
        EXPECT_EQ(screen(c.kind).text(), c.after) << c.line;
    }
    // Leaving a view also clears the router's stroke counter.
    EXPECT_EQ(lab().keys.fl[consoleIndex(kRouter)], 0);
}

// On the router, Ctrl+B prints the BootRom password prompt without touching the caption or
// previousKey, which still holds the Shift sent by show(). The switch shows nothing and only
// records B as previousKey.
TEST_F(LineDiscipline, CtrlBOpensTheBootPasswordOnlyOnRouters) {
    show(kRouter, "<Quidway>");
    const std::string caption = this->caption(kRouter);
    pressKey(lab(), kRouter, kKeyB, Mods::Ctrl);
    EXPECT_EQ(screen(kRouter).text(), "<Quidway>\r\nBootRom password:");
    EXPECT_EQ(this->caption(kRouter), caption);
    EXPECT_EQ(lab().previousKey, kKeyShift);

    show(kSwitch, "<Quidway>");
    pressKey(lab(), kSwitch, kKeyB, Mods::Ctrl);
    EXPECT_EQ(screen(kSwitch).text(), "<Quidway>");
    EXPECT_EQ(lab().previousKey, kKeyB);
}

// Ctrl+Delete and Ctrl+Break put the router into rommon, replacing the whole text, the prompt name
// and the tail, while plain Delete and Shift+Delete do nothing. The switch passes the key code to
// switchPasswordReset and does nothing while that hook is unset. The host only counts the stroke.
TEST_F(LineDiscipline, CtrlDeleteAndCtrlBreak) {
    for (const char* k : {"Ctrl+Delete", "Ctrl+Break"}) {
        show(kRouter, "<Quidway>\r\n[Quidway]dis");
        lab().promptName = "Quidway";
        key(kRouter, k);
        EXPECT_EQ(screen(kRouter).text(), "rommon>") << k;
        EXPECT_EQ(lab().promptName, "rommon");
        EXPECT_EQ(lab().keys.promptTail[consoleIndex(kRouter)], ">");
    }
    show(kRouter, "<Quidway>");
    key(kRouter, "Delete");
    key(kRouter, "Shift+Delete");
    EXPECT_EQ(screen(kRouter).text(), "<Quidway>");

    show(kSwitch, "<Quidway>");
    key(kSwitch, "Ctrl+Delete");  // no session hook yet: nothing
    EXPECT_EQ(screen(kSwitch).text(), "<Quidway>");
    std::vector<int> resets;
    lab().keys.switchPasswordReset = [&resets, this](int vk) {
        resets.push_back(vk);
        lab().screen(kSwitch).setText("switch>");
    };
    key(kSwitch, "Ctrl+Delete");
    key(kSwitch, "Ctrl+Break");
    EXPECT_EQ(resets, (std::vector<int>{kKeyDelete, kKeyBreak}));
    // The caption is redrawn with both counters at 0 under the switch name SWA.
    EXPECT_EQ(caption(kSwitch), "SWA 击键计数fl=0  相对计数kn=0  键值:17  L-h=0");

    show(kHost, "[root@PCA root]# ");
    key(kHost, "Ctrl+Delete");
    EXPECT_EQ(screen(kHost).text(), "[root@PCA root]# ");
    EXPECT_EQ(lab().keys.fl[consoleIndex(kHost)], 1);
}

// Once fl passes the limit, every further key widens the window by 8 and moves it left by the
// shift; Backspace does neither. Traced: the next a adds 8, b adds 8 more, Backspace adds nothing
// and c adds another 8. That gives width +24 and left moved by 3 shifts.
TEST_F(LineDiscipline, LongLinesWidenTheWindowOncePerKey) {
    const struct {
        ConsoleKind kind;
        const char* prompt;
        int limit;
        int shift;
    } cases[] = {
        {kRouter, "[Quidway]", 45, 6},
        {kSwitch, "[Quidway]", 50, 4},
        {kHost, "[root@PCA root]# ", 45, 6},
    };
    for (const auto& c : cases) {
        ConsoleWindow& w = lab().console(c.kind);
        show(c.kind, c.prompt);
        // fl starts from 0, so the limit counts only the typed letters.
        lab().keys.fl[consoleIndex(c.kind)] = 0;
        const int width = w.width;
        const int left = w.left;
        type(c.kind, std::string(static_cast<std::size_t>(c.limit), 'a'));
        EXPECT_EQ(w.width, width) << "not above the limit yet";
        type(c.kind, "a");
        EXPECT_EQ(w.width, width + 8) << c.prompt;
        EXPECT_EQ(w.left, left - c.shift);
        type(c.kind, "b");
        key(c.kind, "Backspace");
        EXPECT_EQ(w.width, width + 16) << "Backspace never widens";
        type(c.kind, "c");
        EXPECT_EQ(w.width, width + 24);
        EXPECT_EQ(w.left, left - 3 * c.shift);
    }
}

// On router and switch, ? starts that console's help timer for 100 ms and still echoes the ?. The
// host starts no timer.
TEST_F(LineDiscipline, QuestionMarkStartsTheHelpTimer) {
    for (ConsoleKind kind : {kRouter, kSwitch, kHost}) {
        shell_.started.clear();
        show(kind, "[Quidway]");
        type(kind, "a/b?");
        const std::vector<std::pair<TimerId, int>> expected =
            kind == kHost ? std::vector<std::pair<TimerId, int>>{}
                          : std::vector<std::pair<TimerId, int>>{{helpTimer(kind), 100}};
        EXPECT_EQ(shell_.started, expected);
        EXPECT_EQ(screen(kind).text(), "[Quidway]a/b?");
    }
}

// keyForChar maps a character to a key code and modifiers. keyByName parses names
// case-insensitively, with Ctrl and Shift joined by +, and returns nothing for unknown names, a
// dangling modifier or F keys outside its range.
TEST_F(LineDiscipline, KeysByCharacterAndName) {
    const struct {
        char c;
        int vk;
        Mods mods;
    } chars[] = {
        {'a', 'A', Mods::None},  {'Z', 'Z', Mods::Shift},       {'7', '7', Mods::None},
        {'#', '3', Mods::Shift}, {'?', kKeySlash, Mods::Shift}, {'/', kKeySlash, Mods::None},
        {'>', 190, Mods::Shift}, {']', 221, Mods::None},        {' ', kKeySpace, Mods::None},
        {'\t', 0, Mods::None},
    };
    // Letters map to their upper-case code, with Shift only for capitals; a tab gets code 0.
    for (const auto& c : chars) {
        const KeyStroke k = keyForChar(c.c);
        EXPECT_EQ(k.vk, c.vk) << c.c;
        EXPECT_EQ(k.mods, c.mods) << c.c;
    }
    const struct {
        const char* name;
        int vk;
        Mods mods;
    } names[] = {
        {"Enter", kKeyEnter, Mods::None},
        {"tab", kKeyTab, Mods::None},
        {"Ctrl+B", kKeyB, Mods::Ctrl},
        {"ctrl+p", kKeyP, Mods::Ctrl},
        {"Ctrl+Break", kKeyBreak, Mods::Ctrl},
        {"F3", kKeyF3, Mods::None},
        {"Ctrl+Shift+z", kKeyZ, Mods::Ctrl | Mods::Shift},
        {"Shift+/", kKeySlash, Mods::Shift},
    };
    for (const auto& n : names) {
        const auto k = keyByName(n.name);
        ASSERT_TRUE(k) << n.name;
        EXPECT_EQ(k->vk, n.vk) << n.name;
        EXPECT_EQ(k->mods, n.mods) << n.name;
    }
    for (const char* bad : {"", "Hyper+B", "F13", "F0", "Ctrl+", "Enterr", "+"}) {
        EXPECT_FALSE(keyByName(bad)) << bad;
    }
}

// resetCaption writes the caption form used after a processed line, with fl and kn back at 0 and
// the current router or switch name.
TEST_F(LineDiscipline, ResetCaptionAfterAProcessedLine) {
    lab().currentRouter = "ROB";
    resetCaption(lab(), kRouter);
    EXPECT_EQ(caption(kRouter), "ROB  绝对击键次数 fl=0 ,  相对击键次数 kn=0 ");
    resetCaption(lab(), kSwitch);
    EXPECT_EQ(caption(kSwitch), "SWA 绝对击键次数 fl=0 ,  相对击键次数 kn=0 ");
}

TEST_F(LineDiscipline, NoKeySequenceBreaksTheConsoles) {
    // Includes codes no key has (0, 0xFFFF and -1), so out-of-range input is pressed as well.
    const int vks[] = {
        kKeyBreak, kKeyBackspace, kKeyTab, kKeyEnter, kKeyShift, kKeyCtrl, kKeySpace, kKeyUp,
        kKeyDown,  kKeyDelete,    kKeyB,   kKeyP,     kKeyZ,     kKeyF2,   kKeyF3,    kKeySlash,
        'A',       190,           221,     0,         0xFFFF,    -1};
    const Mods mods[] = {Mods::None, Mods::Shift, Mods::Ctrl, Mods::Alt, Mods::Ctrl | Mods::Shift};
    const char typed[] = {0, 'a', ' ', ']', '>', '#', '?', '.', '\r', '\n', '\x80'};
    // Installing a hook lets the switch's Ctrl+Delete and Ctrl+Break path run too.
    lab().keys.switchPasswordReset = [this](int) { lab().screen(kSwitch).clear(); };
    // A fixed seed, so any failure replays the same sequence.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const ConsoleKind kind = static_cast<ConsoleKind>(rng() % 3);
        lab().activeKind = static_cast<ConsoleKind>(rng() % 3);
        // historyBase sometimes lands anywhere from -5 to 34, whatever the box holds.
        if (rng() % 50 == 0) lab().historyBase = static_cast<int>(rng() % 40) - 5;
        pressKey(lab(), kind, vks[rng() % std::size(vks)], mods[rng() % std::size(mods)],
                 typed[rng() % std::size(typed)]);
        // Ticks arrive at random, including when no Enter or ? is pending.
        if (rng() % 10 == 0) helpTimerTick(lab(), kind);
        if (rng() % 10 == 0) lineTimerTick(lab(), kind);
    }
    // Whatever the storm left, a console opened afresh works as on the first day.
    lab().resetTranscripts();
    // Removes the stored hostname keys, so a name set during the storm cannot change the expected
    // prompts.
    lab().store().remove("ROA", "hostname:");
    lab().store().remove("SWA", "hostname:");
    const struct {
        ConsoleKind kind;
        const char* device;
        const char* line;
        const char* answer;
    } fresh[] = {
        {kRouter, "ROA", "system", "[Quidway]"},
        {kSwitch, "SWA", "system", "[Quidway]"},
        {kHost, "PCA", "root", "password: "},
    };
    for (const auto& c : fresh) {
        lab().openDevice(c.device);
        lab().activate(c.kind);
        type(c.kind, c.line);
        key(c.kind, "Enter");
        lineTimerTick(lab(), c.kind);
        EXPECT_EQ(screen(c.kind).lastLine(), c.answer) << c.device;
    }
}

}  // namespace
}  // namespace parlek
