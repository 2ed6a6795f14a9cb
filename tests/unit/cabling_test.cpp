/*
 * Tests how cabling turns port clicks into stored links, how presses inside port zones unplug
 * them, and how link lines are drawn from the stored endpoints. Each test builds a fixture lab and
 * drives it through clickPort, clickItem, pressItem, moveItem, releaseItem, redrawTick and
 * drawline. It then checks the pending pick, which images are shown, the store's "to", "x" and "y"
 * keys and the drawn segments. A finished link starts a redraw timer, and each redraw tick starts
 * a route pass.
 */
#include "workspace/cabling.h"

#include <gtest/gtest.h>

#include "lab/lab.h"
#include "test_support.h"

namespace parlek {
namespace {

// Shows router ROA, switch SWA, hosts PCA and PCB, and the cloud PCI, in that order, so every test
// starts with those devices on the canvas and no links.
struct Fixture : test::ShellLab {
    Fixture() {
        addRouter(lab);
        addSwitch(lab);
        addHost(lab);
        addHost(lab);
        addCloud(lab);
    }
};

TEST(PortClick, TwoPortsOfTwoDevicesMakeALinkAndALine) {
    Fixture t;
    ASSERT_TRUE(clickPort(t.lab, "ROAf0"));
    EXPECT_EQ(t.c.pending, "ROAf0");
    EXPECT_FALSE(t.c.visible("ROAf0"));
    // Picking the first end hides its image but starts no redraw yet; only the completed link
    // starts the Redraw timer, as the count of 1 below shows.
    EXPECT_EQ(t.timers(TimerId::Redraw), 0);
    ASSERT_TRUE(clickPort(t.lab, "SWAf1"));
    // The end picked first stores its peer's name with a trailing "f", while the second end stores
    // the bare name; link lines are drawn only from the marked end.
    EXPECT_EQ(t.store.get("ROA", "ROAf0 to"), "SWAf1f");
    EXPECT_EQ(t.store.get("SWA", "SWAf1 to"), "ROAf0");
    EXPECT_FALSE(t.c.visible("SWAf1"));
    EXPECT_EQ(t.c.pending, "");
    EXPECT_EQ(t.timers(TimerId::Redraw), 1);

    redrawTick(t.lab);
    // ROAf0 image at (145, 69), SWAf1 image at (399, 86).
    EXPECT_EQ(t.c.lines, (std::vector<Segment>{{155, 76, 409, 93}}));
    // Drawing the lines chains into one route pass.
    EXPECT_EQ(t.timers(TimerId::RoutePass), 1);
}

TEST(PortClick, TheEndPickedFirstCarriesTheMark) {
    Fixture t;
    clickPort(t.lab, "SWAf1");
    clickPort(t.lab, "ROAs1");
    EXPECT_EQ(t.store.get("SWA", "SWAf1 to"), "ROAs1f");
    EXPECT_EQ(t.store.get("ROA", "ROAs1 to"), "SWAf1");
    // The second end's stored point is the router's left plus a fixed per-port offset: 104 + 123 +
    // 18 = 245 for s1; the y is 48 + 5 + 6 = 59.
    EXPECT_EQ(t.store.get("ROA", "ROAs1x"), std::to_string(104 + 123 + 18));
    EXPECT_EQ(t.store.get("ROA", "ROAs1y"), std::to_string(48 + 5 + 6));
}

TEST(PortClick, SameDeviceIsRefusedAndThePickStays) {
    Fixture t;
    clickPort(t.lab, "ROAf0");
    clickPort(t.lab, "ROAs0");
    // A second port on the same router is refused with the shell message, the refused port stays
    // visible and the first pick stays pending.
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"接法不对！不能与自己相接!"});
    EXPECT_TRUE(t.c.visible("ROAs0"));
    EXPECT_FALSE(t.c.visible("ROAf0"));
    EXPECT_EQ(t.c.pending, "ROAf0");
    EXPECT_EQ(t.store.get("ROA", "ROAs0 to"), "");
    // The refused port still had its point written (104 + 59 + 18 = 181), yet no link key.
    EXPECT_EQ(t.store.get("ROA", "ROAs0x"), std::to_string(104 + 59 + 18));

