/*
 * Tests the canvas item list and the commands that act on it: adding devices, dragging a device
 * with its companion items, deleting by right press, clicking the bare canvas and saving or
 * loading the layout. The Canvas holds a fixed, index-ordered list of named items with position,
 * size, caption and visibility. The lab functions change those items and also touch the store:
 * port end points, link keys, device sections and the "device" and "Edit" layout sections. Many
 * actions end by starting the 50 ms Redraw timer.
 */
#include "workspace/canvas.h"

#include <gtest/gtest.h>

#include <climits>

#include "lab/lab.h"
#include "test_support.h"
#include "workspace/cabling.h"

namespace parlek {
namespace {

struct Fixture : test::ShellLab {
    // Looks up an item by name for the checks.
    const Item& at(std::string_view name) { return *c.item(name); }
    // Reports whether the Redraw timer was started with 50 ms, which is how release, delete,
    // canvas click and load ask for lines to be redrawn.
    bool redrawStarted() const {
        for (const auto& [id, ms] : shell.started) {
            if (id == TimerId::Redraw && ms == 50) return true;
        }
        return false;
    }
};

TEST(CanvasItems, FixedOrderOfTheItemList) {
    Canvas c;
    // Indexes are fixed because savep and loadp key the "device" section by index. Routers take
    // seven slots each in the order ROA, ROC, ROB, ROD and so on, switches take nine slots from 42
    // to 95, and hosts, labels, extras, status bar and annotation boxes follow, ending at EditF
    // (155).
    ASSERT_EQ(c.items.size(), static_cast<std::size_t>(kItemCount));
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "ROA"},     {1, "ROAf0"},    {3, "ROAaux"},     {4, "ROAconsole"}, {6, "ROAs1"},
        {7, "ROC"},     {14, "ROB"},     {21, "ROD"},       {41, "ROFs1"},     {42, "SWA"},
        {50, "SWAf8"},  {51, "SWB"},     {87, "SWF"},       {95, "SWFf8"},     {96, "PCE"},
        {97, "PCB"},    {100, "PCC"},    {102, "PCH"},      {103, "LRA"},      {108, "LRF"},
        {109, "LSA"},   {115, "LPA"},    {116, "LPE"},      {122, "LPH"},      {123, "PCA"},
        {124, "TFTP"},  {125, "Label1"}, {126, "PCI"},      {127, "LPAi"},     {128, "LPEi"},
        {134, "LPHi"},  {135, "ROG"},    {136, "lpi"},      {137, "lpii"},     {138, "StatusBar1"},
        {139, "Edit1"}, {147, "Edit9"},  {148, "ToolBar1"}, {149, "Edit0"},    {150, "EditA"},
        {155, "EditF"},
    };
    for (const auto& [index, name] : rows) {
        EXPECT_EQ(c.items[static_cast<std::size_t>(index)].name, name) << index;
        EXPECT_EQ(c.indexOf(name), index);
    }
    // An unknown name gives -1 from indexOf and a null pointer from item.
    EXPECT_EQ(c.indexOf("ROG2"), -1);
    EXPECT_EQ(c.item("nothing"), nullptr);
}

