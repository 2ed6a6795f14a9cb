/*
 * Exercises the lab's file commands through a recording shell: save, open, undo, exit, clear view
 * and clrconfig, each run by its button handler with the shell's scripted file and confirm
 * answers. Each test builds a Fixture lab, changes its canvas, store and transcripts, runs a
 * command, then compares items, store entries, the sim.ini in the program directory and the
 * messages the shell recorded. Workstation stamping is checked on save and load. workstationIdFrom
 * is checked against temporary adapter and machine-id files. A lab named at start must load
 * exactly as the open command loads it.
 */
#include "workspace/lab_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "lab/lab.h"
#include "lab/startup.h"
#include "model/workstation.h"
#include "test_support.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/overlays.h"

namespace parlek {
namespace {

using test::readFile;
using test::RecordingShell;
using test::TempDir;
using test::writeFile;

// Workstation id of every Fixture lab; a loaded file whose computer id differs from it turns
// submission off.
constexpr const char* kHere = "WS-HERE";

// Shell-backed lab stamped with kHere; file() names paths in the program directory, where sim.ini,
// simb.ini and the sy folder live.
struct Fixture : test::ShellLab {
    Fixture() { lab.workstation = kHere; }
    std::string file(const std::string& name) const { return f.dir().file(name); }
    const Item& at(std::string_view name) const { return *c.item(name); }
    // Press, move and release, as a mouse drag does; addRouter places ROA at 104,48, so
    // drag("ROA", 10, 10) leaves it at 114.
    void drag(std::string_view name, int dx, int dy) {
        pressItem(lab, name, 0, 0);
        moveItem(lab, name, dx, dy);
        releaseItem(lab, name);
    }
    // The dialog returns the scripted path, so N4Click saves there without a user.
    void save(const std::string& name) {
        shell.fileAnswer = file(name);
        N4Click(lab);
    }
    // Same scripted answer, but N3Click opens the file instead of saving.
    void load(const std::string& name) {
        shell.fileAnswer = file(name);
        N3Click(lab);
    }
};

using Triples = std::set<std::tuple<std::string, std::string, std::string>>;

// Flattens the store into (section, key, value) triples so two stores compare without regard to
// order.
Triples contents(const Store& s) {
    Triples out;
    for (const auto& sec : s.sections()) {
        for (const auto& [k, v] : s.entries(sec)) out.emplace(sec, k, v);
    }
    return out;
}

// Saves a cabled router and switch, spoils position, address, transcript and pending click, then
// checks that the load restores or resets each one.
TEST(LabFiles, SaveMoveLoadBringsTheDeviceBack) {
    Fixture t;
    addRouter(t.lab);
    addSwitch(t.lab);
    ASSERT_TRUE(clickPort(t.lab, "ROAf0"));
    ASSERT_TRUE(clickPort(t.lab, "SWAf1"));
    t.f.set({{"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}});
    t.save("lab1.txt");
    ASSERT_EQ(t.shell.dialogs.size(), 1u);
    EXPECT_EQ(t.shell.dialogs[0], std::make_pair(FileDialog::Save, t.lab.programDir()));
    EXPECT_EQ(t.store.get("computer", "id"), kHere);
    const std::string saved = readFile(t.file("lab1.txt"));
    EXPECT_EQ(saved, readFile(t.file("sim.ini")));
    // The layout line for ROA at its starting 104,48, which the later load must put back.
    EXPECT_NE(saved.find("\n0=104,48*\n"), std::string::npos);

    // Everything from here to the load differs from the saved file and must not survive it.
    t.drag("ROA", 30, 40);
    t.f.set({{"ROA", "ROAf0 ip", "10.9.9.9 255.0.0.0"}});
    *t.lab.transcript("ROA") = "<Quidway>display";
    t.lab.canvas.pending = "SWAf2";
    t.load("lab1.txt");
    // No folder "sy" here: the dialog starts in the program directory.
    EXPECT_EQ(t.shell.dialogs[1], std::make_pair(FileDialog::Open, t.lab.programDir()));
    EXPECT_EQ(t.at("ROA").left, 104);
    EXPECT_EQ(t.at("ROA").top, 48);
    // The serial port picture sits 123 pixels to the right of its router, so it follows ROA back
    // to 104.
    EXPECT_EQ(t.at("ROAs1").left, 104 + 123);
    EXPECT_TRUE(t.c.visible("ROA"));
    EXPECT_FALSE(t.c.visible("ROAf0"));  // cabled ports keep their pictures hidden
    EXPECT_FALSE(t.c.visible("SWAf1"));
    EXPECT_TRUE(t.c.visible("ROAf1"));
    EXPECT_EQ(t.store.get("ROA", "ROAf0 ip"), "10.0.0.1 255.0.0.0");
    // Transcripts return to a bare prompt rather than keeping typed text; a host's transcript is
    // empty.
    EXPECT_EQ(*t.lab.transcript("ROA"), "<Quidway>");
    EXPECT_EQ(*t.lab.transcript("PCA"), "");
    EXPECT_EQ(t.c.pending, "");  // the canvas click
    EXPECT_TRUE(t.shell.messages.empty());
    EXPECT_TRUE(t.lab.submissionAllowed);
}

// An empty fileAnswer stands for a cancelled dialog for both save and open.
TEST(LabFiles, CancelledDialogsChangeNothingButTheWrittenLayout) {
    Fixture t;
    addRouter(t.lab);
    t.shell.fileAnswer.clear();
    N4Click(t.lab);
    // The layout is written to the store before the dialog opens, so even a cancelled save updates
    // it; the workstation stamp is written only on a real save, hence the empty id.
    EXPECT_EQ(t.store.get("device", "0"), "104,48*");  // savep came before the dialog
    EXPECT_EQ(t.store.get("computer", "id"), "");
    // A cancelled open must leave both the file on disk and the typed transcript as they were.
    const std::string before = readFile(t.file("sim.ini"));
    *t.lab.transcript("ROB") = "typed";
    N3Click(t.lab);
    EXPECT_EQ(readFile(t.file("sim.ini")), before);
    EXPECT_EQ(*t.lab.transcript("ROB"), "typed");
    EXPECT_EQ(t.shell.dialogs.size(), 2u);
}

// A save into a directory that does not exist reports kSaveFailed followed by the chosen path.
TEST(LabFiles, FailedCopiesAreReportedAndALoadThatFailsLeavesTheLabAlone) {
    Fixture t;
    addRouter(t.lab);
    t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}});
    const std::string nowhere = t.file("missing-dir/lab.txt");
    t.shell.fileAnswer = nowhere;
    N4Click(t.lab);
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{std::string(kSaveFailed) + nowhere});

