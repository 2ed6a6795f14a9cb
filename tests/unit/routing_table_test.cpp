/*
 * Exercises routingTable, metric and shiprou against a configuration store built from device, key
 * and value triples, with cable linking ports. Each expected table is a whole vector of lines: the
 * title, the header, one row per route, then an empty line. Connected rows come first, then
 * learned or static ones. learnedPair builds a two-router RIP lab and runs computeRoutes so that
 * ROB holds a learned route. The static and metric cases run on top of that pass.
 */
#include "engine/routing_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/route_pass.h"
#include "model/naming.h"
#include "router/displays.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::StoreFixture;
using Lines = std::vector<std::string>;

// First two lines of every table, whether or not any route rows follow.
const std::string kTitle = "Routing Table:";
const std::string kHeader = "Destination/Mask  Proto  perf  Mertic  Nexthop  interface";

// A (ROA) and B (ROB) joined f0-f0 in 10.1.1.0/24, A's LAN 20.1.1.0/24 on f1, both
// running RIP, after one pass: B has learned 20.1.1.1 255.255.255.0 10.1.1.1.
template <typename Fixture>
void learnedPair(Fixture& f) {
    // "|" ends each entry in list values. ROA's "all|" and ROB's one listed network are what RIP
    // advertises on each side.
    f.set({
        {"ROA", "f0-shutdown", "up"},
        {"ROA", "f1-shutdown", "up"},
        {"ROA", "ROAf0 ip", "10.1.1.1 255.255.255.0"},
        {"ROA", "ROAf1 ip", "20.1.1.1 255.255.255.0"},
        {"ROA", "network", "all|"},
        {"ROB", "f0-shutdown", "up"},
        {"ROB", "ROBf0 ip", "10.1.1.2 255.255.255.0"},
        {"ROB", "network", "10.1.1.0 255.255.255.0|"},
    });
    // Both routers need RIP and ip routing before the pass, or nothing is learned and no table
    // rows appear.
    for (const char* r : {"ROA", "ROB"}) f.set({{r, "rip", "yes"}, {r, "ip routing", "yes"}});
    f.cable("ROAf0", "ROBf0");
    f.cable("ROAf1", "PCA");
    // The pass runs after every key and cable is set, because it reads them to write ROB's learned
    // "route" entry.
    computeRoutes(f.store());
}

// A configured address is not enough: with ip routing off, the table is the title, the header, one
// notice line and the closing empty line.
TEST(RoutingTable, WithoutIpRoutingOnlyTheHeaders) {
    StoreFixture f{{"ROA", "ROAf0 ip", "10.1.1.1 255.255.255.0"}, {"ROA", "ip routing", "no"}};
    EXPECT_EQ(routingTable(f.store(), "ROA"),
              (Lines{kTitle, kHeader, "ip routing is not set", ""}));
}

TEST(RoutingTable, LearnedRouteIsARipRow) {
    StoreFixture f;
    learnedPair(f);
    EXPECT_EQ(routingTable(f.store(), "ROB"),
              (Lines{kTitle, kHeader,
                     "   10.1.1.0/24       Direct    0       0     127.0.0.1  FastEthernet0/0",
                     "   20.1.1.0/24        RIP     100     1     10.1.1.1  FastEthernet0/0", ""}));
}

TEST(RoutingTable, ConnectedRowsNeedAddressServiceAndCable) {
    StoreFixture f{
        {"ROC", "ip routing", "yes"},
        {"ROC", "f0-shutdown", "up"},
        {"ROC", "ROCf0 ip", "10.0.0.1 255.255.255.252"},
        {"ROC", "f1-shutdown", "up"},
        {"ROC", "ROCf1 ip", "172.16.5.1 255.255.0.0"},
        {"ROC", "ROCf1a ip", "172.17.5.1 255.255.0.0"},  // sub-interfaces have no rows
        {"ROC", "s0-shutdown", "up"},
        {"ROC", "ROCs0 ip", "11.1.1.1 255.0.0.0"},
        {"ROC", "s1-shutdown", "up"},
        {"ROC", "ROCs1 ip", "12.1.1.1 255.255.255.0"},
    };
    f.cable("ROCf0", "PCA");
    f.cable("ROCf1", "SWAf1");
    f.cable("ROCs0", "ROAs0");
    f.cable("ROCs1", "ROBs1");
    const Lines all{kTitle,
                    kHeader,
                    "   10.0.0.0/24       Direct    0       0     127.0.0.1  FastEthernet0/0",
                    "   172.16.0.0/16       Direct    0       0     127.0.0.1  FastEthernet0/1",
                    "   11.0.0.0/8       Direct    0       0     127.0.0.1  Serial0/0",
                    "   12.1.1.0/24       Direct    0       0     127.0.0.1  Serial0/1",
                    ""};
    EXPECT_EQ(routingTable(f.store(), "ROC"), all);

    // Each of the three conditions is broken on a different port: f1 is shut down, s0 loses its
    // address and s1 loses its cable. Only f0's row, all[2], stays; its peer being a host does not
    // matter.
    f.set({{"ROC", "f1-shutdown", "down"}});
    f.store().remove("ROC", "ROCs0 ip");
    removeLink(f.store(), "ROCs1");
    EXPECT_EQ(routingTable(f.store(), "ROC"), (Lines{kTitle, kHeader, all[2], ""}));
}

