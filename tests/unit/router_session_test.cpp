/*
 * Tests for the router console session, run on a simulated lab that opens device ROA and activates
 * the router console. A recording shell captures every timer start and stop. Some tests type lines
 * and keys as the keyboard does; others seed the screen and call routerResult or lineTimerTick
 * directly. Each then checks the whole screen text, the store, transcripts, the caption and
 * session flags. Groups cover the boot menu and its password, the progress printer, plain command
 * lines, display commands, reboot, downloads gated by cabling and addresses, and telnet between
 * two routers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_discipline.h"
#include "engine/routing_table.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "router/displays.h"
#include "router/session.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;

constexpr ConsoleKind kRouter = ConsoleKind::Router;
// The caption a command line sets. Tests compare against it to tell whether a step reset the
// caption or left it alone.
constexpr std::string_view kResetCaption = "ROA  绝对击键次数 fl=0 ,  相对击键次数 kn=0 ";

// Lines joined as the console joins them.
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    bool first = true;
    for (const auto l : lines) {
        if (!first) out += "\r\n";
        first = false;
        out += l;
    }
    return out;
}

class RouterSession : public ::testing::Test {
  protected:
    // ROA is opened before the router console is activated, so screen() and routerSession refer to
    // that device in every test.
    RouterSession() {
        lab().openDevice("ROA");
        lab().activate(kRouter);
    }
    Lab& lab() { return f.lab(); }
    Screen& screen() { return lab().screen(kRouter); }
    std::string text() { return screen().text(); }

    // Types a line and Enter as the keyboard does, then the line timer fires.
    void enter(std::string_view typed) {
        typeText(lab(), kRouter, typed);
        typeKey(lab(), kRouter, *keyByName("Enter"));
        lineTimerTick(lab(), kRouter);
    }
    void key(std::string_view name) { typeKey(lab(), kRouter, *keyByName(name)); }
    // Runs the progress timer to its end; returns the marks printed.
    int runProgress() {
        const auto before = text().size();
        while (lab().routerSession.progressRunning) routerProgressTick(lab());
        const std::string added = text().substr(before);
        return static_cast<int>(std::count(added.begin(), added.end(), '#'));
    }
    // Matches id and duration together anywhere in the recorded starts, so a later stop or restart
    // does not hide an earlier start.
    bool started(TimerId id, int ms) const {
        for (const auto& [t, m] : shell.started) {
            if (t == id && m == ms) return true;
        }
        return false;
    }
    // The console port cabled to a host, as downloads need.
    void cableConsoleToHost() { f.cable("ROAconsole", "PCB"); }

    // Declared before f so it is constructed first, since f receives its address during member
    // initialisation, and destroyed after f.
    RecordingShell shell;
    LabFixture f{{}, &shell};
};

// ---- boot menu ----

TEST_F(RouterSession, BootMenuOpensOnTheRightPasswordOnly) {
    // An empty entry after Ctrl+B opens the menu, and the menu replaces the whole screen text
    // rather than being appended.
    key("Ctrl+B");
    enter("");
    EXPECT_EQ(text(), bootMainMenu());
    EXPECT_EQ(bootMainMenu(), crlf({"", "Boot Menu:", "1:Download application program",
                                    "2:Download Bootrom program", "3:Modify Bootrom password",
                                    "4:Exit menu", "5:Reboot", "  Enter your choice(1-5):"}));

    // A wrong entry is echoed after the password prompt, then a blank line and the user prompt
    // follow and the menu never appears.
    screen().setText("<Quidway>");
    key("Ctrl+B");
    enter("x");
    EXPECT_EQ(text(), crlf({"<Quidway>", "BootRom password:x", "", "<Quidway>"}));
}

// Option 3 stores all ten typed characters, but the check compares only nine, so retyping the full
// ten is refused while a stored "abc" matches "abc".
TEST_F(RouterSession, BootMenuPasswordIsSetFromTheMenuAndComparedOnNineCharacters) {
    key("Ctrl+B");
    enter("");
    enter("3");
    EXPECT_EQ(screen().lastLine(), "Set BootRom password: ");
    enter("abcdefghij");
    EXPECT_EQ(f.store().get("ROA", "BootRom password"), "abcdefghij");
    EXPECT_TRUE(text().ends_with(crlf({"Set BootRom password: abcdefghij", ""}) +
                                 std::string(bootMainMenu())));

    screen().setText("<Quidway>");
    key("Ctrl+B");
    enter("abcdefghij");
    EXPECT_EQ(screen().lastLine(), "<Quidway>") << "only nine characters are compared";
    f.store().write("ROA", "BootRom password", "abc");
    key("Ctrl+B");
    enter("abc");
    EXPECT_EQ(text(), bootMainMenu());
}

// Choices 1 and 2 both append the speed menu after the echoed answer. Choices 4, 5 and an unknown
// 9 replace the screen with the user prompt.
TEST_F(RouterSession, BootMenuChoices) {
    struct Case {
        const char* typed;
        std::string screen;  // after the menu and the answer
    };
    const std::string menu(bootMainMenu());
    const Case cases[] = {
        {"1", menu + "1\r\n" + std::string(bootSpeedMenu())},
        {"2", menu + "2\r\n" + std::string(bootSpeedMenu())},
        {"4", "<Quidway>"},
        {"5", "<Quidway>"},
        {"9", "<Quidway>"},
    };
    for (const Case& c : cases) {
        screen().setText(menu);
        enter(c.typed);
        EXPECT_EQ(text(), c.screen) << c.typed;
    }
    EXPECT_EQ(bootSpeedMenu(),
              crlf({"", "Downloading application program ", "from serial ... (rs232)",
                    "please choose your download speed:", "1:9600bps", "2:19200bps", "3:38400bps",
                    "4:Exit and reboot", "  Enter your choice(1-4):"}));
}

// A speed choice without the console cable prints an error and starts no progress, while 4 and the
// out-of-range 7 return to the user prompt. Once cabled, choice 1 still gets the notice naming
// 38400bps. It starts a 2000 ms download timer, prints 200 marks and ends on the bracketed system
// prompt.
TEST_F(RouterSession, SpeedChoiceNeedsTheConsoleCabledToAHost) {
    const std::string menu = std::string(bootSpeedMenu());
    screen().setText(menu);
    enter("3");
    EXPECT_EQ(text(), menu + "3\r\nerror: the console of router connected not to PC.\r\n");
    EXPECT_FALSE(lab().routerSession.progressRunning);

    for (const char* exitChoice : {"4", "7"}) {
        screen().setText(menu);
        enter(exitChoice);
        EXPECT_EQ(text(), "<Quidway>");
    }

    cableConsoleToHost();
    screen().setText(menu);
    enter("1");
    EXPECT_EQ(text(), menu + "1\r\n" + std::string(bootDownloadNotice()));
    EXPECT_EQ(bootDownloadNotice(),
              crlf({"", "Download speed is 38400bps. ",
                    "Please change the terminal's speed to 38400bps. ", "And select XMODEM ",
                    "protocol. Press ENTER key when ready.", "",
                    "Downloading ...CC    (please select [File]->[Send])", ""}));
    EXPECT_TRUE(started(TimerId::Download, 2000));
    EXPECT_EQ(runProgress(), 200);
    EXPECT_TRUE(text().ends_with("#\r\n OK!\r\n[Quidway]"));
}

// The transcript still holds only the starting prompt, so none of the menu steps were saved, and
// the caption was not reset.
TEST_F(RouterSession, BootStepsNeitherSaveTheTranscriptNorResetTheCaption) {
    key("Ctrl+B");
    enter("");
    enter("4");
    EXPECT_EQ(*lab().transcript("ROA"), "<Quidway>");
    EXPECT_NE(lab().console(kRouter).caption, kResetCaption);
}

// ---- progress printer ----

TEST_F(RouterSession, ProgressPrintsAMarkPerTickThenOkAndTheSystemPrompt) {
    // Seeds the count and running flag directly. Two ticks print two marks and restart the timer
    // at 100 ms. The third tick finds the count spent, prints OK and a bracketed prompt built from
    // promptName, clears the flag and stops the Download timer.
    lab().routerSession.progressCount = 2;
    lab().routerSession.progressRunning = true;
    screen().setText("rommon>");
    routerProgressTick(lab());
    routerProgressTick(lab());
    EXPECT_EQ(text(), "rommon>##");
    EXPECT_TRUE(started(TimerId::Download, 100));
    lab().promptName = "rommon";
    routerProgressTick(lab());
    EXPECT_EQ(text(), crlf({"rommon>##", " OK!", "[rommon]"}));
    EXPECT_FALSE(lab().routerSession.progressRunning);
    EXPECT_EQ(shell.stopped.back(), TimerId::Download);
}

// An Enter while a download runs restarts the Download timer at 2000 ms instead of the 100 ms
// between marks.
TEST_F(RouterSession, ALineEnteredDuringADownloadDelaysTheNextMark) {
    lab().routerSession.progressCount = 5;
    lab().routerSession.progressRunning = true;
    enter("");
    EXPECT_TRUE(started(TimerId::Download, 2000));
}

// ---- command lines ----

TEST_F(RouterSession, ShortLinesGiveTheUserPrompt) {
    // An empty line and the two-character "x " are both answered with only the user prompt on a
    // new line.
    screen().setText("Press Ctrl-B to enter updata IOS or BootRom \r\n");
    enter("");
    EXPECT_EQ(text(), crlf({"Press Ctrl-B to enter updata IOS or BootRom ", "", "<Quidway>"}));
    screen().setText("");
    enter("x ");
    EXPECT_EQ(text(), "x \r\n<Quidway>");
}

// routerResult takes the entered line and its result. A result equal to a line with text after the
// prompt prints "?" and that line's own prompt. A bare prompt just reprints itself, and a
// password-dialogue line gets "?" with no prompt. Any other result is printed, followed by a
// prompt: "system" yields the bracketed system prompt.
TEST_F(RouterSession, UnrecognisedResultsPrintAQuestionMarkAndThePrompt) {
    struct Case {
        const char* line;
        const char* result;
        std::string added;  // after the entered line and its break
    };
    const Case cases[] = {
        {"<Quidway>foo", "<Quidway>foo", "?\r\n<Quidway>"},
        {"[Quidway-Ethernet0]bar", "[Quidway-Ethernet0]bar", "?\r\n[Quidway-Ethernet0]"},
        {"[Quidway]", "[Quidway]", "[Quidway]"},
        {"<Quidway>", "<Quidway>", "<Quidway>"},
        {"ROB vty password: x", "ROB vty password: x", "?\r\n"},
        {"[Quidway-acl-101]rule permit", " protocol ?", " protocol ?\r\n[Quidway-acl-101]"},
        {"<Quidway>system", "[Quidway]", "[Quidway]"},
    };
    for (const Case& c : cases) {
        // Seeds the screen as the console leaves it after Enter: the line and its break.
        screen().setText(std::string(c.line) + "\r\n");
        routerResult(lab(), c.line, c.result);
        EXPECT_EQ(text(), std::string(c.line) + "\r\n" + c.added) << c.line;
    }
}

TEST_F(RouterSession, PromptTailFollowsThePrintedPrompt) {
    // promptTail follows the closing character of the last printed prompt. A result that is not a
    // prompt, such as a question, leaves the previous tail in place.
    std::string& tail = lab().keys.promptTail[consoleIndex(kRouter)];
    routerResult(lab(), "<Quidway>x", "[Quidway]");
    EXPECT_EQ(tail, "]");
    routerResult(lab(), "[Quidway]x", "<Quidway>");
    EXPECT_EQ(tail, ">");
    routerResult(lab(), "[Quidway]x", "tftp server ip address:");
    EXPECT_EQ(tail, ">");
}

TEST_F(RouterSession, CommandLinesSaveTheTranscriptAndResetTheCaption) {
    // After F3 and a command line, the saved transcript equals the full screen, the caption is
    // reset and historyBase becomes 1.
    screen().setText("<Quidway>");
    key("F3");
    enter("display version");
    EXPECT_EQ(*lab().transcript("ROA"), text());
    EXPECT_EQ(lab().console(kRouter).caption, kResetCaption);
    EXPECT_EQ(lab().historyBase, 1);
}

// ---- displays ----

TEST_F(RouterSession, DisplaysAnswerBehindABracketThenShowTheSystemPrompt) {
    // Seeds a pool under vlan and a link record for ROAf0 so the displays have data to print.
    f.set({{"vlan", "pool", "202.1.1.1 202.1.1.10"}, {"ROA", "ROAf0 to", "ROBs1"}});
    struct Case {
        const char* line;
        std::vector<std::string> output;
    };
    const std::vector<std::string> e0 = interfaceDisplay(f.store(), "ROA", "f0");
    const std::vector<std::string> e1 = interfaceDisplay(f.store(), "ROA", "f1");
    const std::vector<std::string> s0 = interfaceDisplay(f.store(), "ROA", "s0");
    const std::vector<std::string> s1 = interfaceDisplay(f.store(), "ROA", "s1");
    // The expected output of a bare display interface: the four interface blocks concatenated in
    // the order f0, f1, s0, s1.
    std::vector<std::string> all = e0;
    for (const auto* block : {&e1, &s0, &s1}) all.insert(all.end(), block->begin(), block->end());
    // Abbreviated forms such as "dis", "int", "e1" and "s1" must give the same output as the full
    // words. From a subview prompt the output still ends on the system prompt.
    const Case cases[] = {
        {"[Quidway]display ip routing-table", routingTable(f.store(), "ROA")},
        {"[Quidway]display acl all", packetFilters(f.store(), "ROA")},
        {"[Quidway]dis cdp", cdpNeighbours(f.store(), "ROA")},
        {"[Quidway]display current-configuration", currentConfiguration(f.store(), "ROA")},
        {"[Quidway]display nat address-group pool", {"202.1.1.1 202.1.1.10"}},
        {"[Quidway]display interface ethernet 0", e0},
        {"[Quidway]dis int e1", e1},
        {"[Quidway]display interface serial 0", s0},
        {"[Quidway]dis int s1", s1},
        {"[Quidway]display version", versionBanner()},
        {"[Quidway-Ethernet0]display interface", all},
        {"[Quidway-rip]dis int", all},
    };
    for (const Case& c : cases) {
        screen().setText(std::string(c.line) + "\r\n");
        // The tick alone processes the seeded line. Each output line is followed by a break, then
        // the system prompt, and displayMarker is set.
        lineTimerTick(lab(), kRouter);
        std::string expected = std::string(c.line) + "\r\n";
        for (const auto& l : c.output) expected += l + "\r\n";
        expected += "[Quidway]";
        EXPECT_EQ(text(), expected) << c.line;
        EXPECT_TRUE(lab().routerSession.displayMarker) << c.line;
    }
}

TEST_F(RouterSession, DisplayInTheUserViewIsNoDisplay) {
    // In the angle-bracket user view, display is not recognised: no marker, just "?" and the user
    // prompt.
    screen().setText("<Quidway>display version\r\n");
    lineTimerTick(lab(), kRouter);
    EXPECT_FALSE(lab().routerSession.displayMarker);
    EXPECT_EQ(text(), "<Quidway>display version\r\n?\r\n<Quidway>");
}

TEST_F(RouterSession, SavedConfigurationIsReadFromTheSavedFileAndTheStoreComesBack) {
    // The saved file's hostname appears as a sysname line. Afterwards the store points back at
    // sim.ini, so later writes never reach sims.ini.
    test::writeFile(lab().filePath("sims.ini"), "[ROA]\nhostname:=Saved\n");
    screen().setText("[Quidway]display saved-configuration\r\n");
    lineTimerTick(lab(), kRouter);
    EXPECT_TRUE(contains(text(), "\r\nsysname   Saved\r\n"));
    EXPECT_EQ(f.store().path(), lab().filePath("sim.ini"));
    f.store().write("ROA", "rip", "yes");
    EXPECT_FALSE(contains(test::readFile(lab().filePath("sims.ini")), "rip"));
}

TEST_F(RouterSession, DirFlashShowsTheImageName) {
    // The image name is read from the store and printed, followed by a blank line and the seeded
    // line's prompt.
    f.set({{"ROA", "falsh", "flash:c2600.bin"}});
    screen().setText("rommon>dir flash:\r\n");
    lineTimerTick(lab(), kRouter);
    EXPECT_EQ(text(), crlf({"rommon>dir flash:", "flash:c2600.bin", "", "rommon>"}));
}

// ---- dialogue markers ----

TEST_F(RouterSession, RebootClearsTheScreenAndReloadsThePromptName) {
    // A reset answered with "new" clears the screen to the boot banner. It reloads promptName from
    // the hostname: entry and sets the tail to ">", so the next empty Enter shows "<RA>".
    f.set({{"ROA", "hostname:", "RA"}});
    lab().promptName = "rommon";
    screen().setText("rommon>reset\r\n");
    routerResult(lab(), "rommon>reset", "new");
    EXPECT_EQ(text(), "Press Ctrl-B to enter updata IOS or BootRom \r\n");
    EXPECT_EQ(lab().promptName, "RA");
    EXPECT_EQ(lab().keys.promptTail[consoleIndex(kRouter)], ">");
    enter("");
    EXPECT_EQ(screen().lastLine(), "<RA>");
}

// Adds host PCA and ROAf0 on the same /8 network with the interface up and cabled, so the server
// is reachable unless a test changes that.
class RouterDownload : public RouterSession {
  protected:
    // PCA (10.0.0.2/8) straight on ROAf0 (10.0.0.1/8).
    RouterDownload() {
        f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
               {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
               {"ROA", "f0-shutdown", "up"}});
        f.cable("PCA", "ROAf0");
    }
    // Stores the values the ROM dialogue would have collected, without typing them.
    void typedRomValues(const std::string& server, const std::string& mask) {
        lab().router.romTftpServer = server;
        lab().router.romMask = mask;
    }
};

// The server must equal PCA's address exactly; another address or a leading space fails. On
// success the message gets a break, a 2000 ms timer starts and 210 marks print. On failure the
// error follows on the same line and no progress starts.
TEST_F(RouterDownload, TftpNeedsHostPcaAsReachableServer) {
    const std::string line = "flash name:c2600.bin";
    lab().router.romTftpServer = "10.0.0.2";
    screen().setText(line + "\r\n");
    routerResult(lab(), line, "updata IOS");
    EXPECT_EQ(text(), line + "\r\nupdata IOS\r\n");
    EXPECT_TRUE(started(TimerId::Download, 2000));
    EXPECT_EQ(runProgress(), 210);

    for (const char* server : {"10.0.0.9", " 10.0.0.2"}) {
        lab().router.romTftpServer = server;
        screen().setText(line + "\r\n");
        routerResult(lab(), line, "updata IOS");
        EXPECT_EQ(text(), line + "\r\nupdata IOS connetcd error!") << server;
        EXPECT_FALSE(lab().routerSession.progressRunning);
    }

    lab().router.romTftpServer = "10.0.0.2";
    // With f0 down PCA is unreachable even with the right address. The screen is emptied first, so
    // only the result and error remain.
    f.store().write("ROA", "f0-shutdown", "down");
    screen().setText("");
    routerResult(lab(), line, "updata IOS");
    EXPECT_EQ(text(), "updata IOS connetcd error!") << "PCA unreachable";
}

// Without the console cable the copy prints an error and the prompt. With it, the result gets only
// a break and 200 marks follow.
TEST_F(RouterDownload, RomCopyNeedsTheConsoleCable) {
    const std::string line = "rommon>copy xmodem: flash:c2600.bin";
    screen().setText(line + "\r\n");
    routerResult(lab(), line, "copying");
    EXPECT_EQ(text(), crlf({line, "copying", "error: the console of router connected not to PC.",
                            "rommon>"}));

    cableConsoleToHost();
    screen().setText(line + "\r\n");
    routerResult(lab(), line, "copying");
    EXPECT_EQ(text(), crlf({line, "copying", ""}));
    EXPECT_EQ(runProgress(), 200);
}

// The console cable is checked before the addresses, so the first case fails on the cable even
// with correct values. The server and mask must then equal PCA's. Cabling done in one case stays
// for the following ones, since the fixture is not rebuilt inside the loop.
TEST_F(RouterDownload, RomTftpDownloadChecksAddressesThenCables) {
    const std::string line = "rommon>tftpdnld";
    const std::string marker = "download IOS from tfpt to flash now";
    struct Case {
        const char* name;
        std::string server, mask;
        bool consoleCable;
        const char* message;  // empty: the download runs
    };
    const Case cases[] = {
        {"no console cable", "10.0.0.2", "255.0.0.0", false, "please connected console to PC !"},
        {"wrong server", "10.0.0.3", "255.0.0.0", true, "ip address error!"},
        {"wrong mask", "10.0.0.2", "255.255.0.0", true, "ip address error!"},
        {"all right", "10.0.0.2", "255.0.0.0", true, ""},
    };
    for (const Case& c : cases) {
        if (c.consoleCable) cableConsoleToHost();
        typedRomValues(c.server, c.mask);
        screen().setText(line + "\r\n");
        routerResult(lab(), line, marker);
        if (*c.message != '\0') {
            EXPECT_EQ(text(), crlf({line, marker, c.message, "rommon>"})) << c.name;
            EXPECT_FALSE(lab().routerSession.progressRunning) << c.name;
        } else {
            EXPECT_EQ(text(), crlf({line, marker, "rommon>"})) << c.name;
            // Set before running so the final tick prints "[rommon]" as the system prompt.
            lab().promptName = "rommon";
            EXPECT_EQ(runProgress(), 220);
            EXPECT_TRUE(
                text().ends_with("rommon>" + std::string(220, '#') + "\r\n OK!\r\n[rommon]"));
        }
    }
}

// Moving ROAf0 to another network gives the address error even though the typed values match PCA.
// Removing PCA's link record then gives the cable message, although the console itself is still
// cabled.
TEST_F(RouterDownload, RomTftpDownloadNeedsPcaCabledAndOnTheRouterNetwork) {
    const std::string line = "rommon>tftpdnld";
    const std::string marker = "download IOS from tfpt to flash now";
    cableConsoleToHost();
    typedRomValues("10.0.0.2", "255.0.0.0");
    f.store().write("ROA", "ROAf0 ip", "20.0.0.1 255.0.0.0");
    screen().setText("");
    routerResult(lab(), line, marker);
    EXPECT_EQ(text(), crlf({marker, "ip address error!", "rommon>"}));

    f.store().write("ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0");
    f.store().remove("PCA", "PCA to");
    screen().setText("");
    routerResult(lab(), line, marker);
    EXPECT_EQ(text(), crlf({marker, "please connected console to PC !", "rommon>"}));
}

// ---- telnet ----

class RouterTelnet : public RouterSession {
  protected:
    // ROA (10.0.0.1) and ROB (10.0.0.2) cabled Ethernet0 to Ethernet0.
    RouterTelnet() {
        f.set({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
               {"ROA", "f0-shutdown", "up"},
               {"ROB", "ROBf0 ip", "10.0.0.2 255.0.0.0"},
               {"ROB", "f0-shutdown", "up"}});
        f.cable("ROAf0", "ROBf0");
        *lab().transcript("ROB") = "<RB>";
    }
    void enterAt(const std::string& prompt, std::string_view typed) {
        screen().setText(prompt);
        enter(typed);
    }
};

// An address no router holds gives a connect error. From an interface subview telnet is denied
// even to the reachable ROB.
TEST_F(RouterTelnet, RefusalsPrintTheirMessageAndThePromptAgain) {
    enterAt("[Quidway]", "telnet 10.0.0.9");
    EXPECT_EQ(text(), crlf({"[Quidway]telnet 10.0.0.9", "connect error!", "[Quidway]"}));
    enterAt("[Quidway-Ethernet0]", "telnet 10.0.0.2");
    EXPECT_EQ(text(), crlf({"[Quidway-Ethernet0]telnet 10.0.0.2", "telnet is denied!",
                            "[Quidway-Ethernet0]"}));
}

// With login and a password set on ROB, telnet opens a password dialogue and records ROB as the
// target. A wrong password prints "?" and stays on ROA. The right one switches the current router
// and shows ROB's transcript without resetting the caption.
TEST_F(RouterTelnet, PasswordDialogueOpensTheTargetOnTheRightPassword) {
    f.set({{"ROB", "vty-login", "login"}, {"ROB", "vty-passwd", "222"}});
    enterAt("[Quidway]", "telnet 10.0.0.2");
    EXPECT_EQ(text(), crlf({"[Quidway]telnet 10.0.0.2", "ROB vty password: "}));
    EXPECT_EQ(lab().telnetTarget, "ROB");

    enter("111");
    EXPECT_EQ(text(), crlf({"[Quidway]telnet 10.0.0.2", "ROB vty password: 111", "?", ""}));
    EXPECT_EQ(lab().currentRouter, "ROA");

    // Reseeds the dialogue line, since the wrong answer left the screen past it.
    screen().setText("ROB vty password: ");
    enter("222");
    EXPECT_EQ(lab().currentRouter, "ROB");
    EXPECT_EQ(text(), "<RB>");
    EXPECT_FALSE(lab().console(kRouter).caption.ends_with("kn=0 ")) << "a telnet keeps the caption";
}

// With login set but no vty-passwd entry, telnet switches to ROB at once. The window shows ROB's
// transcript, and that transcript is left unchanged.
TEST_F(RouterTelnet, GrantedTelnetSwitchesTheWindowToTheTarget) {
    f.set({{"ROB", "vty-login", "login"}});
    enterAt("[Quidway]", "telnet 10.0.0.2");
    EXPECT_EQ(lab().currentRouter, "ROB");
    EXPECT_EQ(text(), "<RB>");
    EXPECT_EQ(*lab().transcript("ROB"), "<RB>");
}

}  // namespace
}  // namespace parlek
