/*
 * Checks Lab's per-device transcript slots, how opening a device binds its console and restores
 * that device's transcript, and how activating a console kind sets its caption, width and prompt
 * name. LabFixture builds each lab, optionally with store entries.
 */
#include "lab/lab.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;

TEST(Lab, TranscriptSlotsByKindAndLetter) {
    LabFixture f;
    Lab& lab = f.lab();
    for (const char* d : {"ROA", "ROF", "SWA", "SWF"})
        EXPECT_EQ(*lab.transcript(d), "<Quidway>") << d;
    for (const char* d : {"PCA", "PCH"}) EXPECT_EQ(*lab.transcript(d), "") << d;
    // Letters past F, the cloud PCI, unknown kinds and names that are too short have no slot.
    for (const char* d : {"PCI", "ROG", "XYZ", "", "RO"})
        EXPECT_EQ(lab.transcript(d), nullptr) << d;
    *lab.transcript("ROC") = "router>";
    EXPECT_EQ(*lab.transcript("SWC"), "<Quidway>");
    // Router and host with the same letter have separate slots.
    EXPECT_NE(lab.transcript("ROC"), lab.transcript("PCC"));
}

TEST(Lab, OpeningBindsTheConsoleAndRestoresTheTranscript) {
    RecordingShell shell;
    LabFixture f({}, &shell);
    Lab& lab = f.lab();
    lab.openDevice("ROA");
    lab.screen(ConsoleKind::Router).insert("system");
    *lab.transcript("ROA") = lab.screen(ConsoleKind::Router).text();  // the session saves
    lab.openDevice("ROB");
    EXPECT_EQ(lab.currentRouter, "ROB");
    EXPECT_EQ(lab.screen(ConsoleKind::Router).text(), "<Quidway>");
    lab.openDevice("ROA");
    EXPECT_EQ(lab.screen(ConsoleKind::Router).text(), "<Quidway>system");
    // Each openDevice call shows the router console once.
    EXPECT_EQ(shell.shown, std::vector<ConsoleKind>(3, ConsoleKind::Router));
}

TEST(Lab, FirstHostOpeningShowsTheBannerAndLoginPrompt) {
    LabFixture f;
    Lab& lab = f.lab();
    lab.openDevice("PCB");
    const std::string expected =
        "Red Hat Linux release 7.3 (Valhalla)\r\nKernel 2.4.18-3 on an i686\r\n\r\nPCB login: ";
    EXPECT_EQ(lab.screen(ConsoleKind::Host).text(), expected);
    EXPECT_EQ(*lab.transcript("PCB"), expected);
    *lab.transcript("PCB") = "[root@PCB root]# ";
    lab.openDevice("PCB");
    EXPECT_EQ(lab.screen(ConsoleKind::Host).text(), "[root@PCB root]# ");
    // The cloud has no console, so the current host stays PCB.
    lab.openDevice("PCI");  // the cloud has no console
    EXPECT_EQ(lab.currentHost, "PCB");
}

TEST(Lab, ActivationSetsKindCaptionWidthAndPromptName) {
    LabFixture f{{"SWB", "hostname:", "core"}};
    Lab& lab = f.lab();
    lab.openDevice("SWB");
    lab.activate(ConsoleKind::Switch);
    EXPECT_EQ(lab.activeKind, ConsoleKind::Switch);
    EXPECT_EQ(lab.console(ConsoleKind::Switch).caption, "SWB Terminal ");
    // The prompt name comes from the device's hostname entry.
    EXPECT_EQ(lab.promptName, "core");
    lab.activate(ConsoleKind::Router);
    EXPECT_EQ(lab.promptName, "Quidway");
    EXPECT_EQ(lab.console(ConsoleKind::Router).width, 450);
    lab.activate(ConsoleKind::Host);
    EXPECT_EQ(lab.console(ConsoleKind::Host).width, 460);
    EXPECT_EQ(lab.promptName, "Quidway") << "hosts keep the shared prompt name";
}

// Changes to one fixture's lab or store must not reach another's.
TEST(Lab, LabsAreIndependent) {
    LabFixture a{{"ROA", "rip", "yes"}};
    LabFixture b;
    a.lab().currentRouter = "ROF";
    EXPECT_EQ(b.lab().currentRouter, "ROA");
    EXPECT_EQ(b.store().read("ROA", "rip"), "");
}

}  // namespace
}  // namespace parlek
