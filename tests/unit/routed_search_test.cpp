/*
 * Tests the routed stage of the ping search. pcping walks from the host's gateway along routes and
 * next hops to a target, recording a result code, reason, phase, path and walking router in
 * l.search. ipcomp and findip answer whether an address is reachable behind a router interface
 * through switches, and access, bacl and search::describeDenial decide and explain filter denials.
 * Topologies are Topology values composed with + from keys() entries and cables(), then written
 * into a LabFixture by build. Each check sets activeKind and currentHost, or the search fields
 * directly, before calling, because the search reads them from the Lab.
 */
#include "engine/routed_search.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/filters.h"
#include "engine/reachability.h"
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

// A router port with its address, in service.
Topology port(const std::string& router, const std::string& p, const std::string& ip) {
    // Each port contributes two keys: the address under "<router><port> ip" and "<port>-shutdown"
    // set to up. For example, port("ROA", "f0", …) writes "ROAf0 ip" and "f0-shutdown".
    return keys({{router, router + p + " ip", ip}, {router, p + "-shutdown", "up"}});
}

// PCA (10/8) on ROAf0, ROAs0-ROBs0 (30/8), PCB (20/8) on ROBf0, static routes both ways.
const Topology kTwoRouters =
    keys({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
          {"PCA", "PCA gw", "10.0.0.1"},
          {"PCB", "PCB ip", "20.0.0.2 255.0.0.0"},
          {"PCB", "PCB gw", "20.0.0.1"},
          {"ROA", "ip routing", "yes"},
          {"ROB", "ip routing", "yes"},
          {"ROA", "ip route", "20.0.0.0 255.0.0.0 30.0.0.2|"},
          {"ROB", "ip route", "10.0.0.0 255.0.0.0 30.0.0.1|"}}) +
    port("ROA", "f0", "10.0.0.1 255.0.0.0") + port("ROA", "s0", "30.0.0.1 255.0.0.0") +
    port("ROB", "s0", "30.0.0.2 255.0.0.0") + port("ROB", "f0", "20.0.0.1 255.0.0.0") +
    cables({{"PCA", "ROAf0"}, {"ROAs0", "ROBs0"}, {"PCB", "ROBf0"}});

// ROC on ROAf1 (40/8) with routing on and no route of its own.
const Topology kDeadEndRouter =
    keys({{"ROC", "ip routing", "yes"}}) + port("ROA", "f1", "40.0.0.1 255.0.0.0") +
    port("ROC", "f0", "40.0.0.2 255.0.0.0") + cables({{"ROAf1", "ROCf0"}});

Topology routesOfA(const std::string& list) {
    // Added after kTwoRouters, this replaces ROA's static route list, as NoRoute shows:
    // routesOfA("") leaves ROA with no route.
    return keys({{"ROA", "ip route", list}});
}

// One row of the walk table. reachable is pcping's expected answer, code is the expected
// l.search.code, and each entry of mentions must occur somewhere in l.search.reason.
struct Case {
    const char* name;
    Topology lab;
    bool reachable;
    const char* code;
    std::vector<std::string> mentions;
};

