/*
 * Exercises the canvas overlays: the annotation boxes in kAnnotations, the address labels under
 * hosts, and the configuration summary. Functions that need the store or the shell take the whole
 * lab, while those that only touch items take the canvas t.c. Each canvas item holds its text,
 * width, colour and visibility. currentAnnotation names the box that zoom, colour cycling and
 * delete act on, and the summary text follows the store only while summaryVisible is set.
 */
#include "workspace/overlays.h"

#include <gtest/gtest.h>

#include "lab/lab.h"
#include "test_support.h"

namespace parlek {
namespace {

using Fixture = test::ShellLab;

TEST(Annotations, AddShowsBoxesInOrderUntilAllAreShown) {
    Fixture t;
    t.c.item("Edit1")->text = "kept";
    std::vector<std::string> added;
    // Sixteen calls show every box in kAnnotations order. Each new box becomes current and
    // focused, and text already in a box is kept.
    for (int i = 0; i < 16; ++i) added.push_back(addAnnotation(t.lab));
    EXPECT_EQ(added, std::vector<std::string>(kAnnotations.begin(), kAnnotations.end()));
    EXPECT_EQ(t.c.currentAnnotation, "EditF");
    EXPECT_EQ(t.c.focus, "EditF");
    EXPECT_EQ(t.c.item("Edit1")->text, "kept");
    EXPECT_TRUE(t.shell.messages.empty());
    // Once all boxes are shown, a further call returns an empty name and shows exactly one
    // message.
    EXPECT_EQ(addAnnotation(t.lab), "");
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"　添加完毕！　"});
}

TEST(Annotations, ZoomWidensAndNarrowsTheCurrentBoxWithinBounds) {
    Fixture t;
    t.c.currentAnnotation = "Edit2";
    // Only the current box changes: 70 plus one step gives 78, so the step is 8, and Edit0 stays
    // at 70.
    zoom(t.c, kAnnotationStep);
    EXPECT_EQ(t.c.item("Edit2")->width, 78);
    EXPECT_EQ(t.c.item("Edit0")->width, 70);
    // Twenty narrowing steps would pass the minimum, so the width stops at kMinAnnotationWidth.
    // Widening at kMaxAnnotationWidth likewise stays put.
    for (int i = 0; i < 20; ++i) zoom(t.c, -kAnnotationStep);
    EXPECT_EQ(t.c.item("Edit2")->width, kMinAnnotationWidth);
    t.c.item("Edit2")->width = kMaxAnnotationWidth;
    zoom(t.c, kAnnotationStep);
    EXPECT_EQ(t.c.item("Edit2")->width, kMaxAnnotationWidth);
}

TEST(Annotations, ColourCycleWrapsAndLeavesOtherColours) {
    Fixture t;
    const std::vector<BoxColour> cycle = {BoxColour::InfoBackground, BoxColour::Menu,
                                          BoxColour::Silver, BoxColour::SkyBlue,
                                          BoxColour::MoneyGreen};
    // Boxes start at MoneyGreen and the cycle ends there, so five calls on the current box, Edit0
    // by default, go all the way round. Edit1 is never touched.
    for (BoxColour expected : cycle) {
        cycleAnnotationColour(t.c);
        EXPECT_EQ(t.c.item("Edit0")->colour, expected);
    }
    EXPECT_EQ(t.c.item("Edit1")->colour, BoxColour::MoneyGreen);
    // A colour outside the cycle maps to itself.
    EXPECT_EQ(nextColour(BoxColour::Window), BoxColour::Window);
}

TEST(Annotations, DeleteMakesTheLastVisibleBoxCurrent) {
    Fixture t;
    for (const char* box : {"Edit0", "Edit3", "Edit5"}) t.c.show(box);
    t.c.item("Edit3")->text = "stays";
    t.c.currentAnnotation = "Edit3";
    // Deleting hides the current box but keeps its text. The last visible box, Edit5 rather than
    // the earlier Edit0, becomes current and focused.
    deleteAnnotation(t.c);
    EXPECT_FALSE(t.c.visible("Edit3"));
    EXPECT_EQ(t.c.item("Edit3")->text, "stays");
    EXPECT_EQ(t.c.currentAnnotation, "Edit5");
    EXPECT_EQ(t.c.focus, "Edit5");

    deleteAnnotation(t.c);
    EXPECT_EQ(t.c.currentAnnotation, "Edit0");
    deleteAnnotation(t.c);
    EXPECT_EQ(t.c.currentAnnotation, "Edit0");  // none visible: unchanged
    EXPECT_FALSE(t.c.visible("Edit0"));
}