TEST(CanvasItems, HomePositionsSizesAndCaptions) {
    Canvas c;
    struct Row {
        std::string name;
        int left, top, width, height;
        std::string text;
    };
    // These are the home places that add commands reveal; labels have zero size, and captions are
    // compared exactly.
    const std::vector<Row> rows = {
        {"ROA", 104, 48, 225, 37, ""},       {"ROF", 104, 368, 225, 37, ""},
        {"ROCf0", 145, 197, 20, 14, ""},     {"ROCconsole", 268, 197, 20, 14, ""},
        {"ROAs1", 227, 53, 37, 12, ""},      {"LRA", 104, 32, 0, 0, "Router A"},
        {"LRB", 104, 96, 0, 0, "Router  B"}, {"SWD", 360, 245, 221, 33, ""},
        {"SWAf1", 399, 86, 20, 14, ""},      {"SWAf8", 546, 86, 20, 14, ""},
        {"LSF", 360, 341, 0, 0, "Switch F"}, {"PCD", 600, 384, 32, 32, ""},
        {"PCE", 656, 192, 32, 32, ""},       {"LPA", 603, 224, 0, 0, "Host A"},
        {"LPAi", 597, 238, 0, 0, "LPAi"},    {"LPHi", 653, 430, 0, 0, "LPHi"},
        {"TFTP", 600, 176, 0, 0, "TFTP"},    {"PCI", 608, 104, 113, 67, ""},
        {"lpi", 608, 96, 0, 0, "oO"},        {"lpii", 696, 96, 0, 0, "lpii"},
        {"Edit0", 8, 40, 70, 15, ""},        {"Edit9", 8, 184, 70, 15, ""},
        {"EditF", 8, 280, 70, 15, ""},       {"Label1", 176, 152, 0, 0, "Parlek"},
        {"ROG", 104, 416, 225, 33, ""},
    };
    for (const Row& r : rows) {
        const Item& it = *c.item(r.name);
        EXPECT_EQ(it.left, r.left) << r.name;
        EXPECT_EQ(it.top, r.top) << r.name;
        EXPECT_EQ(it.width, r.width) << r.name;
        EXPECT_EQ(it.height, r.height) << r.name;
        EXPECT_EQ(it.text, r.text) << r.name;
    }
}

TEST(CanvasItems, OnlyBannerPlaceholderAndBarsStartVisible) {
    Canvas c;
    std::vector<std::string> shown;
    for (const Item& it : c.items) {
        if (it.visible) shown.push_back(it.name);
    }
    // Of all these, only four items are visible on a fresh canvas.
    EXPECT_EQ(shown, (std::vector<std::string>{"Label1", "ROG", "StatusBar1", "ToolBar1"}));
}

TEST(AddCommands, ShowTheFirstHiddenDeviceWithItsCompanions) {
    Fixture t;
    EXPECT_EQ(addRouter(t.lab), "ROA");
    // Adding a device hides the banner.
    EXPECT_FALSE(t.c.visible("Label1"));
    for (const char* name :
         {"ROA", "ROAf0", "ROAf1", "ROAaux", "ROAconsole", "ROAs0", "ROAs1", "LRA"}) {
        EXPECT_TRUE(t.c.visible(name)) << name;
    }
    EXPECT_EQ(addRouter(t.lab), "ROB");
    EXPECT_EQ(addRouter(t.lab), "ROC");
    EXPECT_EQ(addRouter(t.lab), "ROD");
    t.c.show("ROB", false);
    // Each add reveals the first hidden device in list order, so a hidden ROB is reused before
    // ROE.
    EXPECT_EQ(addRouter(t.lab), "ROB");

    EXPECT_EQ(addSwitch(t.lab), "SWA");
    EXPECT_TRUE(t.c.visible("SWAf8"));
    EXPECT_TRUE(t.c.visible("LSA"));

    EXPECT_EQ(addHost(t.lab), "PCA");
    EXPECT_TRUE(t.c.visible("LPA"));
    EXPECT_TRUE(t.c.visible("TFTP"));
    // A host shows its name label and TFTP but not its address label.
    EXPECT_FALSE(t.c.visible("LPAi"));
    EXPECT_EQ(addHost(t.lab), "PCB");
    EXPECT_TRUE(t.c.visible("LPB"));
    EXPECT_TRUE(t.shell.messages.empty());
}

TEST(AddCommands, AllShownGivesTheMessage) {
    struct Case {
        std::string (*add)(WorkspaceContext&);
        int devices;
    };
    for (const Case& k :
         {Case{addRouter, 6}, Case{addSwitch, 6}, Case{addHost, 8}, Case{addL3Switch, 2}}) {
        Fixture t;
        // Routers, switches, hosts and layer-3 switches run out after 6, 6, 8 and 2 adds. The next
        // add returns an empty name and shows the completion message once.
        for (int i = 0; i < k.devices; ++i) EXPECT_FALSE(k.add(t.lab).empty());
        EXPECT_EQ(k.add(t.lab), "");
        EXPECT_EQ(t.shell.messages, std::vector<std::string>{"　添加完毕！　"});
    }
}

