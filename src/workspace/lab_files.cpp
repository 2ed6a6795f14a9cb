/*
 * Implements the lab-file menu commands on top of the store's sim.ini. Saving stamps the lab with
 * this workstation's id when it has none, then copies sim.ini out to the chosen file. Loading
 * checks the file's size, decodes it and requires a lab section, and only then overwrites sim.ini.
 * Loading and undo both finish in applyLoadedLayout, inside a store batch. A loaded lab stamped by
 * another workstation turns off submission. Clearing the configuration removes per-port and
 * per-device keys for every router, switch and host and erases the vlan and device sections.
 */
#include "workspace/lab_files.h"

#include <array>
#include <filesystem>

#include "model/encoding.h"
#include "model/file_ops.h"
#include "model/naming.h"
#include "model/text.h"
#include "model/workstation.h"
#include "workspace/canvas.h"
#include "workspace/overlays.h"
#include "workspace/workspace_state.h"

namespace parlek {

namespace {

// What loading a lab and undoing share after the copy.
void applyLoadedLayout(WorkspaceContext& lab) {
    loadp(lab);
    lab.resetTranscripts();
    closeConsolesOffCanvas(lab);
    canvasClick(lab);
}

std::string baseName(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

// For each port, removes the keys built from the device and port names. For device ROA and port f0
// these are "ROAf0 ip", "ROAf0a ip", "ROAf0b ip", "ROAf0 isl1", "ROAf0 isl2", "f0-shutdown",
// "ROAf0" and "ROAf0 trunk". It then removes the device-wide routing, VLAN and password keys. Keys
// the device never had are passed to remove as well.
void clearDevicePorts(Store& store, std::string_view device) {
    const std::string d(device);
    for (std::string_view port : portsOf(device)) {
        const std::string p(port);
        for (const std::string& key :
             {d + p + " ip", d + p + "a ip", d + p + "b ip", d + p + " isl1", d + p + " isl2",
              p + "-shutdown", d + p, d + p + " trunk"}) {
            store.remove(device, key);
        }
    }
    for (const std::string& key :
         {std::string("network"), std::string("ip routing"), std::string("ip route"),
          std::string("route"), std::string("rip"), d + " ip", d + " gw", std::string("sw-vlan"),
          std::string("BootRom password"), std::string("vty-login"), std::string("vty-passwd"),
          std::string("console-passwd")}) {
        store.remove(device, key);
    }
}

// The sections a lab holds: one per device, "vlan", the layout and the classroom stamps.
bool labSection(std::string_view name) {
    // Each list is searched case-insensitively, so "VLAN" and "vlan" both count.
    const auto any = [name](const auto& list) {
        for (std::string_view known : list) {
            if (equalsNoCase(name, known)) return true;
        }
        return false;
    };
    static constexpr std::array<std::string_view, 6> kOther{"vlan",     "device", "Edit",
                                                            "computer", "成绩",   kCloud};
    return any(kRouters) || any(kSwitches) || any(kHosts) || any(kOther);
}

}  // namespace

namespace {

// Whether a store text has a section a lab has, by the store's own header rule; no store
// is built, as the load reads the text again anyway.
bool holdsLabSection(std::string_view text) {
    // Walks the text one line at a time without copying it; a CR before the LF is dropped, so CRLF
    // text matches too.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() != '[') continue;
        // Blanks and tabs after the closing bracket are ignored, and the bracket must be the first
        // character. The end > 1 test needs a name between the brackets. For example, "[vlan] "
        // gives the name "vlan", while "[]" is skipped.
        const auto end = line.find_last_not_of(" \t");
        if (line[end] == ']' && end > 1 && labSection(line.substr(1, end - 1))) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> labFileText(std::string_view bytes) {
    auto text = decodeText(bytes);
    if (!text || !holdsLabSection(*text)) return std::nullopt;
    return text;
}

const std::string& thisWorkstation(WorkspaceContext& lab) {
    // The identifier is cached in the context on first use. A lookup that returns empty is tried
    // again on the next call.
    if (lab.workstation.empty()) lab.workstation = workstationId();
    return lab.workstation;
}

std::string labFileName(const std::string& file) {
    const std::filesystem::path path(file);
    // A name that already has any extension is kept as typed, as is a path with no file name. For
    // example, "exam1" becomes "exam1.lab" but "exam1.txt" stays.
    if (!path.has_filename() || path.has_extension()) return file;
    return file + std::string(kLabExtension);
}

std::string openDialogStart(const WorkspaceContext& lab) {
    const std::string sy = lab.filePath("sy");
    std::error_code ec;
    // A failed directory check is reported through ec rather than thrown, and falls back to the
    // program directory.
    return std::filesystem::is_directory(sy, ec) ? sy : lab.programDir();
}

bool saveLabFile(WorkspaceContext& lab, const std::string& chosen) {
    const std::string file = labFileName(chosen);
    Store& store = lab.store();
    {
        Store::Batch batch(store);
        // Only an unstamped lab gets this workstation's id, so a lab loaded from another machine
        // keeps its first stamp when saved again.
        if (store.get("computer", "id").empty()) {
            store.write("computer", "id", thisWorkstation(lab));
        }
    }
    if (store.copyFile(lab.filePath("sim.ini"), file, Durability::Kept)) {
        lab.statusNote = std::string(kSavedNote) + baseName(file);
        return true;
    }
    // A failure message names the full path, while a success note names only the base name.
    lab.shell().message(std::string(kSaveFailed) + file);
    return false;
}

void N4Click(WorkspaceContext& lab) {
    savep(lab);
    const std::string file = lab.shell().chooseFile(FileDialog::Save, lab.programDir());
    if (file.empty()) return;
    saveLabFile(lab, file);
    canvasClick(lab);
}

bool loadLabFile(WorkspaceContext& lab, const std::string& file) {
    const FileStamp stamp = statFile(file);
    // The size is checked before reading, so an oversized file never enters memory. For a missing
    // file the check is skipped and the failure is left to readWholeFile. The limit is 16 << 20,
    // which is 16777216 bytes.
    if (stamp.exists && static_cast<unsigned long long>(stamp.size) > kMaxLabFileBytes) {
        lab.shell().message(std::string(kLoadTooLarge) + file);
        return false;
    }
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        lab.shell().message(std::string(kLoadFailed) + file);
        return false;
    }
    // Decoded once here, so that sim.ini holds one encoding whatever machine wrote the lab.
    const auto text = labFileText(*bytes);
    if (!text) {
        lab.shell().message(std::string(kLoadNotALab) + file);
        return false;
    }
    Store& store = lab.store();
    // sim.ini is overwritten only after every check has passed, so a refused file leaves the
    // current lab as it was.
    if (!store.writeFile(lab.filePath("sim.ini"), *text)) {
        lab.shell().message(std::string(kLoadFailed) + file);
        return false;
    }
    Store::Batch batch(store);
    applyLoadedLayout(lab);
    // The stamp is read from the newly loaded sim.ini. An unstamped lab, or one stamped here,
    // loads normally. A foreign stamp also writes kForeignMark under this workstation's id in the
    // computer section.
    const std::string stamped = store.read("computer", "id");
    const std::string& here = thisWorkstation(lab);
    if (!stamped.empty() && stamped != here) {
        lab.submissionAllowed = false;
        lab.shell().message(std::string(kForeignLab));
        store.write("computer", here, kForeignMark);
    }
    lab.statusNote = std::string(kLoadedNote) + baseName(file);
    return true;
}

void N3Click(WorkspaceContext& lab) {
    const std::string file = lab.shell().chooseFile(FileDialog::Open, openDialogStart(lab));
    if (file.empty()) return;
    loadLabFile(lab, file);
}

void SpeedButton1Click(WorkspaceContext& lab) {
    N3Click(lab);
    // The summary is rebuilt only when it is already shown, even if the open dialog was cancelled.
    if (lab.canvas.summaryVisible) N12Click(lab);
}

void N5Click(WorkspaceContext& lab) {
    Store& store = lab.store();
    // Checked before the copy because the status note depends on whether a snapshot existed; the
    // copy's own result is not used.
    const bool snapshot = statFile(lab.filePath("simb.ini")).exists;
    // Without a snapshot sim.ini stays as it is and only its layout is applied again.
    store.copyFile(lab.filePath("simb.ini"), lab.filePath("sim.ini"));
    Store::Batch batch(store);
    applyLoadedLayout(lab);
    if (snapshot) {
        lab.statusNote = std::string(kUndoneNote);
    } else {
        // The student would otherwise see nothing happen and not know why.
        lab.statusNote = std::string(kNoSnapshot);
        lab.shell().message(std::string(kNoSnapshot));
    }
}

void N2Click(WorkspaceContext& lab) {
    if (!lab.shell().confirm(std::string(kClearViewQuestion))) return;
    Canvas& c = lab.canvas;
    // Every item is hidden first, then only the status bar and the tool bar are shown again.
    for (Item& it : c.items) it.visible = false;
    lab.store().deleteFile(lab.filePath("sim.ini"));
    c.show("StatusBar1");
    // The full repaint leaves no link line on the canvas.
    c.invalidate();
    c.show("ToolBar1");
    closeConsolesOffCanvas(lab);
}

void N16Click(WorkspaceContext& lab) {
    if (!lab.shell().confirm(std::string(kClearConfigQuestion))) return;
    // After clearing, the summary window is filled and shown, and the host address labels take
    // their text from the store again.
    clrconfig(lab.store());
    N12Click(lab);
    hostip(lab);
}

void clrconfig(Store& store) {
    Store::Batch batch(store);
    for (std::string_view r : kRouters) clearDevicePorts(store, r);
    for (std::string_view s : kSwitches) clearDevicePorts(store, s);
    // Hosts lose only their address and gateway keys.
    for (std::string_view h : kHosts) {
        store.remove(h, std::string(h) + " ip");
        store.remove(h, std::string(h) + " gw");
    }
    store.eraseSection("vlan");
    store.eraseSection("device");
}

}  // namespace parlek