    clickPort(t.lab, "SWAf2");
    // The kept pick then completes against another device's port as usual.
    EXPECT_EQ(t.store.get("ROA", "ROAf0 to"), "SWAf2f");
}

TEST(PortClick, HostsAreOnlyEverTheSecondEnd) {
    Fixture t;
    // Clicking a host with nothing pending only records its point and leaves it visible; it never
    // becomes the pending pick.
    ASSERT_TRUE(clickPort(t.lab, "PCA"));
    EXPECT_EQ(t.c.pending, "");
    EXPECT_TRUE(t.c.visible("PCA"));
    // These host coordinates are the same end point that the line tests below use for PCA.
    EXPECT_EQ(t.store.get("PCA", "PCAx"), "616");
    EXPECT_EQ(t.store.get("PCA", "PCAy"), "208");

    clickPort(t.lab, "SWAf2");
    clickPort(t.lab, "PCB");
    EXPECT_EQ(t.store.get("PCB", "PCB to"), "SWAf2");
    EXPECT_EQ(t.store.get("SWA", "SWAf2 to"), "PCBf");
    // A cabled host can be the second end again; its old peer keeps its key.
    clickPort(t.lab, "SWAf3");
    clickPort(t.lab, "PCB");
    EXPECT_EQ(t.store.get("PCB", "PCB to"), "SWAf3");
    // Only the host's own key is rewritten, so SWAf2 still names PCB as its marked peer.
    EXPECT_EQ(t.store.get("SWA", "SWAf2 to"), "PCBf");
}

TEST(PortClick, TheCloudCanBePickedFirst) {
    Fixture t;
    clickPort(t.lab, "PCI");
    EXPECT_EQ(t.c.pending, "PCI");
    // Unlike a host, the cloud becomes the pending pick and its point is recorded at once.
    EXPECT_EQ(t.store.get("PCI", "PCIx"), "669");
    clickPort(t.lab, "PCI");  // itself again: nothing
    EXPECT_TRUE(t.shell.messages.empty());
    clickPort(t.lab, "PCA");
    EXPECT_EQ(t.store.get("PCI", "PCI to"), "PCAf");
    // The cloud, picked first, carries the mark; the host stores the plain cloud name.
    EXPECT_EQ(t.store.get("PCA", "PCA to"), "PCI");
}

TEST(PortClick, HiddenOrDisabledImagesTakeNoClick) {
    Fixture t;
    // ROAaux is shown by addRouter yet takes no click, ROBf0 and PCC are hidden, ROA is a device,
    // LRA a label, Edit0 an annotation and SWAf9 no item at all.
    for (const char* name : {"ROAaux", "ROBf0", "PCC", "ROA", "LRA", "Edit0", "SWAf9"}) {
        EXPECT_FALSE(clickPort(t.lab, name)) << name;
    }
    clickPort(t.lab, "ROAf0");
    EXPECT_FALSE(clickPort(t.lab, "ROAf0"));  // hidden while picked
    EXPECT_EQ(t.c.pending, "ROAf0");
    // The refused aux click left no link key behind.
    EXPECT_EQ(t.store.get("ROA", "ROAaux to"), "");
}

TEST(PortClick, AWholeClickOnAHostPressesReleasesAndClicks) {
    Fixture t;
    // A learned route is seeded so that the test can see the press step erase it.
    t.f.set({{"ROA", "route", "x|"}});
    clickPort(t.lab, "SWAf4");
    ASSERT_TRUE(clickItem(t.lab, "PCA"));
    EXPECT_EQ(t.store.get("PCA", "PCA to"), "SWAf4");
    // The press part of the whole click forgets the router's learned routes, as a drag press does.
    EXPECT_FALSE(t.store.holds("ROA", "route"));
    EXPECT_EQ(t.c.lastReleased, "PCA");
    ASSERT_TRUE(clickItem(t.lab, "SWAf5"));
    EXPECT_EQ(t.c.pending, "SWAf5");
    // PCD was never shown, so its click is refused.
    EXPECT_FALSE(clickItem(t.lab, "PCD"));
}