TEST(AddCommands, LayerThreeSwitchesAreSwitchesEAndF) {
    Fixture t;
    // Layer-3 switches are the items SWE and SWF, which addSwitch reaches last, so after two
    // layer-3 adds addSwitch still starts at SWA.
    EXPECT_EQ(addL3Switch(t.lab), "SWE");
    EXPECT_FALSE(t.c.visible("SWA"));
    EXPECT_EQ(addL3Switch(t.lab), "SWF");
    EXPECT_EQ(addSwitch(t.lab), "SWA");
    EXPECT_TRUE(t.c.visible("SWEf3"));
}

TEST(AddCommands, CloudShowsAloneAndNeverComplains) {
    Fixture t;
    // The cloud hides the banner but not its lpi label; a second add gives an empty name with no
    // message.
    EXPECT_EQ(addCloud(t.lab), "PCI");
    EXPECT_FALSE(t.c.visible("lpi"));
    EXPECT_FALSE(t.c.visible("Label1"));
    EXPECT_EQ(addCloud(t.lab), "");
    EXPECT_TRUE(t.shell.messages.empty());
}

TEST(AddCommands, AddAllShowsEveryItemButTheBanner) {
    Fixture t;
    t.c.item("LPCi")->text = "10.0.0.3";
    addAll(t.lab);
    // Every item except the banner becomes visible; captions are not reset, so LPAi keeps its home
    // text and LPCi keeps the assigned address.
    for (const Item& it : t.c.items) EXPECT_EQ(it.visible, it.name != "Label1") << it.name;
    EXPECT_EQ(t.at("Edit5").text, "");
    EXPECT_EQ(t.at("LPAi").text, "LPAi");
    EXPECT_EQ(t.at("LPCi").text, "10.0.0.3");
}

TEST(Dragging, CompanionsFollowAtTheDragOffsets) {
    struct Case {
        std::string device, companion;
        int dx, dy;  // companion's place relative to the dragged device
    };
    const std::vector<Case> cases = {
        {"ROA", "ROAf0", 41, 21}, {"ROA", "ROAs1", 123, 5}, {"ROA", "ROAconsole", 164, 21},
        {"ROA", "LRA", 0, -16},   {"SWB", "SWBf1", 39, 17}, {"SWB", "SWBf8", 186, 17},
        {"SWB", "LSB", 0, -16},   {"PCA", "LPA", 0, 32},    {"PCA", "LPAi", -8, 46},
        {"PCA", "TFTP", 0, -16},  {"PCC", "LPC", 0, 32},    {"PCI", "lpi", 0, 0},
        {"PCI", "lpii", 99, 0},
    };
    for (const Case& k : cases) {
        Fixture t;
        addAll(t.lab);
        ASSERT_TRUE(pressItem(t.lab, k.device, 5, 2));
        // Pressing at (5, 2) and moving to (15, 7) drags by (10, 5). Each companion must keep its
        // offset, for example ROAf0 home 145 − 104 = 41 and 69 − 48 = 21.
        moveItem(t.lab, k.device, 15, 7);  // 10 right, 5 down
        const Item& dev = t.at(k.device);
        const Item& comp = t.at(k.companion);
        EXPECT_EQ(comp.left - dev.left, k.dx) << k.companion;
        EXPECT_EQ(comp.top - dev.top, k.dy) << k.companion;
    }
}

