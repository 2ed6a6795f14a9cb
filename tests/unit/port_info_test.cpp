/*
 * Checks how workspace ports are named, described, drawn and hit-tested. portTitle turns a port id
 * into the name the consoles use. portInfo says where a port's cable leads, or that a pick is
 * pending. portLook reports whether a port draws as free, picked or cabled, and portAt maps a
 * canvas point to a port. Cables are made by clicking two ports in turn through the lab, so each
 * check depends on the clicks made before it.
 */
#include "workspace/port_info.h"

#include <gtest/gtest.h>

#include "lab/lab.h"
#include "test_support.h"
#include "workspace/cabling.h"

namespace parlek {
namespace {

// Adds one router, one switch, two hosts and a cloud. The tests expect these as ROA, SWA, PCA, PCB
// and the cloud PCI; ROB is never added, so it has no place on the canvas.
struct Fixture : test::ShellLab {
    Fixture() {
        addRouter(lab);
        addSwitch(lab);
        addHost(lab);
        addHost(lab);
        addCloud(lab);
    }
    // Both helpers pass the fixture's c and store, so their answers follow whatever clicks were
    // made on lab before the call.
    std::string info(std::string_view port) const { return portInfo(c, store, port); }
    PortLook look(std::string_view port) const { return portLook(c, store, port); }
};

TEST(PortTitle, NamesAPortAsTheConsolesDo) {
    // Router f ports print as e (f0 becomes e0), while serial, aux and console keep their names,
    // switch ports keep f, a host gets eth0 and PCI reads Internet. A bare device, an out-of-range
    // port such as SWAf9 or ROAf2, an unknown name and empty input all give an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"ROAf0", "ROA e0"}, {"ROBf1", "ROB e1"},   {"ROAs0", "ROA s0"},
        {"ROFs1", "ROF s1"}, {"ROAaux", "ROA aux"}, {"ROCconsole", "ROC console"},
        {"SWAf1", "SWA f1"}, {"SWFf8", "SWF f8"},   {"PCB", "PCB eth0"},
        {"PCI", "Internet"}, {"ROA", ""},           {"SWAf9", ""},
        {"ROAf2", ""},       {"XYZ", ""},           {"", ""},
    };
    for (const auto& [port, title] : cases) EXPECT_EQ(portTitle(port), title) << port;
}

TEST(PortInfo, SaysWhereEachEndOfACableGoes) {
    Fixture t;
    // Clicks pair up in order: ROAf0 with SWAf1, SWAf2 with PCB, and ROAs1 with the cloud PCI,
    // giving three cables.
    ASSERT_TRUE(clickPort(t.lab, "ROAf0"));
    ASSERT_TRUE(clickPort(t.lab, "SWAf1"));
    ASSERT_TRUE(clickPort(t.lab, "SWAf2"));
    ASSERT_TRUE(clickPort(t.lab, "PCB"));
    ASSERT_TRUE(clickPort(t.lab, "ROAs1"));
    ASSERT_TRUE(clickPort(t.lab, "PCI"));
    // A cabled end names itself first and its peer after the arrow. An uncabled port gets its
    // title, two spaces and a fixed note. A device name without a port gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"ROAf0", "ROA e0 → SWA f1"},
        {"SWAf1", "SWA f1 → ROA e0"},
        {"SWAf2", "SWA f2 → PCB eth0"},
        {"PCB", "PCB eth0 → SWA f2"},
        {"ROAs1", "ROA s1 → Internet"},
        {"PCI", "Internet → ROA s1"},
        {"ROAs0", "ROA s0  未连接"},
        {"PCA", "PCA eth0  未连接"},
        {"SWA", ""},
    };
    for (const auto& [port, text] : cases) EXPECT_EQ(t.info(port), text) << port;
}

TEST(PortLook, APickLooksPickedUntilTheCableIsMadeOrThePickIsCancelled) {
    Fixture t;
    EXPECT_EQ(t.look("ROAf0"), PortLook::Free);
    // One click leaves the port picked, and its info text becomes the pick prompt until another
    // port is clicked or the canvas is clicked.
    clickPort(t.lab, "ROAf0");
    EXPECT_EQ(t.look("ROAf0"), PortLook::Picked);
    EXPECT_EQ(t.info("ROAf0"), "ROA e0  已选中，再单击另一台设备的接口完成连线");
    // Cancelled: the picture stays hidden, but the port is free and looks it.
    canvasClick(t.lab);
    EXPECT_FALSE(t.c.visible("ROAf0"));
    EXPECT_EQ(t.look("ROAf0"), PortLook::Free);
    EXPECT_EQ(t.info("ROAf0"), "ROA e0  未连接");

    clickPort(t.lab, "SWAf3");
    EXPECT_EQ(t.look("SWAf3"), PortLook::Picked);
    clickPort(t.lab, "PCA");
    EXPECT_EQ(t.look("SWAf3"), PortLook::Cabled);
    EXPECT_EQ(t.look("PCA"), PortLook::Cabled);
    // Pulling the cable out frees both ends.
    unplug(t.lab, "SWA", 40 + 21 * 2 + 5, 20);
    EXPECT_EQ(t.look("SWAf3"), PortLook::Free);
    EXPECT_EQ(t.look("PCA"), PortLook::Free);
}

TEST(PortAt, FindsThePortUnderAPointCabledOrNot) {
    Fixture t;
    // ROA at (104, 48): f0 picture at +41, +21 (20 x 14), s1 at +123, +5 (37 x 12).
    // SWA at (360, 69); PCA at (600, 192); the cloud at (608, 104).
    const std::tuple<int, int, const char*> cases[] = {
        {104 + 41, 48 + 21, "ROAf0"},
        {104 + 60, 48 + 34, "ROAf0"},
        {104 + 61, 48 + 21, ""},
        {104 + 123 + 36, 48 + 5, "ROAs1"},
        {104 + 2, 48 + 2, ""},
        {360 + 39 + 21 * 7, 69 + 17, "SWAf8"},
        {600 + 16, 192 + 16, "PCA"},
        {608 + 50, 104 + 30, "PCI"},
        {20, 500, ""},
        {104 + 41, 112 + 21, ""},  // ROB is not on the canvas
    };
    // The rectangle edges are inclusive. ROA's f0 picture spans x +41..+60 and y +21..+34, so
    // +60,+34 still hits it and +61 misses.
    for (const auto& [x, y, port] : cases) EXPECT_EQ(portAt(t.c, x, y), port) << x << "," << y;
    // A cabled port's picture is hidden; the point still names the port.
    clickPort(t.lab, "ROAf0");
    // Cabling ROAf0 to SWAf8 hides both pictures, yet an interior point (+45, +25) must still
    // resolve to ROAf0.
    clickPort(t.lab, "SWAf8");
    EXPECT_FALSE(t.c.visible("ROAf0"));
    EXPECT_EQ(portAt(t.c, 104 + 45, 48 + 25), "ROAf0");
}

}  // namespace
}  // namespace parlek
