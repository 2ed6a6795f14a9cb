/*
 * Drives pcping, the search that decides whether a console's device can reach an address, over
 * small labs built from store keys and cables. It checks the answer, the reason code, its phase
 * letter and the names the reason text must mention. Labs are composed with + from helper
 * topologies, and each case sets the active console kind and its current device before searching.
 * Further tests check the fields the search leaves in lab.search, that each search resets that
 * state and sees store changes at once, and that bad targets and random store contents never
 * change the store. A last test checks that the search's owner lookup agrees with searchjk.
 */
#include "engine/reachability.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/lookups.h"
#include "engine/search_internal.h"
#include "test_support.h"
#include "topology.h"

namespace parlek {
namespace {

using test::build;
using test::cables;
using test::Key;
using test::keys;
using test::LabFixture;
using test::Topology;

// Writes the host's "<name> ip" key and, only when gw is non-empty, a "<name> gw" key.
Topology host(const std::string& name, const std::string& ip, const std::string& gw = {}) {
    Topology t = keys({{name, name + " ip", ip}});
    if (!gw.empty()) t.keys.push_back({name, name + " gw", gw});
    return t;
}

// PCA on SWAf1 and PCB on SWBf2, both in VLAN 2 of one network; SWAf8 cabled to SWBf8.
const Topology kTwoSwitches = host("PCA", "10.0.0.2 255.0.0.0") +
                              host("PCB", "10.0.0.3 255.0.0.0") +
                              keys({{"SWA", "SWAf1", "2"}, {"SWB", "SWBf2", "2"}}) +
                              cables({{"PCA", "SWAf1"}, {"PCB", "SWBf2"}, {"SWAf8", "SWBf8"}});

// Puts both ends of the SWAf8 to SWBf8 uplink into VLAN 2 as plain access ports, so VLAN 2 spans
// the two switches.
const Topology kF8InVlan2 = keys({{"SWA", "SWAf8", "2"}, {"SWB", "SWBf8", "2"}});
// Makes the uplink a trunk on both sides, with dot1q only on SWA and SWB allowing 2,3. The E cases
// then change one key at a time (clearing dot1q, narrowing allowed to 3, clearing SWB's trunk) to
// reach each trunk failure.
const Topology kF8Trunks = keys({{"SWA", "SWAf8 trunk", "yes"},
                                 {"SWA", "SWAf8 trunk allowed", "all"},
                                 {"SWA", "SWAf8 dot1q", "yes"},
                                 {"SWB", "SWBf8 trunk", "yes"},
                                 {"SWB", "SWBf8 trunk allowed", "2,3"}});

// PCA on SWAf1 and PCB on SWAf2 in one network.
const Topology kOneSwitch = host("PCA", "10.0.0.2 255.0.0.0") + host("PCB", "10.0.0.3 255.0.0.0") +
                            cables({{"PCA", "SWAf1"}, {"PCB", "SWAf2"}});

// Two networks joined by ROA: PCA (10/8) on SWA, PCB (20/8) on SWB.
const Topology kRouted =
    host("PCA", "10.0.0.2 255.0.0.0", "10.0.0.1") + host("PCB", "20.0.0.2 255.0.0.0", "20.0.0.1") +
    keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
          {"ROA", "ROAf1 ip", "20.0.0.1 255.0.0.0"},
          {"ROA", "f0-shutdown", "up"},
          {"ROA", "f1-shutdown", "up"},
          {"ROA", "ip routing", "yes"}}) +
    cables({{"PCA", "SWAf1"}, {"PCB", "SWBf1"}, {"ROAf0", "SWAf8"}, {"ROAf1", "SWBf8"}});

// PCA straight on ROAf0; ROAf1 (20/8) not cabled yet.
const Topology kHostOnRouterAlone = host("PCA", "10.0.0.2 255.0.0.0", "10.0.0.1") +
                                    keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
                                          {"ROA", "ROAf1 ip", "20.0.0.1 255.0.0.0"},
                                          {"ROA", "f0-shutdown", "up"},
                                          {"ROA", "f1-shutdown", "up"}}) +
                                    cables({{"PCA", "ROAf0"}});