    std::filesystem::create_directory(t.file("adir"));
    t.drag("ROA", 10, 10);
    *t.lab.transcript("ROA") = "kept";
    const std::string before = readFile(t.file("sim.ini"));
    // A missing file and a directory both fail the same way: one kLoadFailed message, and no
    // layout, store or transcript change (ROA stays at 104+10).
    for (const std::string& bad : {t.file("absent.txt"), t.file("adir")}) {
        t.shell.messages.clear();
        t.shell.fileAnswer = bad;
        N3Click(t.lab);
        EXPECT_EQ(t.shell.messages, std::vector<std::string>{std::string(kLoadFailed) + bad});
        EXPECT_EQ(readFile(t.file("sim.ini")), before);
        EXPECT_EQ(t.at("ROA").left, 114);  // no loadp
        EXPECT_EQ(*t.lab.transcript("ROA"), "kept");
    }
}

// A file holding only a PCB section loads its address but carries no layout or edit text.
TEST(LabFiles, FileWithoutLayoutSections) {
    Fixture t;
    addRouter(t.lab);
    t.drag("ROA", 20, 0);
    t.c.show("Edit1");
    t.c.item("Edit1")->text = "note";
    t.c.item("Edit1")->width = 90;
    writeFile(t.file("bare.txt"), "[PCB]\nPCB ip=10.0.0.3 255.0.0.0\n");
    t.load("bare.txt");
    EXPECT_TRUE(t.c.visible("ROA"));  // no "device": the canvas stays as it was
    // 104 plus the drag of 20: without a device section the canvas keeps its current positions.
    EXPECT_EQ(t.at("ROA").left, 124);
    EXPECT_TRUE(t.c.visible("Edit1"));
    EXPECT_EQ(t.at("Edit1").text, "");  // no "Edit": empty and 1 pixel wide
    EXPECT_EQ(t.at("Edit1").width, 1);
    EXPECT_EQ(t.at("EditF").width, 1);
    EXPECT_EQ(t.store.get("PCB", "PCB ip"), "10.0.0.3 255.0.0.0");
    // The host's label shows the address without its mask.
    EXPECT_EQ(t.at("LPBi").text, "10.0.0.3");
    EXPECT_TRUE(t.shell.messages.empty());
}

// SpeedButton1Click also opens a lab; it rewrites the summary only when the summary is already
// shown.
TEST(LabFiles, LoadButtonRefreshesAnOpenSummary) {
    Fixture t;
    writeFile(t.file("lab.txt"), "[PCB]\nPCB ip=10.0.0.3 255.0.0.0\n");
    t.shell.fileAnswer = t.file("lab.txt");
    SpeedButton1Click(t.lab);
    EXPECT_FALSE(t.c.summaryVisible);
    t.c.summaryVisible = true;
    t.c.summaryText = "old";
    t.shell.fileAnswer = t.file("lab.txt");
    SpeedButton1Click(t.lab);
    // The "old" text is replaced by one line per configured host address.
    EXPECT_NE(t.c.summaryText.find("PCB: 10.0.0.3 255.0.0.0"), std::string::npos);
}

// A lab stamped by another workstation loads, but it warns once and turns submission off.
TEST(LabFiles, ForeignLabIsAcceptedForPracticeOnly) {
    Fixture t;
    writeFile(t.file("other.txt"), "[computer]\nid=WS-OTHER\n[PCB]\nPCB ip=10.0.0.3 255.0.0.0\n");
    t.load("other.txt");
    EXPECT_EQ(t.shell.messages,
              std::vector<std::string>{"从别的机器拷贝的，不能作为考试提交! 可以做练习用。"});
    EXPECT_FALSE(t.lab.submissionAllowed);
    EXPECT_EQ(t.store.get("computer", "id"), "WS-OTHER");
    // The store also records this workstation as a key under computer, beside the foreign id.
    EXPECT_EQ(t.store.get("computer", kHere), "12345");
    EXPECT_EQ(t.store.get("PCB", "PCB ip"), "10.0.0.3 255.0.0.0");

    // Saved again here, the lab keeps the first computer's stamp.
    t.save("again.txt");
    Store again(t.file("again.txt"));
    EXPECT_EQ(again.get("computer", "id"), "WS-OTHER");

    // Once per load; a lab of this computer says nothing and allows nothing back.
    t.load("other.txt");
    // Loading the foreign file again adds a second warning; the own-stamped and unstamped loads
    // add none and leave submission off.
    EXPECT_EQ(t.shell.messages.size(), 2u);
    writeFile(t.file("mine.txt"), "[computer]\nid=WS-HERE\n");
    t.load("mine.txt");
    writeFile(t.file("unstamped.txt"), "[PCC]\nPCC ip=1.1.1.1 255.0.0.0\n");
    t.load("unstamped.txt");
    EXPECT_EQ(t.shell.messages.size(), 2u);
    EXPECT_FALSE(t.lab.submissionAllowed);
}

// Undo with no simb.ini keeps the layout and store, clears edits and transcripts, and says
// kNoSnapshot.
TEST(LabFiles, UndoWithoutSnapshotReappliesTheCurrentLayout) {
    Fixture t;
    startRun(t.lab);
    t.c.show("Edit3");
    t.c.item("Edit3")->text = "t";
    t.c.item("Edit3")->width = 50;
    *t.lab.transcript("SWB") = "<Quidway>sys";
    *t.lab.transcript("PCC") = "PCC login: ";
    std::vector<std::tuple<int, int, bool>> before;
    for (const Item& it : t.c.items) before.emplace_back(it.left, it.top, it.visible);
    const Triples store = contents(t.store);
    N5Click(t.lab);
    std::vector<std::tuple<int, int, bool>> after;
    for (const Item& it : t.c.items) after.emplace_back(it.left, it.top, it.visible);
    EXPECT_EQ(after, before);
    EXPECT_EQ(t.at("Edit3").text, "");
    EXPECT_EQ(t.at("Edit3").width, 1);
    EXPECT_EQ(*t.lab.transcript("SWB"), "<Quidway>");
    EXPECT_EQ(*t.lab.transcript("PCC"), "");
    // The store is compared as triples, so nothing was added, removed or changed.
    EXPECT_EQ(contents(t.store), store);
    // Nothing was taken back, and the student is told why.
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{std::string(kNoSnapshot)});
}

