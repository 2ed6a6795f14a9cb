/*
 * Checks the text written to the lab's consoles for ping results, and the answer codes that
 * telnetAndOpen returns. The ping tests set lab.activeKind before calling printPingOnActive,
 * because that field picks the console that gets the transcript. Host ping lines come from
 * hostYesno instead, which reads lab.search.sourceAddress. The Telnet fixture cables PCA and PCB
 * to the switch with router ROA beside them, all through a LabFixture wired to a RecordingShell.
 * Each test can then read back three things: the returned code, the device made current, and the
 * consoles the shell was asked to show.
 */
#include "engine/outcome.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;

// Returns a console's screen split into lines. The expected vectors below end with an empty
// string, so the last printed line must itself end with a line break.
std::vector<std::string> lines(Lab& lab, ConsoleKind kind) {
    return lab.screen(kind).lines();
}

TEST(PingTranscript, RouterReachable) {
    LabFixture f;
    Lab& lab = f.lab();
    lab.activeKind = ConsoleKind::Router;
    // The command is typed and entered before the ping is printed, so the transcript is expected
    // to start on the next line rather than join the prompt.
    lab.screen(ConsoleKind::Router).insert("<Quidway>ping 10.1.1.2");
    lab.screen(ConsoleKind::Router).enter();
    // The reachable transcript always has five replies and fixed times; the statistics line agrees
    // with them, since 31,31,32,32,31 give min 31 and max 32.
    printPingOnActive(lab, yesno(true, "10.1.1.2"));
    EXPECT_EQ(lines(lab, ConsoleKind::Router),
              (std::vector<std::string>{
                  "<Quidway>ping 10.1.1.2",
                  "PING10.1.1.2: 56 data bytes, press CTRL_C to break",
                  "Reply from 10.1.1.2bytes 56 Sequence=0 ttl=255 time = 31 ms",
                  "Reply from 10.1.1.2bytes 56 Sequence=0 ttl=255 time = 31 ms",
                  "Reply from 10.1.1.2bytes 56 Sequence=0 ttl=255 time = 32 ms",
                  "Reply from 10.1.1.2bytes 56 Sequence=0 ttl=255 time = 32 ms",
                  "Reply from 10.1.1.2bytes 56 Sequence=0 ttl=255 time = 31 ms",
                  "--- 10.1.1.2 ping statistics ---",
                  "5 packets transmitted",
                  "5 packets received",
                  "0.00% packet loss",
                  "round-trip min/avg/max = 31/31/32 ms",
                  "",
              }));
    // Only the active console receives output, so the router's ping leaves the switch console
    // untouched.
    EXPECT_TRUE(lab.screen(ConsoleKind::Switch).text().empty());
}

TEST(PingTranscript, SwitchUnreachableGoesToTheSwitchConsole) {
    LabFixture f;
    Lab& lab = f.lab();
    lab.activeKind = ConsoleKind::Switch;
    // The address is not checked as an IP here; any text, such as abc, is copied into the header
    // and the statistics line.
    printPingOnActive(lab, yesno(false, "abc"));
    EXPECT_EQ(lines(lab, ConsoleKind::Switch),
              (std::vector<std::string>{
                  "PINGabc: 56 data bytes, press CTRL_C to break",
                  "From icmp Sequence=0 Destination Host Unreachable",
                  "From icmp Sequence=1 Destination Host Unreachable",
                  "From icmp Sequence=2 Destination Host Unreachable",
                  "From icmp Sequence=3 Destination Host Unreachable",
                  "From icmp Sequence=4 Destination Host Unreachable",
                  "--- abc ping statistics ---",
                  "5 packets transmitted",
                  "0 packets received",
                  "100% packet loss",
                  "",
              }));
    // With the host console active, printPingOnActive writes nothing at all, so host pings must go
    // through hostYesno.
    lab.activeKind = ConsoleKind::Host;
    printPingOnActive(lab, yesno(true, "1.1.1.1"));
    EXPECT_TRUE(lab.screen(ConsoleKind::Host).text().empty());
}

TEST(PingTranscript, HostLinesNameTheHostsOwnAddress) {
    LabFixture f;
    Lab& lab = f.lab();
    // hostYesno puts this address into every line it builds, both replies and unreachable lines.
    lab.search.sourceAddress = "10.1.1.5";
    lab.screen(ConsoleKind::Host).appendLines(hostYesno(lab, true));
    lab.search.sourceAddress = "10.1.1.5 255.0.0.0";  // left unreduced by an early answer
    lab.screen(ConsoleKind::Host).appendLines(hostYesno(lab, false));
    // Each block is four fixed lines, a blank line, the statistics and another blank line; the
    // times are constants, not measurements.
    EXPECT_EQ(lines(lab, ConsoleKind::Host),
              (std::vector<std::string>{
                  "64 bytes from 10.1.1.5: icmp_seq=1 ttl=128 time=0.207 ms",
                  "64 bytes from 10.1.1.5: icmp_seq=1 ttl=128 time=0.100 ms",
                  "64 bytes from 10.1.1.5: icmp_seq=1 ttl=128 time=0.96 ms",
                  "64 bytes from 10.1.1.5: icmp_seq=1 ttl=128 time=0.96 ms",
                  "",
                  "4packets transmitted, 4 received, 0% loss, time 2000ms",
                  "",
                  "From 10.1.1.5 icmp_seq=1 Destination Host Unreachable",
                  "From 10.1.1.5 icmp_seq=1 Destination Host Unreachable",
                  "From 10.1.1.5 icmp_seq=1 Destination Host Unreachable",
                  "From 10.1.1.5 icmp_seq=1 Destination Host Unreachable",
                  "",
                  "4packets transmitted, 0 received, 100% loss, time 2000ms",
                  "",
              }));
}

