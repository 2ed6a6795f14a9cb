// Consoles follow the canvas: a console never outlives its device on the canvas, and a
// lab loaded or taken back shows its fresh transcripts in the consoles still open.
#include <gtest/gtest.h>

#include "console/line_discipline.h"
#include "host/session.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "test_support.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"

namespace parlek {
namespace {

using test::LabFixture;

constexpr ConsoleKind kRouter = ConsoleKind::Router;
constexpr ConsoleKind kSwitch = ConsoleKind::Switch;
constexpr ConsoleKind kHost = ConsoleKind::Host;

// Each test starts from one lab. The headless shell is attached before the run starts. Two
// routers, a switch and two hosts are added, and SWAf1 and then PCA are clicked; the tests refer
// to these devices as ROA, ROB, SWA, PCA and PCB.
class ConsoleCanvas : public ::testing::Test {
  protected:
    ConsoleCanvas() {
        shell_.attach(lab());
        startRun(lab());
        lab().workstation = "WS-HERE";
        addRouter(lab());
        addRouter(lab());
        addSwitch(lab());
        addHost(lab());
        addHost(lab());
        clickItem(lab(), "SWAf1");
        clickItem(lab(), "PCA");
        // Settling once here lets each test start from the state the shell reaches after the
        // setup, not partway through it.
        shell_.settle();
    }
    Lab& lab() { return f_.lab(); }
    Screen& screen(ConsoleKind kind) { return lab().screen(kind); }
    bool open(ConsoleKind kind) { return lab().console(kind).visible; }
    // Types the text and presses Enter in the console of that kind, then settles, so the line has
    // been handled before the caller checks anything.
    void enter(ConsoleKind kind, std::string_view text) {
        typeText(lab(), kind, text);
        typeKey(lab(), kind, *keyByName("Enter"));
        shell_.settle();
    }
    // Opens the host's console and answers the login and password prompts; each answer is settled
    // on its own, so the password is typed only after the login name was taken.
    void openAndLogIn(const char* host) {
        lab().openDevice(host);
        enter(kHost, "root");
        enter(kHost, hostPassword(lab()));
    }
    // In these tests a right press on a device removes it from the canvas; settling afterwards
    // lets the consoles react to the removal.
    void remove(const char* device) {
        rightPress(lab(), device);
        shell_.settle();
    }
    std::string file(const char* name) { return lab().filePath(name); }

