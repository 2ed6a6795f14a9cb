/*
 * Tests the real packet engine against small labs whose topologies are summed with + from the
 * helpers in real_labs.h. The central table builds one lab per case, pings from a named source to
 * a target, and checks three things: the yes/no answer, that a reason is given exactly when the
 * target is unreachable, and that chosen phrases appear in the reason or in the described events.
 * Single tests then pin the exact hop-by-hop events, the VLAN tags on a router-on-a-stick, and the
 * reuse of one Network across pings. Others cover nonsense store values, and access lists and
 * address parsing taken alone. The last group checks that reaches, telnet, self-test scoring and
 * grading switch from the classroom search to the engine only when the "reachability" setting is
 * exactly "real".
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classroom/grading.h"
#include "classroom/self_test.h"
#include "engine/answer.h"
#include "engine/outcome.h"
#include "engine/reachability.h"
#include "engine/real/acl.h"
#include "engine/real/address.h"
#include "engine/real/packet_engine.h"
#include "real_labs.h"
#include "test_support.h"
#include "topology.h"

namespace parlek {
namespace {

using real::Event;
using real::Protocol;
using test::build;
using test::cables;
using test::keys;
using test::LabFixture;
using test::Topology;

using namespace test::labs;

// PCA in VLAN 2 (10.0.2.0/24) and PCB in VLAN 3 (10.0.3.0/24) on SWA; ROAf0 on trunk
// SWAf8 with sub-interfaces .1 (VLAN 2) and .2 (VLAN 3).
const Topology kRouterOnAStick = host("PCA", "10.0.2.2 255.255.255.0", "10.0.2.1") +
                                 host("PCB", "10.0.3.2 255.255.255.0", "10.0.3.1") +
                                 keys({{"SWA", "vlan", "1|2|3|"},
                                       {"SWA", "SWAf1", "2"},
                                       {"SWA", "SWAf2", "3"},
                                       {"ROA", "ROAf0a ip", "10.0.2.1 255.255.255.0"},
                                       {"ROA", "ROAf0 isl1", "2"},
                                       {"ROA", "ROAf0b ip", "10.0.3.1 255.255.255.0"},
                                       {"ROA", "ROAf0 isl2", "3"},
                                       {"ROA", "f0-shutdown", "up"}}) +
                                 routing("ROA") + trunk("SWAf8", "23") +
                                 cables({{"SWAf1", "PCA"}, {"SWAf2", "PCB"}, {"SWAf8", "ROAf0"}});

// The same two VLANs on a switch with VLAN interfaces 2 and 3 routing between them.
Topology vlanRouting(const std::string& sw) {
    // Port and interface keys are built by appending to the switch name ("SWEf1", "SWEv2 ip"), and
    // no routing key is set here, so callers add routing(sw). The same keys give different answers
    // by name alone: Layer3Switch (SWE) reaches PCB, while Layer2SwitchDoesNotRoute (SWA) is told
    // it is a layer-2 switch.
    return host("PCA", "10.0.2.2 255.255.255.0", "10.0.2.1") +
           host("PCB", "10.0.3.2 255.255.255.0", "10.0.3.1") +
           keys({{sw, "vlan", "1|2|3|"},
                 {sw, sw + "f1", "2"},
                 {sw, sw + "f2", "3"},
                 {sw, sw + "v2 ip", "10.0.2.1 255.255.255.0"},
                 {sw, sw + "v3 ip", "10.0.3.1 255.255.255.0"}}) +
           cables({{sw + "f1", "PCA"}, {sw + "f2", "PCB"}});
}

// ROAf0 with a secondary address: PCA in the primary network, PCB in the secondary,
// both on SWA with ROAf0.
const Topology kSecondary = host("PCA", "10.0.0.2 255.255.255.0", "10.0.0.1") +
                            host("PCB", "10.0.1.2 255.255.255.0", "10.0.1.1") +
                            port("ROA", "f0", "10.0.0.1 255.255.255.0") +
                            set("ROA", "ROAf0b ip", "10.0.1.1 255.255.255.0") + routing("ROA") +
                            cables({{"SWAf1", "PCA"}, {"SWAf2", "PCB"}, {"SWAf8", "ROAf0"}});

// PCA (10/8) behind ROA, whose Serial0 translates to the pool 202.1.1.1-202.1.1.10 (it
// took the first pool address, as the nat command writes it); ROB has no route to 10/8.
const Topology kNat =
    host("PCA", "10.0.0.2 255.0.0.0", "10.0.0.1") + routing("ROA") +
    port("ROA", "f0", "10.0.0.1 255.0.0.0") + port("ROA", "s0", "202.1.1.1 255.255.255.0") +
    port("ROB", "s0", "202.1.1.254 255.255.255.0") + set("ROA", "s0 clock", "64000") +
    set("ROA", "ip route", "0.0.0.0 0.0.0.0 202.1.1.254|") +
    set("ROA", "ROAs0 out", "2@permit 10.0.0.0 0.255.255.255|") +
    set("vlan", "pool", "202.1.1.1 202.1.1.10") + cables({{"ROAf0", "PCA"}, {"ROAs0", "ROBs0"}});

// One row of the table: the lab to build, who pings what, the expected answer and the phrases the
// explanation must contain; the name doubles as the gtest suffix.
struct Case {
    const char* name;
    // A sum of store keys and cables; each case builds it into a fresh fixture, so keys from one
    // case never reach another.
    Topology lab;
    // A device name as the engine receives it; cases also use names that are not devices ("ROZ")
    // or are the cloud ("PCI") to test the reasons for those.
    const char* source;
    // Raw text handed to the engine unparsed, so malformed targets such as "10.0.0" can be tested.
    const char* target;
    bool reachable;
    // Each entry must occur as a substring of transcript(), which holds the reason and then every
    // described event, so a phrase may come from either part.
    std::vector<std::string> mentions;  // in the reason or in the events
    Protocol protocol = Protocol::Icmp;
};

// clang-format off
const Case kCases[] = {
    // VLANs on one switch.
    {"SameVlan", kSameSwitch, "PCA", "10.0.0.3", true, {"ARP: 10.0.0.3 is at PCB", "switched in VLAN 1"}},
    {"DifferentVlans", kSameSwitch + set("SWA", "vlan", "1|2|") + set("SWA", "SWAf2", "2"),
     "PCA", "10.0.0.3", false, {"request dropped at PCA: no ARP answer for 10.0.0.3"}},
    {"VlanNotCreated", kSameSwitch + set("SWA", "SWAf1", "2") + set("SWA", "SWAf2", "2"),
     "PCA", "10.0.0.3", false, {"VLAN 2 does not exist on SWA"}},
    {"IsolateUserVlan", kSameSwitch + keys({{"SWA", "vlan", "1|2|3|"}, {"SWA", "SWAf1", "2"},
                                            {"SWA", "SWAf2", "3"}, {"SWA", "pvlan", "2"}}),
     "PCA", "10.0.0.3", true, {}},
    {"SwitchPortShutDown", kSameSwitch + set("SWA", "f2 wk", "no"), "PCA", "10.0.0.3", false,
     {"SWAf2 is shut down", "no ARP answer"}},
    {"SwitchManagementAddress", kSameSwitch + set("SWA", "SWA ip", "10.0.0.250 255.255.255.0"),
     "PCA", "10.0.0.250", true, {"is the address of SWAv1"}},
    // Two switches, access ports and trunks.
    {"AccessLinkSameVlan", kTwoSwitches + kF8InVlan2, "PCA", "10.0.0.3", true, {}},
    {"AccessLinkOtherVlan", kTwoSwitches, "PCA", "10.0.0.3", false, {"no ARP answer"}},
    {"TrunkBothEnds", kTwoSwitches + kF8Trunks, "PCA", "10.0.0.3", true, {"vlan 2: switched in VLAN 2"}},
    {"TrunkVlanNotAllowed", kTwoSwitches + kF8Trunks + trunk("SWAf8", "3"), "PCA", "10.0.0.3", false,
     {"VLAN 2 is not allowed on trunk SWAf8 (allowed: \"3\")"}},
    {"TrunkNoDot1q", kTwoSwitches + kF8Trunks + trunk("SWAf8", "all", false), "PCA", "10.0.0.3",
     false, {"trunk SWAf8 has no dot1q encapsulation"}},
    {"TrunkAgainstAccessPort", kTwoSwitches + trunk("SWAf8", "all") + set("SWB", "SWBf8", "2"),
     "PCA", "10.0.0.3", false, {"the ARP answer from PCB for 10.0.0.3 does not come back"}},
    {"TransitSwitchTrunks", kThreeSwitches + set("SWC", "vlan", "1|2|"), "PCA", "10.0.0.3", true,
     {"request SWC in SWCf7 out SWCf8 vlan 2: switched in VLAN 2"}},
    {"TransitSwitchLacksVlan", kThreeSwitches, "PCA", "10.0.0.3", false,
     {"VLAN 2 does not exist on SWC"}},
    // VLAN 1 crosses every trunk, untagged, whatever the trunk permits besides.
    {"VlanOneOnTrunks", kThreeSwitches + keys({{"SWA", "SWAf1", "1"}, {"SWB", "SWBf2", "1"}}),
     "PCA", "10.0.0.3", true, {"request SWC in SWCf7 out SWCf8 vlan 1"}},
    // Any number of switches, any shape; loops end.
    {"FourSwitchesInAChain", kFourSwitches, "PCA", "10.0.0.3", true, {"request SWD in SWDf7 out SWDf2"}},
    {"Tree", kTree, "PCA", "10.0.0.3", true, {"request SWA in SWAf7 out SWAf8"}},
    {"Ring", kRing, "PCA", "10.0.0.3", true, {}},
    {"RingNobodyAnswers", kRing, "PCA", "10.0.0.9", false, {"no ARP answer for 10.0.0.9"}},
    // Routers.
    {"StaticRoutesBothWays", kTwoRouters, "PCA", "20.0.0.2", true,
     {"forwarded by static route 20.0.0.0/8 via 30.0.0.2",
      "reply ROB in ROBf0 out ROBs0: forwarded by static route 10.0.0.0/8 via 30.0.0.1"}},
    {"NoReturnRoute", kTwoRouters + set("ROB", "ip route", ""), "PCA", "20.0.0.2", false,
     {"reply dropped at ROB: no route to 10.0.0.2 in the routing table of ROB"}},
    {"NoRoute", kTwoRouters + set("ROA", "ip route", ""), "PCA", "20.0.0.2", false,
     {"request dropped at ROA: no route to 20.0.0.2"}},
    {"NoIpRouting", kTwoRouters + set("ROB", "ip routing", ""), "PCA", "20.0.0.2", false,
     {"ip routing is not set on ROB"}},
    {"DefaultRoute", kTwoRouters + set("ROA", "ip route", "0.0.0.0 0.0.0.0 30.0.0.2|"), "PCA",
     "20.0.0.2", true, {"static route 0.0.0.0/0 via 30.0.0.2"}},
    {"LearnedRoute", kTwoRouters + set("ROA", "ip route", "") +
                         set("ROA", "route", "20.0.0.1 255.0.0.0 30.0.0.2|"),
     "PCA", "20.0.0.2", true, {"RIP route 20.0.0.0/8 via 30.0.0.2"}},
    {"LongestPrefixWins", kTwoRouters + set("ROA", "ip route",
                                           "20.0.0.0 255.0.0.0 10.0.0.99|20.0.0.0 255.255.0.0 30.0.0.2|"),
     "PCA", "20.0.0.2", true, {"static route 20.0.0.0/16 via 30.0.0.2"}},
    {"ShorterPrefixIntoTheVoid", kTwoRouters + set("ROA", "ip route", "20.0.0.0 255.0.0.0 10.0.0.99|"),
     "PCA", "20.0.0.2", false, {"no ARP answer for 10.0.0.99"}},
    {"RouterPortShutDown", kTwoRouters + set("ROB", "s0-shutdown", "down"), "PCA", "20.0.0.2", false,
     {"ROBs0 is shut down"}},
    {"SerialWithoutClock", kTwoRouters + set("ROA", "s0 clock", ""), "PCA", "20.0.0.2", false,
     {"neither end of the serial cable ROAs0-ROBs0 sets a clock rate"}},
    {"SerialTwoClocks", kTwoRouters + set("ROB", "s0 clock", "64000"), "PCA", "20.0.0.2", false,
     {"both ends of the serial cable"}},
    {"HostWithoutGateway", kTwoRouters + set("PCA", "PCA gw", ""), "PCA", "20.0.0.2", false,
     {"it has no default gateway"}},
    {"GatewayOffTheNetwork", kTwoRouters + set("PCA", "PCA gw", "11.0.0.1"), "PCA", "20.0.0.2", false,
     {"the default gateway 11.0.0.1 of PCA is not on its network 10.0.0.0/8"}},
    {"NobodyHasTheTarget", kTwoRouters, "PCA", "20.0.0.9", false,
     {"request dropped at ROB: no ARP answer for 20.0.0.9"}},
    {"RoutingLoop", kTwoRouters + set("ROA", "ip route", "50.0.0.0 255.0.0.0 30.0.0.2|") +
                        set("ROB", "ip route", "50.0.0.0 255.0.0.0 30.0.0.1|"),
     "PCA", "50.0.0.1", false, {"TTL expired on the way to 50.0.0.1"}},
    {"RouterPingsFromItsOutgoingInterface", kTwoRouters, "ROA", "20.0.0.2", true,
     {"sent to 20.0.0.2 by static route"}},
    // Filters on the request and on the reply, both directions.
    {"BasicInboundOnRequest", kTwoRouters + set("ROB", "ROBs0 in", "2@deny 10.0.0.0 0.255.255.255|permit any|"),
     "PCA", "20.0.0.2", false, {"request dropped at ROB: denied by acl 2 rule 1 \"deny 10.0.0.0 0.255.255.255\" inbound on ROBs0"}},
    {"BasicInboundOnReplyOnly", kTwoRouters + set("ROA", "ROAs0 in", "2@deny 20.0.0.0 0.255.255.255|permit any|"),
     "PCA", "20.0.0.2", false, {"reply dropped at ROA: denied by acl 2 rule 1"}},
    {"BasicOutboundOnRequest", kTwoRouters + set("ROA", "ROAs0 out", "2@deny 10.0.0.2|permit any|"),
     "PCA", "20.0.0.2", false, {"request dropped at ROA: denied by acl 2 rule 1 \"deny 10.0.0.2\" outbound on ROAs0"}},
    {"BasicOutboundOtherHost", kTwoRouters + set("ROA", "ROAs0 out", "2@deny 10.0.0.3|permit any|"),
     "PCA", "20.0.0.2", true, {}},
    {"AdvancedOutboundOnReplyOnly",
     kTwoRouters + set("ROB", "ROBs0 out", "101@deny icmp 20.0.0.0 0.255.255.255 10.0.0.0 0.255.255.255|permit ip any any|"),
     "PCA", "20.0.0.2", false, {"reply dropped at ROB: denied by acl 101 rule 1"}},
    {"AdvancedInboundEchoReply",
     kTwoRouters + set("ROB", "ROBf0 in", "101@deny icmp any any icmp-type echo-reply|permit ip any any|"),
     "PCA", "20.0.0.2", false, {"reply dropped at ROB", "inbound on ROBf0"}},
    {"AdvancedInboundEchoOnly",
     kTwoRouters + set("ROB", "ROBs0 in", "101@deny icmp any any icmp-type echo|permit ip any any|"),
     "PCA", "20.0.0.2", false, {"request dropped at ROB"}},
    {"DefaultDenyWhenNoRuleMatches",
     kTwoRouters + set("ROB", "ROBs0 in", "101@permit icmp 10.0.0.0 0.255.255.255 30.0.0.0 0.255.255.255|"),
     "PCA", "20.0.0.2", false, {"no rule matches, firewall default deny"}},
    {"DefaultPermit",
     kTwoRouters + set("ROB", "ROBs0 in", "101@permit icmp 10.0.0.0 0.255.255.255 30.0.0.0 0.255.255.255|") +
         set("ROB", "firewall default", "permit"),
     "PCA", "20.0.0.2", true, {}},
    {"TcpRuleLetsPingPass", kTwoRouters + set("ROB", "ROBs0 in", "101@deny tcp any any|permit ip any any|"),
     "PCA", "20.0.0.2", true, {}},
    {"TcpRuleStopsTelnet", kTwoRouters + set("ROB", "ROBs0 in", "101@deny tcp any any destination-port eq telnet|permit ip any any|"),
     "PCA", "20.0.0.2", false, {"denied by acl 101 rule 1"}, Protocol::Telnet},
    {"OutboundFilterSparesTheRoutersOwnReply", kTwoRouters + set("ROB", "ROBs0 out", "2@deny any|"),
     "PCA", "30.0.0.2", true, {"is the address of ROBs0"}},
    // Sub-interfaces, VLAN interfaces, secondary addresses.
    {"RouterOnAStick", kRouterOnAStick, "PCA", "10.0.3.2", true,
     {"request ROA in ROAf0 out ROAf0 vlan 3: forwarded by connected network 10.0.3.0/24 (ROAf0.2)"}},
    {"SubInterfaceWithoutTag", kRouterOnAStick + set("ROA", "ROAf0 isl2", ""), "PCA", "10.0.3.2", false,
     {"10.0.3.2 is on ROAf0.2, which is down: sub-interface ROAf0.2 has no dot1q VLAN"}},
    // A trunk sends VLAN 1 untagged: a sub-interface tagged 1 hears nothing, either way.
    {"StickVlanOneTaggedAnswerLost", kRouterOnAStick + set("SWA", "SWAf1", "1") + set("ROA", "ROAf0 isl1", "1") +
                                         trunk("SWAf8", "all"),
     "PCA", "10.0.2.1", false,
     {"the ARP question for 10.0.2.1 is lost: an untagged frame reaches ROAf0, which has no interface for it "
      "(ROAf0.1 waits for frames tagged VLAN 1, but a trunk sends VLAN 1 untagged)"}},
    {"StickVlanOneTaggedQuestionLost", kRouterOnAStick + set("SWA", "SWAf2", "1") + set("ROA", "ROAf0 isl2", "1") +
                                           trunk("SWAf8", "all"),
     "ROA", "10.0.3.2", false,
     {"the ARP answer from PCB for 10.0.3.2 does not come back: an untagged frame reaches ROAf0"}},
    {"StickTrunkLacksVlan", kRouterOnAStick + trunk("SWAf8", "2"), "PCA", "10.0.3.2", false,
     {"VLAN 3 is not allowed on trunk SWAf8"}},
    {"Layer3Switch", vlanRouting("SWE") + routing("SWE"), "PCA", "10.0.3.2", true,
     {"request SWE in SWEv2 out SWEv3 vlan 3: forwarded by connected network 10.0.3.0/24 (SWEv3)"}},
    {"Layer3SwitchWithoutRouting", vlanRouting("SWE"), "PCA", "10.0.3.2", false,
     {"ip routing is not set on SWE"}},
    {"Layer2SwitchDoesNotRoute", vlanRouting("SWA") + routing("SWA"), "PCA", "10.0.3.2", false,
     {"SWA is a layer-2 switch"}},
    {"SecondaryAddress", kSecondary, "PCA", "10.0.1.2", true,
     {"forwarded by connected network 10.0.1.0/24 (ROAf0)"}},
    // Address translation.
    {"NatBringsTheReplyBack", kNat, "PCA", "202.1.1.254", true,
     {"NAT: source 10.0.0.2 translated to 202.1.1.1",
      "NAT: destination 202.1.1.1 translated back to 10.0.0.2"}},
    {"WithoutNatNoWayBack", kNat + set("vlan", "pool", ""), "PCA", "202.1.1.254", false,
     {"reply dropped at ROB: no connected network of ROB holds 10.0.0.2"}},
    {"NatAclChoosesWhatIsTranslated", kNat + set("ROA", "ROAs0 out", "2@permit 11.0.0.0 0.255.255.255|"),
     "PCA", "202.1.1.254", false, {"reply dropped at ROB"}},
    {"PoolAddressWithoutMapping", kNat, "ROB", "202.1.1.5", false, {"no NAT mapping for 202.1.1.5 on ROA"}},
    {"NatInterfaceItself", kNat, "ROB", "202.1.1.1", true, {}},
    // The source and the target.
    {"Loopback", keys({}), "PCA", "127.0.0.1", true, {"loopback"}},
    {"OwnAddress", kSameSwitch, "PCA", "10.0.0.2", true, {"PCA's own address"}},
    {"HostWithoutAddress", keys({}), "PCA", "10.0.0.3", false, {"PCA has no IP address"}},
    {"HostWithoutCable", host("PCA", "10.0.0.2 255.255.255.0"), "PCA", "10.0.0.3", false,
     {"PCA has no cable"}},
    {"ConsoleCable", kTwoRouters + cables({{"ROBconsole", "PCA"}}), "PCA", "10.0.0.1", false,
     {"console port ROBconsole"}},
    {"HostCabledElsewhereSince", kSameSwitch + cables({{"SWBf1", "PCA"}}), "PCB", "10.0.0.2", false,
     {"the cable of SWAf1 leads to PCA, but PCA is cabled to SWBf1"}},
    {"NotAnAddress", kSameSwitch, "PCA", "10.0.0", false, {"\"10.0.0\" is not an IPv4 address"}},
    {"NotADevice", kSameSwitch, "ROZ", "10.0.0.2", false, {"\"ROZ\" is not a router, switch or host"}},
    {"TheCloud", kSameSwitch, "PCI", "10.0.0.2", false, {"cloud"}},
};
// clang-format on

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Concatenates the reason and one described event per line; on success the reason is empty, so the
// text starts with a blank line. It serves both the substring checks and the failure messages.
std::string transcript(const real::Result& r) {
    std::string text = r.whyNot + "\n";
    for (const Event& e : r.events) text += real::describe(e) + "\n";
    return text;
}

// Holds no state; each test reads its row through GetParam, and PrintTo above prints rows by name
// instead of dumping bytes.
class RealCase : public ::testing::TestWithParam<Case> {};

// For each row, the engine's verdict and reason must agree with the row and with each other, and
// turning off event collection must not change them.
TEST_P(RealCase, AnswersAndExplains) {
    const Case& c = GetParam();
    LabFixture lab;
    build(lab, c.lab);
    // Default options except the protocol, which is Icmp unless the row asks for Telnet (only
    // TcpRuleStopsTelnet does).
    real::Options options;
    options.protocol = c.protocol;
    const real::Result r = real::ping(lab.store(), c.source, c.target, options);
    const std::string text = transcript(r);
    EXPECT_EQ(r.reachable, c.reachable) << text;
    // The invariant every row keeps: a non-empty reason exactly when unreachable. For example, a
    // reachable row with a stray reason fails here even if the answer is right.
    EXPECT_EQ(r.whyNot.empty(), c.reachable) << text;
    // A substring search, so a mention can be a fragment such as "no ARP answer" and match a
    // longer reason.
    for (const std::string& m : c.mentions)
        EXPECT_NE(text.find(m), std::string::npos) << "lacks \"" << m << "\":\n" << text;
    // Without events the answer and its reason stay the same.
    options.events = false;
    // Second ping on the same store with events off; the reason must therefore be produced without
    // relying on the event list.
    const real::Result quiet = real::ping(lab.store(), c.source, c.target, options);
    EXPECT_EQ(quiet.reachable, r.reachable);
    EXPECT_EQ(quiet.whyNot, r.whyNot);
    EXPECT_TRUE(quiet.events.empty());
}

// Test names come from Case::name, so every name must be unique and made of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Labs, RealCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// Only the described events, without the reason line, so the whole list can be compared exactly.
std::vector<std::string> lines(const real::Result& r) {
    std::vector<std::string> out;
    for (const Event& e : r.events) out.push_back(real::describe(e));
    return out;
}

// Pins the full event list for a four-switch chain in VLAN 1: the request leg from PCA to PCB,
// then the reply leg back through the same switches in reverse with in and out ports swapped.
TEST(RealEngine, EventsFollowTheRequestAndTheReplyHopByHop) {
    LabFixture lab;
    build(lab, kFourSwitches);
    const real::Result r = real::ping(lab.store(), "PCA", "10.0.0.3");
    ASSERT_TRUE(r.reachable) << transcript(r);
    // PCA emits two events before any switch: the routing decision and then the ARP resolution;
    // PCB emits one for delivery and one for sending the reply.
    const std::vector<std::string> expected{
        "request PCA out PCA: sent directly to 10.0.0.3 on the connected network 10.0.0.0/24 (PCA)",
        "request PCA out PCA: ARP: 10.0.0.3 is at PCB",
        "request SWA in SWAf1 out SWAf8 vlan 1: switched in VLAN 1",
        "request SWB in SWBf7 out SWBf8 vlan 1: switched in VLAN 1",
        "request SWC in SWCf7 out SWCf8 vlan 1: switched in VLAN 1",
        "request SWD in SWDf7 out SWDf2 vlan 1: switched in VLAN 1",
        "request PCB in PCB: delivered: 10.0.0.3 is the address of PCB",
        "reply PCB out PCB: sent directly to 10.0.0.2 on the connected network 10.0.0.0/24 (PCB)",
        "reply SWD in SWDf2 out SWDf7 vlan 1: switched in VLAN 1",
        "reply SWC in SWCf8 out SWCf7 vlan 1: switched in VLAN 1",
        "reply SWB in SWBf8 out SWBf7 vlan 1: switched in VLAN 1",
        "reply SWA in SWAf8 out SWAf1 vlan 1: switched in VLAN 1",
        "reply PCA in PCA: delivered: 10.0.0.2 is the address of PCA",
    };
    EXPECT_EQ(lines(r), expected);
    // An event's cable field is the store key of the cable it leaves by: PCA's own "PCA to" for
    // its first event, and "SWAf8 to" for SWA forwarding out of f8.
    EXPECT_EQ(r.events[0].cable, "PCA to");
    EXPECT_EQ(r.events[2].cable, "SWAf8 to");
    // The engine reports the address it sent from, PCA's configured 10.0.0.2.
    EXPECT_EQ(r.sourceAddress, "10.0.0.2");
}

// Follows the VLAN tag of the request through the switch and the router on the trunk.
TEST(RealEngine, TagsOfTheRouterOnAStick) {
    LabFixture lab;
    build(lab, kRouterOnAStick);
    const real::Result r = real::ping(lab.store(), "PCA", "10.0.3.2");
    ASSERT_TRUE(r.reachable) << transcript(r);
    // The router takes the frame in tagged 2 and sends it back out of the same port
    // tagged 3; the switch carries it in VLAN 2, then in VLAN 3.
    std::vector<std::pair<std::string, int>> request;
    // Keeps only request-leg events of SWA and ROA, recorded as "device in>out" with the VLAN.
    for (const Event& e : r.events) {
        if (e.leg == Event::Leg::Request && (e.device == "SWA" || e.device == "ROA"))
            request.emplace_back(e.device + " " + e.portIn + ">" + e.portOut, e.vlan);
    }
    // The entry with an empty in port is ROA sending on its own, like PCA's first events. Its VLAN
    // is 3, the tag of ROAf0.2, while the switch's first hop carries VLAN 2 from the access port
    // SWAf1.
    const std::vector<std::pair<std::string, int>> expected{
        {"SWA SWAf1>SWAf8", 2}, {"ROA ROAf0>ROAf0", 3}, {"ROA >ROAf0", 3}, {"SWA SWAf8>SWAf2", 3}};
    EXPECT_EQ(request, expected) << transcript(r);
}

// One Network built from the store answers six pings over two rounds with identical results, so a
// ping must leave nothing behind that changes the next one.
TEST(RealEngine, OneNetworkAnswersManyPings) {
    LabFixture lab;
    build(lab, kTwoRouters + kF8InVlan2);
    const real::Network network(lab.store());
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(real::ping(network, "PCA", "20.0.0.2").reachable);
        // The lowercase "pcb" is accepted as a source and finds PCB.
        EXPECT_TRUE(real::ping(network, "pcb", "10.0.0.2").reachable);
        EXPECT_FALSE(real::ping(network, "PCA", "20.0.0.9").reachable);
    }
}

TEST(RealEngine, BadStoreValuesNeverBreakIt) {
    // Every kind of key holding nonsense: the engine answers false with a reason.
    LabFixture lab;
    build(lab, kTwoRouters + kRouterOnAStick +
                   keys({{"ROA", "ROAf0 ip", "10.0.0.1"},
                         {"ROA", "ip route", "x y z|20.0.0.0 99 30.0.0.2|||"},
                         {"ROB", "ROBs0 in", "@@|deny|permit host|deny ip host|"},
                         {"ROB", "route", "garbage"},
                         {"SWA", "SWAf1", "two"},
                         {"SWA", "SWAf8 trunk allowed", "\x01\x02"},
                         {"SWA", "vlan", "|||a|"},
                         {"SWA", "pvlan", "x"},
                         {"PCB", "PCB gw", "gateway"},
                         {"PCA", "PCA to", "PCAf"},
                         {"vlan", "pool", "pool 1.2.3"}}));
    for (const char* source : {"PCA", "PCB", "ROA", "ROB", "SWA", "SWE"}) {
        for (const char* target :
             {"10.0.0.2", "20.0.0.2", "10.0.3.2", "0.0.0.0", "255.255.255.255"}) {
            const real::Result r = real::ping(lab.store(), source, target);
            EXPECT_EQ(r.whyNot.empty(), r.reachable) << source << " " << target;
        }
    }
}

// --- access lists on their own ---

TEST(RealAcl, RulesMatchTheirPart) {
    using real::Flow;
    // Dereferences parseIp's result unchecked, so only well-formed literals may be passed.
    const auto ip = [](const char* text) { return *real::parseIp(text); };
    // The last field marks the reply leg; reply swaps the addresses of request and sets it, while
    // telnet differs from request only in protocol.
    const Flow request{ip("10.1.1.5"), ip("20.1.1.9"), Protocol::Icmp, false};
    const Flow reply{ip("20.1.1.9"), ip("10.1.1.5"), Protocol::Icmp, true};
    const Flow telnet{ip("10.1.1.5"), ip("20.1.1.9"), Protocol::Telnet, false};
    // The binding is "number@rule|rule|...". flow refers to the flows above, which outlive the
    // rows, and rule is the 1-based index of the deciding rule.
    struct Row {
        const char* binding;
        const Flow& flow;
        bool permitted;
        int rule;  // 0: the default action decided
    };
    // clang-format off
    const Row rows[] = {
        {"2@deny 10.1.1.0 0.0.0.255|", request, false, 1},
        {"2@deny 10.1.1.0 0.0.0.255|", reply, false, 0},
        {"2@deny 20.1.1.0 0.0.0.255|permit any|", reply, false, 1},
        {"2@deny 10.1.2.0 0.0.0.255|permit any|", request, true, 2},
        {"2@deny 10.1.1.5 0|permit any|", request, false, 1},
        {"2@deny host 10.1.1.5|permit any|", request, false, 1},
        {"2@deny 10.1.1.6|permit any|", request, true, 2},
        {"2@permit|", request, true, 1},
        {"101@deny ip any|", request, false, 1},
        {"101@deny ip|", request, false, 1},
        {"101@deny icmp 10.1.1.0 0.0.0.255 20.1.1.0 0.0.0.255|permit ip any any|", request, false, 1},
        {"101@deny icmp 10.1.1.0 0.0.0.255 20.1.1.0 0.0.0.255|permit ip any any|", reply, true, 2},
        {"101@deny ip 10.1.1.5 20.1.1.9|", request, false, 1},
        {"101@deny ip host 10.1.1.5 host 20.1.1.8|", request, false, 0},
        {"101@deny udp any any|", request, false, 0},
        {"101@deny tcp any any|permit ip any any|", request, true, 2},
        {"101@deny tcp any any|permit ip any any|", telnet, false, 1},
        {"101@deny tcp any any destination-port eq 80|permit ip any any|", telnet, true, 2},
        {"101@deny tcp any any destination-port eq telnet|permit ip any any|", telnet, false, 1},
        {"101@deny icmp any any icmp-type echo|permit ip any any|", request, false, 1},
        {"101@deny icmp any any icmp-type echo|permit ip any any|", reply, true, 2},
        {"101@deny icmp any any icmp-type echo-reply|permit ip any any|", reply, false, 1},
        {"101@drop ip any any|permit ip any any|", request, true, 2},
    };
    // clang-format on
    for (const Row& row : rows) {
        const real::AclVerdict v = real::evaluateAcl(row.binding, row.flow, "deny");
        EXPECT_EQ(v.permitted, row.permitted) << row.binding;
        // The rule index counts only when a rule matched; an unmatched verdict compares as 0. The
        // final row shows an unknown action word ("drop") leaving its rule unmatched, so rule 2
        // permits.
        EXPECT_EQ(v.matched ? v.rule : 0, row.rule) << row.binding;
    }
    EXPECT_TRUE(real::evaluateAcl("2@deny 1.1.1.1|", request, "permit").permitted);
    // Formats as acl number, rule index and the rule text in quotes; the empty default plays no
    // part because rule 1 matched.
    EXPECT_EQ(real::describeVerdict(real::evaluateAcl("2@deny 10.1.1.5|", request, "")),
              "acl 2 rule 1 \"deny 10.1.1.5\"");
}

TEST(RealAddress, ParsesOnlyWhatIsAnAddress) {
    EXPECT_EQ(real::parseIp("10.0.0.1"), 0x0a000001u);
    // Rejected: empty text, three octets, an octet over 255, a trailing dot, letters, a trailing
    // space and a leading-zero octet.
    for (const char* bad :
         {"", "10.0.0", "10.0.0.256", "10.0.0.1.", "a.b.c.d", "1.2.3.4 ", "0001.0.0.0"})
        EXPECT_FALSE(real::parseIp(bad)) << bad;
    // parseMask reads a prefix length: 24 gives 0xffffff00, 0 gives no bits at all, and anything
    // over 32 fails.
    EXPECT_EQ(real::parseMask("24"), 0xffffff00u);
    EXPECT_EQ(real::parseMask("0"), 0u);
    EXPECT_FALSE(real::parseMask("33"));
    // A contiguous mask prints as /length; a mask with holes such as 0xff00ff00 falls back to
    // dotted form.
    EXPECT_EQ(real::formatNetwork(0x0a000000u, 0xff000000u), "10.0.0.0/8");
    EXPECT_EQ(real::formatNetwork(0x0a000000u, 0xff00ff00u), "10.0.0.0 255.0.255.0");
}

// --- the setting and the callers that follow it ---

class Dispatch : public ::testing::Test {
  protected:
    // Four switches in a chain with the host console on PCA, so the dispatching calls below all
    // ping from PCA.
    Dispatch() {
        build(f, kFourSwitches);
        lab.activeKind = ConsoleKind::Host;
        lab.currentHost = "PCA";
    }
    LabFixture f;
    // Initialised from f, so it must stay declared after f; member order decides that f exists
    // first.
    Lab& lab = f.lab();
};

// The same lab answers no under the default classroom search and yes once the setting reads
// "real".
TEST_F(Dispatch, ClassroomByDefaultRealOnRequest) {
    // Four switches deep: the classroom search stops two cables out, the engine does not.
    EXPECT_FALSE(reaches(lab, "10.0.0.3"));
    EXPECT_FALSE(pcping(lab, "10.0.0.3"));
    lab.settings.set("reachability", "real");
    EXPECT_TRUE(reaches(lab, "10.0.0.3"));
    // The engine's result fills lab.search: the source address, phase 'R' and a path that starts
    // at the source device.
    EXPECT_EQ(lab.search.sourceAddress, "10.0.0.2");
    EXPECT_EQ(lab.search.phase, 'R');
    EXPECT_EQ(lab.search.path.front(), "PCA");
    EXPECT_FALSE(reaches(lab, "10.0.0.9"));
    // On failure the engine's reason is copied into lab.search.reason word for word.
    EXPECT_EQ(lab.search.reason, "request dropped at PCA: no ARP answer for 10.0.0.9");
    // Any other value keeps the classroom search.
    lab.settings.set("reachability", "Real");
    // The comparison is case-sensitive: "Real" falls back to the classroom search and fails again
    // four switches deep.
    EXPECT_FALSE(reaches(lab, "10.0.0.3"));
}

TEST_F(Dispatch, HostTranscriptNamesTheSourceTheEngineUsed) {
    lab.settings.set("reachability", "real");
    lab.screen(ConsoleKind::Host).appendLines(hostYesno(lab, reaches(lab, "10.0.0.3")));
    EXPECT_NE(lab.screen(ConsoleKind::Host).text().find("64 bytes from 10.0.0.2: icmp_seq=1"),
              std::string::npos);
}

// A rule that denies only telnet separates the two searches: the classroom one ignores the
// protocol and blocks ping too.
TEST(RealDispatch, TelnetIsTcpToTheFilters) {
    LabFixture f;
    build(f,
          kTwoRouters + set("ROB", "ROBs0 in",
                            "101@deny tcp any any destination-port eq telnet|permit ip any any|"));
    Lab& lab = f.lab();
    lab.activeKind = ConsoleKind::Host;
    lab.currentHost = "PCA";
    // The classroom search does not read the protocol word: the rule stops pings too.
    EXPECT_FALSE(reaches(lab, "20.0.0.2"));
    // Under either search telnet fails; only the engine lets the ping through.
    EXPECT_EQ(telnet(lab, "telnet 20.0.0.2").result, "no");
    lab.settings.set("reachability", "real");
    EXPECT_TRUE(reaches(lab, "20.0.0.2"));
    EXPECT_EQ(telnet(lab, "telnet 20.0.0.2").result, "no");
    // rfind(..., 0) == 0 checks that the reason starts with the acl text, whatever detail follows.
    EXPECT_EQ(lab.search.reason.rfind("request dropped at ROB: denied by acl 101 rule 1", 0), 0u)
        << lab.search.reason;
    // Without the port condition telnet gets through.
    f.set({{"ROB", "ROBs0 in", "101@deny tcp any any destination-port eq 80|permit ip any any|"}});
    EXPECT_EQ(telnet(lab, "telnet 20.0.0.2").result, "yesPCB");
}

TEST_F(Dispatch, SelfTestAndGradingFollowTheSetting) {
    // One exercise line: a ping from PCA to PCB worth 5 points, scored all or nothing as the
    // totals 0 and 5 show.
    const std::vector<std::string> exercise{"ping PCA->PCB;5"};
    EXPECT_EQ(scoreExercise(lab, exercise).total, 0);
    lab.settings.set("reachability", "real");
    EXPECT_EQ(scoreExercise(lab, exercise).total, 5);

    // Grading reads the lab from its file, so the store is written out first; gradeLabFile takes
    // the setting as an argument rather than from the lab, and without it uses the classroom
    // search.
    f.store().flush();
    EXPECT_EQ(gradeLabFile(f.store().path(), exercise).score.total, 0);
    EXPECT_EQ(gradeLabFile(f.store().path(), exercise, "real").score.total, 5);
}

}  // namespace
}  // namespace parlek
