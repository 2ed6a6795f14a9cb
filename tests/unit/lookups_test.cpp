/*
 * Tests the lookup helpers over the lab's key-value store: digit checks, network numbers from
 * address texts, stripping a link's drawing mark, finding the port that owns an address, and
 * checks on cables, port state and reachable routers. StoreFixture builds a store from (device,
 * key, value) triples, and cable() joins two ports. Each test therefore states exactly what the
 * helpers can read.
 */
#include "engine/lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace parlek {
namespace {

using test::StoreFixture;

// js is true only for one to three decimal digits with no sign or spaces. The value itself is not
// range-checked, so 999 passes.
TEST(Js, AcceptsOneToThreeDigitsOnly) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"0", true},   {"25", true},    {"255", true}, {"999", true}, {"", false},
        {"1a", false}, {"1000", false}, {"-1", false}, {" 1", false}, {"1 ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(js(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Netid, NetworkOfAddressTexts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"10.1.2.3 255.255.0.0", "10.1.0.0"},
        {"192.168.1.77 255.255.255.0", "192.168.1.0"},
        {"0.0.0.0 0.0.0.0", "0.0.0.0"},
        {"10.1.1.1 255.255.255.0 1.1.1.2", "10.1.1.0"},  // a whole route entry
        {"10.1.1.1  255.255.255.0", "10.1.1.0"},         // mask is trimmed
        {"10.1.1.9 255.255.255.252", "10.1.1.8"},
        // Classful mask when none is given.
        {"10.1.1.1", "10.0.0.0"},
        {"126.5.5.5", "126.0.0.0"},
        {"127.0.0.1", "127.0.0.0"},
        {"172.16.5.1", "172.16.0.0"},
        {"191.1.1.1", "191.1.0.0"},
        {"192.168.5.1", "192.168.5.0"},
        // Nothing to identify.
        {"", ""},
        {"10.0.0.0 0.0.0.0 all", ""},
        {"abc", ""},
        {"abc def", ""},
        {"x.1.1.1", ""},
        {"99999999999999999999.1.1.1", ""},
        // Malformed octets are left out rather than refused.
        {"10.1.a.1 255.255.255.0", "10.1.0"},
        {"10.1.1 255.255.255.0", "10.1.0"},
        {"10.1.1.1 ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(netid(c.text), c.expected) << '"' << c.text << '"';
}

// ltodelf drops one trailing lower-case f. An upper-case F or a digit at the end stays.
TEST(Ltodelf, RemovesOnlyTheLowerCaseMark) {
    struct Case {
        const char* link;
        const char* expected;
    };
    const Case cases[] = {
        {"SWAf3f", "SWAf3"}, {"SWAf3", "SWAf3"}, {"PCF", "PCF"},
        {"PCAf", "PCA"},     {"", ""},           {"f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ltodelf(c.link), c.expected) << c.link;
}

// Some keys carry a letter after the port number, as in ROBs1b and ROBf0a, and searchjk's owner
// leaves that letter off.
class SearchjkTest : public ::testing::Test {
  protected:
    StoreFixture lab{
        {"PCC", "PCC ip", "10.1.1.1 255.255.255.0"},
        {"ROA", "ROAf0 ip", "10.1.1.1 255.255.255.0"},
        {"ROB", "ROBs1b ip", "30.1.1.1 255.255.255.252"},
        {"ROB", "ROBf0a ip", "31.1.1.1 255.255.255.0"},
        {"SWB", "SWB ip", "40.1.1.1 255.0.0.0"},
        {"SWB", "SWBv3 ip", "40.1.1.3 255.0.0.0"},
        {"SWB", "SWBf7 ip", "40.1.1.7 255.0.0.0"},
        {"PCH", "PCH ip", "50.1.1.1 255.0.0.0"},
        {"PCD", "PCD ip", "60.1.1.1"},  // no mask: no address part
        {"PCI", "PCI ip", "70.1.1.1 255.0.0.0"},
    };
};

// searchjk returns the port that holds the exact address and writes the matched value into found.
// When two devices hold one address, the first in its search order wins.
TEST_F(SearchjkTest, FindsTheOwner) {
    struct Case {
        const char* address;
        const char* owner;
        const char* found;
    };
    const Case cases[] = {
        {"10.1.1.1", "ROAf0", "10.1.1.1 255.255.255.0"},  // letter A before PCC
        {"30.1.1.1", "ROBs1", "30.1.1.1 255.255.255.252"},
        {"31.1.1.1", "ROBf0", "31.1.1.1 255.255.255.0"},
        {"40.1.1.1", "SWB", "40.1.1.1 255.0.0.0"},
        {"40.1.1.3", "SWBv3", "40.1.1.3 255.0.0.0"},
        {"40.1.1.7", "SWBf7", "40.1.1.7 255.0.0.0"},
        {"50.1.1.1", "PCH", "50.1.1.1 255.0.0.0"},
    };
    for (const auto& c : cases) {
        std::string found;
        EXPECT_EQ(searchjk(lab.store(), c.address, found), c.owner) << c.address;
        EXPECT_EQ(found, c.found) << c.address;
    }
}

TEST_F(SearchjkTest, MissesLeaveTheLastProbedValue) {
    // Partial addresses, mask-less values and the cloud own nothing.
    for (const char* address : {"10.1.1", "60.1.1.1", "70.1.1.1", "99.9.9.9"}) {
        // found starts non-empty, to prove that a miss overwrites it.
        std::string found = "before";
        EXPECT_EQ(searchjk(lab.store(), address, found), "") << address;
        EXPECT_EQ(found, "") << address;  // the last key probed (ROHs1b ip) is unset
    }
}

// Addresses that cannot be numeric return at once and leave found as it was given.
TEST_F(SearchjkTest, RefusesEmptyAndNonNumericAddressesUntouched) {
    for (const char* address : {"", "abc", ":1.1.1", "\xff"}) {
        std::string found = "before";
        EXPECT_EQ(searchjk(lab.store(), address, found), "");
        EXPECT_EQ(found, "before");
    }
}

// pccompip is true when a host holds exactly the address and its cable leads to the given device.
// Any port of that device will match, whichever end was cabled first.
TEST(Pccompip, HostWithAddressCabledToTheDevice) {
    StoreFixture lab{
        {"PCA", "PCA ip", "10.1.1.5 255.255.255.0"},
        {"PCB", "PCB ip", "10.1.1.6 255.255.255.0"},
        {"PCC", "PCC ip", "10.1.1.7 255.255.255.0"},
    };
    lab.cable("PCA", "SWAf1");  // PCA's end carries the mark
    lab.cable("ROBf0", "PCB");
    struct Case {
        const char* address;
        const char* device;
        bool expected;
    };
    const Case cases[] = {
        {"10.1.1.5", "SWA", true},
        // Any port of that device will do.
        {"10.1.1.5", "SWAf4", true},
        {"10.1.1.6", "ROBf1", true},
        // Cabled elsewhere, not cabled, not exactly the address.
        {"10.1.1.5", "SWB", false},
        {"10.1.1.7", "SWA", false},
        {"10.1.1", "SWA", false},
        {"10.1.1.6", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pccompip(lab.store(), c.address, c.device), c.expected)
            << c.address << " on " << c.device;
}

// wk needs the shutdown key to read exactly "up", case included, and a cable on that port. An
// absent key counts as not up.
TEST(Wk, PortUpAndCabled) {
    struct Case {
        const char* shutdown;  // nullptr: key absent
        bool cabled;
        bool expected;
    };
    const Case cases[] = {
        {"up", true, true},    {"up", false, false}, {nullptr, true, false},
        {"down", true, false}, {"UP", true, false},
    };
    for (const auto& c : cases) {
        StoreFixture lab;
        if (c.shutdown != nullptr) lab.set({{"ROA", "s1-shutdown", c.shutdown}});
        if (c.cabled) lab.cable("ROBs0", "ROAs1");
        EXPECT_EQ(wk(lab.store(), "ROA", "s1"), c.expected)
            << (c.shutdown ? c.shutdown : "(absent)") << ' ' << c.cabled;
    }
}

// ckjk returns 0 only when both ports read up, both hold an address and both addresses lie in one
// network. Any failing check gives -1.
TEST(Ckjk, BothPortsUpAddressedAndInOneNetwork) {
    struct Case {
        const char* name;
        const char* aShutdown;  // empty: key absent
        const char* bShutdown;
        const char* aAddress;
        const char* bAddress;
        int expected;
    };
    const Case cases[] = {
        {"consistent", "up", "up", "10.1.1.1 255.255.255.0", "10.1.1.2 255.255.255.0", 0},
        {"a not up", "", "up", "10.1.1.1 255.255.255.0", "10.1.1.2 255.255.255.0", -1},
        {"b not up", "up", "down", "10.1.1.1 255.255.255.0", "10.1.1.2 255.255.255.0", -1},
        {"a unaddressed", "up", "up", "", "10.1.1.2 255.255.255.0", -1},
        {"b unaddressed", "up", "up", "10.1.1.1 255.255.255.0", "", -1},
        {"two networks", "up", "up", "10.1.1.1 255.255.255.0", "10.1.2.2 255.255.255.0", -1},
    };
    for (const auto& c : cases) {
        StoreFixture lab;
        // An empty text means the key is never written.
        if (*c.aShutdown != '\0') lab.set({{"ROA", "s0-shutdown", c.aShutdown}});
        if (*c.bShutdown != '\0') lab.set({{"ROB", "s1-shutdown", c.bShutdown}});
        lab.set({{"ROA", "ROAs0 ip", c.aAddress}, {"ROB", "ROBs1 ip", c.bAddress}});
        EXPECT_EQ(ckjk(lab.store(), "ROAs0", "ROBs1"), c.expected) << c.name;
    }
}

// A switch port fails even with an address in the router's network, and an empty port name gives
// -1.
TEST(Ckjk, SwitchPortsNeverPass) {
    StoreFixture lab{{"SWA", "SWAf1 ip", "10.1.1.1 255.0.0.0"},
                     {"ROA", "f0-shutdown", "up"},
                     {"ROA", "ROAf0 ip", "10.1.1.2 255.0.0.0"}};
    EXPECT_EQ(ckjk(lab.store(), "ROAf0", "SWAf1"), -1);
    EXPECT_EQ(ckjk(lab.store(), "", "x"), -1);
}

// findro walks the switch's ports in order, looking for a router port and passing over hosts and
// the starting port. A trailing mark on the start is ignored.
TEST(Findro, SkipsHostsAndTakesTheFirstRouterPort) {
    StoreFixture lab;
    lab.cable("SWAf1", "ROAf0");
    lab.cable("SWAf2", "PCA");
    lab.cable("ROBf0", "SWAf3");
    EXPECT_EQ(findro(lab.store(), "SWAf1"), "ROBf0");   // its own port is skipped
    EXPECT_EQ(findro(lab.store(), "SWAf1f"), "ROBf0");  // the mark does not matter
    EXPECT_EQ(findro(lab.store(), "SWAf2"), "ROAf0");
}

// When a port leads to another switch, that switch's ports are searched before the first switch's
// next port.
TEST(Findro, LooksOneSwitchFurther) {
    StoreFixture lab;
    lab.cable("SWAf2", "SWBf1");
    lab.cable("SWBf2", "PCB");
    lab.cable("SWBf3", "SWCf1");
    lab.cable("ROCs1", "SWBf4");
    lab.cable("SWAf3", "ROBf0");
    // f2 comes before f3; behind SWB the host and the third switch are passed over.
    EXPECT_EQ(findro(lab.store(), "SWAf1"), "ROCs1");
    // From SWB's side the router lies behind SWA.
    EXPECT_EQ(findro(lab.store(), "SWBf4"), "ROBf0");
}

// The search reaches only one switch beyond the first, and unknown or empty starts give an empty
// result.
TEST(Findro, NothingWithoutARouter) {
    StoreFixture lab;
    lab.cable("SWAf1", "PCA");
    lab.cable("SWAf2", "SWBf1");
    lab.cable("SWBf2", "SWCf1");
    lab.cable("SWCf2", "ROAf0");  // three switches deep: out of reach
    EXPECT_EQ(findro(lab.store(), "SWAf1"), "");
    EXPECT_EQ(findro(lab.store(), "SWDf1"), "");
    EXPECT_EQ(findro(lab.store(), ""), "");
}

// A neighbouring switch with no router port does not stop the search; later ports of the first
// switch are still tried.
TEST(Findro, SwitchWithoutRouterFallsThroughToLaterPorts) {
    StoreFixture lab;
    lab.cable("SWAf2", "SWBf1");
    lab.cable("SWBf2", "PCB");
    lab.cable("SWAf5", "ROAs0");
    EXPECT_EQ(findro(lab.store(), "SWAf1"), "ROAs0");
}

}  // namespace
}  // namespace parlek
