/*
 * Builds a Lab, the one object that holds a run's store, shell, console windows and device
 * transcripts. A Lab given no shell owns a NullShell that drops every effect. Devices are bound to
 * the three console kinds through current(), and their transcripts sit in fixed slots chosen by
 * the device's third letter. openDevice loads a device's transcript into its kind's console and
 * shows it; activate sets that console's caption, width and prompt name.
 */
#include "model/lab.h"

#include "model/naming.h"

namespace parlek {

namespace {

// Drops every effect: for labs driven only through the store.
class NullShell final : public Shell {
  public:
    void message(const std::string&) override {}
    // Confirmations are answered yes, file dialogs are cancelled with an empty name, and input
    // boxes keep their initial text.
    bool confirm(const std::string&) override { return true; }
    std::string chooseFile(FileDialog, const std::string&) override { return {}; }
    void showConsole(ConsoleKind) override {}
    void closeConsole(ConsoleKind) override {}
    void startTimer(TimerId, int) override {}
    void stopTimer(TimerId) override {}
    std::string askText(const std::string&, const std::string&,
                        const std::string& initial) override {
        return initial;
    }
    void sendDatagram(const std::string&, int, const std::string&) override {}
    bool copyToShare(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
};

}  // namespace

// Members are initialised in declaration order. programDir_ comes before store_, so filePath can
// build the store's path here; ownedShell_ comes before shell_, so shell_ can point into it.
Lab::Lab(std::string programDir, Shell* shell)
    : programDir_(std::move(programDir)),
      ownedShell_(shell == nullptr ? std::make_unique<NullShell>() : nullptr),
      shell_(shell == nullptr ? ownedShell_.get() : shell),
      store_(filePath("sim.ini")) {
    // The host console starts 460 wide, the same width activate gives it; the other consoles keep
    // the default 450.
    consoles_[static_cast<std::size_t>(ConsoleKind::Host)].width = 460;
    resetTranscripts();
}

std::string Lab::filePath(std::string_view name) const {
    std::string p = programDir_;
    // A slash is added only when the directory lacks one; with an empty directory the name stands
    // alone.
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

std::string& Lab::current(ConsoleKind kind) {
    switch (kind) {
        case ConsoleKind::Router:
            return currentRouter;
        case ConsoleKind::Switch:
            return currentSwitch;
        case ConsoleKind::Host:
            // Host, and any other value, falls through to currentHost.
            break;
    }
    return currentHost;
}

std::string* Lab::transcript(std::string_view device) {
    // Routers take slots from 0, switches from 6 and hosts from 12, offset by the third letter.
    // E.g. SWC gives 6 + 2 = 8.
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

void Lab::resetTranscripts() {
    for (std::size_t i = 0; i < transcripts_.size(); ++i) {
        // Slots 0 to 11 are the router and switch slots.
        transcripts_[i] = i < 12 ? "<Quidway>" : "";
    }
}

void Lab::openDevice(std::string_view device) {
    std::string* saved = transcript(device);
    // A name with no transcript slot opens nothing.
    if (saved == nullptr) return;
    ConsoleKind kind = ConsoleKind::Router;
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            kind = ConsoleKind::Router;
            break;
        case DeviceKind::Switch:
            kind = ConsoleKind::Switch;
            break;
        // Every device kind other than router and switch uses the host console.
        default:
            kind = ConsoleKind::Host;
            break;
    }
    current(kind) = std::string(device);
    // A host with an empty transcript starts with the banner and a login prompt for its name;
    // resetTranscripts empties host slots again.
    if (kind == ConsoleKind::Host && saved->empty()) {
        *saved = std::string(kHostBanner) + std::string(device) + " login: ";
    }
    // The transcript is loaded before the shell is asked to show the window, so the window opens
    // on it.
    console(kind).screen.setText(*saved);
    console(kind).visible = true;
    shell_->showConsole(kind);
}

void Lab::activate(ConsoleKind kind) {
    activeKind = kind;
    ConsoleWindow& w = console(kind);
    w.caption = current(kind) + " Terminal ";
    w.width = kind == ConsoleKind::Host ? 460 : 450;
    // Only routers and switches read their prompt name from the store, under the device's
    // hostname: key; an empty or missing value gives Quidway. A host console leaves promptName
    // unchanged.
    if (kind != ConsoleKind::Host) {
        promptName = store_.read(current(kind), "hostname:", "Quidway");
        if (promptName.empty()) promptName = "Quidway";
    }
}

}  // namespace parlek