TEST(Annotations, TextLosesLineBreaks) {
    Fixture t;
    // Line breaks are dropped, not replaced, so a\r\nb becomes ab.
    setAnnotationText(t.c, "EditB", "a\r\nb");
    EXPECT_EQ(t.c.item("EditB")->text, "ab");
    // A name that is not an annotation box is left unchanged.
    setAnnotationText(t.c, "LPAi", "x");
    EXPECT_EQ(t.c.item("LPAi")->text, "LPAi");
}

TEST(HostAddresses, RefreshSetsCaptionsOnly) {
    Fixture t;
    // PCA's value carries a mask and PCH's does not; both labels should show the bare address.
    t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}, {"PCH", "PCH ip", "172.16.0.9"}});
    t.c.show("PCB");
    t.c.show("LPBi");
    // hostip writes the address without its mask into each label but shows none. LPBi stays
    // visible with an empty caption because PCB has no address.
    hostip(t.lab);
    EXPECT_EQ(t.c.item("LPAi")->text, "10.0.0.2");
    EXPECT_EQ(t.c.item("LPBi")->text, "");
    EXPECT_EQ(t.c.item("LPHi")->text, "172.16.0.9");
    EXPECT_FALSE(t.c.visible("LPAi"));
    EXPECT_TRUE(t.c.visible("LPBi"));
}

TEST(HostAddresses, NoLabelStandsWhereNoHostIs) {
    Fixture t;
    t.f.set({{"PCD", "PCD ip", "10.0.0.4 255.0.0.0"}});
    // A label left shown under a host that is gone (an older lab file) goes.
    t.c.show("LPDi");
    // The refresh hides a label whose host is not on the canvas.
    hostip(t.lab);
    EXPECT_FALSE(t.c.visible("LPDi"));
    // A line typed for a host that is not on the canvas shows nothing.
    const std::string before = t.c.item("LPEi")->text;
    // lkip changes a label only when its host is shown; here neither the text nor the visibility
    // moves.
    lkip(t.lab, "PCE", "10.0.0.7 255.0.0.0");
    EXPECT_FALSE(t.c.visible("LPEi"));
    EXPECT_EQ(t.c.item("LPEi")->text, before);
}

TEST(HostAddresses, LkipShowsTheNewAddressOfAHost) {
    Fixture t;
    t.c.show("PCC");
    // lkip strips the mask and shows the label at once.
    lkip(t.lab, "PCC", "10.0.0.3 255.0.0.0");
    EXPECT_EQ(t.c.item("LPCi")->text, "10.0.0.3");
    EXPECT_TRUE(t.c.visible("LPCi"));
    // Names that have no host label, such as a router, change nothing.
    lkip(t.lab, "PCI", "1.1.1.1 255.0.0.0");
    lkip(t.lab, "ROA", "1.1.1.1 255.0.0.0");
    EXPECT_FALSE(t.c.visible("lpi"));
    // Taken down later: the label keeps the old address until the next refresh.
    t.f.set({{"PCC", "PCC ip", ""}});
    // Later changes to the store do not reach the label until hostip runs again.
    EXPECT_EQ(t.c.item("LPCi")->text, "10.0.0.3");
}

TEST(HostAddresses, ShowOnlyUnderVisibleHostsHideAll) {
    Fixture t;
    t.c.show("PCB");
    t.c.show("PCG");
    // Only labels under visible hosts are shown; hideHostAddresses then hides all of them,
    // including one shown by hand.
    showHostAddresses(t.c);
    for (std::string_view h : kHosts) {
        EXPECT_EQ(t.c.visible(addressLabel(h)), h == "PCB" || h == "PCG") << h;
    }
    t.c.show("LPAi");
    hideHostAddresses(t.c);
    for (std::string_view h : kHosts) EXPECT_FALSE(t.c.visible(addressLabel(h))) << h;
}

TEST(Summary, EmptyLabGivesTheBlankLineAndTheVlanLine) {
    Fixture t;
    // With nothing set, the summary still holds the blank separator line and the VLAN line with
    // empty values.
    EXPECT_EQ(configurationSummary(t.lab), "\r\n源VLan:   目标VLan: \r\n");
}