TEST(Unplug, ZonesOfRoutersAndSwitches) {
    struct Case {
        std::string device;
        int x, y;
        std::string port;
    };
    // Zones have inclusive edges: SWA f1 spans x 40..58 from y 18, so 39, 59 and y 17 miss. Switch
    // zones step 21 apart, so f8 spans 187..205 and 206 misses. ROA f0 spans x 42..60 and y
    // 22..36, and s0 spans x 60..95 and y 6..16. A host has no zones.
    const std::vector<Case> cases = {
        {"SWA", 40, 18, "f1"},  {"SWA", 58, 30, "f1"},   {"SWA", 39, 18, ""},
        {"SWA", 59, 18, ""},    {"SWA", 40, 17, ""},     {"SWA", 61, 20, "f2"},
        {"SWA", 205, 20, "f8"}, {"SWA", 206, 20, ""},    {"ROA", 42, 22, "f0"},
        {"ROA", 60, 36, "f0"},  {"ROA", 61, 22, ""},     {"ROA", 42, 21, ""},
        {"ROA", 85, 22, "f1"},  {"ROA", 144, 22, "aux"}, {"ROA", 183, 30, "console"},
        {"ROA", 60, 6, "s0"},   {"ROA", 95, 16, "s0"},   {"ROA", 60, 5, ""},
        {"ROA", 60, 17, ""},    {"ROA", 124, 10, "s1"},  {"ROA", 160, 10, ""},
        {"PCA", 50, 20, ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(zonePort(k.device, k.x, k.y), k.port) << k.device << " " << k.x << "," << k.y;
    }
}

TEST(Unplug, EveryPortPointLiesInItsOwnZone) {
    for (std::string_view dev : {"ROA", "SWF"}) {
        for (std::string_view port : portsOf(dev)) {
            const std::string id = std::string(dev) + std::string(port);
            const auto p = portPoint(id);
            ASSERT_TRUE(p.has_value()) << id;
            // Each router or switch port's stored point falls inside the zone of that very port,
            // so a press on a drawn line end finds its port.
            EXPECT_EQ(zonePort(dev, p->x, p->y), port) << id;
        }
    }
    EXPECT_FALSE(portPoint("PCA").has_value());
}

TEST(Unplug, PressOnACabledSwitchPortPullsTheCable) {
    Fixture t;
    clickPort(t.lab, "SWAf3");
    clickPort(t.lab, "PCB");
    redrawTick(t.lab);
    ASSERT_EQ(t.c.lines.size(), 1u);

    // 91 falls in f3's zone (82..100, that is 40 + 2·21 onward), so the press removes both link
    // keys and shows SWAf3 again.
    ASSERT_TRUE(pressItem(t.lab, "SWA", 91, 24));
    EXPECT_FALSE(t.store.holds("SWA", "SWAf3 to"));
    EXPECT_FALSE(t.store.holds("PCB", "PCB to"));
    EXPECT_TRUE(t.c.visible("SWAf3"));
    releaseItem(t.lab, "SWA");
    redrawTick(t.lab);
    // After the release and a tick the line is gone, because both keys were removed.
    EXPECT_TRUE(t.c.lines.empty());
}

TEST(Unplug, RouterPortShowsBothImagesAgain) {
    Fixture t;
    clickPort(t.lab, "ROAs0");
    clickPort(t.lab, "SWAf8");
    // (77, 11) is both s0's zone and its endpoint offset; both ends lose their keys and both
    // images come back.
    ASSERT_TRUE(pressItem(t.lab, "ROA", 77, 11));
    EXPECT_EQ(t.store.get("ROA", "ROAs0 to"), "");
    EXPECT_FALSE(t.store.holds("SWA", "SWAf8 to"));
    EXPECT_TRUE(t.c.visible("ROAs0"));
    EXPECT_TRUE(t.c.visible("SWAf8"));
}

TEST(Unplug, AZonePressCancelsThePickOutsideAZoneItDoesNot) {
    Fixture t;
    clickPort(t.lab, "ROAf1");
    // (0, 0) is in no zone, so the pick survives.
    pressItem(t.lab, "ROA", 0, 0);
    EXPECT_EQ(t.c.pending, "ROAf1");
    // A press in the zone of a port with no link only cancels the pick.
    pressItem(t.lab, "SWA", 50, 24);  // the zone of the free port f1
    EXPECT_EQ(t.c.pending, "");
    EXPECT_FALSE(t.c.visible("ROAf1"));  // a cancelled pick stays hidden
    // (94, 28) lies in ROA's f1 zone; pressing it shows the earlier pick's image again, with no
    // message.
    pressItem(t.lab, "ROA", 94, 28);
    EXPECT_TRUE(t.c.visible("ROAf1"));
    EXPECT_TRUE(t.shell.messages.empty());
}

TEST(Unplug, DragMovementCancelsThePick) {
    Fixture t;
    clickPort(t.lab, "SWAf6");
    pressItem(t.lab, "PCB", 0, 0);
    // Any drag movement drops the pick, even a zero-length one.
    moveItem(t.lab, "PCB", 0, 0);
    EXPECT_EQ(t.c.pending, "");
}

TEST(LinkLines, FollowDraggedDevices) {
    Fixture t;
    clickPort(t.lab, "SWAf1");
    clickPort(t.lab, "PCA");
    pressItem(t.lab, "SWA", 0, 0);
    moveItem(t.lab, "SWA", 20, 0);
    releaseItem(t.lab, "SWA");
    redrawTick(t.lab);
    // Dragging SWA 20 right moves its end from (409, 93) to (429, 93); PCA's stored (616, 208) is
    // untouched.
    EXPECT_EQ(t.c.lines, (std::vector<Segment>{{429, 93, 616, 208}}));

    pressItem(t.lab, "PCA", 0, 0);
    moveItem(t.lab, "PCA", 0, 100);
    releaseItem(t.lab, "PCA");
    clickPort(t.lab, "PCA");  // the click that the release produces
    redrawTick(t.lab);
    // A host's point only changes through its click, which stores 208 + 100 = 308.
    EXPECT_EQ(t.c.lines, (std::vector<Segment>{{429, 93, 616, 308}}));
}

TEST(LinkLines, OnlyFromMarkedEndsWithAllFourCoordinates) {
    Fixture t;
    t.f.set({
        // drawn, in port order: router ports, switch ports, hosts, cloud
        {"PCI", "PCI to", "ROBf0f"},
        {"PCI", "PCIx", "1"},
        {"PCI", "PCIy", "2"},
        {"ROB", "ROBf0 to", "PCI"},
        {"ROB", "ROBf0x", "3"},
        {"ROB", "ROBf0y", "4"},
        {"ROC", "ROCconsole to", "PCDf"},
        {"ROC", "ROCconsolex", "5"},
        {"ROC", "ROCconsoley", "6"},
        {"PCD", "PCDx", "7"},
        {"PCD", "PCDy", "-8"},
        // not drawn: a missing, an empty and a non-numeric coordinate, an unmarked end
        {"ROD", "RODf0 to", "SWBf1f"},
        {"ROD", "RODf0x", "1"},
        {"SWB", "SWBf1x", "1"},
        {"SWB", "SWBf1y", "1"},
        {"SWC", "SWCf2 to", "PCEf"},
        {"SWC", "SWCf2x", "1"},
        {"SWC", "SWCf2y", ""},
        {"PCE", "PCEx", "1"},
        {"PCE", "PCEy", "1"},
        {"SWD", "SWDf3 to", "PCFf"},
        {"SWD", "SWDf3x", "1"},
        {"SWD", "SWDf3y", "1"},
        {"PCF", "PCFx", "1x"},
        {"PCF", "PCFy", "1"},
        {"SWE", "SWEf1 to", "PCG"},
        {"SWE", "SWEf1x", "1"},
        {"SWE", "SWEf1y", "1"},
        {"PCG", "PCGx", "1"},
        {"PCG", "PCGy", "1"},
        {"PCH", "PCH to", "f"},
    });
    drawline(t.lab);
    // Only the marked ends draw, in port-kind order: the router end ROCconsole (5, 6) to PCD (7,
    // -8) first, then the cloud PCI (1, 2) to ROBf0 (3, 4). A negative value still parses. A link
    // is skipped when any of its four coordinates is missing, empty or not fully numeric, and when
    // its end carries no mark.
    EXPECT_EQ(t.c.lines, (std::vector<Segment>{{5, 6, 7, -8}, {1, 2, 3, 4}}));
    EXPECT_EQ(t.timers(TimerId::RoutePass), 1);
    drawline(t.lab);  // a second pass paints the same, not twice
    // Each pass replaces the line list instead of appending to it.
    EXPECT_EQ(t.c.lines.size(), 2u);
}

}  // namespace
}  // namespace parlek
