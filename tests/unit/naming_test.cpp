/*
 * Checks the naming rules the model relies on: which names are devices and of which kind, each
 * kind's fixed port list, and how a link value names its peer. It also checks how createLink,
 * otherjk and removeLink write the two "to" keys of a cable in the store.
 */
#include "model/naming.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace parlek {
namespace {

using test::StoreFixture;

// The kind comes from the prefix even past the device range: ROG has a router's kind yet is no
// device, and PCI is the cloud.
TEST(Naming, KindsOfNames) {
    struct Case {
        const char* name;
        DeviceKind kind;
        bool device;
    } cases[] = {
        {"ROA", DeviceKind::Router, true}, {"ROF", DeviceKind::Router, true},
        {"SWC", DeviceKind::Switch, true}, {"PCB", DeviceKind::Host, true},
        {"PCF", DeviceKind::Host, true},   {"PCH", DeviceKind::Host, true},
        {"PCI", DeviceKind::Cloud, true},  {"ROG", DeviceKind::Router, false},
        {"PCJ", DeviceKind::Host, false},  {"XYZ", DeviceKind::None, false},
        {"", DeviceKind::None, false},     {"R", DeviceKind::None, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceKind(c.name), c.kind) << c.name;
        EXPECT_EQ(isDevice(c.name), c.device) << c.name;
    }
}

// Routers have six ports in a set order, switches eight starting at f1, and hosts one unnamed
// port. A port id is a device name joined with one of its ports.
TEST(Naming, PortsInTheirFixedOrder) {
    EXPECT_EQ(portsOf("ROB"),
              (std::vector<std::string_view>{"f0", "f1", "s0", "s1", "aux", "console"}));
    EXPECT_EQ(portsOf("SWF").size(), 8u);
    EXPECT_EQ(portsOf("SWF").front(), "f1");
    EXPECT_EQ(portsOf("PCA"), std::vector<std::string_view>{""});
    EXPECT_TRUE(portsOf("ROZ").empty());
    for (const char* id : {"ROAf0", "ROCconsole", "SWDf7", "PCB", "PCI"})
        EXPECT_TRUE(isPortId(id)) << id;
    for (const char* id : {"ROAf2", "SWDf9", "SWDf0", "PCBx", "ROA", ""})
        EXPECT_FALSE(isPortId(id)) << id;
}

// A trailing f mark is dropped before splitting, so ROCconsolef gives device ROC and port
// ROCconsole. A host's port is its own name.
TEST(Naming, PeerOfALinkValue) {
    struct Case {
        const char* value;
        const char* device;
        const char* port;
    } cases[] = {
        {"ROCconsolef", "ROC", "ROCconsole"},
        {"SWAf1f", "SWA", "SWAf1"},
        {"SWAf1", "SWA", "SWAf1"},
        {"PCF", "PCF", "PCF"},
        {"PCFf", "PCF", "PCF"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(peerDevice(c.value), c.device) << c.value;
        EXPECT_EQ(peerPort(c.value), c.port) << c.value;
    }
}

// createLink stores the second port, with an f appended, in the first end's key, and stores the
// first port plainly in the second end's key.
TEST(Naming, FirstPickedEndCarriesTheDrawingMark) {
    StoreFixture lab;
    createLink(lab.store(), "SWAf1", "ROAf0");
    EXPECT_EQ(lab.store().read("SWA", "SWAf1 to"), "ROAf0f");
    EXPECT_EQ(lab.store().read("ROA", "ROAf0 to"), "SWAf1");
    createLink(lab.store(), "SWAf2", "PCB");
    EXPECT_EQ(lab.store().read("PCB", "PCB to"), "SWAf2");
    EXPECT_EQ(lab.store().read("SWA", "SWAf2 to"), "PCBf");
    createLink(lab.store(), "PCI", "ROBs0");
    EXPECT_EQ(lab.store().read("PCI", "PCI to"), "ROBs0f");
}

// otherjk clears only the far end named by the value and reports it to the callback; an empty
// value is ignored. removeLink clears both ends, and a host end is not reported.
TEST(Naming, ReleasingTheFarEndTouchesOnlyIt) {
    StoreFixture lab;
    createLink(lab.store(), "ROAf0", "SWAf1");
    std::vector<std::string> shown;
    auto record = [&](const std::string& p) { shown.push_back(p); };

    otherjk(lab.store(), "", record);
    EXPECT_EQ(lab.store().read("SWA", "SWAf1 to"), "ROAf0");

    otherjk(lab.store(), lab.store().read("ROA", "ROAf0 to"), record);
    EXPECT_EQ(lab.store().read("SWA", "SWAf1 to"), "");
    EXPECT_EQ(lab.store().read("ROA", "ROAf0 to"), "SWAf1f") << "near end is the caller's";
    EXPECT_EQ(shown, std::vector<std::string>{"SWAf1"});

    createLink(lab.store(), "SWBf3", "PCC");
    shown.clear();
    removeLink(lab.store(), "SWBf3", record);
    EXPECT_EQ(lab.store().read("SWB", "SWBf3 to"), "");
    EXPECT_EQ(lab.store().read("PCC", "PCC to"), "");
    EXPECT_TRUE(shown.empty()) << "a host picture never hides";
}

// Cabling PCB again overwrites its own key, but SWA's key still names PCB.
TEST(Naming, RecablingAHostLeavesTheFormerPeerNamingIt) {
    StoreFixture lab;
    createLink(lab.store(), "SWAf2", "PCB");
    createLink(lab.store(), "SWCf5", "PCB");
    EXPECT_EQ(lab.store().read("PCB", "PCB to"), "SWCf5");
    EXPECT_EQ(lab.store().read("SWA", "SWAf2 to"), "PCBf");
}

}  // namespace
}  // namespace parlek