// Exit deletes sim.ini and keeps the layout in simb.ini, which a new Lab in the same directory
// brings back with undo.
TEST(LabFiles, ExitKeepsTheSnapshotThatUndoTakesBackInTheNextRun) {
    Fixture t;
    startRun(t.lab);
    addRouter(t.lab);
    t.drag("ROA", 8, 16);
    t.c.show("Label1");
    t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}, {"computer", "id", "WS-OTHER"}});
    t.lab.console(ConsoleKind::Router).visible = true;
    N6Click(t.lab);
    EXPECT_FALSE(std::filesystem::exists(t.file("sim.ini")));
    EXPECT_FALSE(t.lab.console(ConsoleKind::Router).visible);
    Store snapshot(t.file("simb.ini"));
    // The snapshot lists all 156 devices, numbered 0 to 155.
    EXPECT_EQ(snapshot.entries("device").size(), 156u);
    // 104+8 and 48+16 from the drag above.
    EXPECT_EQ(snapshot.get("device", "0"), "112,64*");

    RecordingShell shell;
    Lab next(t.lab.programDir(), &shell);
    next.workstation = kHere;
    startRun(next);
    // startRun gives the new lab an empty canvas, so ROA only appears through the undo.
    EXPECT_FALSE(next.canvas.visible("ROA"));
    N5Click(next);
    EXPECT_TRUE(next.canvas.visible("ROA"));
    EXPECT_EQ(next.canvas.item("ROA")->left, 112);
    EXPECT_TRUE(next.canvas.visible("Label1"));
    EXPECT_EQ(next.store().get("PCA", "PCA ip"), "10.0.0.2 255.0.0.0");
    // The snapshot carries computer id WS-OTHER, yet undo neither warns nor turns submission off.
    EXPECT_TRUE(shell.messages.empty());  // no workstation check on undo
    EXPECT_TRUE(next.submissionAllowed);
}