TEST(Summary, EveryKindOfLineInOrder) {
    Fixture t;
    t.f.set({
        {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"},
        {"PCA", "PCA ip", "10.0.0.2 255.0.0.0"},
        {"PCC", "PCC ip", ""},
        {"SWA", "vlan", "1|2|3 name|"},
        {"SWA", "2", "SWAf3|SWAf4|"},
        {"SWA", "3", ""},
        {"SWA", "SWAf5", "trunk"},
        {"SWA", "SWAf6", "2"},
        {"SWA", "SWAv2 ip", "10.2.0.1 255.255.0.0"},
        {"SWA", "ip routing", "yes"},
        {"SWB", "vlan", "1|"},
        {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"},
        {"ROA", "ROAf0a ip", "10.1.0.1 255.255.0.0"},
        {"ROA", "f1-shutdown", "up"},
        {"ROA", "ROAf1 ip", "20.0.0.1 255.0.0.0"},
        {"ROA", "ROAs0b ip", "30.0.0.1 255.0.0.0"},
        {"ROA", "ip route", "40.0.0.0 255.0.0.0 20.0.0.2|50.0.0.0 255.0.0.0 20.0.0.2|"},
        {"ROA", "rip", "yes"},
        {"ROA", "ip routing", "yes"},
        {"ROA", "network", "10.0.0.0 255.0.0.0|all|"},
        {"ROB", "rip", "no"},
        {"ROF", "ROFs1 ip", "60.0.0.1 255.0.0.0"},
    });
    // The VLAN line reads its two values from lab.search.
    t.lab.search.sourceVlan = "2";
    t.lab.search.destinationVlan = "3";
    // Order: hosts with an address sorted by name, a blank line, switch lines, router lines, then
    // the VLAN line. A primary router interface ends in * unless its shutdown key is up, in which
    // case it ends in a blank; suffixed keys such as ROAf0a give lines with no mark. Entries such
    // as SWB's lone vlan 1 and rip no print nothing.
    const std::string expected =
        "PCA: 10.0.0.2 255.0.0.0\r\n"
        "PCB: 10.0.0.3 255.0.0.0\r\n"
        "\r\n"
        "SWAf5=trunk\r\n"
        "SWAvlan2 ip 10.2.0.1 255.255.0.0\r\n"
        "SWA ip routing: yes\r\n"
        "SWA vlan2: F0/3,F0/4,\r\n"
        "SWA vlan3: \r\n"
        "ROA E0: 10.0.0.1 255.0.0.0 *\r\n"
        "ROA E0: 10.1.0.1 255.255.0.0\r\n"
        "ROA E1: 20.0.0.1 255.0.0.0 \r\n"
        "ROA S0: 30.0.0.1 255.0.0.0\r\n"
        "ROA Static-route:\r\n"
        "40.0.0.0 255.0.0.0 20.0.0.2\r\n"
        "50.0.0.0 255.0.0.0 20.0.0.2\r\n"
        "ROA rip: yes\r\n"
        "ROA ip routing: yes\r\n"
        " network=10.0.0.0 255.0.0.0|all\r\n"
        "ROF S1: 60.0.0.1 255.0.0.0 *\r\n"
        "源VLan: 2  目标VLan: 3\r\n";
    EXPECT_EQ(configurationSummary(t.lab), expected);
}

TEST(Summary, N12ClickShowsTheWindowAndRefreshFollowsOnlyWhileOpen) {
    Fixture t;
    t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}});
    // Before the window is opened, refreshSummary leaves the text empty.
    refreshSummary(t.lab);
    EXPECT_FALSE(t.c.summaryVisible);
    EXPECT_EQ(t.c.summaryText, "");
    // N12Click opens the window with the summary built at that moment.
    N12Click(t.lab);
    EXPECT_TRUE(t.c.summaryVisible);
    EXPECT_EQ(t.c.summaryText, configurationSummary(t.lab));

    t.f.set({{"PCB", "PCB ip", "10.0.0.3 255.0.0.0"}});
    refreshSummary(t.lab);
    EXPECT_NE(t.c.summaryText.find("PCB: "), std::string::npos);
    // Once summaryVisible is cleared, refreshes keep the old text, so PCC never appears.
    t.c.summaryVisible = false;  // closed
    t.f.set({{"PCC", "PCC ip", "10.0.0.4 255.0.0.0"}});
    refreshSummary(t.lab);
    EXPECT_EQ(t.c.summaryText.find("PCC: "), std::string::npos);
}

}  // namespace
}  // namespace parlek
