// The consoles across an entered line: keys typed while it waits, and the counters
// after the prompt that answers it.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/line_discipline.h"
#include "host/session.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "test_support.h"
#include "workspace/canvas.h"

namespace parlek {
namespace {

using test::LabFixture;

constexpr ConsoleKind kRouter = ConsoleKind::Router;
constexpr ConsoleKind kSwitch = ConsoleKind::Switch;
constexpr ConsoleKind kHost = ConsoleKind::Host;

// A started lab on virtual time, one router, switch and host on the canvas.
class Consoles : public ::testing::Test {
  protected:
    // The shell is attached before the run starts, and the three devices are placed before
    // settling, so every test begins after start-up has been processed.
    Consoles() {
        shell_.attach(lab());
        startRun(lab());
        addRouter(lab());
        addSwitch(lab());
        addHost(lab());
        shell_.settle();
    }
    Lab& lab() { return f_.lab(); }
    Screen& screen(ConsoleKind kind) { return lab().screen(kind); }
    void open(const char* device) {
        lab().openDevice(device);
        shell_.settle();
    }
    // keyByName's result is dereferenced unchecked, so name must be a key it knows.
    void key(ConsoleKind kind, const char* name) { typeKey(lab(), kind, *keyByName(name)); }
    // A line typed and entered, then processed.
    void enter(ConsoleKind kind, std::string_view text) {
        typeText(lab(), kind, text);
        key(kind, "Enter");
        shell_.settle();
    }
    // The host console shows its prompt only after root and the lab's host password are entered.
    void login() {
        open("PCA");
        enter(kHost, "root");
        enter(kHost, hostPassword(lab()));
    }
    // Opens the device of `kind` on a fresh transcript and brings it to `view` ("" = as
    // opened).
    void reach(ConsoleKind kind, std::string_view view) {
        // A fresh transcript makes the line counts and text checks see only this test's output.
        lab().resetTranscripts();
        // The host has no view to reach: it is only logged in, and view is ignored.
        if (kind == kHost) {
            login();
            return;
        }
        open(kind == kRouter ? "ROA" : "SWA");
        if (!view.empty()) enter(kind, view);
    }
    // Counts whole lines equal to text; the tests use it to count the prompts printed.
    int linesEqualTo(ConsoleKind kind, const std::string& text) {
        const auto lines = screen(kind).lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    HeadlessShell shell_;
    // Declared after shell_, so the shell is built before the lab that takes its address and is
    // destroyed after it.
    LabFixture f_{{}, &shell_};
};

TEST_F(Consoles, FastEntersEachGetTheirPrompt) {
    const struct {
        ConsoleKind kind;
        const char* prompt;
        int apartMs;  // faster than the console's line timer
    } cases[] = {
        {kRouter, "[Quidway]", 5},
        {kSwitch, "[Quidway]", 5},
        {kHost, "[root@PCA root]# ", 3},
    };
    for (const auto& c : cases) {
        reach(c.kind, "system");
        const int before = linesEqualTo(c.kind, c.prompt);
        // Forty empty Enters, each sooner than the line timer, must still each give one prompt
        // line and leave nothing held.
        for (int i = 0; i < 40; ++i) {
            if (i > 0) shell_.advance(c.apartMs);
            key(c.kind, "Enter");
        }
        shell_.settle();
        EXPECT_EQ(linesEqualTo(c.kind, c.prompt), before + 40) << c.prompt;
        EXPECT_EQ(screen(c.kind).lastLine(), c.prompt);
        EXPECT_TRUE(lab().keys.typeAhead[consoleIndex(c.kind)].empty());
    }
}

TEST_F(Consoles, BackspaceBeforeTheHelpHasPrintedMeetsTheNewPrompt) {
    for (ConsoleKind kind : {kRouter, kSwitch}) {
        reach(kind, "system");
        // The "?" starts the help timer; the Backspace typed at 50 ms is held until the help and
        // its new prompt are printed, and then has nothing of the new prompt to erase.
        typeText(lab(), kind, "?");
        shell_.advance(50);  // the help timer takes 100 ms
        key(kind, "Backspace");
        EXPECT_EQ(screen(kind).lastLine(), "[Quidway]?") << "the key waits";
        shell_.settle();
        EXPECT_EQ(screen(kind).lastLine(), "[Quidway]");
        // The view works on: a command after it has its prompt.
        enter(kind, "sysname R1");
        EXPECT_EQ(screen(kind).lastLine(), "[R1]");
    }
}

TEST_F(Consoles, HeldKeysRunInOrderUpToTheNextEnter) {
    reach(kRouter, "");
    const std::size_t r = consoleIndex(kRouter);
    typeText(lab(), kRouter, "system");
    key(kRouter, "Enter");
    // Before the line timer: the screen takes no key.
    typeText(lab(), kRouter, "sysname R1");
    key(kRouter, "Enter");
    typeText(lab(), kRouter, "quit");
    EXPECT_EQ(screen(kRouter).text(), "<Quidway>system\r\n");
    // Held keys: "sysname R1" is 10, the Enter 1 and "quit" 4, so 15.
    EXPECT_EQ(lab().keys.typeAhead[r].size(), 15u);

    shell_.advance(20);  // the first line is answered; the keys run to the next Enter
    EXPECT_EQ(screen(kRouter).lastLine(), "[Quidway]sysname R1");
    EXPECT_TRUE(lab().keys.lineWaiting[r]);
    // The replay stops after its Enter, 11 keys, leaving the 4 of "quit" held while that line
    // waits.
    EXPECT_EQ(lab().keys.typeAhead[r].size(), 4u);

    shell_.settle();
    EXPECT_EQ(screen(kRouter).lines(),
              (std::vector<std::string>{"<Quidway>system",
                                        "Enter system view, return to user view with Ctrl+Z.",
                                        "[Quidway]sysname R1", "[R1]quit"}));
    EXPECT_FALSE(lab().keys.lineWaiting[r]);
}

TEST_F(Consoles, WaitingInputGoesWithTheWindowOrTheTranscript) {
    const std::size_t r = consoleIndex(kRouter);
    reach(kRouter, "system");
    typeText(lab(), kRouter, "sysname R1");
    key(kRouter, "Enter");
    typeText(lab(), kRouter, "quit");
    // Closing the window drops the held keys and stops the line timer, so "sysname R1" never runs
    // and no hostname is stored.
    lab().closeConsole(kRouter);
    EXPECT_TRUE(lab().keys.typeAhead[r].empty());
    EXPECT_FALSE(shell_.running(TimerId::RouterLine));
    shell_.settle();
    EXPECT_EQ(lab().store().get("ROA", "hostname:"), "");

    open("ROA");
    typeText(lab(), kRouter, "?");
    typeText(lab(), kRouter, "x");
    // The reset also stops the help timer started by "?" and drops the held "x", so the next "x"
    // reaches the screen on a bare prompt.
    lab().resetTranscripts();
    EXPECT_FALSE(shell_.running(TimerId::RouterHelp));
    EXPECT_TRUE(lab().keys.typeAhead[r].empty());
    typeText(lab(), kRouter, "x");
    EXPECT_EQ(screen(kRouter).text(), "<Quidway>x");
}

TEST_F(Consoles, TypeAheadHasALimit) {
    reach(kRouter, "");
    // The Enter makes the console wait, so the letters below are held rather than shown.
    key(kRouter, "Enter");
    for (std::size_t i = 0; i < kTypeAheadLimit + 100; ++i) typeText(lab(), kRouter, "a");
    EXPECT_EQ(lab().keys.typeAhead[consoleIndex(kRouter)].size(), kTypeAheadLimit);
    shell_.settle();
    // Only the kept letters replay onto the user-view prompt that answers the empty line.
    EXPECT_EQ(screen(kRouter).lastLine(), "<Quidway>" + std::string(kTypeAheadLimit, 'a'));
}

// After every new prompt the counters start from it, whatever line was entered.
TEST_F(Consoles, KeysAfterANewPromptActOnThatPrompt) {
    const struct {
        ConsoleKind kind;
        std::vector<const char*> lines;
        const char* key;
        const char* last;
    } cases[] = {
        {kRouter, {"system"}, "Backspace", "[Quidway]"},
        {kRouter, {"system", "interface ethernet 0"}, "Backspace", "[Quidway-Ethernet0]"},
        {kSwitch, {"system"}, "Backspace", "[Quidway]"},
        {kSwitch, {"system", "vlan 2"}, "Backspace", "[Quidway-vlan2]"},
        {kRouter, {"system"}, "Tab", "[Quidway]"},
        {kSwitch, {"system", "vlan 2", "quit"}, "Ctrl+Z", "<Quidway>"},
        {kRouter, {"system", "interface ethernet 0", "quit"}, "Ctrl+Z", "<Quidway>"},
        {kRouter, {"system", "interface ethernet 0"}, "Ctrl+Z", "[Quidway]"},
        {kHost, {}, "Backspace", "[root@PCA root]# "},
    };
    // Each case starts on a fresh transcript and settles after each line, so the key lands right
    // after the last prompt; Ctrl+Z from an interface view ends in system view, and from system
    // view in user view.
    for (const auto& c : cases) {
        reach(c.kind, "");
        for (const char* line : c.lines) enter(c.kind, line);
        key(c.kind, c.key);
        shell_.settle();
        EXPECT_EQ(screen(c.kind).lastLine(), c.last) << c.lines.size() << " lines, " << c.key;
    }
}

TEST_F(Consoles, BackspaceAfterTheHelpRestoresThePrompt) {
    reach(kRouter, "system");
    typeText(lab(), kRouter, "?");
    // Here the help has printed before the Backspace, which meets the reprinted prompt and leaves
    // it intact.
    shell_.settle();
    key(kRouter, "Backspace");
    EXPECT_EQ(screen(kRouter).lastLine(), "[Quidway]");
}

}  // namespace
}  // namespace parlek
