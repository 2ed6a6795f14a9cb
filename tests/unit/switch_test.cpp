/*
 * Tests the simulated switch console. swto takes one console line, prompt text included, writes
 * keys into the lab's Store, and returns the next prompt or the line itself; swtoRow maps a line
 * to its command-table row or kNoRow. SwitchLab starts a store, makes the switch console active
 * and installs the switch session. Its run sets currentSwitch and feeds the lines in order, so
 * commands on SWA and SWB write into one shared store. Later groups check the VLAN-list helpers
 * withoutEntry and delvljkz, the displays that read the store back, VTP learning over cabled
 * trunks, and sw::shsta for the saved file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/startup.h"
#include "switch/displays.h"
#include "switch/interpreter.h"
#include "switch/session.h"
#include "switch/vlan.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using Lines = std::vector<std::string>;

// A started lab with the switch console bound to SWA.
class SwitchLab {
  public:
    // The store is started before the session is installed, and the console kind is set first so
    // the session binds to the switch console.
    SwitchLab() {
        startStore(lab().store(), lab().programDir());
        lab().activeKind = ConsoleKind::Switch;
        installSwitchSession(lab());
    }
    Lab& lab() { return f_.lab(); }
    Store& store() { return f_.store(); }
    LabFixture& fixture() { return f_; }
    // Copies the value Store::get returns into a std::string for comparison.
    std::string get(std::string_view section, std::string_view key) {
        return std::string(store().get(section, key));
    }
    // Runs lines through swto on `sw`; returns the last result.
    std::string run(std::initializer_list<std::string_view> lines, std::string_view sw = "SWA") {
        lab().currentSwitch = std::string(sw);
        std::string result;
        for (std::string_view line : lines) result = swto(lab(), line);
        return result;
    }

  private:
    LabFixture f_;
};

// ---- The command table ----

TEST(SwtoTable, SpacedOrDoubledDotsAreRefusedBeforeAnyTest) {
    // A doubled dot, or a dot next to a blank, gives kNoRow, and swto then returns the line
    // unchanged.
    for (std::string_view line : {"[Quidway]ping 10..0.1", "[Quidway]ping 10. 0.0.1",
                                  "[Quidway]ping 10 .0.0.1", "<Quidway>system ."}) {
        EXPECT_EQ(swtoRow(line), kNoRow) << line;
        SwitchLab s;
        EXPECT_EQ(swto(s.lab(), line), line);
    }
}

TEST(SwtoTable, ViewsAreReadFromThePromptText) {
    struct Case {
        std::string_view line;
        int row;
    };
    // Several lines that match no more specific test all land on row 56. These are a port command
    // outside a port view, a refused address, a capitalised "Ethernet" and a user-view prompt
    // before "rommon>".
    const Case cases[] = {
        // A port command outside a port view is not a port command.
        {"[Quidway]port link-type trunk", 56},
        {"[Quidway-vlan2]port access vlan 2", 9},
        // "undo port acc" is not "port acc"; "undo flow-" is not "flow-".
        {"[Quidway-Ethernet0/1]undo flow-control", 50},
        // An address the check refuses falls through to the next tests.
        {"[Quidway-Vlan-interface2]ip address 10.1 24", 56},
        {"[Quidway]display saved-configuration", 37},
        {"[Quidway]stp disable", 28},
        {"rommon>boot", 3},
        // Tests are case-sensitive: " E" is not " e".
        {"[Quidway]interface Ethernet0/6", 56},
        {"<Quidway>rommon>boot", 56},
    };
    for (const Case& c : cases) EXPECT_EQ(swtoRow(c.line), c.row) << c.line;
}

// ---- Results ----

TEST(Swto, ResultsArePromptsOrTheLineItself) {
    struct Case {
        std::string_view line;
        std::string_view result;
    };
    // "quit" moves one view outward, but from the user view "<Quidway>" it returns the system
    // view. An empty line yields the user prompt, and "reload" yields "new".
    const Case cases[] = {
        {"<Quidway>system", "[Quidway]"},
        {"<Quidway>quit", "[Quidway]"},
        {"[Quidway]quit", "<Quidway>"},
        {"[Quidway-vlan2]quit", "[Quidway]"},
        {"[Quidway-Ethernet0/3]quit", "[Quidway]"},
        {"[Quidway]stp enable", "[Quidway]"},
        {"<Quidway>save", "<Quidway>"},
        {"[Quidway]vlan 7", "[Quidway-vlan7]"},
        {"[Quidway]interface vlan 1", "[Quidway-Vlan-interface1]"},
        {"[Quidway]interface e0/6", "[Quidway-Ethernet0/6]"},
        {"[Quidway]user-interface vty 0 4", "[Quidway-ui-vty0-4]"},
        {"[Quidway]local-user ftp", "[Quidway-luser-ftp]"},
        {"[Quidway]copy tftp flash", "tftp server ip address:"},
        {"<Quidway>reload", "new"},
        {"[Quidway]nonsense", "[Quidway]nonsense"},
        {"", "<Quidway>"},
    };
    for (const Case& c : cases) {
        SwitchLab s;
        EXPECT_EQ(s.run({c.line}), c.result) << c.line;
    }
}

TEST(Swto, SuperPasswordGuardsTheSystemView) {
    SwitchLab s;
    // Once a super password is set, "system" asks "password:" instead of entering the system view.
    EXPECT_EQ(s.run({"[Quidway]super password abc", "<Quidway>system"}), "password:");
    // The answer line carries the "password:" prompt. A match enters the system view, and a
    // mismatch leaves the user view.
    EXPECT_EQ(s.run({"password:abc"}), "[Quidway]");
    EXPECT_EQ(s.run({"password:abd"}), "<Quidway>");
    // Without a super password the key "password:" is asked for.
    s.store().write("SWA", "s-password:", "");
    s.store().write("SWA", "password:", "pw");
    EXPECT_EQ(s.run({"password:pw"}), "[Quidway]");
}

TEST(Swto, SysnameChangesThePromptName) {
    SwitchLab s;
    // sysname writes "hostname:" and lab().promptName, and every later prompt uses the new name.
    EXPECT_EQ(s.run({"[Quidway]sysname Core"}), "[Core]");
    EXPECT_EQ(s.lab().promptName, "Core");
    EXPECT_EQ(s.get("SWA", "hostname:"), "Core");
    EXPECT_EQ(s.run({"[Core]quit"}), "<Core>");
}

TEST(Swto, InterfaceVlanNeedsACreatedVlan) {
    SwitchLab s;
    // The refused command keeps the system prompt and prints one notice on the switch screen.
    EXPECT_EQ(s.run({"[Quidway]interface vlan 5"}), "[Quidway]");
    EXPECT_EQ(s.lab().screen(ConsoleKind::Switch).lines(), Lines{"the vlan is not to create."});
    // Created on another switch is enough.
    s.run({"[Quidway]vlan 5"}, "SWB");
    // The check uses the shared VLAN list, so VLAN 5 created on SWB is enough. Entering the
    // interface also records "sw-vlan" and the current interface "v5".
    EXPECT_EQ(s.run({"[Quidway]interface vlan 5"}), "[Quidway-Vlan-interface5]");
    EXPECT_EQ(s.get("SWA", "sw-vlan"), "5");
    EXPECT_EQ(s.lab().switchState.currentInterface, "v5");
}

// ---- VLAN lists ----

TEST(VlanLists, EntriesAreComparedWhole) {
    struct Case {
        std::string_view list, entry, kept;
    };
    // Lists hold '|'-terminated entries, and only an entry equal to the one given is removed, so
    // "2" leaves "12" and "22". A final entry without a '|' still matches, and the kept part ends
    // in '|'.
    const Case cases[] = {
        {"2|12|22|", "2", "12|22|"},
        {"SWAf1|SWAf10|", "SWAf1", "SWAf10|"},
        {"2|3", "3", "2|"},
        {"", "2", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutEntry(c.list, c.entry), c.kept) << c.list;
}

TEST(VlanLists, NewIdsAreFoundAsSubstrings) {
    SwitchLab s;
    // A repeated "vlan 2" adds nothing, so the shared "vlan" key ends "2|12|".
    s.run({"[Quidway]vlan 2", "[Quidway]vlan 2", "[Quidway]vlan 12"});
    EXPECT_EQ(s.get("vlan", "vlan"), "2|12|");
    SwitchLab t;
    // Here "2" is found inside "12|", so neither the shared list nor SWA's own list, which starts
    // with "1|", gains it. The current VLAN id still becomes "2".
    t.run({"[Quidway]vlan 12", "[Quidway]vlan 2"});
    EXPECT_EQ(t.get("vlan", "vlan"), "12|");
    EXPECT_EQ(t.get("SWA", "vlan"), "1|12|");
    EXPECT_EQ(t.lab().switchState.vlanId, "2");
}

TEST(VlanLists, RangeMovesPortsIntoTheVlanEverywhere) {
    SwitchLab s;
    s.run({"[Quidway]vlan 3", "[Quidway-vlan3]port e0/2"});
    // The range writes the port list under the VLAN id in both the shared "vlan" section and SWA's
    // section. It removes e0/2 from VLAN 3, leaves ports 5 to 8 in VLAN 1, and sets each port's
    // key to "2". The current interface ends on the last port, f4.
    s.run({"[Quidway]vlan 2", "[Quidway-vlan2]port e0/1 to e0/4"});
    EXPECT_EQ(s.get("vlan", "2"), "SWAf1|SWAf2|SWAf3|SWAf4|");
    EXPECT_EQ(s.get("SWA", "2"), "SWAf1|SWAf2|SWAf3|SWAf4|");
    EXPECT_EQ(s.get("vlan", "3"), "");
    EXPECT_EQ(s.get("SWA", "3"), "");
    EXPECT_EQ(s.get("SWA", "1"), "SWAf5|SWAf6|SWAf7|SWAf8|");
    for (const char* port : {"SWAf1", "SWAf2", "SWAf3", "SWAf4"}) {
        EXPECT_EQ(s.get("SWA", port), "2") << port;
    }
    EXPECT_EQ(s.lab().switchState.currentInterface, "f4");
}

TEST(VlanLists, BadRangesAreIgnored) {
    for (std::string_view line :
         {"[Quidway-vlan2]port e0/4 to e0/1", "[Quidway-vlan2]port e0/x to e0/4"}) {
        SwitchLab s;
        s.run({"[Quidway]vlan 2", line});
        EXPECT_EQ(s.get("SWA", "2"), "") << line;
    }
}

TEST(VlanLists, AccessVlanOfAnotherSwitch) {
    SwitchLab s;
    s.run({"[Quidway]vlan 3"}, "SWA");
    // The access command on SWB accepts VLAN 3, created on SWA, and adds it to SWB's own list.
    s.run({"[Quidway]interface ethernet0/4", "[Quidway-Ethernet0/4]port access vlan 3"}, "SWB");
    EXPECT_EQ(s.get("SWB", "vlan"), "1|3|");
    EXPECT_EQ(s.get("SWB", "SWBf4"), "3");
    EXPECT_EQ(s.get("SWB", "3"), "SWBf4|");
    EXPECT_EQ(s.get("vlan", "3"), "SWBf4|");
    // A VLAN nobody created is ignored.
    s.run({"[Quidway-Ethernet0/4]port access vlan 9"}, "SWB");
    EXPECT_EQ(s.get("SWB", "SWBf4"), "3");
    EXPECT_EQ(s.get("SWB", "vlan"), "1|3|");
    // Leaving the VLAN clears the shared list and the port key, not the switch list.
    s.run({"[Quidway-Ethernet0/4]undo port access vlan 3"}, "SWB");
    EXPECT_EQ(s.get("vlan", "3"), "");
    EXPECT_FALSE(s.store().holds("SWB", "SWBf4"));
    EXPECT_EQ(s.get("SWB", "3"), "SWBf4|");
}

TEST(VlanLists, UndoVlanDropsTheVlanAndItsPorts) {
    SwitchLab s;
    s.run({"[Quidway]vlan 2", "[Quidway-vlan2]port e0/1 to e0/2"}, "SWB");
    // Only whole entries go: VLAN 12 stays in both lists, though "2" is a substring of it.
    s.run({"[Quidway]vlan 2", "[Quidway-vlan2]port e0/5", "[Quidway]vlan 12",
           "[Quidway]undo vlan 2"});
    EXPECT_EQ(s.get("vlan", "vlan"), "12|");
    EXPECT_EQ(s.get("SWA", "vlan"), "1|12|");
    EXPECT_EQ(s.get("vlan", "2"), "");
    EXPECT_EQ(s.get("SWA", "2"), "");
    // Port keys equal to 2 go on every switch; SWB's own lists stay.
    for (const char* port : {"SWAf5", "SWBf1", "SWBf2"}) {
        EXPECT_FALSE(s.store().holds(port, port)) << port;
    }
    EXPECT_EQ(s.get("SWB", "2"), "SWBf1|SWBf2|");
    EXPECT_EQ(s.get("SWB", "vlan"), "1|2|");
}

TEST(VlanLists, DelvljkzCleansTheCurrentSwitchListsOfEveryKnownVlan) {
    SwitchLab s;
    // The "7 name x" entry in SWB's list is read as VLAN 7. That makes 7 a known VLAN whose list
    // on SWA is cleaned, though SWA's own list never named it.
    s.store().write("SWB", "vlan", "1|7 name x|");
    s.store().write("SWA", "7", "SWAf3|SWAf4|");
    s.store().write("SWC", "SWAf3", "7");
    delvljkz(s.store(), "SWA", "SWAf3");
    EXPECT_EQ(s.get("SWA", "7"), "SWAf4|");
    // SWAf3 also leaves SWA's VLAN 1 list. The port key "SWAf3" is removed from every section, SWC
    // included.
    EXPECT_EQ(s.get("SWA", "1"), "SWAf1|SWAf2|SWAf4|SWAf5|SWAf6|SWAf7|SWAf8|");
    EXPECT_FALSE(s.store().holds("SWC", "SWAf3"));
}

// ---- Keys written by commands ----

TEST(Swto, PortAndSwitchKeys) {
    struct Case {
        std::vector<std::string_view> lines;
        std::string_view section, key, value;
    };
    const std::string_view port8 = "[Quidway]interface ethernet0/8";
    const Case cases[] = {
        {{port8, "[Quidway-Ethernet0/8]port link-type trunk"}, "SWA", "SWAf8 trunk", "yes"},
        {{port8, "[Quidway-Ethernet0/8]port link-type trunk"}, "SWA", "SWAf8 dot1q", "yes"},
        {{port8, "[Quidway-Ethernet0/8]port link-type hybrid"}, "SWA", "SWAf8 hybri", "yes"},
        {{port8, "[Quidway-Ethernet0/8]port trunk permit vlan 2",
          "[Quidway-Ethernet0/8]port trunk permit vlan 3"},
         "SWA",
         "SWAf8 trunk allowed",
         "23"},
        {{port8, "[Quidway-Ethernet0/8]port trunk permit vlan 2",
          "[Quidway-Ethernet0/8]port trunk permit vlan all"},
         "SWA",
         "SWAf8 trunk allowed",
         "all"},
        {{port8, "[Quidway-Ethernet0/8]undo port trunk encapsulation dot1q"},
         "SWA",
         "SWAf8 dot1q",
         ""},
        {{port8, "[Quidway-Ethernet0/8]duplex full-duplex"}, "SWA", "SWAf8 duplex", "full"},
        {{port8, "[Quidway-Ethernet0/8]speed 1000"}, "SWA", "SWAf8 speed", "1000"},
        {{port8, "[Quidway-Ethernet0/8]mdi across-x"}, "SWA", "SWAf8 mdi", "across"},
        {{port8, "[Quidway-Ethernet0/8]flow-control"}, "SWA", "SWAf8 flow-control", "yes"},
        {{port8, "[Quidway-Ethernet0/8]shutdown"}, "SWA", "f8 wk", "no"},
        {{"[Quidway]ip default-gateway 10.0.0.1"}, "SWA", "SWA gw", "10.0.0.1"},
        {{"[Quidway]ip route-static 0.0.0.0 0.0.0.0 10.0.0.9"}, "SWA", "SWA gw", "10.0.0.9"},
        {{"[Quidway]interface vlan 1", "[Quidway-Vlan-interface1]ip address 10.0.0.5 16"},
         "SWA",
         "SWA ip",
         "10.0.0.5 255.255.0.0"},
        {{"[Quidway]interface vlan 1", "[Quidway-Vlan-interface1]ip address 10.0.0.5 16"},
         "SWA",
         "SWAv1 ip",
         "10.0.0.5 255.255.0.0"},
        {{"[Quidway]interface vlan 1", "[Quidway-Vlan-interface1]ip address 10.0.0.5 16",
          "[Quidway-Vlan-interface1]no ip address"},
         "SWA",
         "SWA ip",
         ""},
        {{"[Quidway-vlan4]isolate-user-vlan enable"}, "SWA", "pvlan", "4"},
        {{"[Quidway]monitor-port ethernet0/8"}, "SWA", "monitor-port", "ethernet0/8"},
        {{"[Quidway]port mirror ethernet0/1"}, "SWA", "port mirror", " ethernet0/"},
        {{"[Quidway]port mirror ethernet0/1 observing-port ethernet0/8"},
         "SWA",
         "monitor-port",
         "ethernet0/8"},
        {{"[Quidway]vtp domain lab"}, "SWA", "vtp domain", "lab"},
        {{"[Quidway]vtp password pw"}, "SWA", "vtp password", "pw"},
        {{"[Quidway]vtp client"}, "SWA", "vtp mode", "client"},
        {{"[Quidway]user-interface vty 0 4",
          "[Quidway-ui-vty0-4]set authentication password simple s3"},
         "SWA",
         "vty-passwd",
         "s3"},
        {{"[Quidway]user-interface vty 0 4", "[Quidway-ui-vty0-4]password p4",
          "[Quidway-ui-vty0-4]authentication-mode password"},
         "SWA",
         "vty-passwd",
         "p4"},
        {{"[Quidway]user-interface vty 0 4", "[Quidway-ui-vty0-4]user privilege level 3"},
         "SWA",
         "vty-login",
         "login"},
        {{"[Quidway]link-aggregation e0/1 to e0/2"}, "SWA", "link-a", "e0/1 to e0/2"},
        {{"[Quidway]rip"}, "SWA", "ip routing", "yes"},
        {{"[Quidway]ip routing", "[Quidway]undo ip routing"}, "SWA", "ip routing", ""},
    };
    for (const Case& c : cases) {
        SwitchLab s;
        // swto is called directly, without run, so currentSwitch stays as the session set it. The
        // keys land under SWA.
        for (std::string_view line : c.lines) swto(s.lab(), line);
        EXPECT_EQ(s.get(c.section, c.key), c.value) << c.lines.back();
    }
}

TEST(Swto, LinkTypeDropsThePortVlanKey) {
    SwitchLab s;
    s.run({"[Quidway]vlan 2", "[Quidway-vlan2]port e0/8",
           "[Quidway-vlan2]port trunk permit vlan 2",  // not in a port view: no effect
           "[Quidway]interface ethernet0/8", "[Quidway-Ethernet0/8]port link-type trunk"});
    // Setting the link type removes the port's VLAN key "SWAf8". It leaves "trunk allowed" present
    // but empty, because the earlier permit line ran in a VLAN view and stored nothing.
    EXPECT_FALSE(s.store().holds("SWA", "SWAf8"));
    EXPECT_EQ(s.get("SWA", "SWAf8 trunk allowed"), "");
    EXPECT_TRUE(s.store().holds("SWA", "SWAf8 trunk allowed"));
    s.run({"[Quidway-Ethernet0/8]undo port link-type trunk"});
    EXPECT_FALSE(s.store().holds("SWA", "SWAf8 trunk"));
}

TEST(Swto, SaveAndResetCommandsWorkOnTheFiles) {
    SwitchLab s;
    Lab& lab = s.lab();
    const std::string saved = lab.filePath("sims.ini");
    // "write" copies sim.ini to sims.ini byte for byte.
    s.run({"[Quidway]sysname One", "[One]write"});
    EXPECT_EQ(test::readFile(saved), test::readFile(lab.filePath("sim.ini")));
    // Copying the startup config back restores the saved hostname "One" over "Two".
    s.run({"[One]sysname Two", "[Two]copy startup-config running-config"});
    EXPECT_EQ(s.get("SWA", "hostname:"), "One");
    s.run({"<One>reset saved-configuration"});
    EXPECT_FALSE(std::filesystem::exists(saved));
    s.run({"<One>reset current-configuration"});
    EXPECT_EQ(s.get("SWA", "vlan"), "");
    // Each of the three commands prints one success line followed by a blank line.
    EXPECT_EQ(lab.screen(ConsoleKind::Switch).lines(),
              (Lines{"Save current configuration to flash memory successfully.", "",
                     "Clear the configuration in flash memory successfully.", "",
                     "Clear the current configuration in memory successfully.", ""}));
}

// ---- Displays ----

TEST(RunningConfiguration, FreshSwitchKeepsTheTemplateWithEmptyValues) {
    SwitchLab s;
    // A fresh switch yields the 59-line template with every value empty. The local-server key is
    // the mirtal constant.
    const Lines lines = runningConfiguration(s.store(), "SWA");
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[1], "hostname   ");
    EXPECT_EQ(lines[2], "super password ");
    EXPECT_EQ(lines[4], "radius scheme system");
    EXPECT_EQ(lines[18], "local-server nas-ip 127.0.0.1 key " + std::string(mirtal));
    EXPECT_EQ(lines[21], " ip address ");
    EXPECT_EQ(lines[22], " ip route-static (default gateway) ");
    EXPECT_EQ(lines[47], "interface Ethernet0/8");
    EXPECT_EQ(lines[54], "password ");
    EXPECT_EQ(lines[56], "password ");
    EXPECT_EQ(lines[57], "");
    EXPECT_EQ(lines[58], "return");
}

TEST(RunningConfiguration, VlanInterfacesAndPortsFillTheirLines) {
    SwitchLab s;
    s.fixture().set({{"SWA", "SWAv2 ip", "10.2.0.1 255.255.0.0"},
                     {"SWA", "SWAv6 ip", "10.6.0.1 255.255.0.0"},
                     {"SWA", "SWAf3 duplex", "full"},
                     {"SWA", "SWAf3 speed", "100"},
                     {"SWA", "SWAf5", "2"},
                     {"SWA", "SWAf5 flow-control", "yes"},
                     {"SWA", "SWAf5 mdi", "across"},
                     {"SWA", "SWAf8", "3"},
                     {"SWA", "SWAf8 trunk", "yes"},
                     {"SWA", "SWAf8 trunk allowed", "23"},
                     {"SWA", "SWAf8 dot1q", "yes"}});
    const Lines lines = runningConfiguration(s.store(), "SWA");
    // Each VLAN interface with an address adds a three-line "vlan N / ip address / blank" block,
    // shifting the later template lines.
    EXPECT_EQ(Lines(lines.begin() + 4, lines.begin() + 7),
              (Lines{"vlan 2", " ip address 10.2.0.1 255.255.0.0", ""}));
    EXPECT_EQ(Lines(lines.begin() + 16, lines.begin() + 19),
              (Lines{"vlan 6", " ip address 10.6.0.1 255.255.0.0", ""}));
    EXPECT_EQ(lines[7], "primary accounting 127.0.0.1 1646");
    EXPECT_EQ(lines[33], "#");
    EXPECT_EQ(lines[34], "#  duplex: full   speed: 100");
    EXPECT_EQ(lines[39], "vlan :2");
    EXPECT_EQ(lines[40], "flow-control: yes   mdi: across");
    EXPECT_EQ(lines[48], "port link-type trunk");
    EXPECT_EQ(lines[49], "port trunk permit vlan: 23  dot1q: yes");
}

TEST(VlanTable, FreshSwitchListsVlanOneAndTheTail) {
    SwitchLab s;
    // Three header lines precede the rows, and VLAN 1 lists all eight ports as "F0/n";
    // kVlanTableTail follows the rows.
    Lines expected{"", "Vlan  Name Status  Ports ",
                   "--------  --------  ----------  ------------------------",
                   "1      default  Active  F0/1, F0/2, F0/3, F0/4, F0/5, F0/6, F0/7, F0/8"};
    expected.insert(expected.end(), kVlanTableTail.begin(), kVlanTableTail.end());
    EXPECT_EQ(vlanTable(s.store(), "SWA"), expected);
}

TEST(VlanTable, NamesAndEmptyPortLists) {
    SwitchLab s;
    s.run({"[Quidway]vlan 2 name sales", "[Quidway]vlan 12"});
    const Lines lines = vlanTable(s.store(), "SWA");
    // A named VLAN shows its name, and an unnamed one shows "Vlan" plus the id padded to three
    // digits. A VLAN with no ports ends right after "Active  ".
    EXPECT_EQ(lines[4], "2      sales  Active  ");
    EXPECT_EQ(lines[5], "12      Vlan012  Active  ");
}

// SWA (client) f8 -- f8 SWB f1 -- f1 SWC, all dot1q trunks allowing everything.
class VtpLearning : public ::testing::Test {
  protected:
    void SetUp() override {
        s.fixture().cable("SWAf8", "SWBf8");
        s.fixture().cable("SWBf1", "SWCf1");
        for (const char* port : {"SWAf8", "SWBf8", "SWBf1", "SWCf1"}) trunk(port, "all");
        s.fixture().set({{"SWA", "vtp mode", "client"},
                         {"SWA", "vtp domain", "d"},
                         {"SWB", "vtp domain", "d"},
                         {"SWC", "vtp domain", "d"},
                         {"SWB", "vlan", "1|2|3 name x|"},
                         {"SWC", "vlan", "1|4|"}});
    }
    // The first three characters of the port name give the switch section, so "SWBf8" writes under
    // "SWB".
    void trunk(const std::string& port, const std::string& allowed) {
        const std::string sw = port.substr(0, 3);
        s.fixture().set({{sw, port + " trunk", "yes"},
                         {sw, port + " dot1q", "yes"},
                         {sw, port + " trunk allowed", allowed}});
    }
    // Collects the first word of each VLAN row, skipping the three header lines and the tail.
    Lines ids() {
        Lines out;
        const Lines lines = vlanTable(s.store(), "SWA");
        for (std::size_t i = 3; i < lines.size() - kVlanTableTail.size(); ++i) {
            out.push_back(lines[i].substr(0, lines[i].find(' ')));
        }
        return out;
    }
    SwitchLab s;
};

TEST_F(VtpLearning, OneHopServerNeedsNoMode) {
    // SWB, one hop away in the same domain, is learned from without any "vtp mode". VLAN "3 name
    // x" appears as 3. SWA's stored list stays "1|", so learning changes only the display.
    EXPECT_EQ(ids(), (Lines{"1", "2", "3"}));
    EXPECT_EQ(s.get("SWA", "vlan"), "1|");
}

TEST_F(VtpLearning, TwoHopServerNeedsAnExplicitMode) {
    // With SWB in another domain, SWC two hops away is learned from only once its mode is
    // explicitly "server".
    s.store().write("SWB", "vtp domain", "other");
    EXPECT_EQ(ids(), (Lines{"1"}));
    s.store().write("SWC", "vtp mode", "server");
    EXPECT_EQ(ids(), (Lines{"1", "4"}));
}

TEST_F(VtpLearning, EveryTrunkOnThePathFiltersAndBothEndsMustTag) {
    // Allowing only VLAN 3 on SWBf8 filters out VLAN 2. Clearing dot1q on that one end removes
    // every learned VLAN.
    trunk("SWBf8", "3");
    EXPECT_EQ(ids(), (Lines{"1", "3"}));
    s.store().write("SWB", "SWBf8 dot1q", "");
    EXPECT_EQ(ids(), (Lines{"1"}));
}

TEST_F(VtpLearning, OnlyClientsLearnAndOnlyInTheirDomain) {
    // A VTP password that the servers lack stops learning, and so does server mode on SWA itself.
    s.store().write("SWA", "vtp password", "pw");
    EXPECT_EQ(ids(), (Lines{"1"}));
    s.store().write("SWA", "vtp password", "");
    s.store().write("SWA", "vtp mode", "server");
    EXPECT_EQ(ids(), (Lines{"1"}));
}

TEST(SavedConfiguration, ReadsTheSavedFileAndRebindsTheStore) {
    SwitchLab s;
    Lab& lab = s.lab();
    s.run({"[Quidway]sysname Saved", "[Saved]save", "[Saved]sysname Now"});
    lab.screen(ConsoleKind::Switch).clear();
    // shsta shows the saved file's hostname, then leaves the store bound to sim.ini with the
    // current hostname "Now".
    sw::shsta(lab);
    EXPECT_EQ(lab.screen(ConsoleKind::Switch).line(1), "hostname   Saved");
    EXPECT_EQ(s.store().path(), lab.filePath("sim.ini"));
    EXPECT_EQ(s.get("SWA", "hostname:"), "Now");
    // Without a saved file the template shows empty values.
    s.run({"<Now>reset saved-configuration"});
    lab.screen(ConsoleKind::Switch).clear();
    // With sims.ini deleted, shsta shows the empty template and does not create the file.
    sw::shsta(lab);
    EXPECT_EQ(lab.screen(ConsoleKind::Switch).line(1), "hostname   ");
    EXPECT_EQ(s.store().path(), lab.filePath("sim.ini"));
    EXPECT_FALSE(std::filesystem::exists(lab.filePath("sims.ini")));
}

}  // namespace
}  // namespace parlek