// Clear view asks first; declining leaves everything, accepting hides all items and deletes the
// store.
TEST(LabFiles, ClearViewHidesEverythingAndDeletesTheStore) {
    Fixture t;
    startRun(t.lab);
    addAll(t.lab);
    t.c.item("Edit2")->text = "stays";
    *t.lab.transcript("ROC") = "<Quidway>x";
    t.shell.confirmAnswer = false;
    N2Click(t.lab);
    EXPECT_TRUE(t.c.visible("ROA"));
    EXPECT_TRUE(std::filesystem::exists(t.file("sim.ini")));

    t.shell.confirmAnswer = true;
    t.shell.messages.clear();
    N2Click(t.lab);
    // The shell records the confirmation question among its messages.
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"真的要清空网络结构图吗？"});
    for (const Item& it : t.c.items) {
        const bool bar = it.name == "StatusBar1" || it.name == "ToolBar1";
        // Only the status bar and tool bar stay visible.
        EXPECT_EQ(it.visible, bar) << it.name;
    }
    EXPECT_FALSE(std::filesystem::exists(t.file("sim.ini")));
    EXPECT_TRUE(t.store.sections().empty());  // no initial switch keys come back
    // Edit text and transcripts are outside what clear view touches.
    EXPECT_EQ(t.at("Edit2").text, "stays");
    EXPECT_EQ(*t.lab.transcript("ROC"), "<Quidway>x");
}