// Static rows carry preference 60 and take their metric from metric(). The next-hop column shows
// the address or a trouble word, and the interface column shows a port name or "connect error!".
TEST(RoutingTable, StaticRowsNameTheNextHopOrItsTrouble) {
    StoreFixture f;
    learnedPair(f);
    f.set({
        // Shut down and uncabled next-hop ports on ROC, and one facing a switch.
        {"ROC", "ROCs0 ip", "12.1.1.2 255.255.255.0"},
        {"ROC", "s1-shutdown", "up"},
        {"ROC", "ROCs1 ip", "13.1.1.2 255.255.255.0"},
        {"ROC", "f0-shutdown", "up"},
        {"ROC", "ROCf0 ip", "14.1.1.2 255.255.255.0"},
        {"PCB", "PCB ip", "20.1.1.9 255.255.255.0"},
    });
    // f0 and PCB share switch SWA, so their cases reach a next hop through a switch rather than a
    // direct router cable.
    f.cable("ROCf0", "SWAf1");
    f.cable("PCB", "SWAf2");
    struct Case {
        const char* entry;
        const char* row;
    };
    const Case cases[] = {
        {"30.0.0.0 255.0.0.0 10.1.1.2",
         "   30.0.0.0/8       Static    60      2     10.1.1.2  FastEthernet0/0"},
        {"40.1.1.0 255.255.255.0 9.9.9.9",
         "   40.1.1.0/24       Static    60      x           next hop error!   "},
        {"50.0.0.0 255.0.0.0 12.1.1.2",
         "   50.0.0.0/8       Static    60      2           shutdown  Serial0/0"},
        {"13.1.1.0 255.255.255.0 13.1.1.2",
         "   13.1.1.0/24       Static    60      1          no connect  Serial0/1"},
        {"60.0.0.0 255.0.0.0 14.1.1.2",
         "   60.0.0.0/8       Static    60      2     14.1.1.2  connect error!"},
        // A host keeps no "-shutdown" key, so its port never counts as in service.
        {"70.0.0.0 255.0.0.0 20.1.1.9",
         "   70.0.0.0/8       Static    60      2           shutdown  connect error!"},
        // 255.255.255.252 is shown as /24.
        {"10.1.1.4 255.255.255.252 10.1.1.2",
         "   10.1.1.4/24       Static    60      2     10.1.1.2  FastEthernet0/0"},
    };
    for (const auto& c : cases) {
        // Each case replaces the whole "ip route" value, and the trailing "|" makes it one entry.
        f.set({{"ROA", "ip route", std::string(c.entry) + "|"}});
        const Lines lines = routingTable(f.store(), "ROA");
        // Six lines are the title, the header, ROA's Direct rows for f0 and f1, the static row at
        // index 4, and the empty line.
        ASSERT_EQ(lines.size(), 6U) << c.entry;
        EXPECT_EQ(lines[4], c.row) << c.entry;
    }

    // Text after the last "|" is no entry; a value without "|" has none.
    f.set({{"ROA", "ip route", "30.0.0.0 255.0.0.0 10.1.1.2|40.0.0.0 255.0.0.0 10.1.1.2"}});
    // One complete entry before the last "|" gives one static row: six lines.
    EXPECT_EQ(routingTable(f.store(), "ROA").size(), 6U);
    f.set({{"ROA", "ip route", "40.0.0.0 255.0.0.0 10.1.1.2"}});
    // With no "|" there is no entry and no static row: five lines.
    EXPECT_EQ(routingTable(f.store(), "ROA").size(), 5U);
}

TEST(RoutingTable, LearnedRowsWithoutAReachableNextHopAreLeftOut) {
    StoreFixture f;
    learnedPair(f);
    f.set({
        {"ROC", "ROCs1 ip", "13.1.1.2 255.255.255.0"},
        {"ROB", "route",
         "20.1.1.1 255.255.255.0 10.1.1.1|30.1.1.1 255.255.255.0 9.9.9.9|"
         "40.1.1.1 255.255.255.0 13.1.1.2|"},
    });
    EXPECT_EQ(routingTable(f.store(), "ROB"),
              (Lines{kTitle, kHeader,
                     "   10.1.1.0/24       Direct    0       0     127.0.0.1  FastEthernet0/0",
                     "   20.1.1.0/24        RIP     100     1     10.1.1.1  FastEthernet0/0", ""}));
}

// metric returns text. "1" means the next hop's router holds the destination's network on a port,
// "2" means a reachable next hop whose router does not, and "x" means a next hop that matches no
// port or is absent.
TEST(Metric, ConnectedNextHopRouterGivesOne) {
    StoreFixture f;
    learnedPair(f);
    struct Case {
        const char* entry;
        const char* expected;
    };
    const Case cases[] = {
        {"20.1.1.1 255.255.255.0 10.1.1.1", "1"},  // A holds 20.1.1.1/24 on f1
        {"20.1.1.0 255.255.255.0 10.1.1.1", "1"},
        {"30.0.0.0 255.0.0.0 10.1.1.1", "2"},
        {"20.1.1.0 255.255.255.0 9.9.9.9", "x"},
        {"20.1.1.0 255.255.255.0", "x"},  // no next hop at all
        {"", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(metric(f.store(), c.entry), c.expected) << c.entry;
}

// shiprou appends the current router's table after the command line left by Enter, adding no extra
// break.
TEST(Shiprou, AppendsTheCurrentRoutersTable) {
    LabFixture lab;
    learnedPair(lab);
    lab.lab().currentRouter = "ROB";
    Screen& screen = lab.lab().screen(ConsoleKind::Router);
    screen.setText("[Quidway]dis ip ro\r\n");  // as Enter leaves it
    shiprou(lab.lab());                        // display ip routing-table

    Lines expected{"[Quidway]dis ip ro"};
    for (const std::string& line : routingTable(lab.store(), "ROB")) expected.push_back(line);
    EXPECT_EQ(screen.lines(), expected);
    // The table's last element is an empty string, and it becomes a counted line: one command line
    // plus five table lines makes 6.
    EXPECT_EQ(screen.lineCount(), 6);
}

}  // namespace
}  // namespace parlek
