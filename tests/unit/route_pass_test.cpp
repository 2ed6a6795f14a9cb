/*
 * Tests computeRoutes, the pass that rewrites each router's "route" key in the Store from what its
 * cabled neighbours announce. It also covers networkPrefix and the Timer2Timer handler that
 * triggers the pass. Fixtures write interface, shutdown, network, rip and "ip routing" keys plus
 * cables, then run the pass. The route() helper reads the result back, with nullopt meaning that
 * the key is absent. A route value is a list of '|'-terminated entries of network address, mask
 * and next hop. The cases fix which conditions block learning, that each run replaces earlier
 * routes, that routes spread faster along router order, and that prefix checks are substring
 * searches.
 */
#include "engine/route_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/naming.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::StoreFixture;

std::optional<std::string> route(const Store& store, std::string_view router) {
    // Keeping "absent" apart from "empty" matters. A router that takes part in the pass but learns
    // nothing gets "", while a router with no routing configuration gets no key at all.
    if (!store.holds(router, "route")) return std::nullopt;
    return std::string(store.get(router, "route"));
}

// A and B joined f0-f0 in 10.1.1.0/24; A's LAN 20.1.1.0/24 on f1 (cabled to a host).
// A announces both networks, B only the link.
template <typename Fixture>
void routerPair(Fixture& f) {
    // Templated so that both StoreFixture and LabFixture, which both offer set and cable, can
    // receive the same pair; the Timer2Timer check uses the latter.
    f.set({
        {"ROA", "f0-shutdown", "up"},
        {"ROA", "f1-shutdown", "up"},
        {"ROA", "ROAf0 ip", "10.1.1.1 255.255.255.0"},
        {"ROA", "ROAf1 ip", "20.1.1.1 255.255.255.0"},
        {"ROA", "network", "10.1.1.0 255.255.255.0|20.1.1.0 255.255.255.0|"},
        {"ROA", "rip", "yes"},
        {"ROA", "ip routing", "yes"},
        {"ROB", "f0-shutdown", "up"},
        {"ROB", "ROBf0 ip", "10.1.1.2 255.255.255.0"},
        {"ROB", "network", "10.1.1.0 255.255.255.0|"},
        {"ROB", "rip", "yes"},
        {"ROB", "ip routing", "yes"},
    });
    f.cable("ROAf0", "ROBf0");
    // The LAN port must be cabled for A to announce 20.1.1.0. Dropping the "ROAf1 to" key in the
    // table below stops B from learning it.
    f.cable("ROAf1", "PCA");
}

TEST(NetworkPrefix, CutsTheIdentifierBeforeItsFirstZeroOctet) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"192.168.1.7 255.255.255.0", "192.168.1."},
        {"10.1.1.1 255.0.0.0", "10."},
        {"172.16.5.1 255.255.0.0", "172.16."},
        {"192.0.2.1 255.255.255.0", "192."},
        {"10.1.10.1 255.255.255.0", "10.1.10."},
        {"10.1.1.1 255.255.255.0 10.1.1.2", "10.1.1."},  // a route entry
        {"10.1.1.129 255.255.255.128", ""},              // 10.1.1.128 has no ".0"
        {"", ""},
        {"abc", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(networkPrefix(c.text), c.expected) << c.text;
}

TEST(RoutePass, NeighbourLearnsTheAnnouncedLanOnly) {
    StoreFixture f;
    routerPair(f);
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROB"), "20.1.1.1 255.255.255.0 10.1.1.1|");
    // B's only network is connected to A; A still gets its (empty) key.
    EXPECT_EQ(route(f.store(), "ROA"), "");
}

// Stands for "delete the key" in a table of single-key changes.
const std::string kAbsent = "\n";

