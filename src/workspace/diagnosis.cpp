/*
 * Judges whether a device can ping a target in two ways and reports both. One verdict comes from
 * the lab's engine through pcping, the other from real::ping over the same store, and
 * realDifference describes where they disagree. The typed target is first resolved to an address
 * by diagnosisAddress. The path the engine walked is then marked on the canvas as highlighted
 * devices, ports and cable lines. Those stay until clearDiagnosis, which each diagnosis also calls
 * first.
 */
#include "workspace/diagnosis.h"

#include <algorithm>

#include "engine/outcome.h"
#include "engine/reachability.h"
#include "model/naming.h"
#include "model/text.h"
#include "workspace/canvas.h"
#include "workspace/real_diagnosis.h"
#include "workspace/workspace_state.h"

namespace parlek {

namespace {

// Callers have already excluded the cloud and non-devices, so anything else gets the host console.
ConsoleKind kindOf(DeviceKind k) {
    if (k == DeviceKind::Router) return ConsoleKind::Router;
    if (k == DeviceKind::Switch) return ConsoleKind::Switch;
    return ConsoleKind::Host;
}

bool addItem(std::vector<std::string>& items, const std::string& name) {
    if (std::find(items.begin(), items.end(), name) != items.end()) return false;
    items.push_back(name);
    return true;
}

// The line between two cabled ports, from their endpoint coordinates.
bool cableSegment(const Store& store, const std::string& a, const std::string& b, Segment& out) {
    // A cable counts if either end names the other as its peer. Coordinates come from keys
    // port+"x" and port+"y" in each device's section, and any value that fails to parse yields no
    // segment rather than a partial one.
    const std::string aTo(peerPort(store.get(deviceOf(a), linkKey(a))));
    const std::string bTo(peerPort(store.get(deviceOf(b), linkKey(b))));
    if (aTo != b && bTo != a) return false;
    long long v[4];
    const std::string keys[4][2] = {{a, a + "x"}, {a, a + "y"}, {b, b + "x"}, {b, b + "y"}};
    for (int i = 0; i < 4; ++i) {
        if (!parseInt(store.get(deviceOf(keys[i][0]), keys[i][1]), v[i])) return false;
    }
    out = Segment{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                  static_cast<int>(v[3])};
    return true;
}

}  // namespace

std::string diagnosisAddress(const WorkspaceContext& lab, const std::string& target) {
    const std::string t = trim(target);
    if (t.empty()) return {};
    // A leading digit means the student typed an address, which is returned as typed without any
    // check.
    if (t[0] >= '0' && t[0] <= '9') return t;
    std::string name = t;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const Store& store = lab.store();
    if (isDevice(name)) {
        const DeviceKind k = deviceKind(name);
        // A host's address is the part before the first blank of its "<name> ip" value.
        if (k == DeviceKind::Host) return std::string(beforeBlank(store.get(name, name + " ip")));
        return firstAddress(store, name);
    }
    // A port: its own address, else its sub-interfaces', as the self-test looks it up.
    std::string portId = name;
    // Only the first three characters are upper-cased; the rest of a port id stays as typed.
    if (portId.size() > 3) portId = std::string(portId, 0, 3) + t.substr(3);
    if (!isPortId(portId)) return {};
    // The port's own address wins over its sub-interfaces', and "a" wins over "b". The part before
    // the first blank is taken, or the whole value when that part is empty.
    for (const char* suffix : {" ip", "a ip", "b ip"}) {
        const std::string_view v = store.get(deviceOf(portId), portId + suffix);
        if (!v.empty()) {
            const std::string_view a = beforeBlank(v);
            return std::string(a.empty() ? v : a);
        }
    }
    return {};
}

Diagnosis diagnose(WorkspaceContext& lab, const std::string& device, const std::string& target) {
    Diagnosis d;
    d.device = device;
    d.target = target;
    // Clearing first means a refused diagnosis leaves no highlight from the previous one.
    clearDiagnosis(lab);
    const DeviceKind kind = deviceKind(device);
    if (!isDevice(device) || kind == DeviceKind::Cloud || kind == DeviceKind::None) {
        d.reason = device + " 不能发起 ping";
        return d;
    }
    d.address = diagnosisAddress(lab, target);
    if (d.address.empty()) {
        d.reason = "目标 " + target + " 没有配置地址";
        return d;
    }
    // The consoles keep showing their devices: only the search starts elsewhere.
    const ConsoleKind console = kindOf(kind);
    // pcping starts from the active console's current device, so both are swapped in and restored
    // right after. lab.search must be read after pcping because it describes that search.
    const ConsoleKind savedKind = lab.activeKind;
    const std::string savedDevice = lab.current(console);
    lab.activeKind = console;
    lab.current(console) = device;
    d.reachable = pcping(lab, d.address);
    lab.current(console) = savedDevice;
    lab.activeKind = savedKind;
    d.reason = lab.search.reason;
    d.path = lab.search.path;
    real::Result r = real::ping(lab.store(), device, d.address);
    d.realReachable = r.reachable;
    d.difference = realDifference(d.reachable, r, d.address);
    d.realWhyNot = std::move(r.whyNot);
    d.events = std::move(r.events);

    Canvas& canvas = lab.canvas;
    addItem(canvas.highlightItems, device);
    // Each device or port on the path highlights its device. A step longer than three characters
    // is highlighted too.
    for (const auto& step : d.path) {
        if (!isPortId(step) && !isDevice(step)) continue;
        addItem(canvas.highlightItems, std::string(deviceOf(step)));
        if (step.size() > 3) addItem(canvas.highlightItems, step);
    }
    // A line is drawn only between consecutive steps that are the two ends of one cable.
    for (std::size_t i = 0; i + 1 < d.path.size(); ++i) {
        Segment s;
        if (cableSegment(lab.store(), d.path[i], d.path[i + 1], s))
            canvas.highlightLines.push_back(s);
    }
    return d;
}

void clearDiagnosis(WorkspaceContext& lab) {
    lab.canvas.highlightItems.clear();
    lab.canvas.highlightLines.clear();
    lab.canvas.hop.reset();
}

std::string diagnosisText(const Diagnosis& d) {
    std::string text = d.device + " → " + d.target;
    // The resolved address appears in brackets only when it differs from what was typed.
    if (!d.address.empty() && d.address != d.target) text += "（" + d.address + "）";
    text += d.reachable ? "：可达" : "：不可达";
    text += "\n原因：" + d.reason;
    // The real network's verdict is shown only when the target resolved to an address.
    if (!d.address.empty()) {
        text += d.realReachable ? "\n真实网络：可达" : "\n真实网络：不可达";
        if (!d.difference.empty()) text += "\n" + d.difference;
    }
    if (!d.path.empty()) {
        text += "\n路径：";
        for (std::size_t i = 0; i < d.path.size(); ++i) text += (i ? " → " : "") + d.path[i];
    }
    return text;
}

}  // namespace parlek