// Each row is written to the store and marked by whether clrconfig must keep it, so the kept set
// is the expected result.
TEST(LabFiles, ClrconfigDeletesConfigurationAndKeepsTheRest) {
    struct Row {
        const char* section;
        const char* key;
        const char* value;
        bool stays;
    };
    const std::vector<Row> rows = {
        // Router ports and router-wide configuration: gone.
        {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0", false},
        {"ROA", "ROAf0a ip", "10.1.0.1 255.255.0.0", false},
        {"ROA", "ROAf0b ip", "10.2.0.1 255.255.0.0", false},
        {"ROA", "ROAf0 isl1", "2", false},
        {"ROA", "ROAf0 isl2", "3", false},
        {"ROA", "f0-shutdown", "up", false},
        {"ROA", "s1-shutdown", "up", false},
        {"ROA", "ROAs1 ip", "1.1.1.1 255.255.255.252", false},
        {"ROA", "ROAconsole ip", "x", false},
        {"ROA", "ROAaux", "x", false},
        {"ROA", "ROAf1 trunk", "yes", false},
        {"ROA", "network", "all|", false},
        {"ROA", "ip routing", "yes", false},
        {"ROA", "ip route", "20.0.0.0 255.0.0.0 1.1.1.2|", false},
        {"ROA", "route", "30.0.0.0 255.0.0.0 1.1.1.2|", false},
        {"ROA", "rip", "yes", false},
        {"ROA", "BootRom password", "boot", false},
        {"ROA", "vty-login", "login", false},
        {"ROA", "vty-passwd", "telnet", false},
        {"ROA", "console-passwd", "c", false},
        {"ROF", "ROFs0 ip", "2.2.2.1 255.255.255.0", false},
        // Switch ports and switch-wide configuration: gone.
        {"SWA", "SWAf3", "2", false},
        {"SWA", "SWAf3 ip", "x", false},
        {"SWA", "SWAf1 trunk", "yes", false},
        {"SWA", "f3-shutdown", "down", false},
        {"SWA", "SWA ip", "192.168.1.250 255.255.255.0", false},
        {"SWA", "SWA gw", "192.168.1.1", false},
        {"SWA", "sw-vlan", "2", false},
        {"SWA", "ip routing", "yes", false},
        {"SWF", "SWFf8", "3", false},
        {"PCA", "PCA ip", "10.0.0.2 255.0.0.0", false},
        {"PCA", "PCA gw", "10.0.0.1", false},
        {"PCH", "PCH ip", "30.0.0.2 255.0.0.0", false},
        {"vlan", "vlan", "2|", false},
        {"vlan", "2", "SWAf3|", false},
        {"vlan", "pool", "200.1.1.1 200.1.1.9", false},
        {"device", "0", "104,48*", false},
        {"device", "155", "8,280", false},
        // Cabling, filters, names, passwords and the classroom sections: kept.
        {"ROA", "ROAf0 to", "SWAf1f", true},
        {"ROA", "ROAf0x", "145", true},
        {"ROA", "ROAf0y", "76", true},
        {"ROA", "ospf", "yes", true},
        {"ROA", "s0 clock", "64000", true},
        {"ROA", "ROAf0 in", "101@deny ip any any|", true},
        {"ROA", "ROAf0 out", "2@deny 1.1.1.1|", true},
        {"ROA", "firewall default", "deny", true},
        {"ROA", "hostname:", "first", true},
        {"ROA", "s-password:", "word", true},
        {"ROA", "password:", "pw", true},
        {"ROA", "console-login", "yes", true},
        {"ROA", "falsh", "flash:a.bin", true},
        {"ROA", "confreg", "0x2142", true},
        {"ROA", "ftp server", "enable", true},
        {"ROA", "ftp", "secret", true},
        {"ROA", "ppp pap", "user", true},
        {"SWA", "SWAf1 to", "ROAf0", true},
        {"SWA", "vlan", "1|2|", true},
        {"SWA", "1", "SWAf1|SWAf2|", true},
        {"SWA", "2", "SWAf3|", true},
        {"SWA", "SWAf1 dot1q", "yes", true},
        {"SWA", "SWAf1 trunk allowed", "all", true},
        {"SWA", "SWAf2 acces", "yes", true},
        {"SWA", "SWAf2 duplex", "full", true},
        {"SWA", "SWAf2 speed", "100", true},
        {"SWA", "SWAf2 mdi", "across", true},
        {"SWA", "SWAf2 flow-control", "yes", true},
        {"SWA", "f2 wk", "no", true},
        {"SWA", "SWAv2 ip", "192.168.2.250 255.255.255.0", true},
        {"SWA", "pvlan", "2", true},
        {"SWA", "vtp domain", "lab", true},
        {"SWA", "vtp mode", "client", true},
        {"SWA", "stp", "yes", true},
        {"SWA", "link-a", "x", true},
        {"SWA", "monitor-port", "x", true},
        {"SWA", "hostname:", "sw", true},
        {"SWA", "s-password:", "sw", true},
        {"PCA", "PCA to", "SWAf2", true},
        {"PCA", "PCAx", "616", true},
        {"PCI", "PCI to", "ROBf0", true},
        {"Edit", "edit1", "note", true},
        {"Edit", "edit1w", "70", true},
        {"computer", "id", "WS-1", true},
        {"成绩", "sum", "40", true},
    };
    Fixture t;
    Triples kept;
    {
        // Batch groups the many writes; the scope ends before the command runs.
        Store::Batch batch(t.store);
        for (const Row& r : rows) {
            t.store.write(r.section, r.key, r.value);
            if (r.stays) kept.emplace(r.section, r.key, r.value);
        }
    }
    t.c.show("PCA");
    // hostip fills the host's label from the store, so the later check shows clrconfig clearing
    // it.
    hostip(t.lab);
    ASSERT_EQ(t.at("LPAi").text, "10.0.0.2");

    t.shell.confirmAnswer = false;
    // Declined: the address stays and the summary stays closed.
    N16Click(t.lab);
    EXPECT_EQ(t.store.get("PCA", "PCA ip"), "10.0.0.2 255.0.0.0");
    EXPECT_FALSE(t.c.summaryVisible);

    t.shell.confirmAnswer = true;
    t.shell.messages.clear();
    N16Click(t.lab);
    EXPECT_EQ(t.shell.messages, std::vector<std::string>{"要删除配置文件吗？"});
    EXPECT_EQ(contents(t.store), kept);
    // The result is written to sim.ini as well, not only held in memory.
    EXPECT_EQ(contents(Store(t.file("sim.ini"))), kept);  // written through
    EXPECT_TRUE(t.c.summaryVisible);                      // shown even though it was closed
    EXPECT_EQ(t.at("LPAi").text, "");
}

// Each case builds fake adapter folders with an address file and an optional machine-id file in a
// temporary directory.
TEST(Workstation, FirstAdapterInNameOrderThatIsNotLoopbackOrZero) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> adapters;
        std::string machineId;
        std::string expected;
    };
    // eth1 wins over wlan0 by name order; all-zero and invalid addresses are skipped; with none
    // usable, the id is "ID-" plus the first 12 machine-id characters in upper case, or twelve
    // zeros.
    const std::vector<Case> cases = {
        {{{"wlan0", "aa:bb:cc:dd:ee:0f\n"}, {"eth1", "02:fc:00:00:00:01\n"}},
         "",
         "02-FC-00-00-00-01"},
        {{{"lo", "00:00:00:00:00:00\n"},
          {"eth0", "00:00:00:00:00:00\n"},
          {"ifb0", "5e:2b:58:1f:94:c9"}},
         "",
         "5E-2B-58-1F-94-C9"},
        {{{"a0", "not a mac\n"}, {"b0", "12:34:56:78:9a:bc\n"}}, "", "12-34-56-78-9A-BC"},
        {{{"lo", "00:00:00:00:00:00\n"}}, "0123456789abcdef0123456789abcdef\n", "ID-0123456789AB"},
        {{}, "", "ID-000000000000"},
    };
    for (const Case& k : cases) {
        TempDir dir;
        const std::string net = dir.file("net");
        std::filesystem::create_directory(net);
        for (const auto& [name, address] : k.adapters) {
            std::filesystem::create_directory(net + "/" + name);
            writeFile(net + "/" + name + "/address", address);
        }
        if (!k.machineId.empty()) writeFile(dir.file("machine-id"), k.machineId);
        EXPECT_EQ(workstationIdFrom(net, dir.file("machine-id")), k.expected);
    }
    // This computer has an identifier, and it can be stamped into a lab.
    EXPECT_FALSE(workstationId().empty());
    // The real id must work as a store key, because a load writes it as a key under computer.
    EXPECT_TRUE(Store::validKey(workstationId()));
}