// Adds only a cable on ROAf1, so the G cases differ from kHostOnRouterAlone solely in whether
// ROAf1 is linked.
const Topology kHostOnRouter = kHostOnRouterAlone + cables({{"ROAf1", "SWBf1"}});

// PCA in VLAN 2 and PCB in VLAN 3 on one switch, with gateways on VLAN interfaces.
Topology vlansOn(const std::string& sw) {
    // The same keys give different results by switch name: on SWE the H case is routed between the
    // VLAN interfaces, while on SWA it ends in I.no-router.
    return host("PCA", "10.0.0.2 255.0.0.0", "10.0.0.1") +
           host("PCB", "20.0.0.2 255.0.0.0", "20.0.0.1") +
           keys({{sw, sw + "f1", "2"},
                 {sw, sw + "f2", "3"},
                 {sw, sw + "v2 ip", "10.0.0.1 255.0.0.0"},
                 {sw, sw + "v3 ip", "20.0.0.1 255.0.0.0"},
                 {sw, "ip routing", "yes"}}) +
           cables({{"PCA", sw + "f1"}, {"PCB", sw + "f2"}});
}

// One pcping scenario: the lab to build, the console kind and device that ping, the target, the
// expected answer and reason code, and the words the reason text must contain.
struct Case {
    const char* name;
    Topology lab;
    ConsoleKind kind;
    const char* device;
    const char* target;
    bool reachable;
    const char* code;
    std::vector<std::string> mentions;  // the reason names these
};

