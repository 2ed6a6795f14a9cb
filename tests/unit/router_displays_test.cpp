/*
 * Tests for the router's read-only displays, which build text lines from the store. The expected
 * results are exact line vectors. `currentConfiguration` is checked against a fixed skeleton: each
 * parameterised case writes keys for ROB and says which skeleton lines, by zero-based index, it
 * replaces. The packet-filter, neighbour and per-interface displays are checked against their
 * exact lines. The `DisplayCommands` fixture then runs the show commands on a full lab. It checks
 * what they append to the router console and that viewing the saved configuration leaves the live
 * store bound to its own file.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "lab/lab.h"
#include "router/displays.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::Key;
using test::LabFixture;
using test::StoreFixture;

using Lines = std::vector<std::string>;

// The configuration of a router with nothing configured, line by line.
const Lines kEmptyConfiguration{
    "Now create configuration...",
    "Current configuration",
    "!",
    "version 1.74",
    "info-center console",
    "firewall enable",
    "sysname   Quidway",
    "super password ",
    "!",
    "interface Aux0",
    " async mode flow",
    " phy-mru 0",
    " link-protocol ppp",
    "!",
    "interface Ethernet0",
    " no ip address",
    " no access-list in",
    "!",
    "shutdown",
    "!",
    "interface Ethernet1",
    " no ip address",
    " no access-list in",
    "!",
    "shutdown",
    "!",
    "interface Serial0",
    " clock DTE",
    " no ip address",
    " link-protocol ppp",
    " no access-list in",
    "!",
    "shutdown",
    "!",
    "interface Serial1",
    " clock DTE",
    " no ip address",
    " link-protocol ppp",
    " no access-list in",
    "!",
    "shutdown",
    "!",
    "",
    " network",
    " import static cost x",
    " import direct cost x",
    "!",
    "ip route-static",
    "!",
    "line vty 0 4",
    "password ",
    "",
    "!",
    "return",
};

// Index 7 is the "super password " line. It prints the stored "s-password:" value after the
// trailing space, so an empty value leaves the line ending in a space.
TEST(CurrentConfiguration, UnconfiguredRouterShowsTheSkeleton) {
    StoreFixture s;
    EXPECT_EQ(currentConfiguration(s.store(), "ROA"), kEmptyConfiguration);
    s.set({{"ROA", "s-password:", "x"}});
    EXPECT_EQ(currentConfiguration(s.store(), "ROA")[7], "super password x");
}

// Each case writes keys of router ROB and names the lines that differ from the
// unconfigured configuration.
struct ConfigCase {
    // Used both by `PrintTo` and as the generated test name, so it must be a unique identifier of
    // letters, digits and underscores.
    const char* name;
    std::vector<Key> keys;
    // Maps a zero-based index into `kEmptyConfiguration` to its replacement text. For example, 6
    // is the "sysname   Quidway" line. Any index outside 0..53 would write past the copied vector.
    std::map<int, std::string> changed;
};

// Googletest calls this overload when printing a failing parameter, so failures name the case
// instead of dumping its bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

const ConfigCase kConfigCases[] = {
    {"SystemName", {{"ROB", "hostname:", "RB"}}, {{6, "sysname   RB"}}},
    {"EthernetUp", {{"ROB", "f0-shutdown", "up"}}, {{18, "!"}}},
    {"MainAndSecondaryAddress",
     {{"ROB", "ROBf1 ip", "10.1.1.1 255.255.255.0"}, {"ROB", "ROBf1b ip", "10.2.2.1 255.0.0.0"}},
     {{21, "ip address: 10.1.1.1 255.255.255.0"}, {22, "secondary ip 10.2.2.1 255.0.0.0"}}},
    {"SubInterfacesOfEthernet1UseTheE0Labels",
     {{"ROB", "ROBf1a ip", "10.1.1.1 255.0.0.0"},
      {"ROB", "ROBf1 isl1", "2"},
      {"ROB", "ROBf1b ip", "20.1.1.1 255.0.0.0"},
      {"ROB", "ROBf1 isl2", "3"}},
     {{21, "e0.1 ip: 10.1.1.1 255.0.0.0 802.1q 2"}, {22, "e0.2 ip: 20.1.1.1 255.0.0.0 802.1q 3"}}},
    {"SerialSubInterfaceWithoutTag",
     {{"ROB", "ROBs0a ip", "10.1.1.1 255.0.0.0"}},
     {{28, "s0.1 ip: 10.1.1.1 255.0.0.0"}}},
    {"FiltersMoveTheEthernetStatus",
     {{"ROB", "ROBf0 in", "101@permit ip any any|"},
      {"ROB", "ROBf0 out", "101@deny ip any any|"},
      {"ROB", "f0-shutdown", "up"}},
     {{17, " access-list 101 in"}, {18, " access-list 101 out"}, {19, "!"}}},
    {"InFilterAlone", {{"ROB", "ROBf0 in", "7@x|"}}, {{17, " access-list 7 in"}}},
    {"SerialClockFiltersAndStatus",
     {{"ROB", "s1 clock", "64000"},
      {"ROB", "ROBs1 out", "102@deny ip any any|"},
      {"ROB", "s1-shutdown", "up"}},
     {{35, "clock rate :64000"}, {39, " access-list 102 out"}, {40, "!"}}},
    {"RipAndOspf", {{"ROB", "rip", "yes"}, {"ROB", "ospf", "yes"}}, {{42, "rip ospf"}}},
    {"OspfAlone", {{"ROB", "ospf", "yes"}}, {{42, " ospf"}}},
    {"RoutingLists",
     {{"ROB", "network", "10.0.0.0 255.0.0.0|"},
      {"ROB", "ip routing", "yes"},
      {"ROB", "ip route", "20.0.0.0 255.0.0.0 10.0.0.2|"}},
     {{43, "network 10.0.0.0 255.0.0.0|"},
      {46, "ip routing"},
      {47, "ip route-static 20.0.0.0 255.0.0.0 10.0.0.2|"}}},
    {"ConsoleAccess",
     {{"ROB", "console-passwd", "c1"}, {"ROB", "console-login", "login"}},
     {{48, "console allow login. console-password c1"}}},
    {"ConsoleLoginWithoutPassword",
     {{"ROB", "console-login", "login"}},
     {{48, "console allow login. !"}}},
    {"VtyAccess",
     {{"ROB", "vty-passwd", "222"}, {"ROB", "vty-login", "login"}},
     {{50, "password 222"}, {51, "login"}}},
};

// Carries no state; it exists only so `TEST_P` and `INSTANTIATE_TEST_SUITE_P` have a parameterised
// suite to bind to.
class CurrentConfigurationCase : public ::testing::TestWithParam<ConfigCase> {};

// The whole vector is compared, so a case also fails if any line outside `changed` differs from
// the skeleton.
TEST_P(CurrentConfigurationCase, ChangesOnlyItsLines) {
    StoreFixture s;
    // Held for the whole test so the case's writes go through one batch instead of one store write
    // each.
    Store::Batch batch(s.store());
    for (const Key& k : GetParam().keys) s.store().write(k.section, k.key, k.value);
    Lines expected = kEmptyConfiguration;
    // The `int` key is cast because `std::vector` indexes with `std::size_t`. A negative key would
    // wrap to a huge index.
    for (const auto& [line, text] : GetParam().changed)
        expected[static_cast<std::size_t>(line)] = text;
    EXPECT_EQ(currentConfiguration(s.store(), "ROB"), expected);
}

// The name generator turns each case into a test such as
// Router/CurrentConfigurationCase.ChangesOnlyItsLines/SystemName.
INSTANTIATE_TEST_SUITE_P(Router, CurrentConfigurationCase, ::testing::ValuesIn(kConfigCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The default action comes from the "firewall default" key and shows "permit" when the key is
// absent. A blank line always closes the display.
TEST(PacketFilters, WithoutBindingsOnlyTheDefaultAction) {
    StoreFixture s;
    EXPECT_EQ(packetFilters(s.store(), "ROA"), (Lines{"firewall defaut: permit", ""}));
    s.set({{"ROA", "firewall default", "deny"}});
    EXPECT_EQ(packetFilters(s.store(), "ROA"), (Lines{"firewall defaut: deny", ""}));
}

// Bindings are written s1 first yet listed f0 before s1, so ordering follows the port, not the
// store. Each binding value "number@rule|rule|" becomes a port header, the list number, one line
// per '|'-separated rule, the access-group line with its direction, and a blank line.
TEST(PacketFilters, BindingsInPortOrderWithTheirRules) {
    StoreFixture s{{"ROA", "ROAs1 out", "102@deny ip any any|"},
                   {"ROA", "ROAf0 in",
                    "101@permit ip 10.1.1.0 0.0.0.255 10.2.2.0 0.0.0.255|deny ip any any|"}};
    EXPECT_EQ(packetFilters(s.store(), "ROA"),
              (Lines{
                  "firewall defaut: permit",
                  "",
                  "ROA f0/0:",
                  "access-list 101",
                  "permit ip 10.1.1.0 0.0.0.255 10.2.2.0 0.0.0.255",
                  "deny ip any any",
                  "ip access-group 101 in",
                  "",
                  "ROA s0/1:",
                  "access-list 102",
                  "deny ip any any",
                  "ip access-group 102 out",
                  "",
              }));
}

// Cabling order is f0 last, but rows are not listed in that order. The router row takes its
// Device-ID from ROB's "hostname:" key ("RB"). The far ports ROBs1 and SWCf3 show as s0/1 and
// f0/3.
TEST(Cdp, OneLinePerCabledPortByNeighbourKind) {
    StoreFixture s{{"ROB", "hostname:", "RB"}};
    s.cable("ROAs0", "ROBs1");
    s.cable("ROAf1", "SWCf3");
    s.cable("ROAf0", "PCA");
    const Lines expected{
        "Device-ID  Local-Interface  Holdtme  Capability  Platform  remote-if",
        "   host               f0/0            156         server        linux        eth0",
        "  switch            f0/1            220         switch        2900        f0/3",
        "  RB            s0/0            171         router        2621        s0/1",
        "",
    };
    EXPECT_EQ(cdpNeighbours(s.store(), "ROA"), expected);
}

// With no cables, only the column header and the closing blank line remain.
TEST(Cdp, UncabledRouterShowsTheHeaderOnly) {
    StoreFixture s;
    EXPECT_EQ(cdpNeighbours(s.store(), "ROA"),
              (Lines{"Device-ID  Local-Interface  Holdtme  Capability  Platform  remote-if", ""}));
}

// f1 is enabled and cabled, so both its status and line protocol are up. s0 is enabled but
// uncabled, so its line protocol stays down. Spacing differs between the four first lines, so each
// is matched exactly.
TEST(InterfaceDisplay, FirstLinesAndAddressesPerPort) {
    StoreFixture s{{"ROA", "f1-shutdown", "up"},
                   {"ROA", "ROAf1 ip", "10.0.0.1 255.0.0.0"},
                   {"ROA", "s0-shutdown", "up"}};
    s.cable("ROAf1", "SWAf1");
    struct Case {
        const char* port;
        const char* first;
        const char* address;
    };
    const Case cases[] = {
        {"f0", "Ethernet0 is down   line protocol is down", "Internet address is "},
        {"f1", "Ethernet1 is up    line protocol is up", "Internet address is 10.0.0.1 255.0.0.0"},
        {"s0", "Serial0 is up      line protocol is down", "Internet address is "},
        {"s1", "Serial1 is down     line protocol is down", "Internet address is "},
    };
    for (const Case& c : cases) {
        const Lines lines = interfaceDisplay(s.store(), "ROA", c.port);
        // Serial displays have 12 lines and Ethernet displays 9. `ASSERT_EQ` ends the test before
        // `lines[3]` could read out of range.
        ASSERT_EQ(lines.size(), c.port[0] == 's' ? 12u : 9u) << c.port;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[3], c.address);
    }
    // Index 8 is the last line of an Ethernet display; serial displays carry three more, such as
    // the output queue at index 9.
    EXPECT_EQ(interfaceDisplay(s.store(), "ROA", "f0")[8],
              "  0 overrunners, 0 aborted sequences, 0 input no buffers");
    EXPECT_EQ(interfaceDisplay(s.store(), "ROA", "s1")[9],
              "  Output Queue :(size/max/drops)  0/75/0");
}

// Each test gets a fresh lab; `screen()` returns the whole router console text, so expectations
// include the "\r\n" separators.
class DisplayCommands : public ::testing::Test {
  protected:
    Lab& lab() { return f.lab(); }
    std::string screen() { return lab().screen(ConsoleKind::Router).text(); }
    LabFixture f;
};

// The console is seeded with the typed command so the test shows the banner is appended after
// existing text, each line ending in "\r\n", not written over it.
TEST_F(DisplayCommands, AppendToTheRouterConsoleAndSetTheMarker) {
    lab().screen(ConsoleKind::Router).setText("[Quidway]display version\r\n");
    showVersion(lab());
    EXPECT_TRUE(lab().routerSession.displayMarker);
    std::string expected = "[Quidway]display version\r\n";
    for (const auto& l : versionBanner()) expected += l + "\r\n";
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(versionBanner().size(), 14u);
    EXPECT_EQ(versionBanner().back(), " hardware version is 2.0 ");
}

// Only relative positions are checked: each interface's first line must come after the previous
// port's.
TEST_F(DisplayCommands, AllInterfacesInPortOrder) {
    showInterfaces(lab());
    const std::string text = screen();
    const auto e0 = text.find("Ethernet0 is");
    const auto e1 = text.find("Ethernet1 is");
    const auto s0 = text.find("Serial0 is");
    const auto s1 = text.find("Serial1 is");
    EXPECT_TRUE(e0 < e1 && e1 < s0 && s0 < s1) << text;
}

// The pool is read from the lab-wide "vlan" section and printed unchanged, followed by "\r\n".
TEST_F(DisplayCommands, PoolShowsTheLabPool) {
    f.set({{"vlan", "pool", "202.1.1.1 202.1.1.10"}});
    showPool(lab());
    EXPECT_EQ(screen(), "202.1.1.1 202.1.1.10\r\n");
}

// `shsta` shows the saved configuration from sims.ini. When that file is absent it falls back to
// the unconfigured skeleton, while the live "hostname:" stays "Working".
TEST_F(DisplayCommands, SavedConfigurationReadsSimsAndAlwaysBindsBack) {
    f.set({{"ROA", "hostname:", "Working"}});
    // No saved file: the skeleton of an unconfigured router.
    shsta(lab());
    EXPECT_TRUE(contains(screen(), "\r\nsysname   Quidway\r\n"));
    EXPECT_EQ(f.store().get("ROA", "hostname:"), "Working");

    // The saved file uses INI form: a "[ROA]" section header, then key=value lines, so "hostname:"
    // keeps its colon in the key.
    test::writeFile(lab().filePath("sims.ini"), "[ROA]\nhostname:=Saved\nrip=yes\n");
    lab().screen(ConsoleKind::Router).clear();
    shsta(lab());
    EXPECT_TRUE(contains(screen(), "\r\nsysname   Saved\r\n"));
    EXPECT_TRUE(contains(screen(), "\r\nrip\r\n"));
    // A write made after `shsta` must land in sim.ini and not in sims.ini. This shows the store is
    // bound back to its working file after reading the saved one.
    f.store().write("ROA", "ospf", "yes");
    EXPECT_TRUE(contains(test::readFile(lab().filePath("sim.ini")), "ospf=yes"));
    EXPECT_FALSE(contains(test::readFile(lab().filePath("sims.ini")), "ospf"));
}

}  // namespace
}  // namespace parlek