// A chosen name with no extension gets ".lab"; a dot in a folder name does not count, while a
// ".txt" or ".lab" name is written as it stands.
TEST(LabFiles, ASaveWithoutExtensionIsALabFile) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"plain", "plain.lab"},
        {"with.txt", "with.txt"},
        {"twice.lab", "twice.lab"},
        {"sub.d/inner", "sub.d/inner.lab"},
    };
    for (const auto& c : cases) {
        Fixture t;
        std::filesystem::create_directory(t.file("sub.d"));
        addRouter(t.lab);
        t.save(c.chosen);
        EXPECT_TRUE(std::filesystem::exists(t.file(c.written))) << c.chosen;
        // The status note names only the file, not its folder.
        EXPECT_EQ(t.lab.statusNote,
                  std::string(kSavedNote) + std::filesystem::path(c.written).filename().string());
    }
}

// The first open runs before sy exists and starts in the program directory; the second starts in
// sy.
TEST(LabFiles, TheOpenDialogStartsInSyWhenThereIsOne) {
    Fixture t;
    t.shell.fileAnswer.clear();
    N3Click(t.lab);
    std::filesystem::create_directory(t.file("sy"));
    N3Click(t.lab);
    ASSERT_EQ(t.shell.dialogs.size(), 2u);
    EXPECT_EQ(t.shell.dialogs[0].second, t.lab.programDir());
    EXPECT_EQ(t.shell.dialogs[1].second, t.file("sy"));
}