// PCA (the caller) and PCB on SWA, router ROA on SWA f2, router ROB with no address.
class Telnet : public ::testing::Test {
  protected:
    // Each entry is device, key and value. ROA gets an up f0 interface and vty-login set to login,
    // so its address accepts telnet without a password.
    Telnet()
        : f({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
             {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
             {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
             {"ROA", "f0-shutdown", "up"},
             {"ROA", "vty-login", "login"}},
            &shell) {
        f.cable("SWAf1", "PCA");
        f.cable("ROAf0", "SWAf2");
        f.cable("SWAf3", "PCB");
        // Telnet starts from PCA's host console, as if typed at the PCA prompt used in the first
        // test.
        f.lab().activeKind = ConsoleKind::Host;
        f.lab().currentHost = "PCA";
    }
    RecordingShell shell;
    LabFixture f;
};

TEST_F(Telnet, AddressOfARouterWithRemoteLoginOpensItsConsole) {
    // A whole prompt line is accepted as input. The answer is yes plus the target, ROA becomes
    // currentRouter, and exactly one Router console is shown.
    EXPECT_EQ(telnetAndOpen(f.lab(), "[root@PCA root]# telnet 10.0.0.1"), "yesROA");
    EXPECT_EQ(f.lab().currentRouter, "ROA");
    EXPECT_EQ(shell.shown, std::vector<ConsoleKind>{ConsoleKind::Router});
}

TEST_F(Telnet, RefusalsAndPasswordRequest) {
    // An address that no device holds is refused with no.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 10.0.0.9"), "no");
    // Without vty-login the router answers nolog instead of opening.
    f.store().remove("ROA", "vty-login");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 10.0.0.1"), "nolog");
    f.store().write("ROA", "vty-login", "login");
    f.store().write("ROA", "vty-passwd", "secret");
    // With a vty-passwd set, the answer is the bare router name, recorded in telnetTarget, and no
    // console opens yet.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 10.0.0.1"), "ROA");
    EXPECT_EQ(f.lab().telnetTarget, "ROA");
    EXPECT_TRUE(shell.shown.empty());
    // A second call naming the target with TelnetCall::PasswordAccepted completes the login and
    // shows the router console.
    EXPECT_EQ(telnetAndOpen(f.lab(), "ROA", TelnetCall::PasswordAccepted), "yesROA");
    EXPECT_EQ(shell.shown, std::vector<ConsoleKind>{ConsoleKind::Router});
}

TEST_F(Telnet, HostsNeedNoRemoteLogin) {
    // Hosts need no vty entries at all; the reached host becomes currentHost.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 10.0.0.3"), "yesPCB");
    EXPECT_EQ(f.lab().currentHost, "PCB");
}

TEST_F(Telnet, AddressBeginningWithZeroIsANameThatOpensNothing) {
    // Targets that start with 0, and words that match no device, still answer yes plus the typed
    // text but open no console.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 0.0.0.1"), "yes0.0.0.1");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet hello"), "yeshello");
    EXPECT_TRUE(shell.shown.empty());
}

// A typed device name passes the same checks its address would.
TEST_F(Telnet, TypedNameIsCheckedLikeItsAddress) {
    // Names match regardless of case. The answer keeps the typed spelling, while currentRouter and
    // currentHost take the stored name.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet rob"), "no") << "ROB has no address";
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet roa"), "yesroa");
    EXPECT_EQ(f.lab().currentRouter, "ROA");
    f.store().write("ROA", "vty-passwd", "secret");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet roa"), "ROA");
    f.store().remove("ROA", "vty-login");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet ROA"), "nolog");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet pcb"), "yespcb");
    EXPECT_EQ(f.lab().currentHost, "PCB");
    // With f0-shutdown down the router's only address is unusable, so even its name is refused.
    f.store().write("ROA", "f0-shutdown", "down");
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet roa"), "no");
}

TEST_F(Telnet, TargetIsAtMostFifteenCharactersAfterTheWord) {
    // Words after the target are kept as part of it, so the combined text matches nobody. A bare
    // telnet gives yes, and a seventeen-letter name is cut to its first fifteen letters.
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet 10.0.0.1 extra words here"), "no")
        << "the target 10.0.0.1 extra is owned by nobody";
    EXPECT_EQ(telnetAndOpen(f.lab(), "telnet"), "yes");
    EXPECT_EQ(telnetAndOpen(f.lab(), "<Quidway>telnet abcdefghijklmnopq"), "yesabcdefghijklmno");
}

}  // namespace
}  // namespace parlek