TEST(Dragging, MovesByThePointerDisplacementFromThePress) {
    Fixture t;
    addRouter(t.lab);
    t.c.show("Edit2");
    moveItem(t.lab, "ROA", 50, 50);  // not pressed: nothing moves
    EXPECT_EQ(t.at("ROA").left, 104);

    ASSERT_TRUE(pressItem(t.lab, "ROA", 3, 4));
    moveItem(t.lab, "ROA", 13, 4);
    // The move is taken from the press point in the item's own coordinates. After the first move,
    // ROA is at 114; then (6, 9) − (3, 4) adds (3, 5), giving 117 and 53.
    moveItem(t.lab, "ROA", 6, 9);  // the item moved under the pointer
    EXPECT_EQ(t.at("ROA").left, 117);
    EXPECT_EQ(t.at("ROA").top, 53);
    EXPECT_EQ(t.at("ROAf0").left, 117 + 41);
    ASSERT_TRUE(releaseItem(t.lab, "ROA"));
    EXPECT_EQ(t.c.lastReleased, "ROA");
    moveItem(t.lab, "ROA", 100, 100);  // released: no more dragging
    EXPECT_EQ(t.at("ROA").left, 117);

    // An annotation box moves alone and becomes the current one.
    ASSERT_TRUE(pressItem(t.lab, "Edit2", 0, 0));
    EXPECT_EQ(t.c.currentAnnotation, "Edit2");
    moveItem(t.lab, "Edit2", -4, 20);
    // Annotation boxes sit 16 apart from y 40, so Edit2 starts at (8, 72) and moves to (4, 92).
    // Edit3 stays at 88, since boxes have no companions.
    EXPECT_EQ(t.at("Edit2").left, 4);
    EXPECT_EQ(t.at("Edit2").top, 92);
    EXPECT_EQ(t.at("Edit3").top, 88);
}

TEST(Dragging, HiddenAndInertItemsTakeNoPress) {
    Fixture t;
    // ROA and LRA are hidden, ROG, Label1 and StatusBar1 are visible but take no press, and XYZ is
    // no item.
    for (const char* name : {"ROA", "ROG", "Label1", "LRA", "StatusBar1", "XYZ"}) {
        EXPECT_FALSE(pressItem(t.lab, name, 0, 0)) << name;
        EXPECT_FALSE(releaseItem(t.lab, name)) << name;
    }
    EXPECT_FALSE(t.c.dragging);
}

TEST(Dragging, HugePointerMovesStayBounded) {
    Fixture t;
    addRouter(t.lab);
    ASSERT_TRUE(pressItem(t.lab, "ROA", INT_MIN, INT_MIN));
    moveItem(t.lab, "ROA", INT_MAX, INT_MAX);
    moveItem(t.lab, "ROA", INT_MAX, INT_MAX);
    // Extreme pointer values cannot overflow the item's place: left ends clamped at 1000000.
    EXPECT_EQ(t.at("ROA").left, 1000000);
    releaseItem(t.lab, "ROA");
    // The release writes port end points from the clamped place: 1000000 + 77 for s0.
    EXPECT_EQ(t.store.get("ROA", "ROAs0x"), "1000077");
}

TEST(Dragging, PressForgetsLearnedRoutesAndReleaseRedraws) {
    Fixture t;
    t.f.set({{"ROA", "route", "1.0.0.0 255.0.0.0 2.2.2.2|"}, {"ROF", "route", "x|"}});
    addHost(t.lab);
    ASSERT_TRUE(pressItem(t.lab, "PCA", 1, 1));
    // Any device press erases learned routes from every router section, not only the pressed
    // device's.
    EXPECT_FALSE(t.store.holds("ROA", "route"));
    EXPECT_FALSE(t.store.holds("ROF", "route"));
    // The press alone starts no redraw.
    EXPECT_FALSE(t.redrawStarted());
    t.c.lines.push_back({1, 2, 3, 4});
    releaseItem(t.lab, "PCA");
    // The release clears the drawn lines and asks for a redraw.
    EXPECT_TRUE(t.c.lines.empty());
    EXPECT_TRUE(t.redrawStarted());
}

TEST(Dragging, ReleasedRouterOrSwitchRewritesEveryPortEndpoint) {
    Fixture t;
    addRouter(t.lab);
    addSwitch(t.lab);
    pressItem(t.lab, "ROA", 0, 0);
    moveItem(t.lab, "ROA", 10, 2);
    releaseItem(t.lab, "ROA");
    const std::vector<std::tuple<std::string, int, int>> router = {
        {"ROAs0", 77, 11}, {"ROAs1", 141, 11},  {"ROAf0", 51, 28},
        {"ROAf1", 94, 28}, {"ROAaux", 153, 28}, {"ROAconsole", 174, 28},
    };
    for (const auto& [port, dx, dy] : router) {
        // After a drag by (10, 2), ROA sits at (114, 50), and each port's stored point is that
        // corner plus the port's fixed offset.
        EXPECT_EQ(t.store.readInt("ROA", port + "x", -1), 114 + dx) << port;
        EXPECT_EQ(t.store.readInt("ROA", port + "y", -1), 50 + dy) << port;
    }
    pressItem(t.lab, "SWA", 0, 0);
    releaseItem(t.lab, "SWA");
    // SWA is at (360, 69): f1 is at +49, each later port 21 further (f8 at +49 + 7·21 = +196), and
    // every port y is +24. That gives the (409, 93) end used in the cabling tests.
    EXPECT_EQ(t.store.readInt("SWA", "SWAf1x", -1), 360 + 49);
    EXPECT_EQ(t.store.readInt("SWA", "SWAf8x", -1), 360 + 49 + 147);
    EXPECT_EQ(t.store.readInt("SWA", "SWAf8y", -1), 69 + 24);
}

