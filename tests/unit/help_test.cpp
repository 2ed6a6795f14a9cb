#include "console/help.h"

#include <gtest/gtest.h>

#include "console/line_discipline.h"
#include "lab/lab.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;

constexpr ConsoleKind kRouter = ConsoleKind::Router;
constexpr ConsoleKind kSwitch = ConsoleKind::Switch;
constexpr ConsoleKind kHost = ConsoleKind::Host;

// "?\?" below keeps trigraph warnings away from the switch keys.
TEST(Help, KeyFromTheCommandLine) {
    const struct {
        ConsoleKind kind;
        const char* prompt;  // the prompt name
        const char* lastLine;
        const char* key;
    } cases[] = {
        {kRouter, "Quidway", "[Quidway]?", "?]"},
        {kRouter, "Quidway", "[Quidway]display?", "?]display"},
        {kRouter, "Quidway", "[Quidway]display ?", "?]display"},
        {kRouter, "Quidway", "[Quidway]display ip?", "?ip"},
        {kRouter, "Quidway", "<Quidway>?", "?>"},
        {kRouter, "Quidway", "<Quidway>sys?", "?>sys"},
        {kRouter, "R1", "[R1-ui-vty0-4]?", "?-ui-vty0-4]"},
        {kRouter, "R1", "[R1-acl-101]?", "?-acl-x]"},
        {kRouter, "R1", "[R1-acl-101]rule ?", "?]rule"},
        {kRouter, "R1", "[R1-Ethernet0]?", "?x]"},
        {kRouter, "R1", "[R1-Ethernet0]ip?", "?x]ip"},
        {kRouter, "R1", "[R1-Serial1]nat ?", "?x]nat"},
        {kRouter, "R1", "[R1-Ethernet0]ip address?", "?address"},
        {kRouter, "rommon", "rommon>?", "?"},
        {kRouter, "rommon", "rommon>confreg?", "?>confreg"},
        {kSwitch, "Quidway", "<Quidway>?", "?\?>"},
        {kSwitch, "Quidway", "[Quidway]port ?", "?\?]port"},
        {kSwitch, "Quidway", "[Quidway]display ?", "?\?]display"},
        {kSwitch, "Quidway", "[Quidway]display  ?", "?\?"},  // only one blank goes
        {kSwitch, "S1", "[S1-Ethernet0/1]?", "?\?Ethernet0/x]"},
        {kSwitch, "S1", "[S1-Ethernet0/1]port ?", "?\?x]port"},
        {kSwitch, "S1", "[S1-Vlan-interface2]?", "?\?-Vlan-interfacex]"},
        {kSwitch, "S1", "[S1-vlan3]?", "?\?vlanx]"},
        {kSwitch, "S1", "[S1-vlan3]port ?", "?\?vlanx]port"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(helpKey(helpLine(c.lastLine, c.kind), c.kind, c.prompt), c.key) << c.lastLine;
    }
}

TEST(Help, BlockLookupBySubstring) {
    const struct {
        ConsoleKind kind;
        const char* key;
        const char* block;
    } cases[] = {
        {kRouter, "?x]ip", "\r\naddress <IP> <mask>\r\n\r\n"},
        {kRouter, "?-acl-x]", "\r\nrule\r\n\r\n"},
        {kRouter, "?>",
         "\r\nUser view command:\r\n system\r\n boot\r\n reboot\r\n clock\r\n debugging\r\n\r\n"
         "\r\n"},
        {kRouter, "?permit",
         "\r\n\r\nsource_ip       (base acl)\r\nprotocol:       (extend acl)\r\n ip\r\n tcp\r\n"
         " udp\r\n icmp\r\n ospf\r\n\r\n"},
        // Found inside the longer key "??>sys", and from the other section.
        {kRouter, "?>sys", "\r\nsystem\r\n\r\n"},
        {kSwitch, "?\?>", "\r\nsystem\r\n\r\n"},
        {kRouter, "?address", "\r\n<ip> <ip>\r\n\r\n"},
        {kSwitch, "?\?]duplex", "\r\nhalf\r\nfull\r\nauto\r\n\r\n"},
        {kSwitch, "?\?vlanx]port",
         "\r\nethernet 0/x\r\nethernet 0/x to ethernet 0/y\r\nexample:\r\ne0/1\r\ne0/1 to e0/4\r\n"
         "\r\n"},
        {kRouter, "?nowhere", ""},
        {kSwitch, "?\?nowhere", ""},
        {kRouter, "?",
         "\r\nUser view command:\r\n system\r\n boot\r\n reboot\r\n clock\r\n"
         " debugging\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(helpBlock(c.key, c.kind), c.block) << c.key;
}

TEST(Help, TimerTickPrintsTheBlockAndTheLineAgain) {
    const struct {
        ConsoleKind kind;
        const char* before;
        const char* after;
    } cases[] = {
        {kRouter, "[Quidway]?",
         "[Quidway]?\r\n\r\nacl <number>\r\n"},  // the "?]" block, checked by its start
        {kRouter, "[Quidway]display?",
         "[Quidway]display?\r\n\r\nversion\r\ncurrent-configuration\r\nsaved-configuration\r\n"
         "interface\r\ninterface ethernet0/1\r\nip route\r\ncdp nei\r\nvtp\r\n\r\n"
         "[Quidway]display "},
        {kRouter, "<Quidway>\r\n<Quidway>sys?",
         "<Quidway>\r\n<Quidway>sys?\r\n\r\nsystem\r\n\r\n<Quidway>sys "},
        {kRouter, "[Quidway-Ethernet0]ip ?",
         "[Quidway-Ethernet0]ip ?\r\n\r\naddress <IP> <mask>\r\n\r\n[Quidway-Ethernet0]ip "},
        {kRouter, "[Quidway]xyz?", "[Quidway]xyz?\r\n[Quidway]xyz "},
        {kSwitch, "[Quidway-Ethernet0/1]speed ?",
         "[Quidway-Ethernet0/1]speed ?\r\n\r\nduplex {half|full|auto}\r\n"},
        {kSwitch, "[Quidway]?\r\n", "[Quidway]?\r\n\r\ndisplay\r\n"},
        {kRouter, "no prompt?", "no prompt?"},
        {kHost, "[root@PCA root]# ?", "[root@PCA root]# ?"},
    };
    for (const auto& c : cases) {
        RecordingShell shell;
        LabFixture f({}, &shell);
        Screen& screen = f.lab().screen(c.kind);
        screen.setText(c.before);
        helpTimerTick(f.lab(), c.kind);
        EXPECT_EQ(screen.text().substr(0, std::string(c.after).size()), c.after) << c.before;
        if (c.kind != kHost) {
            EXPECT_EQ(shell.stopped, std::vector<TimerId>{helpTimer(c.kind)});
        }
    }
}

TEST(Help, TypedQuestionMarkEndToEnd) {
    RecordingShell shell;
    LabFixture f({}, &shell);
    Lab& lab = f.lab();
    lab.keys.promptTail[consoleIndex(kRouter)] = "]";
    lab.screen(kRouter).setText("[Quidway-acl-101]");
    typeText(lab, kRouter, "?");
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].first, TimerId::RouterHelp);
    helpTimerTick(lab, kRouter);
    EXPECT_EQ(lab.screen(kRouter).text(),
              "[Quidway-acl-101]?\r\n\r\nrule\r\n\r\n[Quidway-acl-101]");
    typeText(lab, kRouter, "rul");
    typeKey(lab, kRouter, *keyByName("Tab"));
    EXPECT_EQ(lab.screen(kRouter).lastLine(), "[Quidway-acl-101]rule");
}

TEST(Help, CompletionTakesTheFirstWordOfTheKindsTable) {
    const struct {
        ConsoleKind kind;
        const char* word;
        const char* completed;
    } cases[] = {
        {kRouter, "dis", "disconnetc"},
        {kRouter, "disp", "display"},
        {kRouter, "0", "0x2142"},
        {kRouter, "normal", "normal"},
        {kRouter, "across", ""},  // a switch word only
        {kRouter, "xyz", ""},
        {kSwitch, "dis", "display"},
        {kSwitch, "se", "secondary"},
        {kSwitch, "au", "authentication-mode password"},
        {kSwitch, "set", "set authentication-mode password\r\n?simple"},  // no "." of its own
        {kSwitch, "user ", "user privilege level 3"},
        {kHost, "if", "ifconfig"},
        {kHost, "sh", "shutdown -h now"},
        {kHost, "in", "init 0"},
        {kHost, "display", ""},
        {kRouter, "路由器", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(completion(c.word, c.kind), c.completed) << c.word;
    }
    LabFixture f;
    f.lab().activeKind = kHost;
    EXPECT_EQ(help(f.lab(), "eth"), "eth0");
    f.lab().activeKind = kSwitch;
    EXPECT_EQ(help(f.lab(), "eth"), "ethernet0/");
}

}  // namespace
}  // namespace parlek