// clang-format off
const Case kCases[] = {
    {"StaticRoutes", kTwoRouters, true, "I.delivered", {"ROB", "ROBf0", "20.0.0.2"}},
    {"DefaultRoute", kTwoRouters + routesOfA("0.0.0.0 0.0.0.0 30.0.0.2|"), true, "I.delivered",
     {"ROB"}},
    {"LearnedRoute",
     kTwoRouters + routesOfA("") + keys({{"ROA", "route", "20.0.0.1 255.0.0.0 30.0.0.2|"}}), true,
     "I.delivered", {"ROB"}},
    {"NoRoute", kTwoRouters + routesOfA(""), false, "I.no-route", {"ROA", "20.0.0.0"}},
    // A route for a larger network does not cover the target's own network.
    {"WiderRouteDoesNotCover", kTwoRouters + routesOfA("16.0.0.0 240.0.0.0 30.0.0.2|"), false,
     "I.no-route", {"ROA"}},
    {"UnterminatedEntryIgnored", kTwoRouters + routesOfA("20.0.0.0 255.0.0.0 30.0.0.2"), false,
     "I.no-route", {"ROA"}},
    {"NextHopUnknown", kTwoRouters + routesOfA("20.0.0.0 255.0.0.0 30.0.0.9|"), false,
     "I.next-hop-unknown", {"ROA", "30.0.0.9"}},
    {"UnknownNextHopSkipped",
     kTwoRouters + routesOfA("20.0.0.0 255.0.0.0 30.0.0.9|20.0.0.0 255.0.0.0 30.0.0.2|"), true,
     "I.delivered", {"ROB"}},
    {"NextHopUnlinked",
     kTwoRouters + port("ROC", "f1", "50.0.0.2 255.0.0.0") +
         routesOfA("20.0.0.0 255.0.0.0 50.0.0.2|"),
     false, "I.next-hop-unlinked", {"ROCf1"}},
    // Not cabled to ROA: the whole search ends, the working route after it is never tried.
    {"NextHopNotAdjacentEndsSearch",
     kTwoRouters + port("ROC", "f1", "50.0.0.2 255.0.0.0") + cables({{"ROCf1", "RODf0"}}) +
         routesOfA("20.0.0.0 255.0.0.0 50.0.0.2|20.0.0.0 255.0.0.0 30.0.0.2|"),
     false, "I.not-adjacent", {"50.0.0.2", "ROCf1", "RODf0", "ROA"}},
    {"DeadEndThenWorkingRoute",
     kTwoRouters + kDeadEndRouter +
         routesOfA("20.0.0.0 255.0.0.0 40.0.0.2|20.0.0.0 255.0.0.0 30.0.0.2|"),
     true, "I.delivered", {"ROB"}},
    {"NextHopWithoutIpRouting", kTwoRouters + keys({{"ROB", "ip routing", ""}}), false,
     "I.no-ip-routing", {"ROB"}},
    {"NextHopSerialShut", kTwoRouters + keys({{"ROB", "s0-shutdown", "down"}}), false,
     "I.link-inconsistent", {"ROBs0"}},
    {"LinkAddressesDisagree",
     kTwoRouters + keys({{"ROB", "ROBs0 ip", "30.0.0.2 255.255.0.0"},
                         {"ROA", "ROAs0 ip", "30.1.0.1 255.255.0.0"},
                         {"ROA", "ip route", "20.0.0.0 255.0.0.0 30.0.0.2|"}}),
     false, "I.link-inconsistent", {"30.1.0.1", "30.0.0.2"}},
    // Filters, in the order the walk meets them.
    {"EntryFilter", kTwoRouters + keys({{"ROA", "ROAf0 in", "101@deny icmp any any|"}}), false,
     "I.filter-denied", {"ROA", "ROAf0", "入方向", "101", "\"deny icmp any any\""}},
    {"OutboundFilterOnRouteSide",
     kTwoRouters + keys({{"ROA", "ROAs0 out", "101@deny ip 10.0.0.0 0.255.255.255 any|"}}),
     false, "I.filter-denied", {"ROAs0", "出方向", "\"deny ip 10.0.0.0 0.255.255.255 any\""}},
    {"BasicFilterMeetsReply",
     kTwoRouters + keys({{"ROA", "ROAs0 in", "2@permit 10.0.0.0 0.255.255.255|deny 20.0.0.0 0.255.255.255|"}}),
     false, "I.filter-denied", {"ROAs0", "入方向", "ACL 2", "\"deny 20.0.0.0 0.255.255.255\"", "应答"}},
    {"NextHopInboundDeniesSource",
     kTwoRouters + keys({{"ROB", "ROBs0 in", "101@deny ip 10.0.0.0 0.0.0.255 any|permit ip any any|"}}),
     false, "I.filter-denied", {"ROB", "ROBs0", "入方向", "\"deny ip 10.0.0.0 0.0.0.255 any\""}},
    {"NextHopInboundDefaultDenies",
     kTwoRouters + keys({{"ROB", "ROBs0 in", "101@permit ip 99.0.0.0 0.255.255.255 any|"}}), false,
     "I.filter-denied", {"ROBs0", "firewall default"}},
    {"NextHopInboundDefaultPermits",
     kTwoRouters + keys({{"ROB", "ROBs0 in", "101@permit ip 99.0.0.0 0.255.255.255 any|"},
                         {"ROB", "firewall default", "permit"}}),
     true, "I.delivered", {"ROB"}},
    {"NextHopOutboundMeetsReply", kTwoRouters + keys({{"ROB", "ROBs0 out", "2@deny any|"}}), false,
     "I.filter-denied", {"ROBs0", "出方向", "应答"}},
    // Advanced lists leave replies alone.
    {"AdvancedListIgnoresReply",
     kTwoRouters + keys({{"ROB", "ROBs0 out", "101@deny ip any any|"}}), true, "I.delivered", {}},
    {"DeliveringInterfaceOutbound", kTwoRouters + keys({{"ROB", "ROBf0 out", "101@deny ip any any|"}}),
     false, "I.filter-denied", {"ROBf0", "出方向"}},
    {"DeliveringInterfaceShut", kTwoRouters + keys({{"ROB", "f0-shutdown", ""}}), false,
     "I.interface-down", {"ROBf0"}},
    {"TargetMissingBehindInterface",
     kTwoRouters + keys({{"PCB", "PCB to", "SWCf1"}, {"ROB", "ROBf0 to", "SWDf1f"}}), false,
     "I.target-not-found", {"ROBf0", "20.0.0.2"}},
    // Next hop reached through a switch: findro finds ROA's port on the same switch.
    {"NextHopBehindSwitch",
     kTwoRouters + port("ROA", "f1", "40.0.0.1 255.0.0.0") + port("ROB", "f1", "40.0.0.2 255.0.0.0") +
         cables({{"ROAf1", "SWCf1"}, {"ROBf1", "SWCf2"}}) + routesOfA("20.0.0.0 255.0.0.0 40.0.0.2|"),
     true, "I.delivered", {"ROB"}},
    {"NoRouterBehindSwitch",
     kTwoRouters + port("ROB", "f1", "40.0.0.2 255.0.0.0") + cables({{"ROBf1", "SWCf2"}}) +
         routesOfA("20.0.0.0 255.0.0.0 40.0.0.2|"),
     false, "I.no-router-behind-switch", {"ROBf1", "SWCf2"}},
    // ROB routes back to ROA and has no interface in PCB's network (PCB's gateway address
    // sits on an unvisited router): the loop is walked until the depth runs out.
    {"RoutingLoop", kTwoRouters + keys({{"ROB", "ip route", "20.0.0.0 255.0.0.0 30.0.0.1|"},
                                        {"ROB", "ROBf0 ip", ""},
                                        {"ROC", "ROCf0 ip", "20.0.0.1 255.0.0.0"}}),
     false, "I.depth", {"5"}},
};
// clang-format on