TEST(Deleting, CancelKeepsEverything) {
    Fixture t;
    addRouter(t.lab);
    t.f.set({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}});
    t.shell.confirmAnswer = false;
    // Declining the confirmation returns false and leaves the device, its companions and its
    // section as they were.
    EXPECT_FALSE(rightPress(t.lab, "ROA"));
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"删掉该设备吗?"});
    EXPECT_TRUE(t.c.visible("ROA"));
    EXPECT_EQ(t.store.get("ROA", "ROAf0 ip"), "10.0.0.1 255.0.0.0");
}

TEST(Deleting, RouterReleasesItsPeersAndForgetsItsSection) {
    Fixture t;
    addRouter(t.lab);
    addSwitch(t.lab);
    addHost(t.lab);
    t.f.cable("ROAf0", "SWAf1");
    t.f.cable("PCA", "ROAconsole");
    t.f.set({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}});
    // SWAf1 is hidden by hand, as a cabled port would be, so that the delete can be seen to show
    // it again.
    t.c.show("SWAf1", false);
    *t.lab.transcript("ROA") = "<Quidway>sys";
    ASSERT_TRUE(pressItem(t.lab, "ROA", 0, 0, MouseButton::Right));
    for (const char* name : {"ROA", "ROAf0", "ROAs1", "LRA"})
        EXPECT_FALSE(t.c.visible(name)) << name;
    EXPECT_TRUE(t.c.visible("SWAf1"));
    EXPECT_FALSE(t.store.holds("SWA", "SWAf1 to"));
    EXPECT_FALSE(t.store.holds("PCA", "PCA to"));
    // The router's whole section is dropped, its console transcript goes back to the prompt, and
    // lines are redrawn.
    EXPECT_TRUE(t.store.entries("ROA").empty());
    EXPECT_EQ(*t.lab.transcript("ROA"), "router>");
    EXPECT_TRUE(t.redrawStarted());
    // The freed slot is the first hidden router again, so the next add reuses ROA.
    EXPECT_EQ(addRouter(t.lab), "ROA");
    EXPECT_TRUE(t.c.visible("ROAf0"));
}

TEST(Deleting, TranscriptAndHiddenItemsByKind) {
    struct Case {
        std::string (*add)(WorkspaceContext&);
        std::string device, transcript;
        std::vector<std::string> hidden;
    };
    const std::vector<Case> cases = {
        {addSwitch, "SWA", "switch>", {"SWA", "SWAf1", "SWAf8", "LSA"}},
        {addHost, "PCA", "PCA login: ", {"PCA", "LPA", "LPAi", "TFTP"}},
    };
    for (const Case& k : cases) {
        Fixture t;
        k.add(t.lab);
        t.c.show("LPAi");
        t.f.set({{k.device, "x", "y"}});
        ASSERT_TRUE(rightPress(t.lab, k.device));
        for (const std::string& name : k.hidden) EXPECT_FALSE(t.c.visible(name)) << name;
        // Each kind resets its transcript to its own starting text, and a host also hides its
        // address label.
        EXPECT_EQ(*t.lab.transcript(k.device), k.transcript);
        EXPECT_TRUE(t.store.entries(k.device).empty());
    }
}

