/*
 * Tests for `into`, the router console interpreter. It takes one typed line, with its prompt, and
 * returns the next prompt or a reply. Along the way it writes the current router's keys to the
 * store, prints on the router screen, and may start a route-pass timer through the shell.
 * `intoRow` exposes which table row a line matches, first match winning, or `kNoRow` when a
 * malformed number is refused before the table. The `IntoTest` fixture runs lines as router ROA
 * and counts route passes through a recording shell. Later tests cover prompts, rom monitor,
 * files, routing, addresses, filters, NAT and access settings, then feed prefixes of every table
 * example and check that only ROA and the NAT pool change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "lab/lab.h"
#include "model/text.h"
#include "router/interpreter.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::Key;
using test::LabFixture;
using test::RecordingShell;
using Lines = std::vector<std::string>;

// A lab with router ROA in its console; every line goes straight to `into`.
class IntoTest : public ::testing::Test {
  protected:
    // Writes from `into` go to the section named by `currentRouter`, so `key()` and `hasKey()`
    // read "ROA".
    IntoTest() { lab().currentRouter = "ROA"; }

    Lab& lab() { return f.lab(); }
    std::string run(std::string_view line) { return into(lab(), line); }
    // `read` yields an empty string for an absent key. Use `hasKey` where absent and empty must be
    // told apart.
    std::string key(std::string_view k) { return f.store().read("ROA", k); }
    bool hasKey(std::string_view k) { return f.store().holds("ROA", k); }
    Lines printed() { return lab().screen(ConsoleKind::Router).lines(); }
    // Counts only `RoutePass` starts among every timer start the shell recorded, whatever their
    // delays.
    int routePasses() const {
        int n = 0;
        for (const auto& [id, ms] : shell.started) n += id == TimerId::RoutePass ? 1 : 0;
        return n;
    }

    // Declared before `f` so the shell is built before the lab is given its address and is
    // destroyed after it.
    RecordingShell shell;
    LabFixture f{{}, &shell};
};

// The first test that holds decides, so some lines land far from where they look.
TEST(IntoTable, FirstMatchingRowWins) {
    // One past the last row index stands for the catch-all, so these lines match no specific
    // command.
    const int anythingElse = static_cast<int>(intoTable().rows.size());  // "anything else"
    const struct {
        std::string_view line;
        int row;
    } cases[] = {
        {"<Quidway>reset saved-configuration", 22},  // "save" is tested first
        {"<Quidway>display save", 22},
        {"[Quidway]sysname reload1", 11},
        {"[Quidway]sysname quitter", 15},
        {"[Quidway]undo ip routing", 28},
        {"<Quidway>sys", 12},
        {"[Quidway-Ethernet0.2]undo ip address", 61},
        {"[Quidway]ip address 10.1.1.1 255.0.0.0 secondary", 58},
        {"[Quidway-Ethernet0.1]ip address 10.1.1.1 24 secondary", 56},
        {"[Quidway-Ethernet0]ip address 10.1.1 24", anythingElse},
        {"[Quidway-Ethernet0]ip address 10.1.1.256 255.0.0.0", anythingElse},
        {"[Quidway-Ethernet0]interface ethernet0.3", anythingElse},
        {"[Quidway]interface ethernet0.2", anythingElse},
        {"[Quidway]interface ethernet2", anythingElse},
        {"[Quidway]interface Ethernet0", anythingElse},
        {"<Quidway>ping 10.0.0.1", anythingElse},
        {"[Quidway-ui-vty0-4]set authentication-mode password simple 7", 71},
        {"[Quidway-Ethernet0]nat address-group 1.1.1.1 1.1.1.2", 75},
        {"[Quidway-rip]network 10..0.0", kNoRow},  // refused before the list
        {"[Quidway]ip route-static 10.0.0.0 . 1", kNoRow},
        {"[Quidway]ip address .1", kNoRow},
    };
    // `intoRow` reports the first row whose test holds, which is why a "reset saved-configuration"
    // line reports the "save" row.
    for (const auto& c : cases) EXPECT_EQ(intoRow(c.line), c.row) << c.line;
}

// Refused lines are returned unchanged as the new prompt. The store gains not even an empty
// section.
TEST_F(IntoTest, RefusedLinesChangeNothingAndStartNoRoutePass) {
    for (std::string_view line : {"[Quidway-rip]network 10..0.0", "[Quidway]ip routing .",
                                  "[Quidway-Ethernet0]ip address 10.1.1.1. 24"}) {
        EXPECT_EQ(run(line), line);
    }
    EXPECT_TRUE(f.store().sections().empty());
    EXPECT_EQ(routePasses(), 0);
}

// Some lines start a route pass even when their argument is refused, such as "network abc.0.0.0".
// A static route with a bad network address starts none, and a rename starts none.
TEST_F(IntoTest, RoutingWordsStartTheRoutePassEvenWhenRefused) {
    const struct {
        std::string_view line;
        int passes;
    } cases[] = {
        {"[Quidway]ip routing", 1},
        {"[Quidway-rip]network abc.0.0.0", 1},
        {"[Quidway]ip route-static 10.1.0.0 255.0.0.0 1.1.1.1", 0},
        {"[Quidway]ospf", 1},
        {"[Quidway]rip", 1},
        {"[Quidway-Ethernet0]shutdown", 1},
        {"[Quidway]sysname A", 0},
    };
    for (const auto& c : cases) {
        const int before = routePasses();
        run(c.line);
        EXPECT_EQ(routePasses() - before, c.passes) << c.line;
    }
}

// Each case resets the prompt name and interface, then checks the returned prompt. A sub-interface
// typed from an interface view keeps that view's port and takes only the new number: Ethernet1
// with "ethernet0.2" gives Ethernet1.2 and leaves the interface at "xx". Unrecognised lines return
// unchanged; reload-like lines return "new".
TEST_F(IntoTest, PromptsAndCurrentInterface) {
    const struct {
        std::string_view promptName;
        std::string_view line;
        std::string_view result;
        std::string_view interface;  // after the line; every case starts from "xx"
    } cases[] = {
        {"Quidway", "<Quidway>system", "[Quidway]", "xx"},
        {"Quidway", "[Quidway]quit", "<Quidway>", "xx"},
        {"Quidway", "[Quidway-Ethernet0]quit", "[Quidway]", "xx"},
        {"Quidway", "<Quidway>quit", "[Quidway]", "xx"},
        {"RTA", "[RTA]quit", "<RTA>", "xx"},
        {"RTA", "[Quidway]quit", "[RTA]", "xx"},
        {"Quidway", "[Quidway]user vyt 0 4", "[Quidway-ui-vty0-4]", "vty"},
        {"Quidway", "[Quidway]user-interface vty 0 3", "[Quidway-ui-vty0-3]", "vty"},
        {"Quidway", "[Quidway]rip", "[Quidway-rip]", "xx"},
        {"Quidway", "[Quidway]ospf enable", "[Quidway-ospf]", "xx"},
        {"Quidway", "[Quidway]ospf", "[Quidway]ospf", "xx"},
        {"Quidway", "[Quidway]acl 101", "[Quidway-acl-101]", "xx"},
        {"Quidway", "[Quidway]interface ethernet 0", "[Quidway-Ethernet0]", "f0"},
        {"Quidway", "[Quidway-Serial0]int e1", "[Quidway-Ethernet1]", "f1"},
        {"Quidway", "[Quidway]int s1", "[Quidway-Serial1]", "s1"},
        {"Quidway", "[Quidway]interface serial0.1", "[Quidway-Serial0.1]", "s0"},
        {"Quidway", "[Quidway]int e1.0", "[Quidway-Ethernet1.0]", "f1"},
        {"Quidway", "[Quidway-Ethernet1]interface ethernet0.2", "[Quidway-Ethernet1.2]", "xx"},
        {"Quidway", "[Quidway-Serial1.1]int s0.2", "[Quidway-Serial1.2]", "xx"},
        {"RTA", "[RTA-Serial0]int s1.1", "[RTA-Serial0.1]", "xx"},
        {"Quidway", "[Quidway]interface ethernet2", "[Quidway]interface ethernet2", "xx"},
        {"Quidway", "[Quidway]interface Ethernet0", "[Quidway]interface Ethernet0", "xx"},
        {"Quidway", "[Quidway]copy tftp: flash:", "tftp server ip address:", "xx"},
        {"Quidway", "[Quidway]copy tftp", "tftp server ip address:", "xx"},
        {"Quidway", "rommon>reset", "new", "xx"},
        {"Quidway", "rommon>boot", "new", "xx"},
        {"Quidway", "[Quidway]sysname reloaded", "new", "xx"},
        {"Quidway", "[Quidway-Ethernet0]router id 1.1.1.1", "[Quidway-Ethernet0]", "xx"},
        {"Quidway", "[Quidway]hello", "[Quidway]hello", "xx"},
        {"Quidway", "[Quidway]", "[Quidway]", "xx"},
    };
    for (const auto& c : cases) {
        lab().promptName = c.promptName;
        lab().router.currentInterface = "xx";
        EXPECT_EQ(run(c.line), c.result) << c.line;
        EXPECT_EQ(lab().router.currentInterface, c.interface) << c.line;
    }
}

// Until a super password is stored, "system" enters system view at once. Afterwards "sys" asks
// "password:". The answer is compared exactly, so a leading space fails and drops back to user
// view.
TEST_F(IntoTest, SystemViewNeedsTheSuperPasswordWhenSet) {
    EXPECT_EQ(run("<Quidway>system"), "[Quidway]");
    EXPECT_EQ(printed(), Lines{"Enter system view, return to user view with Ctrl+Z."});
    EXPECT_EQ(run("[Quidway]super password abc"), "[Quidway]");
    EXPECT_EQ(key("s-password:"), "abc");
    EXPECT_EQ(run("<Quidway>sys"), "password:");

    const struct {
        std::string_view line;
        std::string_view result;
    } answers[] = {
        {"password:abc", "[Quidway]"},
        {"password:ab", "<Quidway>"},
        {"password: abc", "<Quidway>"},
    };
    for (const auto& a : answers) EXPECT_EQ(run(a.line), a.result) << a.line;
}

// With no super password stored, the answer is checked against the "password:" key. An empty
// answer is refused.
TEST_F(IntoTest, SuperPasswordAnswerFallsBackToTheLoginPassword) {
    f.set({{"ROA", "password:", "xyz"}});
    EXPECT_EQ(run("password:xyz"), "[Quidway]");
    EXPECT_EQ(run("password:"), "<Quidway>");
}

// The new name is the rest of the line, spaces included, and updates both the prompt name and
// "hostname:" at once.
TEST_F(IntoTest, SysnameRenamesAtOnce) {
    EXPECT_EQ(run("[Quidway]sysname Router A"), "[Router A]");
    EXPECT_EQ(lab().promptName, "Router A");
    EXPECT_EQ(key("hostname:"), "Router A");
}

// The rom monitor address and mask are joined as "address mask" into "ROAf0 ip". The download
// stores the tftp file name under "falsh". An xmodem copy stores its target only when it begins
// with "flash:", so the "disk" copy leaves the earlier value.
TEST_F(IntoTest, RomMonitorValues) {
    EXPECT_EQ(run("rommon>ip_address=10.0.0.5"), "rommon>");
    EXPECT_EQ(run("rommon>ip_subnet_mask=255.0.0.0"), "rommon>");
    EXPECT_EQ(key("ROAf0 ip"), "10.0.0.5 255.0.0.0");
    EXPECT_EQ(run("rommon>tftp_server=10.0.0.2"), "rommon>");
    EXPECT_EQ(run("rommon>tftp_file=c2600.bin"), "rommon>");
    EXPECT_EQ(lab().router.romIp, "10.0.0.5");
    EXPECT_EQ(lab().router.romMask, "255.0.0.0");
    EXPECT_EQ(lab().router.romTftpServer, "10.0.0.2");
    EXPECT_EQ(run("rommon>tftpdnld"), "download IOS from tfpt to flash now");
    EXPECT_EQ(key("falsh"), "c2600.bin");

    EXPECT_EQ(run("rommon>confreg 0x2142"), "rommon>");
    EXPECT_EQ(key("confreg"), "0x2142");
    EXPECT_EQ(run("rommon>copy xmodem: flash:ios.bin"), "copying");
    EXPECT_EQ(key("falsh"), "flash:ios.bin");
    EXPECT_EQ(run("rommon>copy xmodem: disk"), "copying");
    EXPECT_EQ(key("falsh"), "flash:ios.bin");
    EXPECT_EQ(run("rommon>dir flash:"), "rommon>");
    EXPECT_EQ(run("rommon>hello"), "rommon>hello");
}

// The two answers arrive as lines starting with the prompts the interpreter returned. The server
// is kept on the router state and the file name in the store.
TEST_F(IntoTest, TftpDialogue) {
    EXPECT_EQ(run("tftp server ip address:10.0.0.2"), "flash name:");
    EXPECT_EQ(lab().router.romTftpServer, "10.0.0.2");
    EXPECT_EQ(run("flash name:ios.bin"), "updata IOS");
    EXPECT_EQ(key("falsh"), "ios.bin");
}

// "save" makes sims.ini a copy of sim.ini. "copy startup-config running-config" restores the
// removed "rip" key from it. "reset current-configuration" deletes sim.ini and empties the store,
// and "delete startup-config" deletes sims.ini.
TEST_F(IntoTest, SaveRestoreAndClearFiles) {
    const std::string sim = lab().filePath("sim.ini");
    const std::string sims = lab().filePath("sims.ini");
    f.set({{"ROA", "rip", "yes"}});

    EXPECT_EQ(run("<Quidway>save"), "<Quidway>");
    EXPECT_EQ(printed(), (Lines{"Save current configuration to flash memory successfully.", ""}));
    EXPECT_EQ(test::readFile(sims), test::readFile(sim));

    run("[Quidway]rip disable");
    EXPECT_FALSE(hasKey("rip"));
    EXPECT_EQ(run("[Quidway]copy startup-config running-config"), "[Quidway]");
    EXPECT_EQ(key("rip"), "yes");

    lab().screen(ConsoleKind::Router).clear();
    EXPECT_EQ(run("<Quidway>reset current-configuration"), "<Quidway>");
    EXPECT_EQ(printed(), (Lines{"Clear the current configuration in memory successfully.", ""}));
    EXPECT_FALSE(std::filesystem::exists(sim));
    EXPECT_TRUE(f.store().sections().empty());

    lab().screen(ConsoleKind::Router).clear();
    EXPECT_EQ(run("[Quidway]delete startup-config"), "[Quidway]");
    EXPECT_EQ(printed(), (Lines{"Clear the configuration in flash memory successfully.", ""}));
    EXPECT_FALSE(std::filesystem::exists(sims));
}

// Whatever file name is typed, afterwards the lab directory holds only the two store files.
TEST_F(IntoTest, TypedFileNamesNeverBecomePaths) {
    f.set({{"ROA", "rip", "yes"}});
    for (std::string_view line :
         {"[Quidway]copy running-config /tmp/x", "[Quidway]write x/y", "[Quidway]copy flash: z",
          "[Quidway]copy startup-config evil", "[Quidway]delete startup-config x",
          "[Quidway]copy zz", "rommon>copy xmodem: flash:/etc/passwd"}) {
        run(line);
    }
    for (const auto& e : std::filesystem::directory_iterator(f.dir().path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "sim.ini" || name == "sims.ini") << name;
    }
}

TEST_F(IntoTest, StaticRoutes) {
    run("[Quidway]ip route-static 10.0.0.0 255.0.0.0 10.1.1.2");
    run("[Quidway]ip route-static 20.0.0.0 255.0.0.0 10.1.1.3");
    run("[Quidway]ip route-static 10.0.0.0 255.0.0.0 10.1.1.2");
    EXPECT_EQ(key("ip route"), "20.0.0.0 255.0.0.0 10.1.1.3|10.0.0.0 255.0.0.0 10.1.1.2|");

    EXPECT_EQ(run("[Quidway]ip route-static 10.1.0.0 255.0.0.0 1.1.1.1"), "[Quidway]");
    EXPECT_EQ(printed(), (Lines{"network address error !", ""}));
    EXPECT_EQ(run("[Quidway]ip ro x.y"), "[Quidway]");
    EXPECT_EQ(key("ip route"), "20.0.0.0 255.0.0.0 10.1.1.3|10.0.0.0 255.0.0.0 10.1.1.2|");

    run("[Quidway]undo ip route-static 10.0.0.0 255.0.0.0 10.1.1.9");
    run("[Quidway]undo ip route-static 20.0.0.0 255.0.0.0 10.1.1.3");
    EXPECT_EQ(key("ip route"), "10.0.0.0 255.0.0.0 10.1.1.2|");
}

TEST_F(IntoTest, NetworkEntriesGetClassfulMasks) {
    const struct {
        std::string_view line;
        std::string_view list;
    } cases[] = {
        {"[Quidway-rip]network 10.0.0.0", "10.0.0.0 255.0.0.0|"},
        {"[Quidway-rip]network 126.0.0.0", "126.0.0.0 255.0.0.0|"},
        {"[Quidway-rip]network 127.0.0.0", "127.0.0.0 255.255.0.0|"},
        {"[Quidway-ospf]network 191.1.0.0", "191.1.0.0 255.255.0.0|"},
        {"[Quidway-rip]network 192.168.1.0", "192.168.1.0 255.255.255.0|"},
        {"[Quidway-rip]network 10.1.0.0 255.255.0.0", "10.1.0.0 255.255.0.0|"},
        {"[Quidway-ospf]network all", "all|"},
    };
    for (const auto& c : cases) {
        f.store().remove("ROA", "network");
        EXPECT_EQ(run(c.line), c.line.substr(0, c.line.find(']') + 1));
        EXPECT_EQ(key("network"), c.list) << c.line;
    }
}

// A repeated network is kept once. "network all" replaces the whole list with "all|".
TEST_F(IntoTest, NetworkListKeepsOneEntryEachNewestLast) {
    run("[Quidway-rip]network 10.0.0.0");
    run("[Quidway-rip]network 10.0.0.0");
    run("[Quidway-ospf]network 172.16.0.0");
    EXPECT_EQ(key("network"), "10.0.0.0 255.0.0.0|172.16.0.0 255.255.0.0|");
    run("[Quidway-rip]undo network 10.0.0.0");  // compared as typed: mask missing
    EXPECT_EQ(key("network"), "10.0.0.0 255.0.0.0|172.16.0.0 255.255.0.0|");
    run("[Quidway-rip]undo network 10.0.0.0 255.0.0.0");
    EXPECT_EQ(key("network"), "172.16.0.0 255.255.0.0|");
    run("[Quidway-rip]network all");
    EXPECT_EQ(key("network"), "all|");
}

// A first octet that is not a number, a lone number, or a negative value leaves the line
// unrecognised and writes no key.
TEST_F(IntoTest, NetworkWithoutNumberIsNotRecognised) {
    for (std::string_view line : {"[Quidway-rip]network abc.0.0.0", "[Quidway-rip]network 10",
                                  "[Quidway-ospf]network -1.0.0.0"}) {
        EXPECT_EQ(run(line), line);
    }
    EXPECT_FALSE(hasKey("network"));
}

// The cases run in order on one store, so each "undo" or "disable" must remove the key set by the
// case before it, not just empty it.
TEST_F(IntoTest, RoutingSwitches) {
    const struct {
        std::string_view line;
        std::string_view key;
        std::string_view value;  // empty: absent
    } cases[] = {
        {"[Quidway]ip routing", "ip routing", "yes"},
        {"[Quidway]undo ip routing", "ip routing", ""},
        {"[Quidway]rip", "rip", "yes"},
        {"[Quidway]rip disable", "rip", ""},
        {"[Quidway]ospf enable", "ospf", "yes"},
        {"[Quidway]ospf disable", "ospf", ""},
    };
    for (const auto& c : cases) {
        run(c.line);
        EXPECT_EQ(key(c.key), c.value) << c.line;
        EXPECT_EQ(hasKey(c.key), !c.value.empty()) << c.line;
    }
}

// One `undo shutdown` scenario, ROA's port against an optional far end whose clock is ROB's "s1
// clock".
struct UpCase {
    std::string_view interface;
    std::string_view cable;  // far end; empty: not cabled
    std::string_view myClock;
    std::string_view peerClock;  // of ROBs1
    std::string_view message;    // empty: the interface comes up
};

// Each case builds a fresh lab. An uncabled port cannot come up. A cabled serial link comes up
// only when exactly one end has a clock: none or both print "clock ?" and leave the port "down".
TEST_F(IntoTest, UndoShutdownNeedsCableAndOneClock) {
    const UpCase cases[] = {
        {"f0", "", "", "", "line protocol is down."},
        {"f0", "SWAf1", "", "", ""},
        {"s0", "", "64000", "", "line protocol is down."},
        {"s0", "ROBs1", "", "", "clock ?"},
        {"s0", "ROBs1", "64000", "", ""},
        {"s0", "ROBs1", "", "64000", ""},
        {"s0", "ROBs1", "64000", "64000", "clock ?"},
    };
    for (const auto& c : cases) {
        // Both clock keys are written even when empty, so an empty value must count as no clock.
        LabFixture lab{{{"ROA", std::string(c.interface) + " clock", std::string(c.myClock)},
                        {"ROB", "s1 clock", std::string(c.peerClock)}}};
        lab.lab().currentRouter = "ROA";
        lab.lab().router.currentInterface = c.interface;
        if (!c.cable.empty()) lab.cable("ROA" + std::string(c.interface), std::string(c.cable));
        const std::string view = c.interface == "f0" ? "[Quidway-Ethernet0]" : "[Quidway-Serial0]";
        into(lab.lab(), view + "shutdown");
        const std::string shutKey = std::string(c.interface) + "-shutdown";
        EXPECT_EQ(lab.store().read("ROA", shutKey), "down");

        EXPECT_EQ(into(lab.lab(), view + "undo shutdown"), view);
        const Lines expected = c.message.empty() ? Lines{} : Lines{std::string(c.message)};
        EXPECT_EQ(lab.lab().screen(ConsoleKind::Router).lines(), expected) << c.cable;
        EXPECT_EQ(lab.store().read("ROA", shutKey), c.message.empty() ? "up" : "down");
    }
}

// Only the first nine characters are kept: the ten-character "2048000000" becomes "204800000".
// Outside an interface view the line is not recognised and comes back unchanged.
TEST_F(IntoTest, ClockRateKeepsNineCharacters) {
    lab().router.currentInterface = "s1";
    run("[Quidway-Serial1]clock rate 64000");
    EXPECT_EQ(key("s1 clock"), "64000");
    run("[Quidway-Serial1]clock rate 2048000000");
    EXPECT_EQ(key("s1 clock"), "204800000");
    run("[Quidway-Serial1]undo clock rate");
    EXPECT_EQ(key("s1 clock"), "");
    EXPECT_EQ(run("[Quidway]clock rate 64000"), "[Quidway]clock rate 64000");
}

// Ethernet0 has three slots. "ROAf0 ip" is the main address, "ROAf0a ip" belongs to sub-interface
// .1, and "ROAf0b ip" is shared by the secondary address and sub-interface .2. Setting one slot
// also drops another: main drops a, and .1 and .2 drop main. Prefix lengths turn into masks, for
// example 24 becomes 255.255.255.0.
TEST_F(IntoTest, InterfaceAddresses) {
    const struct {
        std::string_view line;
        std::string_view f0, f0a, f0b;  // afterwards; "-" means absent
        Lines printed;
    } cases[] = {
        {"[Quidway-Ethernet0]ip address 10.1.1.1 24",
         "10.1.1.1 255.255.255.0",
         "-",
         "3.3.3.3 255.0.0.0",
         {}},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 255.255.0.0",
         "10.1.1.1 255.255.0.0",
         "-",
         "3.3.3.3 255.0.0.0",
         {}},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 255.255.255.0 secondary",
         "1.1.1.1 255.0.0.0",
         "2.2.2.2 255.0.0.0",
         "10.1.1.1 255.255.255.0",
         {}},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 16 secondary",
         "1.1.1.1 255.0.0.0",
         "2.2.2.2 255.0.0.0",
         "10.1.1.1 255.255.0.0",
         {}},
        {"[Quidway-Ethernet0.1]ip address 10.1.3.1 24",
         "-",
         "10.1.3.1 255.255.255.0",
         "3.3.3.3 255.0.0.0",
         {}},
        {"[Quidway-Ethernet0.2]ip address 10.1.4.1 24",
         "-",
         "2.2.2.2 255.0.0.0",
         "10.1.4.1 255.255.255.0",
         {}},
        // Overlap with Ethernet1: refused, the a slot is deleted all the same.
        {"[Quidway-Ethernet0]ip address 20.1.1.2 255.255.255.0", "1.1.1.1 255.0.0.0", "-",
         "3.3.3.3 255.0.0.0", Lines{"% 20.1.1.2 255.255.255.0 overlaps with f0/1", ""}},
        {"[Quidway-Ethernet0]ip address 0.1.1.1 24", "1.1.1.1 255.0.0.0", "-", "3.3.3.3 255.0.0.0",
         Lines{"ip address input error!"}},
        {"[Quidway-Ethernet0]ip address 10.1.1.1", "1.1.1.1 255.0.0.0", "-", "3.3.3.3 255.0.0.0",
         Lines{"ip address input error!"}},
        // A malformed address matches no address row: nothing deleted.
        {"[Quidway-Ethernet0]ip address 10.1.1 24",
         "1.1.1.1 255.0.0.0",
         "2.2.2.2 255.0.0.0",
         "3.3.3.3 255.0.0.0",
         {}},
    };
    for (const auto& c : cases) {
        LabFixture lab{{{"ROA", "ROAf0 ip", "1.1.1.1 255.0.0.0"},
                        {"ROA", "ROAf0a ip", "2.2.2.2 255.0.0.0"},
                        {"ROA", "ROAf0b ip", "3.3.3.3 255.0.0.0"},
                        {"ROA", "ROAf1 ip", "20.1.1.1 255.255.255.0"}}};
        lab.lab().currentRouter = "ROA";
        lab.lab().router.currentInterface = "f0";
        into(lab.lab(), c.line);
        // Maps an absent slot to "-" so an absent key is not mistaken for an empty value.
        auto slot = [&](const char* k) {
            return lab.store().holds("ROA", k) ? std::string(lab.store().get("ROA", k))
                                               : std::string("-");
        };
        EXPECT_EQ(slot("ROAf0 ip"), c.f0) << c.line;
        EXPECT_EQ(slot("ROAf0a ip"), c.f0a) << c.line;
        EXPECT_EQ(slot("ROAf0b ip"), c.f0b) << c.line;
        EXPECT_EQ(lab.lab().screen(ConsoleKind::Router).lines(), c.printed) << c.line;
    }
}

// ".1" undo drops slot a, and ".2 … secondary" drops slot b. A plain undo from Ethernet0 or
// Ethernet0.2 drops all three slots.
TEST_F(IntoTest, UndoAddresses) {
    const struct {
        std::string_view line;
        std::vector<std::string_view> left;
    } cases[] = {
        {"[Quidway-Ethernet0.1]undo ip address", {"ROAf0 ip", "ROAf0b ip"}},
        {"[Quidway-Ethernet0.2]undo ip address secondary", {"ROAf0 ip", "ROAf0a ip"}},
        {"[Quidway-Ethernet0.2]undo ip address", {}},
        {"[Quidway-Ethernet0]undo ip address", {}},
    };
    for (const auto& c : cases) {
        f.set({{"ROA", "ROAf0 ip", "1.1.1.1 255.0.0.0"},
               {"ROA", "ROAf0a ip", "2.2.2.2 255.0.0.0"},
               {"ROA", "ROAf0b ip", "3.3.3.3 255.0.0.0"}});
        lab().router.currentInterface = "f0";
        run(c.line);
        std::vector<std::string_view> left;
        for (std::string_view k : {"ROAf0 ip", "ROAf0a ip", "ROAf0b ip"}) {
            if (hasKey(k)) left.push_back(k);
        }
        EXPECT_EQ(left, c.left) << c.line;
    }
}

// The sub-interface number picks "isl1" or "isl2" under the current port. Only the tag's last
// character is stored: 20 becomes "0", 15 becomes "5".
TEST_F(IntoTest, Dot1qKeepsTheLastCharacter) {
    lab().router.currentInterface = "f1";
    run("[Quidway-Ethernet1.2]encapsulation dot1q 20");
    run("[Quidway-Ethernet1.1]encapsulation dot1q 15");
    EXPECT_EQ(key("ROAf1 isl2"), "0");
    EXPECT_EQ(key("ROAf1 isl1"), "5");
}

// Rule lines collect into one pending list, with the words "source" and "destination" dropped.
// Binding writes "number@rules" and empties the list, so a second binding with nothing pending
// writes no key. The rule typed under the acl-101 prompt is bound under 102: the number comes from
// the binding line.
TEST_F(IntoTest, PacketFilterBinding) {
    lab().router.currentInterface = "f0";
    EXPECT_EQ(run("[Quidway]acl 101"), "[Quidway-acl-101]");
    EXPECT_EQ(run("[Quidway-acl-101]rule permit ip source 10.1.1.0 0.0.0.255 destination "
                  "10.2.2.0 0.0.0.255"),
              "[Quidway-acl-101]");
    run("[Quidway-Ethernet0]firewall packet-filter 101 inbound");
    EXPECT_EQ(key("ROAf0 in"), "101@permit ip 10.1.1.0 0.0.0.255 10.2.2.0 0.0.0.255|");
    run("[Quidway-Ethernet0]firewall packet-filter 101 outbound");
    EXPECT_FALSE(hasKey("ROAf0 out"));  // the pending rules were used up

    run("[Quidway-acl-101]rule normal deny source 10.3.3.0 0.0.0.255");
    run("[Quidway]acl 102");
    run("[Quidway-acl-102]rule deny icmp source any destination any icmp-type echo");
    run("[Quidway-Ethernet0]firewall packet-filter 102 outbound");
    EXPECT_EQ(key("ROAf0 out"), "102@deny 10.3.3.0 0.0.0.255|deny icmp any any icmp-type echo|");
}

// Each of these lines is answered with " protocol ?" and adds nothing to the pending rules.
TEST_F(IntoTest, RulesWithoutOneKindAreRefused) {
    run("[Quidway]acl 101");
    for (std::string_view line :
         {"[Quidway-acl-101]rule permit source 10.1.1.0 0.0.0.255",
          "[Quidway-acl-101]rule normal permit ip source any",
          "[Quidway-acl-101]rule permit ip any any", "[Quidway-acl-101]rule normal source any"}) {
        EXPECT_EQ(run(line), " protocol ?") << line;
    }
    EXPECT_EQ(lab().router.pendingRules, "");
}

// The direction is searched for in the whole line, prompt included, so the "in" inside "Main"
// sends this outbound binding to "ROAs0 in".
TEST_F(IntoTest, DirectionLooksAtTheWholeLine) {
    lab().router.currentInterface = "s0";
    lab().promptName = "Main";
    run("[Main]acl 101");
    run("[Main-acl-101]rule deny ip source any destination any");
    run("[Main-Serial0]firewall packet-filter 101 outbound");
    EXPECT_EQ(key("ROAs0 in"), "101@deny ip any any|");
}

// Undo with a direction empties that binding but keeps its key. Undo without a direction, or
// "firewall disable", removes both bindings and the pending rules.
TEST_F(IntoTest, FirewallDefaultAndUnbinding) {
    run("[Quidway]firewall default deny");
    EXPECT_EQ(key("firewall default"), "deny");
    run("[Quidway]firewall default permit");
    EXPECT_EQ(key("firewall default"), "permit");

    const Key bound[] = {{"ROA", "ROAf0 in", "101@x|"}, {"ROA", "ROAf0 out", "102@y|"}};
    lab().router.currentInterface = "f0";
    f.set({bound[0], bound[1]});
    run("[Quidway-Ethernet0]undo firewall packet-filter 101 inbound");
    EXPECT_TRUE(hasKey("ROAf0 in"));
    EXPECT_EQ(key("ROAf0 in"), "");
    EXPECT_EQ(key("ROAf0 out"), "102@y|");

    for (std::string_view line :
         {"[Quidway-Ethernet0]undo firewall packet-filter 101", "[Quidway]firewall disable"}) {
        f.set({bound[0], bound[1]});
        lab().router.pendingRules = "deny ip any any|";
        run(line);
        EXPECT_FALSE(hasKey("ROAf0 in")) << line;
        EXPECT_FALSE(hasKey("ROAf0 out")) << line;
        EXPECT_EQ(lab().router.pendingRules, "") << line;
    }
}

// Ports alternate between lists 101 and 102. "undo acl 101" removes the four bindings of list 101,
// and an undo with no number removes all eight.
TEST_F(IntoTest, UndoAclRemovesMatchingBindings) {
    const char* ports[] = {"f0 in", "f0 out", "f1 in", "f1 out",
                           "s0 in", "s0 out", "s1 in", "s1 out"};
    auto bindAll = [&] {
        for (int i = 0; i < 8; ++i) {
            f.store().write("ROA", std::string("ROA") + ports[i],
                            std::string(i % 2 == 0 ? "101" : "102") + "@deny ip any any|");
        }
    };
    auto remaining = [&] {
        int n = 0;
        for (const char* p : ports) n += hasKey(std::string("ROA") + p) ? 1 : 0;
        return n;
    };
    bindAll();
    run("[Quidway]undo acl 101");
    EXPECT_EQ(remaining(), 4);
    EXPECT_TRUE(hasKey("ROAf0 out"));
    EXPECT_FALSE(hasKey("ROAf0 in"));
    run("[Quidway]undo acl");
    EXPECT_EQ(remaining(), 0);
}

// The address group is written both to the lab-wide pool and to `natPoolStart`. "nat outbound"
// gives the port the pool start with a /24 mask and binds the pending rules as an outbound filter.
// "nat server" puts the global address and two spaces in front of the pool.
TEST_F(IntoTest, NatPoolAndOutsideInterface) {
    lab().router.currentInterface = "s0";
    run("[Quidway]acl 2000");
    run("[Quidway-acl-2000]rule normal permit source 10.1.1.0 0.0.0.255");
    run("[Quidway]nat address-group 202.1.1.1 202.1.1.10");
    EXPECT_EQ(f.store().read("vlan", "pool"), "202.1.1.1 202.1.1.10");
    EXPECT_EQ(lab().router.natPoolStart, "202.1.1.1");
    run("[Quidway-Serial0]nat outbound 2000 address-group 1");
    EXPECT_EQ(key("ROAs0 ip"), "202.1.1.1 255.255.255.0");
    EXPECT_EQ(key("ROAs0 out"), "2000@permit 10.1.1.0 0.0.0.255|");
    EXPECT_EQ(lab().router.pendingRules, "");

    run("[Quidway]nat server global 202.1.1.2 inside 10.1.1.2");
    EXPECT_EQ(f.store().read("vlan", "pool"), "202.1.1.2  202.1.1.1 202.1.1.10");

    const struct {
        std::string_view poolStart;
        std::string_view address;  // "-": none set
    } starts[] = {{"10.0.0.1", "10.0.0.1 255.255.0.0"},
                  {"191.0.0.1", "191.0.0.1 255.255.0.0"},
                  {"", "-"},
                  {"0.0.0.1", "-"},
                  {"1x.0.0.1", "-"}};
    for (const auto& s : starts) {
        f.store().remove("ROA", "ROAf1 ip");
        lab().router.currentInterface = "f1";
        lab().router.natPoolStart = s.poolStart;
        run("[Quidway-Ethernet1]nat inside");
        const Store& st = f.store();
        EXPECT_EQ(st.holds("ROA", "ROAf1 ip") ? std::string(st.get("ROA", "ROAf1 ip")) : "-",
                  s.address)
            << s.poolStart;
    }
}

// A password after "simple" is stored alone, a missing password keeps the old one, and "cipher
// 333" is stored with its keyword. Setting the privilege level marks the vty as "login".
TEST_F(IntoTest, TelnetAccess) {
    lab().router.currentInterface = "vty";
    run("[Quidway-ui-vty0-4]set authentication-mode password simple 222");
    EXPECT_EQ(key("vty-passwd"), "222");
    run("[Quidway-ui-vty0-4]set authentication-mode password");
    EXPECT_EQ(key("vty-passwd"), "222");
    run("[Quidway-ui-vty0-4]set authentication password cipher 333");
    EXPECT_EQ(key("vty-passwd"), "cipher 333");
    run("[Quidway-ui-vty0-4]user privilege level 3");
    EXPECT_EQ(key("vty-login"), "login");
}

// Several keys keep a trailing space and repeat words from the line, such as "ppp ppp pap
// local-user rta ". A "local-user" without a password adds no entry.
TEST_F(IntoTest, FtpAndPppSettings) {
    const struct {
        std::string_view line;
        std::string_view key;
        std::string_view value;
    } cases[] = {
        {"[Quidway]ftp server enable", "ftp server", "enable"},
        {"[Quidway]local-user ftp password 123", "ftp", "123"},
        {"[Quidway]local-user rtb password simple 123", "ppp local-user rtb ", "simple 123"},
        {"[Quidway-Serial0]ppp authentication-mode chap", "ppp authentication-mode", "chap"},
        {"[Quidway-Serial0]ppp chap user rta", "ppp chap user", "rta"},
        {"[Quidway-Serial0]ppp pap local-user rta password simple 1", "ppp ppp pap local-user rta ",
         "simple 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.line.substr(0, c.line.find(']') + 1));
        EXPECT_EQ(key(c.key), c.value) << c.line;
    }
    const auto before = f.store().entries("ROA").size();
    run("[Quidway]local-user ftp");
    run("[Quidway]local-user nobody");
    EXPECT_EQ(f.store().entries("ROA").size(), before);
}

// With the router console active, ping prints its transcript there, ending in a blank line, and
// returns the current view unchanged.
TEST_F(IntoTest, PingPrintsTheTranscriptAndKeepsThePrompt) {
    lab().activeKind = ConsoleKind::Router;
    EXPECT_EQ(run("[Quidway-Ethernet0]ping 10.9.9.9"), "[Quidway-Ethernet0]");
    const Lines out = printed();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "PING10.9.9.9: 56 data bytes, press CTRL_C to break");
    EXPECT_EQ(out.back(), "");
}

// The current interface and pending rules live on the shared router state, not per router.
// Serial1, chosen while ROA was current, is then shut on ROB and filtered on ROC.
TEST_F(IntoTest, InterfaceStateIsSharedByRouters) {
    run("[Quidway]interface serial 1");
    lab().currentRouter = "ROB";
    run("[Quidway-Serial1]shutdown");
    EXPECT_EQ(f.store().read("ROB", "s1-shutdown"), "down");
    run("[Quidway]acl 101");
    run("[Quidway-acl-101]rule deny ip source any destination any");
    lab().currentRouter = "ROC";
    run("[Quidway-Serial1]firewall packet-filter 101 inbound");
    EXPECT_EQ(f.store().read("ROC", "ROCs1 in"), "101@deny ip any any|");
}

// The store file's sections other than the router's own and the lab-wide "vlan", as text.
std::map<std::string, std::string> sectionsBut(const std::string& file, std::string_view kept) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // Blank lines are skipped so that a difference in blank lines alone does not change the
        // comparison.
        if (line.empty()) continue;
        if (line.starts_with("[")) section = line;
        if (section != "[" + std::string(kept) + "]" && section != "[vlan]") {
            out[section] += line + "\n";
        }
    }
    return out;
}

// Every prefix of every example, in a few interface states: nothing may throw, and
// nothing but the current router's own section and the lab-wide NAT pool changes
// (erasing the whole working configuration is the one command meant to).
TEST_F(IntoTest, NoLineBreaksTheInterpreter) {
    // Seeds another router and a switch so there are foreign sections to compare. The assertion
    // below shows they reached the file.
    f.store().write("ROB", "ROBf0 ip", "10.0.0.1 255.0.0.0");
    f.store().write("SWA", "SWAf1", "2");
    const std::string file = f.store().path();
    const auto before = sectionsBut(file, "ROA");
    ASSERT_TRUE(before.contains("[ROB]"));
    {
        Store::Batch batch(f.store());  // thousands of writes: keep them off the disk
        for (std::string_view interface : {"", "f0", "s1", "vty"}) {
            for (const RowText& row : intoTable().rows) {
                const std::string_view example = row.example;
                // Every example row is run except "reset current", which erases the whole working
                // configuration as the test's own comment notes.
                if (contains(example, "reset current")) continue;
                // n runs from 0 to the full length inclusive, so the empty line and the whole
                // example are each run both as prefix and suffix.
                for (std::size_t n = 0; n <= example.size(); ++n) {
                    // Reset each run, because an earlier fragment may have switched or cleared the
                    // current interface.
                    lab().router.currentInterface = interface;
                    EXPECT_NO_THROW(run(example.substr(0, n))) << example.substr(0, n);
                    EXPECT_NO_THROW(run(example.substr(n))) << example.substr(n);
                }
            }
        }
        // Bare prompt punctuation and truncated commands, aimed at the code that splits prompt
        // from command.
        for (std::string_view odd : {"]", "[", ">", "-", "]int .", "]int e.1", "-E]int", "]rule",
                                     "-acl-]rule deny", "]ip ro 1", "rip]network ", "]nat"}) {
            EXPECT_NO_THROW(run(odd)) << odd;
        }
    }
    // Read from the file once the batch's scope has closed, then compared with the snapshot taken
    // before any line ran.
    EXPECT_EQ(sectionsBut(file, "ROA"), before);
    // Guards against a pass where no example reached ROA at all.
    EXPECT_FALSE(f.store().read("ROA", "hostname:").empty()) << "the examples did configure ROA";
}

}  // namespace
}  // namespace parlek