// startRun leaves no note; save, load and undo each set one, and a failed load keeps the previous
// note.
TEST(LabFiles, EachCommandLeavesItsStatusNote) {
    Fixture t;
    startRun(t.lab);
    EXPECT_EQ(t.lab.statusNote, "");
    addRouter(t.lab);
    t.save("a.lab");
    EXPECT_EQ(t.lab.statusNote, "已保存: a.lab");
    t.load("a.lab");
    EXPECT_EQ(t.lab.statusNote, "已装入: a.lab");
    // A load that fails leaves the note as it was.
    t.load("missing.lab");
    EXPECT_EQ(t.lab.statusNote, "已装入: a.lab");
    // Copying the saved lab to simb.ini gives undo a snapshot to take back.
    writeFile(t.file("simb.ini"), readFile(t.file("a.lab")));
    N5Click(t.lab);
    EXPECT_EQ(t.lab.statusNote, "已取回上次操作");
}

// One lab saved on another workstation, one missing file and one file of non-lab bytes are each
// loaded both at start and through the open command, which must give identical messages, files and
// notes.
TEST(LabFiles, ALabNamedAtStartLoadsAsTheOpenCommandLoadsIt) {
    TempDir files;
    {
        Fixture author;
        author.lab.workstation = "WS-AWAY";
        startRun(author.lab);
        addRouter(author.lab);
        author.drag("ROA", 30, 20);
        author.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}});
        author.shell.fileAnswer = files.file("away.lab");
        N4Click(author.lab);
    }
    // Eight bytes with an embedded zero, so the length is passed explicitly.
    writeFile(files.file("binary.lab"), std::string("\x7f"
                                                    "ELF\0\1\2\3",
                                                    8));
    const struct {
        const char* file;
        bool loads;
        std::string message;  // the only message shown
    } cases[] = {
        {"away.lab", true, std::string(kForeignLab)},
        {"absent.lab", false, std::string(kLoadFailed) + files.file("absent.lab")},
        {"binary.lab", false, std::string(kLoadNotALab) + files.file("binary.lab")},
    };
    for (const auto& c : cases) {
        const std::string path = files.file(c.file);
        Fixture started;
        startRun(started.lab);
        const std::string fresh = readFile(started.file("sim.ini"));
        EXPECT_EQ(openLabAtStart(started.lab, path), c.loads) << c.file;
        EXPECT_EQ(started.shell.messages, std::vector<std::string>{c.message}) << c.file;
        Fixture opened;
        startRun(opened.lab);
        opened.shell.fileAnswer = path;
        N3Click(opened.lab);
        EXPECT_EQ(opened.shell.messages, started.shell.messages) << c.file;
        EXPECT_EQ(readFile(started.file("sim.ini")), readFile(opened.file("sim.ini"))) << c.file;
        EXPECT_EQ(started.lab.statusNote, opened.lab.statusNote) << c.file;
        EXPECT_EQ(started.at("ROA").left, opened.at("ROA").left) << c.file;
        // Only the foreign lab turns submission off; a failed load leaves it on.
        EXPECT_EQ(started.lab.submissionAllowed, !c.loads) << c.file;
        if (c.loads) {
            EXPECT_TRUE(started.at("ROA").visible);
            EXPECT_EQ(started.store.read("PCA", "PCA ip"), "10.0.0.2 255.0.0.0");
        } else {
            // A failed load keeps the sim.ini that startRun wrote.
            EXPECT_EQ(readFile(started.file("sim.ini")), fresh) << c.file;
        }
    }
    // The author's workstation stamp is in the saved file, which is what makes it foreign here.
    EXPECT_NE(readFile(files.file("away.lab")).find("WS-AWAY"), std::string::npos);
}

}  // namespace
}  // namespace parlek
