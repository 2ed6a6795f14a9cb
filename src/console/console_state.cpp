/*
 * Holds the three console windows and the saved transcript of every router, switch and host, and
 * moves text between them. openDevice binds a device to its kind's console and shows its
 * transcript. activate captions the window and reads the prompt name from the store.
 * resetTranscripts restores every slot and redraws the consoles that are open.
 */
#include "console/console_state.h"

#include "model/naming.h"

namespace parlek {

void printPingOnActive(ConsoleState& lab, const std::vector<std::string>& lines) {
    if (lab.activeKind != ConsoleKind::Host) lab.screen(lab.activeKind).appendLines(lines);
}

// The host console starts 460 wide, as activate also sets it; the router and switch consoles keep
// the default 450.
ConsoleState::ConsoleState() {
    consoles_[consoleIndex(ConsoleKind::Host)].width = 460;
    fillTranscripts();
}

// The slot is the kind's base plus the third character's distance from 'A': routers start at 0,
// switches at 6 and hosts at 12. So a switch whose third character is 'B' uses slot 7, and a name
// of any other length gives nullptr.
std::string* ConsoleState::transcript(std::string_view device) {
    if (!isDevice(device) || device.size() != 3) return nullptr;
    const std::size_t letter = static_cast<std::size_t>(device[2] - 'A');
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            return &transcripts_[letter];
        case DeviceKind::Switch:
            return &transcripts_[6 + letter];
        case DeviceKind::Host:
            return &transcripts_[12 + letter];
        default:
            return nullptr;
    }
}

void ConsoleState::fillTranscripts() {
    for (std::size_t i = 0; i < transcripts_.size(); ++i) {
        // The first 12 slots belong to routers and switches, whose screens open on the user-view
        // prompt; host slots stay empty until openingText adds the banner.
        transcripts_[i] = i < 12 ? "<Quidway>" : "";
    }
}

void ConsoleState::resetTranscripts() {
    fillTranscripts();
    for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
        // Pending input is dropped for every console, even one that is hidden or unbound, before
        // the skip below.
        dropPendingInput(*this, kind);
        ConsoleWindow& window = console(kind);
        if (!window.visible || transcript(current(kind)) == nullptr) continue;
        window.screen.setText(openingText(current(kind)));
        // As after F2: the screen holds a user-view prompt only.
        if (kind != ConsoleKind::Host) keys.promptTail[consoleIndex(kind)] = ">";
        promptShown(*this, kind);
    }
    // The store may be another lab's now: the prompt name is read again, as the
    // activation of the console does.
    if (activeKind != ConsoleKind::Host && console(activeKind).visible) activate(activeKind);
}

// The caller must pass a name that transcript() accepts, because the slot pointer is dereferenced
// here without a check.
const std::string& ConsoleState::openingText(std::string_view device) {
    std::string* saved = transcript(device);
    if (deviceKind(device) == DeviceKind::Host && saved->empty()) {
        *saved = std::string(kHostBanner) + std::string(device) + " login: ";
    }
    return *saved;
}

void ConsoleState::openDevice(std::string_view device) {
    if (transcript(device) == nullptr) return;
    ConsoleKind kind = ConsoleKind::Router;
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            kind = ConsoleKind::Router;
            break;
        case DeviceKind::Switch:
            kind = ConsoleKind::Switch;
            break;
        default:
            kind = ConsoleKind::Host;
            break;
    }
    current(kind) = std::string(device);
    console(kind).screen.setText(openingText(device));
    console(kind).visible = true;
    shell().showConsole(kind);
}

void ConsoleState::closeConsole(ConsoleKind kind) {
    dropPendingInput(*this, kind);
    console(kind).visible = false;
    shell().closeConsole(kind);
}

void ConsoleState::activate(ConsoleKind kind) {
    activeKind = kind;
    ConsoleWindow& w = console(kind);
    w.caption = current(kind) + " Terminal ";
    w.width = kind == ConsoleKind::Host ? 460 : 450;
    if (kind != ConsoleKind::Host) {
        promptName = store().read(current(kind), "hostname:", "Quidway");
        if (promptName.empty()) promptName = "Quidway";
    }
}

}  // namespace parlek