TEST(Deleting, HostRefreshesTheAddressLabels) {
    Fixture t;
    addHost(t.lab);
    addHost(t.lab);
    t.f.set({{"PCB", "PCB ip", "10.0.0.2 255.0.0.0"}});
    ASSERT_TRUE(rightPress(t.lab, "PCA"));
    // Deleting a host refreshes the address labels: LPBi shows the first word of PCB's "ip" value.
    EXPECT_EQ(t.at("LPBi").text, "10.0.0.2");
}

TEST(Deleting, CloudHidesAloneAfterLosingItsOwnLinkKey) {
    Fixture t;
    addCloud(t.lab);
    addRouter(t.lab);
    t.f.cable("PCI", "ROAs0");
    t.c.pending = "ROAf1";
    t.shell.confirmAnswer = false;
    // Even when the delete is declined, the cloud loses its own link key, the pending pick is
    // cancelled and a redraw starts. The router keeps its key naming PCI.
    EXPECT_FALSE(rightPress(t.lab, "PCI"));
    EXPECT_EQ(t.store.get("PCI", "PCI to"), "");
    EXPECT_EQ(t.store.get("ROA", "ROAs0 to"), "PCI");
    EXPECT_EQ(t.c.pending, "");
    EXPECT_TRUE(t.redrawStarted());
    EXPECT_TRUE(t.c.visible("PCI"));

    t.shell.confirmAnswer = true;
    t.c.show("lpi");
    EXPECT_TRUE(rightPress(t.lab, "PCI"));
    // A confirmed delete hides only PCI itself; lpi and the router's key stay.
    EXPECT_FALSE(t.c.visible("PCI"));
    EXPECT_TRUE(t.c.visible("lpi"));
    EXPECT_EQ(t.store.get("ROA", "ROAs0 to"), "PCI");
}

TEST(Deleting, AnnotationBoxLosesItsText) {
    Fixture t;
    t.c.show("Edit4");
    t.c.item("Edit4")->text = "note";
    ASSERT_TRUE(rightPress(t.lab, "Edit4"));
    EXPECT_FALSE(t.c.visible("Edit4"));
    // An annotation box is hidden and its text cleared.
    EXPECT_EQ(t.at("Edit4").text, "");
}

TEST(CanvasClick, CancelsThePickAndRedrawsAndTheTickHidesTheBanner) {
    Fixture t;
    addRouter(t.lab);
    t.c.show("Label1");
    ASSERT_TRUE(clickPort(t.lab, "ROAf0"));
    canvasClick(t.lab);
    EXPECT_EQ(t.c.pending, "");
    EXPECT_FALSE(t.c.visible("ROAf0"));
    // A canvas click cancels the pick, keeps the picked port hidden, moves focus to the status bar
    // and asks for a redraw.
    EXPECT_EQ(t.c.focus, "StatusBar1");
    EXPECT_TRUE(t.redrawStarted());
    EXPECT_TRUE(t.c.visible("Label1"));
    redrawTick(t.lab);
    // The banner is hidden by the redraw tick, not by the click itself.
    EXPECT_FALSE(t.c.visible("Label1"));
}

TEST(CanvasClick, FileAndAddMenusHideTheBanner) {
    for (const auto& [menu, hides] : std::vector<std::pair<std::string, bool>>{
             {"N1", true}, {"N7", true}, {"N22", false}, {"N13", false}}) {
        Canvas c;
        menuOpened(c, menu);
        EXPECT_EQ(c.visible("Label1"), !hides) << menu;
    }
}

TEST(Layout, SavepWritesEveryItemAndTheAnnotationBoxes) {
    Fixture t;
    addRouter(t.lab);
    t.c.show("Edit0");
    t.c.item("Edit0")->text = "LAN 1";
    t.c.item("EditC")->width = 86;
    savep(t.lab);
    // Each item is written under its index as "left,top", with a trailing "*" when it is visible.
    // ROB (14) is hidden, and Label1 (125) was hidden by addRouter.
    EXPECT_EQ(t.store.get("device", "0"), "104,48*");
    EXPECT_EQ(t.store.get("device", "14"), "104,112");
    EXPECT_EQ(t.store.get("device", "125"), "176,152");
    EXPECT_EQ(t.store.get("device", "135"), "104,416*");
    EXPECT_EQ(t.store.get("device", "149"), "8,40*");
    EXPECT_EQ(t.store.entries("device").size(), 156u);
    EXPECT_EQ(t.store.get("Edit", "edit0"), "LAN 1");
    EXPECT_EQ(t.store.get("Edit", "edit0w"), "70");
    EXPECT_EQ(t.store.get("Edit", "editCw"), "86");
    // The "Edit" section holds a text and a width for each of the 16 annotation boxes, keyed in
    // lower case.
    EXPECT_EQ(t.store.entries("Edit").size(), 32u);
}

