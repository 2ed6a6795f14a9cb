/*
 * Table-driven unit tests for four checks used when an address is typed: ckmk turns a prefix
 * length into a dotted mask, ckip judges the shape of the address in a typed command line, ipip
 * refuses an address whose network another slot on the same router already holds, and netmk gives
 * a classful label. The ipip tests share a fixture that preloads a store and collects every line
 * ipip prints.
 */
#include "engine/validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace parlek {
namespace {

using test::StoreFixture;

// Only a length from 1 to 32 is converted; 17, for example, sets eight, eight and one bit, giving
// 255.255.128.0.
TEST(Ckmk, PrefixLengthBecomesDottedMask) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"10.1.1.1 24", "10.1.1.1 255.255.255.0"},
        {"10.1.1.1 8", "10.1.1.1 255.0.0.0"},
        {"10.1.1.1 32", "10.1.1.1 255.255.255.255"},
        {"10.1.1.1 30", "10.1.1.1 255.255.255.252"},
        {"10.1.1.1 17", "10.1.1.1 255.255.128.0"},
        {"10.1.1.1 9", "10.1.1.1 255.128.0.0"},
        {"10.1.1.1  20 ", "10.1.1.1 255.255.240.0"},  // the length is trimmed
        // Anything else without a dot is class A.
        {"10.1.1.1 33", "10.1.1.1 255.0.0.0"},
        {"10.1.1.1 0", "10.1.1.1 255.0.0.0"},
        {"10.1.1.1 abc", "10.1.1.1 255.0.0.0"},
        {"10.1.1.1 ", "10.1.1.1 255.0.0.0"},
        {"24", " 255.255.255.0"},
        {"", " 255.0.0.0"},
        // Already dotted: unchanged, even oddly spaced.
        {"10.1.1.1 255.255.0.0", "10.1.1.1 255.255.0.0"},
        {"10.1.1.1", "10.1.1.1"},
        {"10.1.1.1  255.0.0.0", "10.1.1.1  255.0.0.0"},
    };
    // The input is quoted in the failure message so that leading, trailing and doubled spaces are
    // visible.
    for (const auto& c : cases) EXPECT_EQ(ckmk(c.text), c.expected) << '"' << c.text << '"';
}

// Covers both router prompts ("ip address") and Linux prompts ("ifconfig ... netmask"), with the
// mask optional and each octet held to 0 to 255.
TEST(Ckip, ShapeOfTheTypedAddress) {
    struct Case {
        const char* line;
        bool expected;
    };
    const Case cases[] = {
        {"[Quidway-Ethernet0]ip address 10.1.1.1 255.255.255.0", true},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 24", true},
        {"[Quidway-Ethernet0]ip address 10.1.1.1", true},
        {"[Quidway-Ethernet0]ip address 10.1.1.x", true},  // the fourth octet is not examined
        {"[Quidway-Ethernet0]ip address 10.1.1 24", false},
        {"[Quidway-Ethernet0]ip address 10.1.1.256 255.0.0.0", false},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 255.255.300.0", false},
        {"[Quidway-Ethernet0]ip address 10.1.1.1 255.255.255", false},  // five parts
        {"[Quidway-Ethernet0]ip address 10.-1.1.1 24", false},
        {"[Quidway-Ethernet0]ip address 10..1.1 24", false},
        {"[Quidway-Ethernet0]ip address 1000.1.1.1 24", false},
        {"[Quidway-Ethernet0]ip address", false},
        {"", false},
        {"[root@PCA root]# ifconfig eth0 10.0.0.2 netmask 255.0.0.0", true},
        {"[root@PCA root]# ifconfig eth0 10.0.0 netmask 255.0.0.0", false},
        {"[root@PCA root]# ifconfig eth0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ckip(c.line), c.expected) << c.line;
}

// Each test gets a fresh store holding two configured ROA slots and one ROB slot, so overlaps are
// checked against those three addresses.
class IpipTest : public ::testing::Test {
  protected:
    StoreFixture lab{
        {"ROA", "ROAf1 ip", "10.1.1.1 255.255.255.0"},
        {"ROA", "ROAs0a ip", "20.1.1.1 255.255.255.252"},
        {"ROB", "ROBf0 ip", "30.1.1.1 255.0.0.0"},
    };
    std::vector<std::string> lines;
    // Captures every output line in order, so tests can compare the exact messages ipip prints.
    LineOut out = [this](const std::string& line) { lines.push_back(line); };
};

TEST_F(IpipTest, RefusesAnAddressInAnotherSlotsNetwork) {
    struct Case {
        const char* text;
        const char* slot;
        const char* message;
    };
    const Case cases[] = {
        {"10.1.1.2 255.255.255.0", "f0", "% 10.1.1.2 255.255.255.0 overlaps with f0/1"},
        {"20.1.1.2 255.255.255.252", "s1b", "% 20.1.1.2 255.255.255.252 overlaps with s0/0a"},
        {"10.1.1.200 255.255.255.0", "s1", "% 10.1.1.200 255.255.255.0 overlaps with f0/1"},
    };
    for (const auto& c : cases) {
        // The output is cleared per case because the fixture persists across the loop.
        lines.clear();
        EXPECT_FALSE(ipip(lab.store(), "ROA", c.text, c.slot, out)) << c.text;
        // A refusal prints the overlap message followed by one empty line.
        EXPECT_EQ(lines, (std::vector<std::string>{c.message, ""})) << c.text;
    }
}

TEST_F(IpipTest, AcceptsOwnSlotAndFreeNetworks) {
    struct Case {
        const char* router;
        const char* text;
        const char* slot;
    };
    const Case cases[] = {
        {"ROA", "10.1.1.2 255.255.255.0", "f1"},  // the slot being set is skipped
        {"ROA", "10.1.2.1 255.255.255.0", "f0"},
        {"ROA", "30.1.1.2 255.0.0.0", "f0"},  // another router's network
        {"ROC", "10.1.1.2 255.255.255.0", "f0"},
    };
    for (const auto& c : cases) {
        lines.clear();
        EXPECT_TRUE(ipip(lab.store(), c.router, c.text, c.slot, out)) << c.text;
        EXPECT_TRUE(lines.empty()) << c.text;
    }
}

TEST_F(IpipTest, RefusesMalformedInput) {
    // The cases cover a zero first octet, a missing mask, a non-digit octet, empty input and a
    // leading space. Each one is refused with the same single error line and no trailing empty
    // line.
    for (const char* text :
         {"0.1.1.1 255.0.0.0", "10.1.1.1", "a.1.1.1 255.0.0.0", "", " 10.1.1.1"}) {
        lines.clear();
        EXPECT_FALSE(ipip(lab.store(), "ROA", text, "f0", out)) << '"' << text << '"';
        EXPECT_EQ(lines, std::vector<std::string>{"ip address input error!"}) << text;
    }
}

TEST(Netmk, ClassfulLabel) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"10.0.0.0 255.0.0.0", "/8"},
        {"172.16.0.0 255.255.0.0", "/16"},
        {"192.168.1.0 255.255.255.0", "/24"},
        {"10.0.0.0 255.255.255.252", "/24"},
        {"10.0.0.0 255.255.0.0 1.1.1.2", "/16"},  // a route entry
        {"10.0.0.0 255.2", "/24"},                // short masks are not "0" there
        {"", "/xx"},
        {"10.0.0.0 ", "/xx"},
    };
    for (const auto& c : cases) EXPECT_EQ(netmk(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace parlek