// Test names carry the case name; this keeps gtest from dumping the bytes of a case.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RoutedCase : public ::testing::TestWithParam<Case> {};

TEST_P(RoutedCase, AnswersWithReason) {
    const Case& c = GetParam();
    LabFixture lab;
    // build writes the composed keys and cables into the fixture's store before the Lab is read.
    build(lab, c.lab);
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Host;
    // The search starts from the host console of PCA, whose gateway is ROA's f0 address.
    l.currentHost = "PCA";

    EXPECT_EQ(pcping(l, "20.0.0.2"), c.reachable);
    EXPECT_EQ(l.search.code, c.code) << l.search.reason;
    // Every row here ends in phase 'I', the routed stage, whether it delivers or fails.
    EXPECT_EQ(l.search.phase, 'I');
    // Mentions are matched as substrings, so the reason's other wording is free to change.
    for (const std::string& m : c.mentions)
        EXPECT_NE(l.search.reason.find(m), std::string::npos)
            << '"' << l.search.reason << "\" lacks " << m;
}

INSTANTIATE_TEST_SUITE_P(Walk, RoutedCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(RoutedSearch, RecordsWalkedPathAndRouter) {
    LabFixture lab;
    // ROA's first route leads to ROC, which routes no further, and only the second route reaches
    // ROB.
    build(lab, kTwoRouters + kDeadEndRouter +
                   routesOfA("20.0.0.0 255.0.0.0 40.0.0.2|20.0.0.0 255.0.0.0 30.0.0.2|"));
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Host;
    l.currentHost = "PCA";
    ASSERT_TRUE(pcping(l, "20.0.0.2"));
    // walkRouter names the router that delivered to the target, ROB, and not the dead end that was
    // tried first.
    EXPECT_EQ(l.search.walkRouter, "ROB");
    // The dead end through ROC is not part of the path that reached the target.
    EXPECT_EQ(l.search.path, (std::vector<std::string>{"PCA", "ROAf0", "ROAs0", "ROBs0"}));
}

// Routers ROA.. in a chain over serial links, PCA on the first, PCB on the last; each
// router routes PCB's network to the next one. ROG is a router name the owner search
// probes too, which gives a chain one step longer than the lab's six routers.
Topology chain(int routers) {
    // PCA sits on 100/8 behind ROA's f0, and PCB sits on 200/8 behind the last router's f0.
    Topology t = keys({{"PCA", "PCA ip", "100.0.0.2 255.0.0.0"},
                       {"PCA", "PCA gw", "100.0.0.1"},
                       {"PCB", "PCB ip", "200.0.0.2 255.0.0.0"},
                       {"PCB", "PCB gw", "200.0.0.1"}}) +
                 cables({{"PCA", "ROAf0"}});
    t = t + port("ROA", "f0", "100.0.0.1 255.0.0.0");
    for (int i = 0; i < routers; ++i) {
        // Router names run from ROA upward, so seven routers end with ROG.
        const std::string r = std::string("RO") + static_cast<char>('A' + i);
        t = t + keys({{r, "ip routing", "yes"}});
        if (i + 1 < routers) {
            const std::string next = std::string("RO") + static_cast<char>('A' + i + 1);
            const std::string net = std::to_string(11 + i) + ".0.0.";
            t = t + port(r, "s0", net + "1 255.0.0.0") + port(next, "s1", net + "2 255.0.0.0") +
                cables({{r + "s0", next + "s1"}}) +
                keys({{r, "ip route", "200.0.0.0 255.0.0.0 " + net + "2|"}});
        } else {
            t = t + port(r, "f0", "200.0.0.1 255.0.0.0") + cables({{"PCB", r + "f0"}});
        }
    }
    return t;
}

TEST(RoutedSearch, FiveRouteStepsAtMost) {
    struct Depth {
        int routers;
        bool reachable;
    };
    // Six routers need five route steps (ROA→ROF) and still deliver. Seven need six, so the search
    // stops with I.depth.
    for (const Depth d : {Depth{2, true}, Depth{6, true}, Depth{7, false}}) {
        LabFixture lab;
        build(lab, chain(d.routers));
        Lab& l = lab.lab();
        l.activeKind = ConsoleKind::Host;
        l.currentHost = "PCA";
        EXPECT_EQ(pcping(l, "200.0.0.2"), d.reachable) << d.routers << " routers";
        if (!d.reachable) {
            EXPECT_EQ(l.search.code, "I.depth") << l.search.reason;
        }
    }
}

// Two VLANs on SWA, ROAf0 on trunk port SWAf8 with tagged sub-interfaces.
const Topology kRouterOnAStick = keys({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
                                       {"PCA", "PCA gw", "10.0.0.1"},
                                       {"PCB", "PCB ip", "20.0.0.2 255.0.0.0"},
                                       {"PCB", "PCB gw", "20.0.0.1"},
                                       {"SWA", "SWAf1", "2"},
                                       {"SWA", "SWAf2", "3"},
                                       {"SWA", "SWAf8 trunk", "yes"},
                                       {"SWA", "SWAf8 trunk allowed", "2,3"},
                                       {"SWA", "SWAf8 dot1q", "yes"},
                                       {"ROA", "ROAf0a ip", "10.0.0.1 255.0.0.0"},
                                       {"ROA", "ROAf0b ip", "20.0.0.1 255.0.0.0"},
                                       {"ROA", "ROAf0 isl1", "2"},
                                       {"ROA", "ROAf0 isl2", "3"},
                                       {"ROA", "f0-shutdown", "up"},
                                       {"ROA", "ip routing", "yes"}}) +
                                 cables({{"PCA", "SWAf1"}, {"PCB", "SWAf2"}, {"ROAf0", "SWAf8"}});

// ROA's two sub-interfaces ROAf0a and ROAf0b carry the gateways of both VLANs, tagged 2 and 3
// through isl1 and isl2. SWA puts PCA in VLAN 2 and PCB in VLAN 3 and trunks f8 with dot1q.
// Removing the second tag, the dot1q setting or VLAN 2 from the allowed list each breaks delivery.
TEST(RoutedSearch, RouterOnAStick) {
    struct Variant {
        const char* name;
        std::vector<Key> change;
        bool reachable;
    };
    const Variant variants[] = {
        {"tagged", {}, true},
        {"second tag missing", {{"ROA", "ROAf0 isl2", ""}}, false},
        {"trunk untagged", {{"SWA", "SWAf8 dot1q", ""}}, false},
        {"VLAN not allowed", {{"SWA", "SWAf8 trunk allowed", "3"}}, false},
    };
    for (const Variant& v : variants) {
        LabFixture lab;
        build(lab, kRouterOnAStick + keys(v.change));
        Lab& l = lab.lab();
        l.activeKind = ConsoleKind::Host;
        l.currentHost = "PCA";
        EXPECT_EQ(pcping(l, "20.0.0.2"), v.reachable) << v.name << ": " << l.search.reason;
        if (v.reachable) {
            // The path ends on the physical port ROAf0, not on a sub-interface name.
            EXPECT_EQ(l.search.path.back(), "ROAf0") << v.name;
        }
    }
}

// PCA in VLAN 2 on SWA; ROA (the gateway) hangs on SWC, one switch further.
TEST(RoutedSearch, RouterBehindSecondSwitchNeedsSourceVlanOnFirstCable) {
    // PCA's port is in VLAN 2, while the uplink and ROA's SWC port carry no VLAN key. Only the
    // uplink's VLAN decides whether the source reaches its gateway.
    const Topology base =
        keys({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
              {"PCA", "PCA gw", "10.0.0.1"},
              {"PCB", "PCB ip", "20.0.0.2 255.0.0.0"},
              {"PCB", "PCB gw", "20.0.0.1"},
              {"SWA", "SWAf1", "2"},
              {"ROA", "ip routing", "yes"}}) +
        port("ROA", "f0", "10.0.0.1 255.0.0.0") + port("ROA", "f1", "20.0.0.1 255.0.0.0") +
        cables({{"PCA", "SWAf1"}, {"SWAf8", "SWCf8"}, {"ROAf0", "SWCf1"}, {"PCB", "ROAf1"}});

    struct Variant {
        const char* name;
        std::vector<Key> change;
        bool reachable;
        const char* code;
    };
    // Trunking works even though the two ends differ: SWA allows all VLANs with dot1q, and SWC
    // allows only VLAN 2 without dot1q.
    const Variant variants[] = {
        {"uplink in VLAN 2", {{"SWA", "SWAf8", "2"}, {"SWC", "SWCf8", "2"}}, true, "I.delivered"},
        {"uplink in VLAN 1", {}, false, "I.vlan-to-router"},
        {"uplink trunks",
         {{"SWA", "SWAf8 trunk", "yes"},
          {"SWA", "SWAf8 trunk allowed", "all"},
          {"SWA", "SWAf8 dot1q", "yes"},
          {"SWC", "SWCf8 trunk", "yes"},
          {"SWC", "SWCf8 trunk allowed", "2"}},
         true,
         "I.delivered"},
    };
    for (const Variant& v : variants) {
        // Each variant builds its own lab, so one variant's keys never leak into the next.
        LabFixture lab;
        build(lab, base + keys(v.change));
        Lab& l = lab.lab();
        l.activeKind = ConsoleKind::Host;
        l.currentHost = "PCA";
        EXPECT_EQ(pcping(l, "20.0.0.2"), v.reachable) << v.name;
        EXPECT_EQ(l.search.code, v.code) << v.name << ": " << l.search.reason;
    }
}

// ipcomp on ROB's f0 address: ROBf0-SWBf1, SWBf8-SWCf8, SWCf7-SWDf7, PCB on SWDf2.
TEST(Ipcomp, FindsHostThreeSwitchesAwayOnlyWhenVlansOrTrunksCarry) {
    // PCB is three switches from ROB's f0, over the cables SWB–SWC and SWC–SWD, so ipcomp must
    // follow VLANs across two switch-to-switch links.
    const Topology base =
        keys({{"PCB", "PCB ip", "20.0.0.2 255.0.0.0"}, {"ROB", "ip routing", "yes"}}) +
        port("ROB", "f0", "20.0.0.1 255.0.0.0") +
        cables({{"ROBf0", "SWBf1"}, {"SWBf8", "SWCf8"}, {"SWCf7", "SWDf7"}, {"PCB", "SWDf2"}});
    // Sets "<switch><port> trunk" to yes for a single port, so a variant can trunk one end of a
    // cable or both.
    auto trunk = [](const char* sw, const char* p) {
        return std::vector<Key>{{sw, std::string(sw) + p + " trunk", "yes"}};
    };
    // Takes the first list by value so the result can be built from temporaries without changing
    // the caller's lists.
    auto plus = [](std::vector<Key> a, const std::vector<Key>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Variant {
        const char* name;
        std::vector<Key> change;
        bool expected;
    };
    // Putting one end of a cable in VLAN 2 splits it, and trunking both ends carries it again. A
    // trunk on only one end is not enough. Clearing "PCB to" unplugs the host.
    const Variant variants[] = {
        {"all in VLAN 1", {}, true},
        {"first cable split", {{"SWB", "SWBf8", "2"}}, false},
        {"second cable split", {{"SWD", "SWDf7", "2"}}, false},
        {"first cable trunked",
         plus(plus(trunk("SWB", "f8"), trunk("SWC", "f8")), {{"SWB", "SWBf8", "2"}}), true},
        {"second cable trunked",
         plus(plus(trunk("SWC", "f7"), trunk("SWD", "f7")), {{"SWD", "SWDf7", "2"}}), true},
        {"one trunk end only", plus(trunk("SWB", "f8"), {{"SWB", "SWBf8", "2"}}), false},
        {"router side in other VLAN", {{"SWB", "SWBf1", "2"}}, false},
        {"router side trunked", plus(trunk("SWB", "f1"), {{"SWB", "SWBf1", "2"}}), true},
        {"host unplugged", {{"PCB", "PCB to", ""}}, false},
    };
    for (const Variant& v : variants) {
        LabFixture lab;
        build(lab, base + keys(v.change));
        Lab& l = lab.lab();
        l.activeKind = ConsoleKind::Host;
        // ipcomp reads the destination network, destination VLAN and source address from l.search,
        // so they are set directly here instead of through pcping.
        l.search.destinationNetwork = "20.0.0.0";
        l.search.destinationVlan = "1";
        l.search.sourceAddress = "10.0.0.2";
        EXPECT_EQ(ipcomp(l, "20.0.0.1 255.0.0.0", "20.0.0.2"), v.expected) << v.name;
    }
}

TEST(Ipcomp, DirectAnswers) {
    LabFixture lab;
    // ROB and ROC share SWB with PCB, and SWB has its own address 20.0.0.9. None of the routers
    // has "ip routing".
    build(lab,
          keys({{"PCB", "PCB ip", "20.0.0.2 255.0.0.0"}, {"SWB", "SWB ip", "20.0.0.9 255.0.0.0"}}) +
              port("ROB", "f0", "20.0.0.1 255.0.0.0") + port("ROC", "f0", "20.0.0.3 255.0.0.0") +
              cables({{"ROBf0", "SWBf1"}, {"ROCf0", "SWBf2"}, {"PCB", "SWBf3"}}));
    Lab& l = lab.lab();
    l.search.destinationNetwork = "20.0.0.0";
    l.search.destinationVlan = "1";
    l.search.sourceAddress = "10.0.0.2";
    // The interface address ipcomp is asked about is ROB's f0.
    const char* a = "20.0.0.1 255.0.0.0";

    struct Ask {
        ConsoleKind kind;
        const char* address;
        const char* target;
        bool expected;
    };
    const Ask asks[] = {
        {ConsoleKind::Router, "", "20.0.0.2", false},
        {ConsoleKind::Router, "30.0.0.1 255.0.0.0", "20.0.0.2", false},  // other network
        {ConsoleKind::Router, a, "20.0.0.1", true},                      // its own address
        {ConsoleKind::Router, a, "20.0.0.9", true},                      // the switch itself
        {ConsoleKind::Router, a, "20.0.0.2", true},                      // host on the switch
        {ConsoleKind::Router, a, "20.0.0.3", true},                      // neighbour router port
        {ConsoleKind::Router, a, "20.0.0.7", false},
        {ConsoleKind::Host, a, "20.0.0.2", false},  // ROB has no "ip routing"
    };
    // The Lab and its search fields are shared by every ask; only activeKind changes between them.
    for (const Ask& p : asks) {
        l.activeKind = p.kind;
        EXPECT_EQ(ipcomp(l, p.address, p.target), p.expected) << p.address << " -> " << p.target;
    }
}

TEST(Findip, NeedsAPortInServiceAndCabled) {
    LabFixture lab;
    // The address sits on the second slot "ROBs1b" while the cable and the shutdown key belong to
    // s1, so findip must relate the slot to its physical port.
    build(lab, keys({{"PCB", "PCB ip", "20.0.0.2 255.0.0.0"},
                     {"ROB", "ROBs1b ip", "20.0.0.1 255.0.0.0"},
                     {"ROB", "ip routing", "yes"}}) +
                   cables({{"PCB", "ROBs1"}}));
    Lab& l = lab.lab();
    l.activeKind = ConsoleKind::Host;
    l.search.target = "20.0.0.2";
    l.search.destinationNetwork = "20.0.0.0";
    l.search.destinationVlan = "1";
    EXPECT_FALSE(findip(l, "ROB"));  // s1 shut down
    // Putting s1 into service is the only change between the first call and the second.
    lab.set({{"ROB", "s1-shutdown", "up"}});
    EXPECT_TRUE(findip(l, "ROB"));  // the second address slot of s1 leads there
    EXPECT_FALSE(findip(l, "ROA"));
    // An unconfigured router and an empty name both answer false.
    EXPECT_FALSE(findip(l, ""));
}

// The rule a denial names is the one access / bacl stopped at.
TEST(DescribeDenial, NamesTheDecidingRule) {
    // Each binding is checked through the same decision function the walk uses, then described.
    // For a deny, names is the quoted rule text the description must contain. The "drop" rule and
    // the "deny ip any|" rule without a source decide nothing, so the description must fall back
    // to naming "firewall default".
    struct Denial {
        const char* binding;
        bool reply;
        const char* firewallDefault;
        const char* names;  // expected rule text; nullptr: the default action
    };
    const Denial cases[] = {
        {"101@permit ip 99.0.0.0 0.255.255.255 any|deny icmp 10.0.0.0 0.0.0.255 any|deny ip any "
         "any|",
         false, "", "\"deny icmp 10.0.0.0 0.0.0.255 any\""},
        {"101@ deny ip any any |", false, "", "\"deny ip any any\""},
        {"101@drop ip any any|permit ip 99.0.0.0 0.255.255.255 any|", false, "", nullptr},
        {"101@deny ip any|", false, "", nullptr},  // reads "any" as destination: no source
        {"2@deny 10.0.0.2|", false, "permit", "\"deny 10.0.0.2\""},
        {"deny any|", false, "", "\"deny any\""},  // no "@": rules from the first character
        {"2@permit 10.0.0.0 0.0.0.255|deny 20.0.0.0 0.0.0.255|", true, "",
         "\"deny 20.0.0.0 0.0.0.255\""},
        {"@deny 20.0.0.2|", true, "", "\"deny 20.0.0.2\""},
    };
    for (const Denial& c : cases) {
        LabFixture lab;
        lab.set({{"ROA", "firewall default", c.firewallDefault}});
        const Store& store = lab.store();
        // Replies are checked with bacl on the target address alone, and requests with access on
        // source and destination at ROA. Both return true when the traffic is permitted, hence the
        // negation.
        const bool denied = c.reply ? !bacl("20.0.0.2", c.binding)
                                    : !access(store, "10.0.0.2", "20.0.0.2", c.binding, "ROA");
        ASSERT_TRUE(denied) << c.binding;
        // For a reply, the address the rules were matched on is the target; for a request, it is
        // the source.
        const std::string text =
            search::describeDenial(store, "ROA", "ROAs0", true, c.binding, c.reply,
                                   c.reply ? "20.0.0.2" : "10.0.0.2", "20.0.0.2");
        // When no rule decided, the text must point at the "firewall default" key instead of at a
        // rule.
        if (c.names != nullptr)
            EXPECT_NE(text.find(c.names), std::string::npos) << text;
        else
            EXPECT_NE(text.find("firewall default"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace parlek