TEST(Layout, SaveMoveLoadRestoresPositionsAndVisibility) {
    Fixture t;
    addRouter(t.lab);
    addSwitch(t.lab);
    ASSERT_TRUE(clickPort(t.lab, "ROAf0"));
    ASSERT_TRUE(clickPort(t.lab, "SWAf1"));
    t.c.show("Label1");
    t.c.item("Edit7")->text = "x";
    savep(t.lab);

    pressItem(t.lab, "ROA", 0, 0);
    moveItem(t.lab, "ROA", 30, 40);
    releaseItem(t.lab, "ROA");
    t.c.show("Label1", false);
    t.c.item("Edit7")->text = "changed";
    t.shell.started.clear();

    loadp(t.lab);
    // Positions come back from the saved entries, so ROA and its port return to 104 and 104 + 84.
    EXPECT_EQ(t.at("ROA").left, 104);
    EXPECT_EQ(t.at("ROAf1").left, 104 + 84);
    // The ports hidden by the link were saved without "*" and load hidden again.
    EXPECT_FALSE(t.c.visible("ROAf0"));
    EXPECT_FALSE(t.c.visible("SWAf1"));
    EXPECT_TRUE(t.c.visible("Label1"));
    EXPECT_EQ(t.at("Edit7").text, "x");
    // Banner visibility and annotation text are restored, and the load asks for a redraw.
    EXPECT_TRUE(t.redrawStarted());
}

TEST(Layout, LoadWithoutSectionsAndWithBadValues) {
    Fixture t;
    addRouter(t.lab);
    t.c.item("Edit3")->text = "kept?";
    t.c.show("StatusBar1", false);
    // Entry 0 is well formed but unstarred, entries 1 to 6 are malformed or empty, the box widths
    // are bad, and PCC has an address for the label refresh.
    t.f.set({{"device", "0", "1,2"},
             {"device", "1", "abc*"},
             {"device", "2", "5;6*"},
             {"device", "3", "7,x"},
             {"device", "4", "99999999999,1*"},
             {"device", "5", "*"},
             {"device", "6", ""},
             {"Edit", "edit1w", "junk"},
             {"Edit", "edit2", "two"},
             {"Edit", "edit2w", "-40"},
             {"PCC", "PCC ip", "10.0.0.3 255.0.0.0"}});
    loadp(t.lab);
    // A well-formed entry with no "*" both places and hides the item.
    EXPECT_FALSE(t.c.visible("ROA"));
    EXPECT_EQ(t.at("ROA").left, 1);
    EXPECT_EQ(t.at("ROA").top, 2);
    for (const char* name : {"ROAf0", "ROAf1", "ROAaux", "ROAconsole", "ROAs0", "ROAs1"}) {
        EXPECT_TRUE(t.c.visible(name)) << name;  // malformed or empty: left alone
    }
    EXPECT_EQ(t.at("ROAf0").left, 145);
    // A box with no "Edit" keys loses its text, and a missing, non-numeric or negative width
    // becomes 1.
    EXPECT_EQ(t.at("Edit3").text, "");
    EXPECT_EQ(t.at("Edit3").width, 1);
    EXPECT_EQ(t.at("Edit1").width, 1);
    EXPECT_EQ(t.at("Edit2").text, "two");
    EXPECT_EQ(t.at("Edit2").width, 1);
    // StatusBar1 has no entry here, yet comes back visible after the load.
    EXPECT_TRUE(t.c.visible("StatusBar1"));
    // Loading also refreshes the address labels from the hosts' "ip" keys.
    EXPECT_EQ(t.at("LPCi").text, "10.0.0.3");
}

}  // namespace
}  // namespace parlek
