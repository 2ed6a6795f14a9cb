/*
 * Checks diagnose() on a lab with two switches: the verdict, the resolved target address, a reason
 * naming the faulty port, and the items and lines highlighted on the canvas until clearDiagnosis()
 * removes them. diagnosisAddress() is checked on its own for how a target name or address
 * resolves.
 */
#include "workspace/diagnosis.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "workspace/canvas.h"

namespace parlek {
namespace {

using test::LabFixture;

// PCA and PCB in VLAN 2 on two switches joined by a trunk that SWAf8 does not tag.
class Diagnose : public ::testing::Test {
  protected:
    // Each entry gives a device, a key and its value; the SWAf8x/y and SWBf8x/y values reappear as
    // the ends of the highlighted trunk line.
    Diagnose()
        : f({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
             {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
             {"SWA", "SWAf1", "2"},
             {"SWB", "SWBf1", "2"},
             {"SWA", "SWAf8 trunk", "yes"},
             {"SWA", "SWAf8 trunk allowed", "all"},
             {"SWB", "SWBf8 trunk", "yes"},
             {"SWB", "SWBf8 trunk allowed", "all"},
             {"SWA", "SWAf8x", "100"},
             {"SWA", "SWAf8y", "10"},
             {"SWB", "SWBf8x", "100"},
             {"SWB", "SWBf8y", "90"}}) {
        f.cable("SWAf1", "PCA");
        f.cable("SWBf1", "PCB");
        f.cable("SWAf8", "SWBf8");
    }
    LabFixture f;
};

TEST_F(Diagnose, NamesTheUntaggedTrunkAndHighlightsThePath) {
    Lab& lab = f.lab();
    // Values unrelated to the path, set so the test can show that diagnose() leaves the console
    // state alone.
    lab.currentHost = "PCH";
    lab.activeKind = ConsoleKind::Router;
    const Diagnosis d = diagnose(lab, "PCA", "PCB");
    EXPECT_FALSE(d.reachable);
    EXPECT_EQ(d.address, "10.0.0.3");
    EXPECT_NE(d.reason.find("SWAf8"), std::string::npos) << d.reason;
    EXPECT_NE(diagnosisText(d).find("不可达"), std::string::npos);
    const auto& items = lab.canvas.highlightItems;
    for (const char* name : {"PCA", "SWA", "SWAf8", "SWB"}) {
        EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
    }
    ASSERT_EQ(lab.canvas.highlightLines.size(), 1u);
    // Built from the port keys: SWAf8 at (100, 10) and SWBf8 at (100, 90) give the segment from
    // 100,10 to 100,90.
    EXPECT_EQ(lab.canvas.highlightLines[0], (Segment{100, 10, 100, 90}));
    // The consoles still show their own devices.
    EXPECT_EQ(lab.currentHost, "PCH");
    EXPECT_EQ(lab.activeKind, ConsoleKind::Router);
    clearDiagnosis(lab);
    EXPECT_TRUE(lab.canvas.highlightItems.empty());
    EXPECT_TRUE(lab.canvas.highlightLines.empty());
}

TEST_F(Diagnose, TaggedTrunkReaches) {
    // Tagging SWAf8 is the only change; the target is given here as an address, not a host name.
    f.set({{"SWA", "SWAf8 dot1q", "yes"}});
    const Diagnosis d = diagnose(f.lab(), "PCA", "10.0.0.3");
    EXPECT_TRUE(d.reachable) << d.reason;
    EXPECT_NE(diagnosisText(d).find("可达"), std::string::npos);
}

TEST(DiagnosisAddress, TargetsResolveLikeTheSelfTest) {
    LabFixture f{{"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
                 {"ROA", "ROAs1a ip", "1.1.1.1 255.255.255.0"},
                 {"ROA", "ROAf1 ip", "2.2.2.2 255.0.0.0"}};
    // A literal address resolves to itself and a host name in any letter case to its ip key. ROAs1
    // resolves to the address of ROAs1a and ROA to that of ROAf1; anything unknown or empty
    // resolves to an empty string.
    struct Case {
        const char* target;
        const char* address;
    } cases[] = {
        {"10.9.9.9", "10.9.9.9"}, {"PCB", "10.0.0.3"}, {"pcb", "10.0.0.3"}, {"ROAs1", "1.1.1.1"},
        {"ROA", "2.2.2.2"},       {"PCC", ""},         {"nonsense", ""},    {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(diagnosisAddress(f.lab(), c.target), c.address) << c.target;
    // An unknown source host still yields a verdict: unreachable, with a reason given.
    const Diagnosis d = diagnose(f.lab(), "PCI", "PCB");
    EXPECT_FALSE(d.reachable);
    EXPECT_FALSE(d.reason.empty());
}

}  // namespace
}  // namespace parlek