    // Declared before f_ so it is built first: members are constructed in declaration order, and
    // f_ is given its address.
    HeadlessShell shell_;
    LabFixture f_{{}, &shell_};
};

// For each kind, the console first shows something typed. A second device of that kind is then
// removed, except for SWA, the only switch, and after that the device itself. Only the last
// removal may close the console, and the device's transcript stays readable afterwards.
TEST_F(ConsoleCanvas, DeletingADeviceClosesItsConsoleOnly) {
    const struct {
        const char* device;
        ConsoleKind kind;
        const char* transcript;
    } cases[] = {
        {"ROA", kRouter, "router>"},
        {"SWA", kSwitch, "switch>"},
        {"PCA", kHost, "PCA login: "},
    };
    for (const auto& c : cases) {
        lab().openDevice(c.device);
        enter(c.kind, "x");
        // Another device of the kind goes: this console stays.
        if (c.kind != kSwitch) remove(c.kind == kRouter ? "ROB" : "PCB");
        EXPECT_TRUE(open(c.kind)) << c.device;
        remove(c.device);
        EXPECT_FALSE(open(c.kind)) << c.device;
        // The transcript is dereferenced, so the lookup must still yield one for a device already
        // gone.
        EXPECT_EQ(*lab().transcript(c.device), c.transcript);
    }
}

// The ifconfig line is submitted without settling and "ls" is left typed, so both are still
// pending when PCA is deleted. Neither may take effect: no stored PCA entries, no address label
// LPAi, and an empty type-ahead buffer for the host console.
TEST_F(ConsoleCanvas, ALineWaitingWhenItsDeviceGoesIsNeverProcessed) {
    openAndLogIn("PCA");
    typeText(lab(), kHost, "ifconfig eth0 10.0.0.7 netmask 255.0.0.0");
    typeKey(lab(), kHost, *keyByName("Enter"));
    typeText(lab(), kHost, "ls");
    DelDevice(lab(), "PCA");
    shell_.settle();
    EXPECT_FALSE(open(kHost));
    EXPECT_TRUE(lab().store().entries("PCA").empty());
    EXPECT_FALSE(lab().canvas.visible("LPAi"));
    EXPECT_TRUE(lab().keys.typeAhead[consoleIndex(kHost)].empty());
}

TEST_F(ConsoleCanvas, AnAddressLabelIsNeverSavedWithoutItsHost) {
    openAndLogIn("PCA");
    enter(kHost, "ifconfig eth0 10.0.0.2 netmask 255.0.0.0");
    // The label appears only once the address is set, and the test needs it visible before it
    // hides the host.
    ASSERT_TRUE(lab().canvas.visible("LPAi"));
    // As an older run could leave it: the label shown, its host gone.
    lab().canvas.show("PCA", false);
    savep(lab());
    // The label's entry is keyed by its canvas index and saved as the bare coordinates; the next
    // step writes the same value with a '*' suffix to imitate the stray state.
    EXPECT_EQ(lab().store().get("device", std::to_string(lab().canvas.indexOf("LPAi"))), "597,238");
    // Such a lab loads without the stray label.
    lab().store().write("device", std::to_string(lab().canvas.indexOf("LPAi")), "597,238*");
    loadp(lab());
    EXPECT_FALSE(lab().canvas.visible("LPAi"));
}

// After one.lab is saved, the host gets an ifconfig and each pass renames the router, so both
// consoles hold text the lab file lacks. A load, and then an undo from the simb.ini snapshot, must
// each show the reset screens: '<Quidway>' on the router and the banner with the login prompt on
// the host.
TEST_F(ConsoleCanvas, LoadAndUndoShowTheResetTranscriptsInOpenConsoles) {
    lab().openDevice("ROA");
    enter(kRouter, "system");
    openAndLogIn("PCA");
    ASSERT_TRUE(saveLabFile(lab(), file("one.lab")));
    // The snapshot of an orderly exit, for the undo.
    test::writeFile(file("simb.ini"), test::readFile(file("one.lab")));
    enter(kHost, "ifconfig");

    for (const char* what : {"load", "undo"}) {
        enter(kRouter, "sysname R1");
        if (std::string_view(what) == "load") {
            loadLabFile(lab(), file("one.lab"));
        } else {
            N5Click(lab());
        }
        EXPECT_TRUE(open(kRouter)) << what;
        EXPECT_EQ(screen(kRouter).text(), "<Quidway>") << what;
        EXPECT_EQ(screen(kHost).text(), std::string(kHostBanner) + "PCA login: ") << what;
        // A fresh console: the prompt is protected and the prompt name is the lab's.
        lab().activate(kRouter);
        // On a fresh prompt Backspace must erase nothing, so "system" still reaches the router;
        // the reply '[Quidway]' also shows that the sysname R1 typed in this pass did not survive.
        typeKey(lab(), kRouter, *keyByName("Backspace"));
        enter(kRouter, "system");
        EXPECT_EQ(screen(kRouter).lastLine(), "[Quidway]") << what;
    }
}

// ROB's console is opened from full.lab, then no_rob.lab, saved after ROB was deleted, is loaded.
// The router console bound to ROB must close, while the host console bound to PCA stays open.
TEST_F(ConsoleCanvas, ALabWithoutTheBoundDevicesClosesTheirConsoles) {
    ASSERT_TRUE(saveLabFile(lab(), file("full.lab")));
    DelDevice(lab(), "ROB");
    ASSERT_TRUE(saveLabFile(lab(), file("no_rob.lab")));
    ASSERT_TRUE(loadLabFile(lab(), file("full.lab")));
    lab().openDevice("ROB");
    lab().openDevice("PCA");
    ASSERT_TRUE(loadLabFile(lab(), file("no_rob.lab")));
    EXPECT_FALSE(open(kRouter));
    EXPECT_TRUE(open(kHost));
    // Clearing the view takes every device off the canvas.
    N2Click(lab());
    EXPECT_FALSE(open(kHost));
}

}  // namespace
}  // namespace parlek
