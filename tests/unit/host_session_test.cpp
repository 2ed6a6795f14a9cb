/*
 * Tests the simulated host console: the login dialogue, the ifconfig, route, ping, telnet and
 * shutdown commands, and the hostRowFor lookup. The HostSession fixture attaches a HeadlessShell
 * to a LabFixture, stores addresses for PCB and router ROA, cables PCA, PCB and ROA's f0 to switch
 * SWA, and opens PCA's console. enter types a line plus Enter, then settles the shell so the host
 * line timer has fired before any assertion. Tests read the screen through tail and the store
 * through get, and check lab state such as prompts, transcripts and the active console.
 */
#include <gtest/gtest.h>

#include "console/line_discipline.h"
#include "host/session.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "test_support.h"
#include "workspace/canvas.h"
#include "workspace/overlays.h"

namespace parlek {
namespace {

using test::LabFixture;
using Lines = std::vector<std::string>;

constexpr ConsoleKind kHost = ConsoleKind::Host;

// PCA and PCB on SWA, router ROA on SWA f6; PCA's console open.
class HostSession : public ::testing::Test {
  protected:
    HostSession() {
        shell.attach(lab());
        // PCA gets no address here; tests that need one write it themselves.
        f.set({{"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
               {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
               {"ROA", "f0-shutdown", "up"}});
        f.cable("SWAf1", "PCA");
        f.cable("SWAf2", "PCB");
        f.cable("ROAf0", "SWAf6");
        // PCA is shown on the canvas before its console is opened.
        lab().canvas.show("PCA");
        lab().openDevice("PCA");
    }
    Lab& lab() { return f.lab(); }
    Screen& screen() { return lab().screen(kHost); }
    // Types a line into the host console and lets its line timer fire.
    void enter(std::string_view text) {
        typeText(lab(), kHost, text);
        typeKey(lab(), kHost, *keyByName("Enter"));
        // Without settling, the typed line would still be waiting on its timer when the test
        // checks the screen.
        shell.settle();
    }
    void login() {
        enter("root");
        enter(hostPassword(lab()));
    }
    // The screen lines from the last line that holds `from` on.
    Lines tail(std::string_view from) {
        const Lines all = screen().lines();
        // The loop walks back to the last line holding `from`. If no line holds it, the iterator
        // stops at begin and the whole screen comes back.
        auto it = all.end();
        while (it != all.begin() && (it - 1)->find(from) == std::string::npos) --it;
        return Lines(it == all.begin() ? all.begin() : it - 1, all.end());
    }
    std::string get(const std::string& key) { return f.store().read("PCA", key); }

    // shell must be declared before f, because f's initializer takes &shell and members are built
    // in declaration order.
    HeadlessShell shell;
    LabFixture f{{}, &shell};
};

TEST(HostTable, RowsThatDependOnTheLineShape) {
    LabFixture f;
    struct Case {
        const char* line;
        int row;
    };
    // The rows that are refused, such as an out-of-range octet, a missing netmask, another host's
    // prompt or an empty line, all expect row 16.
    const Case cases[] = {
        {"[root@PCA root]# ifconfig eth0 10.0.0.256 netmask 255.0.0.0", 16},  // ckip refuses
        {"[root@PCA root]# ifconfig eth0 10.0.0.2 255.0.0.0", 16},            // no netmask
        {"PCA login: ifconfig eth0 10.0.0.2 netmask 255.0.0.0", 8},           // no login state
        {"[root@PCA root]# ifconfig -a", 16},
        {"[root@PCA root]#  route", 12},
        {"[root@PCB root]# route", 16},  // another host's prompt
        {"PCA login: ping 10.0.0.1", 16},
        {"PCB login: root", 16},
        {"password: ?", 14},
        {"[root@PCA root]# init 0", 6},
        {"[root@PCA root]# telnet", 16},
        {"", 16},
    };
    for (const auto& c : cases) EXPECT_EQ(hostRowFor(f.lab(), c.line).row, c.row) << c.line;
}

TEST_F(HostSession, LoginDialogueAndSessionKeys) {
    enter("root");
    // After the user name, the host prompt switches to the password prompt.
    EXPECT_EQ(lab().keys.hostPrompt, "password: ");
    enter("qvenk");
    EXPECT_EQ(tail("PCA login: root"),
              (Lines{"PCA login: root", "password: qvenk", "[root@PCA root]# "}));
    EXPECT_EQ(lab().keys.hostPrompt, "[root@PCA root]# ");
    EXPECT_EQ(lab().keys.fl[consoleIndex(kHost)], 0);
    // The history base is the line count as the line was taken: up to the password line.
    EXPECT_EQ(lab().historyBase, 5);
    EXPECT_FALSE(shell.running(TimerId::HostLine));
    // The stored transcript for PCA is kept equal to what the console shows.
    EXPECT_EQ(*lab().transcript("PCA"), screen().text());

    enter("logout");
    EXPECT_EQ(tail("logout"), (Lines{"[root@PCA root]# logout", "", "PCA login: "}));
    EXPECT_EQ(lab().keys.hostPrompt, "PCA login: ");
}

TEST_F(HostSession, PasswordComesFromTheSettings) {
    // With a password loaded from the settings file, "qvenk" is rejected with "?" and "?" at the
    // login prompt prints the credentials.
    test::writeFile(lab().filePath("parlek.conf"), "host_password=s3cret\n");
    lab().settings.load(lab().filePath("parlek.conf"));
    enter("root");
    enter("qvenk");
    EXPECT_EQ(tail("password: qvenk"), (Lines{"password: qvenk", "?", "PCA login: "}));
    enter("?");
    EXPECT_EQ(
        tail("PCA login: ?"),
        (Lines{"PCA login: ?", "", "user is root and password is s3cret", "", "PCA login: "}));
    enter("root");
    enter("s3cret");
    EXPECT_EQ(tail("password: s3cret"), (Lines{"password: s3cret", "[root@PCA root]# "}));

    // An empty password is typed as nothing at all.
    lab().settings.set("host_password", "");
    enter("logout");
    enter("root");
    enter("");
    EXPECT_EQ(tail("password:"), (Lines{"password: ", "[root@PCA root]# "}));
}

// ifconfig stores "address mask" under "PCA ip", while the canvas label shows only the address.
TEST_F(HostSession, AddressSettingStoresShowsAndLabels) {
    login();
    enter("ifconfig eth0 10.0.0.2 netmask 255.0.0.0");
    EXPECT_EQ(get("PCA ip"), "10.0.0.2 255.0.0.0");
    const Item* label = lab().canvas.item(addressLabel("PCA"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "10.0.0.2");
    EXPECT_TRUE(label->visible);

    enter("ifconfig");
    EXPECT_EQ(
        tail("# ifconfig"),
        (Lines{"[root@PCA root]# ifconfig", "", " eth0      inet addr: 10.0.0.2   mask: 255.0.0.0",
               "", "loopback inet addr: 127.0.0.1   mask: 255.0.0.0", "", "[root@PCA root]# "}));

    enter("ifconfig eth0 10.0.0.2 netmask 255.0.0.0 down");
    EXPECT_TRUE(f.store().holds("PCA", "PCA ip"));  // emptied, not removed
    EXPECT_EQ(f.store().get("PCA", "PCA ip"), "");
}

// Once N12Click has run, the canvas summary matches configurationSummary after the typed line.
TEST_F(HostSession, SummaryFollowsEachLineWhileOpen) {
    N12Click(lab());
    login();
    enter("ifconfig eth0 10.0.0.2 netmask 255.0.0.0");
    EXPECT_EQ(lab().canvas.summaryText, configurationSummary(lab()));
    EXPECT_NE(lab().canvas.summaryText.find("10.0.0.2"), std::string::npos);
}

TEST_F(HostSession, GatewayCheck) {
    struct Case {
        const char* stored;  // PCA ip; nullptr for absent
        const char* gateway;
        bool accepted;
        const char* printed;
    };
    const Case cases[] = {
        {"10.0.0.2 255.0.0.0", "10.0.0.1", true, nullptr},
        {"10.0.0.2 255.0.0.0", "10.0.0.1 x", false, "?"},
        {nullptr, "10.0.0.1", false, "please set eth0 ip address!"},
        {"", "10.0.0.1", false, "please set eth0 ip address!"},
        {"10.0.0.2 255.0.0.0", "11.0.0.1", false, "netid error!"},
        {"10.0.0.2", "10.0.0.1", false, "netmask error!"},
        {"10.0.0.2 255.0", "10.0.0.1", false, "netmask error!"},
    };
    for (const auto& c : cases) {
        // The key is removed first so a nullptr row really has no address. The screen is reset to
        // "x" so that lines() holds only what gw prints, which is nothing when the gateway is
        // accepted.
        f.store().remove("PCA", "PCA ip");
        if (c.stored != nullptr) f.store().write("PCA", "PCA ip", c.stored);
        screen().setText("x\r\n");
        EXPECT_EQ(gw(lab(), c.gateway), c.accepted) << c.gateway;
        EXPECT_EQ(screen().lines(), c.printed ? (Lines{"x", c.printed}) : Lines{"x"}) << c.gateway;
    }
}

TEST_F(HostSession, RouteAddDeleteAndShow) {
    login();
    enter("route add default gw 10.0.0.1");
    EXPECT_EQ(tail("route add"), (Lines{"[root@PCA root]# route add default gw 10.0.0.1",
                                        "please set eth0 ip address!", "[root@PCA root]# "}));
    enter("ifconfig eth0 10.0.0.2 netmask 255.0.0.0");
    enter("route add 0.0.0.0 gw 10.0.0.1");
    EXPECT_EQ(get("PCA gw"), "10.0.0.1");
    // With no gateway word after "gw", nothing is checked and nothing is printed.
    enter("route add default gw");  // nothing to check, nothing said
    EXPECT_EQ(tail("route add default gw"),
              (Lines{"[root@PCA root]# route add default gw", "[root@PCA root]# "}));
    enter("route");
    EXPECT_EQ(tail("# route"), (Lines{"[root@PCA root]# route", "", "default gateway: 10.0.0.1", "",
                                      "[root@PCA root]# "}));
    // Unlike ifconfig down, route del removes the key altogether.
    enter("route del 0.0.0.0 gw");
    EXPECT_FALSE(f.store().holds("PCA", "PCA gw"));
}

TEST_F(HostSession, PingPrintsTheHostTranscript) {
    f.store().write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
    login();
    enter("ping 10.0.0.3");
    EXPECT_EQ(tail("ping"), (Lines{"[root@PCA root]# ping 10.0.0.3",
                                   "64 bytes from 10.0.0.2: icmp_seq=1 ttl=128 time=0.207 ms",
                                   "64 bytes from 10.0.0.2: icmp_seq=1 ttl=128 time=0.100 ms",
                                   "64 bytes from 10.0.0.2: icmp_seq=1 ttl=128 time=0.96 ms",
                                   "64 bytes from 10.0.0.2: icmp_seq=1 ttl=128 time=0.96 ms", "",
                                   "4packets transmitted, 4 received, 0% loss, time 2000ms", "",
                                   "[root@PCA root]# "}));
    // A ping records its target address in the lab's search state.
    EXPECT_EQ(lab().search.target, "10.0.0.3");
    enter("ping 10.0.0.9");
    // An address no device holds prints the unreachable line directly after the command.
    EXPECT_EQ(tail("ping").at(1), "From 10.0.0.2 icmp_seq=1 Destination Host Unreachable");
}

TEST_F(HostSession, ShutdownClosesAndForgetsTheTranscript) {
    f.store().write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
    login();
    const std::string before = screen().text();
    // Shutdown hides the console and empties the transcript but keeps the stored address.
    // Reopening then starts from the banner and the login prompt.
    enter("shutdown -h now");
    EXPECT_FALSE(lab().console(kHost).visible);
    EXPECT_EQ(*lab().transcript("PCA"), "");
    EXPECT_EQ(screen().text(), before + "shutdown -h now\r\n");  // nothing printed
    EXPECT_EQ(get("PCA ip"), "10.0.0.2 255.0.0.0");
    lab().openDevice("PCA");
    EXPECT_EQ(screen().text(), std::string(kHostBanner) + "PCA login: ");
}

TEST_F(HostSession, TelnetToAnotherHostShowsItsTranscript) {
    f.store().write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
    login();
    const std::string pca = *lab().transcript("PCA");
    // Telnet to PCB's address makes PCB the current host, shows PCB's own new transcript and
    // leaves PCA's transcript untouched. The following login() then logs into PCB.
    enter("telnet 10.0.0.3");
    EXPECT_EQ(lab().currentHost, "PCB");
    EXPECT_EQ(lab().telnetTarget, "PCB");
    EXPECT_EQ(screen().text(), std::string(kHostBanner) + "PCB login: ");
    EXPECT_EQ(*lab().transcript("PCB"), screen().text());
    EXPECT_EQ(*lab().transcript("PCA"), pca);
    EXPECT_EQ(lab().keys.hostPrompt, "PCB login: ");
    login();
    EXPECT_EQ(screen().lines().back(), "[root@PCB root]# ");
}

TEST_F(HostSession, TelnetToARouterWithPassword) {
    f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
           {"ROA", "vty-login", "login"},
           {"ROA", "vty-passwd", "pw"}});
    login();
    // ROA's vty-login setting makes telnet ask for the vty password. A wrong one prints an error
    // and returns to the host prompt.
    enter("telnet 10.0.0.1");
    EXPECT_EQ(tail("# telnet"), (Lines{"[root@PCA root]# telnet 10.0.0.1", "ROA vty password: "}));
    EXPECT_EQ(lab().telnetTarget, "ROA");
    enter("px");
    EXPECT_EQ(tail("password: px"),
              (Lines{"ROA vty password: px", "password error!", "[root@PCA root]# "}));
    enter("telnet 10.0.0.1");
    enter("pw");
    // The right password moves the active console to ROA, while the host prompt stays as it was.
    EXPECT_EQ(lab().activeKind, ConsoleKind::Router);
    EXPECT_EQ(lab().currentRouter, "ROA");
    EXPECT_EQ(tail("password: pw"), (Lines{"ROA vty password: pw", "[root@PCA root]# "}));
    EXPECT_EQ(lab().keys.hostPrompt, "[root@PCA root]# ");
}

TEST_F(HostSession, TelnetRefusals) {
    f.store().write("PCA", "PCA ip", "10.0.0.2 255.0.0.0");
    login();
    enter("telnet 10.0.0.9");
    EXPECT_EQ(tail("# telnet").at(1), "connect error!");
    enter("telnet 10.0.0.1");
    EXPECT_EQ(tail("# telnet").at(1), "telnet is denied!");
    enter("telnet roa");  // a name gets the checks of its address
    EXPECT_EQ(tail("# telnet").at(1), "telnet is denied!");
    EXPECT_EQ(lab().activeKind, kHost);
}

// Odd lines at every prompt: each ends in a prompt and nothing breaks.
TEST_F(HostSession, AnyLineEndsInAPrompt) {
    // The list covers fragments of real commands, prompt text and non-ASCII bytes.
    const char* odd[] = {"",
                         "gw",
                         "ping",
                         ":",
                         "#",
                         "eth0",
                         "?#:",
                         "ifconfig eth0 netmask",
                         "vty password: x",
                         "route add 0.0.0.0 g",
                         "ifconfig eth0 1.2.3.4.5.6.7netmask",
                         "route add default gw 1.2.3.4",
                         "telnet 1.",
                         "ping g",
                         "\xe4\xbd\xa0\xe5\xa5\xbd"};
    // The first pass types at the login prompt; the second logs in first. prefix is checked only
    // for being empty.
    for (const char* prefix : {"", "root"}) {
        if (*prefix != '\0') login();
        for (const char* line : odd) {
            enter(line);
            // ASSERT stops at the first line that closes the console, since later lines would be
            // typed into a hidden console.
            ASSERT_TRUE(lab().console(kHost).visible) << line;
            const std::string last = screen().lines().back();
            // Any of the three prompts is accepted, because a line typed at the login prompt can
            // lead on to the password prompt.
            EXPECT_TRUE(last == "PCA login: " || last == "[root@PCA root]# " ||
                        last == "password: ")
                << line << " -> " << last;
        }
    }
}

}  // namespace
}  // namespace parlek