// clang-format off
const Case kCases[] = {
    // Phase B
    {"LoopbackWithoutAddress", {}, ConsoleKind::Router, "ROA", "127.0.0.1", true, "B.loopback",
     {"127.0.0.1"}},
    {"RouterWithoutAddress", kOneSwitch, ConsoleKind::Router, "ROA", "10.0.0.2", false,
     "B.no-address", {"ROA"}},
    {"HostWithoutCable", host("PCA", "10.0.0.2 255.0.0.0"), ConsoleKind::Host, "PCA", "10.0.0.3",
     false, "B.no-cable", {"PCA"}},
    {"CableToConsolePort",
     host("PCA", "10.0.0.2 255.0.0.0") + host("PCB", "10.0.0.3 255.0.0.0") +
         cables({{"PCA", "ROAconsole"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "B.console-cable", {"PCA", "ROAconsole"}},
    {"OwnAddress", kOneSwitch, ConsoleKind::Host, "PCA", "10.0.0.2", true, "B.own-address",
     {"PCA", "10.0.0.2"}},
    {"DirectRouterPortShut", host("PCA", "10.0.0.2 255.0.0.0") + cables({{"PCA", "ROAf0"}}),
     ConsoleKind::Host, "PCA", "10.0.0.1", false, "B.router-port-down", {"ROAf0"}},
    {"NatPoolTarget", kOneSwitch + keys({{"vlan", "pool", "202.1.1.1 202.1.1.9"}}),
     ConsoleKind::Host, "PCA", "202.1.1.9", true, "B.nat-pool", {"202.1.1.9"}},
    // Phase C
    {"UnownedTarget", kOneSwitch, ConsoleKind::Host, "PCA", "10.9.9.9", false, "C.no-owner",
     {"10.9.9.9"}},
    {"DestinationWithoutCable", host("PCA", "10.0.0.2 255.0.0.0") +
                                    host("PCB", "10.0.0.3 255.0.0.0") + cables({{"PCA", "SWAf1"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "C.dest-no-cable", {"PCB"}},
    {"DestinationOnConsolePort",
     host("PCA", "10.0.0.2 255.0.0.0") + host("PCB", "10.0.0.3 255.0.0.0") +
         cables({{"PCA", "SWAf1"}, {"PCB", "ROBconsole"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "C.dest-console-cable", {"PCB", "ROBconsole"}},
    // Phase D
    {"SameSwitchSameVlan", kOneSwitch, ConsoleKind::Host, "PCA", "10.0.0.3", true, "D.same-vlan",
     {"SWA", "VLAN 1"}},
    {"SwitchConsolePingsHost", kOneSwitch + keys({{"SWA", "SWA ip", "10.0.0.9 255.0.0.0"}}),
     ConsoleKind::Switch, "SWA", "10.0.0.2", true, "D.same-vlan", {"SWA"}},
    {"SameSwitchOtherVlan", kOneSwitch + keys({{"SWA", "SWAf1", "2"}, {"SWA", "SWAf2", "3"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "D.vlan-mismatch", {"SWA", "VLAN 2", "VLAN 3"}},
    {"IsolateUserVlanJoinsThem",
     kOneSwitch + keys({{"SWA", "SWAf1", "2"}, {"SWA", "SWAf2", "3"}, {"SWA", "pvlan", "2"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", true, "D.primary-vlan", {"VLAN 2", "VLAN 3"}},
    {"HostsCabledToAHost",
     host("PCA", "10.0.0.2 255.0.0.0") + host("PCC", "10.0.0.4 255.0.0.0") +
         keys({{"PCA", "PCA to", "PCB"}, {"PCC", "PCC to", "PCB"}}),
     ConsoleKind::Host, "PCA", "10.0.0.4", false, "D.no-forwarding", {"PCB"}},
    {"RouterPingsItsShutPort",
     keys({{"ROA", "ROAf0 ip", "30.0.0.1 255.0.0.0"}}) + cables({{"ROAf0", "SWAf1"}}),
     ConsoleKind::Router, "ROA", "30.0.0.1", false, "D.router-port-down", {"ROAf0"}},
    {"HostPingsItsRouterPort", host("PCA", "10.0.0.2 255.0.0.0") +
                                   keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
                                         {"ROA", "f0-shutdown", "up"}}) +
                                   cables({{"PCA", "ROAf0"}}),
     ConsoleKind::Host, "PCA", "10.0.0.1", true, "D.same-router", {"ROA", "ROAf0"}},
    {"RouterPingsUnlinkedOwnPort",
     keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}, {"ROA", "ROAf1 ip", "10.0.0.5 255.0.0.0"},
           {"ROA", "f0-shutdown", "up"}}) +
         cables({{"ROAf0", "SWAf1"}}),
     ConsoleKind::Router, "ROA", "10.0.0.5", false, "D.dest-unlinked", {"ROAf1"}},
    // Phase E
    {"AccessPortsInVlan", kTwoSwitches + kF8InVlan2, ConsoleKind::Host, "PCA", "10.0.0.3", true,
     "E.reached", {"SWAf8", "SWBf8", "VLAN 2"}},
    {"TrunkPair", kTwoSwitches + kF8Trunks, ConsoleKind::Host, "PCA", "10.0.0.3", true,
     "E.reached", {"SWAf8"}},
    {"TrunkWithoutTagging",
     kTwoSwitches + kF8Trunks + keys({{"SWA", "SWAf8 dot1q", ""}}), ConsoleKind::Host, "PCA",
     "10.0.0.3", false, "E.trunk-untagged", {"SWAf8", "dot1q", "VLAN 2"}},
    {"FarTrunkRefusesVlan",
     kTwoSwitches + kF8Trunks + keys({{"SWB", "SWBf8 trunk allowed", "3"}}), ConsoleKind::Host,
     "PCA", "10.0.0.3", false, "E.trunk-not-allowed", {"SWBf8", "\"3\"", "VLAN 2"}},
    {"TrunkFacingAccessPort",
     kTwoSwitches + kF8Trunks + keys({{"SWB", "SWBf8 trunk", ""}}), ConsoleKind::Host, "PCA",
     "10.0.0.3", false, "E.trunk-one-side", {"SWAf8", "SWBf8"}},
    {"UplinkInDefaultVlan", kTwoSwitches, ConsoleKind::Host, "PCA", "10.0.0.3", false,
     "E.port-vlan-mismatch", {"SWAf8", "VLAN 1", "VLAN 2"}},
    {"HostsInDifferentVlans", kTwoSwitches + kF8InVlan2 + keys({{"SWB", "SWBf2", "3"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "E.vlan-mismatch", {"VLAN 2", "VLAN 3"}},
    {"IsolateUserVlanAcrossSwitches",
     kTwoSwitches + keys({{"SWB", "SWBf2", "3"}, {"SWA", "pvlan", "3"}}), ConsoleKind::Host, "PCA",
     "10.0.0.3", true, "E.reached", {"VLAN 3"}},
    {"ThirdSwitchBetween",
     host("PCA", "10.0.0.2 255.0.0.0") + host("PCB", "10.0.0.3 255.0.0.0") +
         cables({{"PCA", "SWAf1"}, {"PCB", "SWBf2"}, {"SWAf8", "SWCf1"}, {"SWCf2", "SWBf8"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", true, "E.reached", {"SWAf8", "SWCf1", "SWCf2", "SWBf8"}},
    {"FourthSwitchTooFar",
     host("PCA", "10.0.0.2 255.0.0.0") + host("PCB", "10.0.0.3 255.0.0.0") +
         cables({{"PCA", "SWAf1"},
                 {"PCB", "SWBf2"},
                 {"SWAf8", "SWCf1"},
                 {"SWCf2", "SWDf1"},
                 {"SWDf2", "SWBf8"}}),
     ConsoleKind::Host, "PCA", "10.0.0.3", false, "E.no-path", {"SWA", "SWB"}},
    {"GatewayPortInService",
     kOneSwitch + keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}, {"ROA", "f0-shutdown", "up"}}) +
         cables({{"ROAf0", "SWAf5"}}),
     ConsoleKind::Host, "PCA", "10.0.0.1", true, "E.router-reached", {"SWAf5", "ROAf0"}},
    {"GatewayPortShut",
     kOneSwitch + keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}}) + cables({{"ROAf0", "SWAf5"}}),
     ConsoleKind::Host, "PCA", "10.0.0.1", false, "E.router-port-down", {"ROAf0"}},
    {"GatewayPortInOtherVlan",
     kOneSwitch + keys({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}, {"ROA", "f0-shutdown", "up"},
                        {"SWA", "SWAf1", "2"}}) +
         cables({{"ROAf0", "SWAf5"}}),
     ConsoleKind::Host, "PCA", "10.0.0.1", false, "E.port-vlan-mismatch", {"SWAf5", "VLAN 2"}},
    // Phase F
    {"RoutedThroughGateway", kRouted, ConsoleKind::Host, "PCA", "20.0.0.2", true, "I.delivered",
     {"ROA", "ROAf1", "20.0.0.2"}},
    {"NoGateway", kRouted + keys({{"PCA", "PCA gw", ""}}), ConsoleKind::Host, "PCA", "20.0.0.2",
     false, "F.no-gateway", {"PCA"}},
    {"GatewayOwnedByNobody", kRouted + keys({{"PCA", "PCA gw", "10.0.0.9"}}), ConsoleKind::Host,
     "PCA", "20.0.0.2", false, "F.gateway-no-owner", {"10.0.0.9"}},
    {"GatewayInOtherNetwork", kRouted + keys({{"PCA", "PCA gw", "20.0.0.1"}}), ConsoleKind::Host,
     "PCA", "20.0.0.2", false, "F.gateway-other-network", {"20.0.0.1", "10.0.0.2 255.0.0.0"}},
    {"DestinationWithoutGateway", kRouted + keys({{"PCB", "PCB gw", ""}}), ConsoleKind::Host, "PCA",
     "20.0.0.2", false, "F.dest-no-gateway", {"20.0.0.2"}},
    {"DestinationGatewayElsewhere", kRouted + keys({{"PCB", "PCB gw", "10.0.0.1"}}),
     ConsoleKind::Host, "PCA", "20.0.0.2", false, "F.dest-gateway-other-network",
     {"10.0.0.1", "20.0.0.2"}},
    {"DestinationGatewayOwnedByNobody", kRouted + keys({{"PCB", "PCB gw", "20.0.0.9"}}),
     ConsoleKind::Host, "PCA", "20.0.0.2", false, "F.dest-gateway-no-owner",
     {"20.0.0.2", "20.0.0.9"}},
    // A router console does not look at the destination's gateway.
    {"RouterIgnoresDestinationGateway", kRouted + keys({{"PCB", "PCB gw", ""}}),
     ConsoleKind::Router, "ROA", "20.0.0.2", true, "I.delivered", {"ROAf1"}},
    // Phase G
    {"SameRouterOtherInterface", kHostOnRouter, ConsoleKind::Host, "PCA", "20.0.0.1", true,
     "G.delivered", {"ROAf1", "20.0.0.1"}},
    {"SameRouterInboundFilter",
     kHostOnRouter + keys({{"ROA", "ROAf1 in", "101@deny ip any any|"}}), ConsoleKind::Host, "PCA",
     "20.0.0.1", false, "G.filter-denied", {"ROA", "ROAf1", "入方向", "101", "\"deny ip any any\""}},
    {"SameRouterInterfaceUnlinked", kHostOnRouterAlone,
     ConsoleKind::Host, "PCA", "20.0.0.1", false, "G.interface-down", {"ROAf1"}},
    // Phase H
    {"Layer3SwitchRoutesVlans", vlansOn("SWE"), ConsoleKind::Host, "PCA", "20.0.0.2", true,
     "H.routed", {"SWE", "VLAN 2", "VLAN 3"}},
    // The destination's gateway is elsewhere, so only the VLAN interface is missing.
    {"Layer3SwitchMissingVlanInterface",
     vlansOn("SWE") + keys({{"SWE", "SWEv3 ip", ""}, {"ROA", "ROAf0 ip", "20.0.0.1 255.0.0.0"}}),
     ConsoleKind::Host, "PCA", "20.0.0.2", false, "H.no-vlan-interface", {"SWE", "VLAN 3"}},
    {"Layer2SwitchLeavesItToRouters", vlansOn("SWA"), ConsoleKind::Host, "PCA", "20.0.0.2", false,
     "I.no-router", {"SWA"}},
};
// clang-format on

// Test names carry the case name; this keeps gtest from dumping the bytes of a case.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PcpingCase : public ::testing::TestWithParam<Case> {};

// Each instance builds its own LabFixture, so no case sees another case's store.
TEST_P(PcpingCase, AnswersWithReason) {
    const Case& c = GetParam();
    LabFixture lab;
    build(lab, c.lab);
    Lab& l = lab.lab();
    l.activeKind = c.kind;
    // current(kind) selects the current-device slot for that console kind; the Pcping tests below
    // set currentHost and currentRouter directly instead.
    l.current(c.kind) = c.device;

    // The return value and search.result must agree, and the code must match even when the answer
    // does; the reason is printed to help when the code differs.
    EXPECT_EQ(pcping(l, c.target), c.reachable);
    EXPECT_EQ(l.search.result, c.reachable);
    EXPECT_EQ(l.search.code, c.code) << l.search.reason;
    EXPECT_EQ(l.search.phase, c.code[0]);
    // Each mention is a plain substring check, so quoted forms such as "3" and non-ASCII words
    // such as 入方向 must appear byte for byte.
    for (const std::string& m : c.mentions)
        EXPECT_NE(l.search.reason.find(m), std::string::npos)
            << '"' << l.search.reason << "\" lacks " << m;
}

// The name generator turns each case name into its test name, so names in kCases must be unique
// and usable as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Phases, PcpingCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Pcping, LeavesSourceAndDestinationInState) {
    LabFixture lab;
    build(lab, kTwoSwitches + kF8InVlan2 + keys({{"PCA", "PCA gw", "10.0.0.1"}}));
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Host;
    l.currentHost = "PCA";
    // PCA's gateway key is added only here, so hasSourceGateway and sourceGateway below come from
    // it, even though the ping stays inside one VLAN.
    ASSERT_TRUE(pcping(l, "10.0.0.3"));

    const SearchState& s = l.search;
    EXPECT_EQ(s.target, "10.0.0.3");
    EXPECT_EQ(s.sourceAddress, "10.0.0.2");
    EXPECT_EQ(s.sourceMaskSuffix, " 255.0.0.0");
    EXPECT_EQ(s.sourceNetwork, "10.0.0.0");
    // sourceDevice is the switch PCA is cabled to, not PCA itself, and attachmentPort is that
    // switch's port. sourceVlan 2 comes from the SWAf1 key in kTwoSwitches.
    EXPECT_EQ(s.sourceDevice, "SWA");
    EXPECT_EQ(s.attachmentPort, "SWAf1");
    EXPECT_EQ(s.sourceVlan, "2");
    EXPECT_EQ(s.sourceGateway, "10.0.0.1");
    EXPECT_TRUE(s.hasSourceGateway);
    // destinationOwner names PCB's switch port SWBf2 rather than PCB.
    EXPECT_EQ(s.destinationOwner, "SWBf2");
    EXPECT_EQ(s.destinationDevice, "SWB");
    EXPECT_EQ(s.destinationNetwork, "10.0.0.0");
    EXPECT_EQ(s.destinationVlan, "2");
    EXPECT_EQ(s.destinationGateway, "1");  // nothing stored
    // The path holds the source host, its access port and the two ends of the uplink; it stops at
    // SWBf8 and includes neither SWBf2 nor PCB.
    EXPECT_EQ(s.path, (std::vector<std::string>{"PCA", "SWAf1", "SWAf8", "SWBf8"}));
}

TEST(Pcping, RouterSourcesFromFirstAddressedSlot) {
    LabFixture lab;
    build(lab,
          host("PCA", "10.0.0.2 255.0.0.0") +
              keys({{"ROA", "ROAf1a ip", "10.0.0.1 255.0.0.0"}, {"ROA", "f1-shutdown", "up"}}) +
              cables({{"PCA", "SWAf2"}, {"ROAf1", "SWAf1"}}));
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Router;
    l.currentRouter = "ROA";

    EXPECT_TRUE(pcping(l, "10.0.0.2")) << l.search.reason;
    EXPECT_EQ(l.search.attachmentPort, "ROAf1");
    EXPECT_EQ(l.search.sourceDevice, "ROA");
    EXPECT_FALSE(l.search.hasSourceGateway);

    // A first-slot address wins over the sub-interface.
    lab.set({{"ROA", "ROAs0 ip", "30.0.0.1 255.0.0.0"}});
    pcping(l, "10.0.0.2");
    // Only the chosen port is checked after ROAs0 gets an address; that second ping's answer is
    // not asserted.
    EXPECT_EQ(l.search.attachmentPort, "ROAs0");
}

TEST(Pcping, EachSearchStartsAfresh) {
    LabFixture lab;
    build(lab, kRouted);
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Host;
    l.currentHost = "PCA";
    ASSERT_TRUE(pcping(l, "20.0.0.2"));
    // The routed ping fills walkRouter, so any stale state would show in the next search.
    ASSERT_FALSE(l.search.walkRouter.empty());

    EXPECT_FALSE(pcping(l, "30.0.0.1"));
    EXPECT_EQ(l.search.code, "C.no-owner");
    EXPECT_TRUE(l.search.walkRouter.empty());
    EXPECT_TRUE(l.search.destinationOwner.empty());
    EXPECT_EQ(l.search.path, (std::vector<std::string>{"PCA", "SWAf1"}));

    // A store change is seen by the very next search.
    lab.set({{"ROA", "f1-shutdown", "down"}});
    EXPECT_FALSE(pcping(l, "20.0.0.2"));
}

TEST(Pcping, BadTargetsAreUnreachable) {
    LabFixture lab;
    build(lab, kRouted + kOneSwitch + keys({{"SWA", "SWA ip", "10.0.0.9 255.0.0.0"}}));
    Lab& l = lab.lab();
    // The store is serialized once and compared after all 30 pings (10 targets by 3 console
    // kinds), so any write by a failing search is caught.
    const std::string before = l.store().serialize();
    // Covers empty and blank input, a word, a truncated address, an address with a mask,
    // out-of-range octets, a trailing space, a 300-digit string, two non-UTF-8 bytes and a single
    // number.
    const std::string targets[] = {"",
                                   " ",
                                   "abc",
                                   "10.0.0",
                                   "10.0.0.2 255.0.0.0",
                                   "999.999.999.999",
                                   "127.0.0.1 ",
                                   std::string(300, '9'),
                                   "\xff\xfe",
                                   "1"};
    for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
        l.activeKind = kind;
        for (const std::string& t : targets) {
            EXPECT_FALSE(pcping(l, t)) << t;
            EXPECT_FALSE(l.search.code.empty());
            EXPECT_FALSE(l.search.reason.empty());
        }
    }
    EXPECT_EQ(l.store().serialize(), before);
}

// Random values in every key the search reads: it must answer, never crash or write.
TEST(Pcping, SurvivesArbitraryStoreValues) {
    LabFixture lab;
    Lab& l = lab.lab();
    // Mixes valid addresses, port and device names, malformed names such as SWAf1f, list-shaped
    // strings ending in | like the filter keys use, and separators with nothing between them.
    const std::vector<std::string> values = {"",
                                             "1",
                                             "2",
                                             "yes",
                                             "all",
                                             "up",
                                             "SWAf1",
                                             "SWAf1f",
                                             "ROAf0",
                                             "ROAconsole",
                                             "PCA",
                                             "PCB",
                                             "SW",
                                             "R",
                                             "10.0.0.1",
                                             "10.0.0.2 255.0.0.0",
                                             "0.0.0.0 0.0.0.0 10.0.0.1|",
                                             "10.0.0.0 255.0.0.0 10.0.0.1|x|",
                                             "101@deny ip any any|",
                                             "2@deny any|",
                                             "@|",
                                             "|||",
                                             " ",
                                             "255.255.255.255 0.0.0.0",
                                             "SWBf8",
                                             "ROBs0f"};
    // "vlan" is a section here because the NAT pool key lives there, as in NatPoolTarget.
    const std::vector<std::string> devices = {"ROA", "ROB", "SWA", "SWB", "PCA", "PCB", "vlan"};
    const std::vector<std::string> suffixes = {
        " ip",      " gw",    " to",    "f0 ip",    "f1 ip",
        "s0 ip",    "f0a ip", "f0 to",  "s0 to",    "f1 to",
        "f8 to",    "f1",     "f8",     "f8 trunk", "f8 trunk allowed",
        "f8 dot1q", "f0 in",  "f0 out", "s0 in",    "f0 isl1",
        "f0 isl2",  "v2 ip"};
    // Plain keys are written without a device prefix, under a randomly picked section.
    const std::vector<std::string> plainKeys = {"pvlan",       "sw-vlan",          "ip routing",
                                                "route",       "ip route",         "f0-shutdown",
                                                "s0-shutdown", "firewall default", "pool"};
    // The fixed seed makes every run write the same 150 rounds of keys, so a failure reproduces.
    std::mt19937 rng(7);
    auto pick = [&rng](const std::vector<std::string>& v) {
        // Draws uniformly from index 0 to size - 1; every list passed to it is non-empty.
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    };
    for (int round = 0; round < 150; ++round) {
        {
            Store::Batch batch(l.store());
            for (int k = 0; k < 40; ++k) {
                const std::string dev = pick(devices);
                // Every third write (k = 0, 3, 6, ...) uses a plain key. The others append a
                // suffix to the device, so SWA with "f8 trunk" gives "SWAf8 trunk".
                const std::string key = k % 3 == 0 ? pick(plainKeys) : dev + pick(suffixes);
                l.store().write(dev, key, pick(values));
            }
        }
        // The snapshot is taken after the batch object is gone, so it holds all 40 writes of the
        // round.
        const std::string before = l.store().serialize();
        for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
            l.activeKind = kind;
            // Each console kind pings from a random device of its own kind, so every round tries
            // router, switch and host searches against the same store.
            l.current(kind) = kind == ConsoleKind::Router   ? pick({"ROA", "ROB"})
                              : kind == ConsoleKind::Switch ? pick({"SWA", "SWB"})
                                                            : pick({"PCA", "PCB"});
            const std::string target = pick(values);
            const bool answer = pcping(l, target);
            EXPECT_EQ(answer, l.search.result);
            EXPECT_FALSE(l.search.code.empty()) << target;
            EXPECT_FALSE(l.search.reason.empty()) << l.search.code;
        }
        // ASSERT stops the test at the first round whose searches changed the store.
        ASSERT_EQ(l.store().serialize(), before);
    }
}

// The search's own owner lookups answer exactly as searchjk, question after question.
TEST(Owners, AgreeWithSearchjk) {
    // Address keys for PCA to PCH, SWA to SWH (the switch itself, v1 to v8 and f1 to f8) and ROA
    // to ROH (f0, f1, s0 and s1, each bare or with slot a or b). That is 8 × (1 + 1 + 16 + 12) =
    // 240 keys.
    std::vector<std::pair<std::string, std::string>> addressKeys;  // section, key
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        const std::string pc = std::string("PC") + letter;
        const std::string sw = std::string("SW") + letter;
        const std::string ro = std::string("RO") + letter;
        addressKeys.push_back({pc, pc + " ip"});
        addressKeys.push_back({sw, sw + " ip"});
        for (char n = '1'; n <= '8'; ++n) {
            addressKeys.push_back({sw, sw + "v" + n + " ip"});
            addressKeys.push_back({sw, sw + "f" + n + " ip"});
        }
        for (const char* port : {"f0", "f1", "s0", "s1"})
            for (const char* slot : {"", "a", "b"})
                addressKeys.push_back({ro, ro + port + slot + " ip"});
    }
    const std::vector<std::string> values = {"10.0.0.1 255.0.0.0",
                                             "10.0.0.2 255.0.0.0",
                                             "20.0.0.1 255.255.0.0",
                                             "10.0.0.1",
                                             " 10.0.0.1",
                                             "",
                                             "10.0.0.1  x",
                                             "9 9"};
    const std::vector<std::string> questions = {"10.0.0.1", "10.0.0.2", "20.0.0.1", "9",
                                                "30.0.0.1", "",         "a",        " "};
    std::mt19937 rng(11);
    auto pick = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };

    LabFixture lab;
    Store& store = lab.store();
    for (int round = 0; round < 60; ++round) {
        {
            Store::Batch batch(store);
            for (int k = 0; k < 25; ++k) {
                const auto& [section, key] = addressKeys[pick(addressKeys.size())];
                store.write(section, key, values[pick(values.size())]);
            }
            // The last key probed is the side result of a search that finds nothing.
            if (round % 3 == 0) store.write("ROH", "ROHs1b ip", values[pick(values.size())]);
        }
        // A fresh Owners object is made per round after the store changes, then reused for all 20
        // questions, so anything it keeps between calls must still agree with searchjk.
        search::Owners owners;
        for (int q = 0; q < 20; ++q) {
            const std::string& address = questions[pick(questions.size())];
            // Both out-parameters start as "before", so the test also catches one lookup leaving
            // found untouched while the other overwrites it.
            std::string expectedFound = "before";
            std::string found = "before";
            const std::string expected = searchjk(store, address, expectedFound);
            EXPECT_EQ(std::string(owners.of(store, address, found)), expected)
                << '"' << address << '"';
            EXPECT_EQ(found, expectedFound) << '"' << address << '"';
        }
    }
}

}  // namespace
}  // namespace parlek