TEST(RoutePass, WhatBLearnsFromAUnderEachCondition) {
    const std::string learned = "20.1.1.1 255.255.255.0 10.1.1.1|";
    struct Case {
        const char* name;
        std::vector<test::Key> change;
        std::optional<std::string> expected;
    };
    // A blocked announcement leaves B's key empty. When B itself lacks "network" or has "ip
    // routing" set to "no", it gets no key at all. Absent, "down" and "no" all count as a port not
    // in service. OSPF can stand in for RIP, and "all|" announces every network.
    const std::vector<Case> cases = {
        {"A runs OSPF", {{"ROA", "rip", kAbsent}, {"ROA", "ospf", "yes"}}, learned},
        {"A announces all", {{"ROA", "network", "all|"}}, learned},
        {"A without ip routing", {{"ROA", "ip routing", kAbsent}}, ""},
        {"A without rip or ospf", {{"ROA", "rip", "no"}}, ""},
        {"A leaves its LAN out", {{"ROA", "network", "10.1.1.0 255.255.255.0|"}}, ""},
        {"A's LAN port shut down", {{"ROA", "f1-shutdown", "down"}}, ""},
        {"A's LAN port uncabled", {{"ROA", "ROAf1 to", kAbsent}}, ""},
        {"A's link port shut down", {{"ROA", "f0-shutdown", kAbsent}}, ""},
        {"B's link port shut down", {{"ROB", "f0-shutdown", "no"}}, ""},
        {"link ends in two networks", {{"ROB", "ROBf0 ip", "10.1.2.2 255.255.255.0"}}, ""},
        {"A's link port without address", {{"ROA", "ROAf0 ip", kAbsent}}, ""},
        {"B without network", {{"ROB", "network", kAbsent}}, std::nullopt},
        {"B without ip routing", {{"ROB", "ip routing", "no"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps the changes from accumulating across cases.
        StoreFixture f;
        routerPair(f);
        for (const auto& k : c.change) {
            if (k.value == kAbsent)
                f.store().remove(k.section, k.key);
            else
                f.store().write(k.section, k.key, k.value);
        }
        computeRoutes(f.store());
        EXPECT_EQ(route(f.store(), "ROB"), c.expected) << c.name;
    }
}

TEST(RoutePass, NothingIsLearnedThroughASwitch) {
    StoreFixture f;
    routerPair(f);
    // The direct A–B cable is removed first so that both ports can be recabled through SWA's f1
    // and f2.
    removeLink(f.store(), "ROAf0");
    f.cable("ROAf0", "SWAf1");
    f.cable("SWAf2", "ROBf0");
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROB"), "");

    // B compares the address of the switch port facing A, so an address there lets it learn.
    f.set({{"SWA", "SWAf1 ip", "10.1.1.9 255.255.255.0"}});
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROB"), "20.1.1.1 255.255.255.0 10.1.1.1|");
}

TEST(RoutePass, ReplacesEarlierRoutesAndDropsThoseOfIdleRouters) {
    StoreFixture f;
    routerPair(f);
    f.set({{"ROB", "route", "99.0.0.0 255.0.0.0 10.1.1.1|"},
           {"ROC", "route", "88.0.0.0 255.0.0.0 1.1.1.1|"}});
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROB"), "20.1.1.1 255.255.255.0 10.1.1.1|");
    EXPECT_EQ(route(f.store(), "ROC"), std::nullopt);

    // The pass reached the file.
    Store reread(f.dir().file("sim.ini"));
    // Opening a second Store on the same file shows that the pass saved its result, not just
    // changed memory.
    EXPECT_EQ(reread.read("ROB", "route"), "20.1.1.1 255.255.255.0 10.1.1.1|");
}

// Six routers in a chain: router i has LAN 192.168.i.0/24 on f0 and reaches router i+1
// from s0 to s1 over 172.16.i.0/24; all announce everything.
class RouterChain : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            const std::string r(kRouters[static_cast<std::size_t>(i)]);
            const std::string n = std::to_string(i + 1);
            f.set({
                {r, "f0-shutdown", "up"},
                {r, r + "f0 ip", "192.168." + n + ".1 255.255.255.0"},
                {r, "network", "all|"},
                {r, "rip", "yes"},
                {r, "ip routing", "yes"},
            });
            f.cable(r + "f0", std::string(kHosts[static_cast<std::size_t>(i)]));
            // The last router has no successor, so it gets a LAN but no serial link.
            if (i == 5) break;
            const std::string next(kRouters[static_cast<std::size_t>(i + 1)]);
            f.set({
                {r, "s0-shutdown", "up"},
                {r, r + "s0 ip", "172.16." + n + ".1 255.255.255.0"},
                {next, "s1-shutdown", "up"},
                {next, next + "s1 ip", "172.16." + n + ".2 255.255.255.0"},
            });
            f.cable(r + "s0", next + "s1");
        }
    }
    StoreFixture f;
};

TEST_F(RouterChain, RoutesReachTheFarEndWithinOnePass) {
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROA"),
              "192.168.2.1 255.255.255.0 172.16.1.2|172.16.2.1 255.255.255.0 172.16.1.2|"
              "192.168.3.1 255.255.255.0 172.16.1.2|172.16.3.1 255.255.255.0 172.16.1.2|"
              "192.168.4.1 255.255.255.0 172.16.1.2|172.16.4.1 255.255.255.0 172.16.1.2|"
              "192.168.5.1 255.255.255.0 172.16.1.2|172.16.5.1 255.255.255.0 172.16.1.2|"
              "192.168.6.1 255.255.255.0 172.16.1.2|");
}

