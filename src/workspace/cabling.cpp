/*
 * Turns clicks and presses on the canvas into cables and draws them. clickPort records where a
 * line ends under the port's x and y keys in its device's store section, and keeps the first
 * chosen end in Canvas::pending until a second end on another device arrives. It then creates the
 * link. unplug maps a press on a router or switch image to a port zone and blanks that port's link
 * key. Link changes invalidate the canvas and start the Redraw timer, whose tick runs drawline to
 * rebuild every segment from the stored endpoints.
 */
#include "workspace/cabling.h"

#include <array>
#include <climits>

#include "model/naming.h"
#include "model/text.h"
#include "workspace/overlays.h"
#include "workspace/workspace_state.h"

namespace parlek {

namespace {

// Where on a clicked image its line ends.
constexpr Point kPortEnd{10, 7};
// Near the centre of a 37 by 12 serial image, as kPortEnd is the centre of a 20 by 14 port image
// and kHostEnd of a 32 by 32 host.
constexpr Point kSerialEnd{18, 6};
constexpr Point kHostEnd{16, 16};
constexpr Point kCloudEnd{61, 61};

// Port ids are the three-letter device name followed by the port, so ROAs0 yields s0; only the two
// router serial ports count.
bool isSerial(std::string_view portId) {
    const std::string_view port = portId.substr(3);
    return deviceKind(portId) == DeviceKind::Router && (port == "s0" || port == "s1");
}

// Inclusive ranges relative to the router or switch image.
struct Zone {
    std::string_view port;
    int x1, x2, y1, y2;
};
constexpr std::array<Zone, 6> kRouterZones{{
    {"f0", 42, 60, 22, INT_MAX},
    {"f1", 85, 103, 22, INT_MAX},
    {"aux", 144, 162, 22, INT_MAX},
    {"console", 165, 183, 22, INT_MAX},
    {"s0", 60, 95, 6, 16},
    {"s1", 124, 159, 6, 16},
}};
// Switch port n, counted from 0, owns x from 40 + 21n up to but not including 59 + 21n, for y from
// 18 down; the two columns between zones belong to no port.
constexpr int kSwitchZoneLeft = 40;
constexpr int kSwitchZoneWidth = 19;
constexpr int kSwitchZoneStep = 21;
constexpr int kSwitchZoneTop = 18;

bool readCoord(const Store& store, std::string_view section, const std::string& key, int& out) {
    long long v = 0;
    if (!parseInt(store.get(section, key), v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

void writeEndpoint(Store& store, std::string_view portId, Point p) {
    store.writeInt(deviceOf(portId), std::string(portId) + "x", p.x);
    store.writeInt(deviceOf(portId), std::string(portId) + "y", p.y);
}

}  // namespace

// Example: ROAf0 gives image offset (41, 21) plus (10, 7), so (51, 28); ROAs0 gives (59, 5) plus
// (18, 6), so (77, 11), each inside its zone in kRouterZones.
std::optional<Point> portPoint(std::string_view portId) {
    const std::optional<Point> image = portImageOffset(portId);
    if (!image) return std::nullopt;
    const Point end = isSerial(portId) ? kSerialEnd : kPortEnd;
    return Point{image->x + end.x, image->y + end.y};
}

std::optional<Point> endpointOf(const Canvas& canvas, std::string_view portId) {
    const Item* it = canvas.item(portId);
    if (it == nullptr) return std::nullopt;
    Point end;
    switch (it->kind) {
        case ItemKind::RouterPort:
            end = isSerial(portId) ? kSerialEnd : kPortEnd;
            break;
        case ItemKind::SwitchPort:
            end = kPortEnd;
            break;
        case ItemKind::Host:
            end = kHostEnd;
            break;
        case ItemKind::Cloud:
            end = kCloudEnd;
            break;
        default:
            return std::nullopt;
    }
    return Point{it->left + end.x, it->top + end.y};
}

std::string zonePort(std::string_view device, int x, int y) {
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            for (const Zone& z : kRouterZones) {
                // Example: a press at (50, 30) falls in f0; at (70, 30) it is below the serial
                // zones and between f0 and f1, so no port.
                if (x >= z.x1 && x <= z.x2 && y >= z.y1 && y <= z.y2) return std::string(z.port);
            }
            break;
        case DeviceKind::Switch:
            if (y < kSwitchZoneTop) break;
            for (std::size_t n = 0; n < kSwitchPorts.size(); ++n) {
                const int x1 = kSwitchZoneLeft + kSwitchZoneStep * static_cast<int>(n);
                if (x >= x1 && x < x1 + kSwitchZoneWidth) return std::string(kSwitchPorts[n]);
            }
            break;
        default:
            break;
    }
    return {};
}

bool clickPort(WorkspaceContext& lab, std::string_view portId) {
    Canvas& c = lab.canvas;
    Item* it = c.item(portId);
    if (it == nullptr || !it->visible) return false;
    const bool portImage = it->kind == ItemKind::RouterPort || it->kind == ItemKind::SwitchPort;
    if (!portImage && it->kind != ItemKind::Host && it->kind != ItemKind::Cloud) return false;
    // The aux image is disabled: it never receives a click.
    if (it->kind == ItemKind::RouterPort && portId.substr(3) == "aux") return false;

    const std::string id = it->name;
    Store& store = lab.store();
    Store::Batch batch(store);
    // A plugged port image is hidden; unplug and DelDevice show it again.
    if (portImage) it->visible = false;
    // endpointOf cannot be empty here because the kind was already limited to the four it handles.
    writeEndpoint(store, id, *endpointOf(c, id));
    // A host clicked with no end pending keeps its new coordinates but starts no cable.
    if (it->kind == ItemKind::Host && c.pending.empty()) return true;  // never the first end
    if (c.pending.empty()) {
        c.pending = id;
        lab.statusNote = id + std::string(kPortWaitingNote);
        return true;
    }
    // Both ends on one device: clicking the same host or cloud again does nothing, while another
    // port of that device gets a message and its image back; the first pick stays pending.
    if (deviceOf(c.pending) == deviceOf(id)) {
        if (c.pending != id) {
            lab.shell().message(std::string(kSameDevice));
            it->visible = true;
        }
        return true;
    }
    createLink(store, c.pending, id);
    c.invalidate();
    startRedraw(lab);
    lab.statusNote = std::string(kCabledNote) + c.pending + std::string(kCableJoin) + id;
    c.pending.clear();
    return true;
}

bool clickItem(WorkspaceContext& lab, std::string_view name) {
    const Item* it = lab.canvas.item(name);
    if (it == nullptr || !it->visible) return false;
    // Hosts and the cloud also go through a press at (0, 0) and a release, all inside one store
    // batch, before the click.
    if (it->kind == ItemKind::Host || it->kind == ItemKind::Cloud) {
        Store::Batch batch(lab.store());
        pressItem(lab, name, 0, 0);
        releaseItem(lab, name);
        return clickPort(lab, name);
    }
    return clickPort(lab, name);
}

void cancelPick(WorkspaceContext& lab) {
    // Leaves the status note alone when nothing is pending, so other notes survive.
    if (lab.canvas.pending.empty()) return;
    lab.canvas.pending.clear();
    lab.statusNote.clear();
}

void unplug(WorkspaceContext& lab, std::string_view device, int x, int y) {
    const std::string port = zonePort(device, x, y);
    if (port.empty()) return;
    Canvas& c = lab.canvas;
    const std::string id = std::string(device) + port;
    Store& store = lab.store();
    Store::Batch batch(store);
    cancelPick(lab);
    const std::string value = store.read(device, linkKey(id));
    store.write(device, linkKey(id), "");
    if (deviceKind(device) == DeviceKind::Switch) store.remove(device, linkKey(id));
    c.show(id);
    // The far end named in the old link value gets its port image shown again through otherjk.
    otherjk(store, value, [&c](const std::string& far) { c.show(far); });
}

void clearLearnedRoutes(WorkspaceContext& lab) {
    Store::Batch batch(lab.store());
    for (std::string_view r : kRouters) lab.store().remove(r, "route");
}

void cloudRightPress(WorkspaceContext& lab) {
    // This runs before the deletion question, so the cloud's link key is blank even if the student
    // declines.
    lab.store().write(kCloud, linkKey(kCloud), "");
    canvasClick(lab);
}

void rewriteEndpoints(WorkspaceContext& lab, std::string_view device) {
    const Item* it = lab.canvas.item(device);
    if (it == nullptr) return;
    Store& store = lab.store();
    Store::Batch batch(store);
    for (std::string_view port : portsOf(device)) {
        const std::string id = std::string(device) + std::string(port);
        if (const std::optional<Point> p = portPoint(id)) {
            writeEndpoint(store, id, Point{it->left + p->x, it->top + p->y});
        }
    }
}

void drawline(WorkspaceContext& lab) {
    const Store& store = lab.store();
    std::vector<Segment> lines;
    auto drawFrom = [&store, &lines](const std::string& id) {
        const std::string_view value = store.get(deviceOf(id), linkKey(id));
        // Each link is drawn only from the end whose value ends with kDrawMark, so it appears
        // once.
        if (value.empty() || value.back() != kDrawMark) return;
        const std::string peer(peerPort(value));
        Segment s;
        // A missing or non-numeric coordinate at either end drops that link's line.
        if (readCoord(store, deviceOf(id), id + "x", s.x1) &&
            readCoord(store, deviceOf(id), id + "y", s.y1) &&
            readCoord(store, deviceOf(peer), peer + "x", s.x2) &&
            readCoord(store, deviceOf(peer), peer + "y", s.y2)) {
            lines.push_back(s);
        }
    };
    for (std::string_view r : kRouters) {
        for (std::string_view p : kRouterPorts) drawFrom(std::string(r) + std::string(p));
    }
    for (std::string_view s : kSwitches) {
        for (std::string_view p : kSwitchPorts) drawFrom(std::string(s) + std::string(p));
    }
    for (std::string_view h : kHosts) drawFrom(std::string(h));
    drawFrom(std::string(kCloud));
    // Host and cloud pictures are painted over the line ends by the window.
    lab.canvas.lines = std::move(lines);
    lab.startRouteTimer();
}

void redrawTick(WorkspaceContext& lab) {
    drawline(lab);
    lab.canvas.show(kBanner, false);
}

void startRedraw(WorkspaceContext& lab) {
    // Callers invalidate the canvas first; the lines are rebuilt by redrawTick when this 50 ms
    // timer fires.
    lab.shell().startTimer(TimerId::Redraw, 50);
}

}  // namespace parlek