TEST_F(RouterChain, RoutesTravelFasterAlongTheProcessingOrder) {
    struct Case {
        int iterations;
        const char* router;
        const char* entry;
        bool present;
    };
    const Case cases[] = {
        // Against the order ROA..ROF: one router per iteration.
        {4, "ROA", "192.168.6.1 255.255.255.0 172.16.1.2|", false},
        {5, "ROA", "192.168.6.1 255.255.255.0 172.16.1.2|", true},
        // Along it: a router reads what the ones before it wrote in the same iteration.
        {1, "ROF", "192.168.1.1 255.255.255.0 172.16.5.1|", false},
        {2, "ROF", "192.168.1.1 255.255.255.0 172.16.5.1|", true},
    };
    for (const auto& c : cases) {
        // The same fixture serves every case, so this also shows that each call starts over. ROF
        // already knew ROA's LAN after the five-iteration run, yet one iteration afterwards it
        // does not.
        computeRoutes(f.store(), c.iterations);
        const std::string routes = route(f.store(), c.router).value_or("");
        EXPECT_EQ(contains(routes, c.entry), c.present) << c.iterations << ' ' << c.router;
    }
}

TEST(RoutePass, PrefixTestsAreSubstringSearches) {
    // A's LAN 10.0.0.0/8 has the prefix "10.", found inside B's own 110.1.1.1.
    StoreFixture f;
    f.set({
        {"ROA", "f0-shutdown", "up"},
        {"ROA", "f1-shutdown", "up"},
        {"ROA", "ROAf0 ip", "30.1.1.1 255.255.255.0"},
        {"ROA", "ROAf1 ip", "10.2.2.1 255.0.0.0"},
        {"ROB", "f0-shutdown", "up"},
        {"ROB", "f1-shutdown", "up"},
        {"ROB", "ROBf0 ip", "30.1.1.2 255.255.255.0"},
        {"ROB", "ROBf1 ip", "110.1.1.1 255.255.255.0"},
    });
    for (const char* r : {"ROA", "ROB"})
        f.set({{r, "network", "all|"}, {r, "rip", "yes"}, {r, "ip routing", "yes"}});
    f.cable("ROAf0", "ROBf0");
    f.cable("ROAf1", "PCA");
    f.cable("ROBf1", "PCB");
    computeRoutes(f.store());
    EXPECT_EQ(route(f.store(), "ROB"), "");
    EXPECT_EQ(route(f.store(), "ROA"), "110.1.1.1 255.255.255.0 30.1.1.2|");
}

TEST(RoutePass, NetworkWithoutPrefixIsAlwaysAddedAgain) {
    // 20.1.1.128 has no ".0", so nothing ever counts as knowing it: it comes back to A.
    StoreFixture f;
    routerPair(f);
    f.set({{"ROA", "ROAf1 ip", "20.1.1.129 255.255.255.128"}, {"ROA", "network", "all|"}});
    computeRoutes(f.store(), 1);
    // After one iteration, B has learned A's LAN from A, but A has not yet heard anything back.
    EXPECT_EQ(route(f.store(), "ROB"), "20.1.1.129 255.255.255.128 10.1.1.1|");
    EXPECT_EQ(route(f.store(), "ROA"), "");
    computeRoutes(f.store(), 2);
    // On the second iteration, B announces the LAN back. A's empty prefix matches nothing, so A
    // adds its own LAN with B as the next hop.
    EXPECT_EQ(route(f.store(), "ROA"), "20.1.1.129 255.255.255.128 10.1.1.2|");
}

TEST(Timer2Timer, StopsTheTimerAndRunsThePass) {
    // RecordingShell records which timers the handler stops, so the expected result is exactly one
    // stop, of RoutePass.
    test::RecordingShell shell;
    LabFixture lab({}, &shell);
    routerPair(lab);
    lab.set({{"ROC", "route", "stale|"}});

    // The handler both stops its timer and runs the same pass, so ROC's stale route is deleted
    // here as well.
    Timer2Timer(lab.lab());
    EXPECT_EQ(shell.stopped, std::vector<TimerId>{TimerId::RoutePass});
    EXPECT_EQ(route(lab.store(), "ROB"), "20.1.1.1 255.255.255.0 10.1.1.1|");
    EXPECT_EQ(route(lab.store(), "ROC"), std::nullopt);
}

}  // namespace
}  // namespace parlek
