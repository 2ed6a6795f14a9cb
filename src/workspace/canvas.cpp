/*
 * Keeps the fixed list of canvas items, built by homeItems and looked up by name through index_,
 * and the operations that change it. Most add commands reveal the first hidden device with its
 * companions. A left press, moves and a release drag a device and carry its companions, unplugging
 * a cable when a port zone is pressed and rewriting port endpoints on release. DelDevice hides a
 * device, shows its peers' port images again and erases its store section. savep and loadp store
 * each item's position and visibility under its index, so the item order is part of the saved
 * format.
 */
#include "workspace/canvas.h"

#include <algorithm>
#include <array>

#include "model/naming.h"
#include "model/text.h"
#include "workspace/cabling.h"
#include "workspace/overlays.h"
#include "workspace/workspace_state.h"

namespace parlek {

namespace {

// Positions beyond this are refused on load and clamped while dragging, so that no
// offset arithmetic can overflow.
constexpr long long kCoordLimit = 1000000;

// Offset of a port image from its router's top-left corner, and the image's size.
struct PortImage {
    std::string_view port;
    int dx, dy, width, height;
};

// In item-list order: f0, f1, aux, console, s0, s1.
constexpr std::array<PortImage, 6> kRouterPortImages{{
    {"f0", 41, 21, 20, 14},
    {"f1", 84, 21, 20, 14},
    {"aux", 143, 21, 20, 14},
    {"console", 164, 21, 20, 14},
    {"s0", 59, 5, 37, 12},
    {"s1", 123, 5, 37, 12},
}};
// Switch port n, counted from 0, sits at x 39 + 21n and y 17 from the switch's corner, so the
// third port is at (81, 17).
constexpr int kSwitchPortDx = 39;
constexpr int kSwitchPortStep = 21;
constexpr int kSwitchPortDy = 17;
constexpr int kLabelRise = 16;  // device labels and TFTP sit this far above the image

// Home positions: every router at x 104 and every switch at x 360, with tops indexed by letter A
// to F.
constexpr int kRouterLeft = 104;
constexpr std::array<int, 6> kRouterTops{48, 112, 176, 240, 304, 368};
constexpr int kSwitchLeft = 360;
constexpr std::array<int, 6> kSwitchTops{69, 125, 181, 245, 301, 357};
constexpr int kCloudLeft = 608;
constexpr int kCloudTop = 104;

// Hosts A to D stand in the x 600 column and E to H at 656, 64 apart from y 192; F gives i 5, so
// (656, 256). The letter must be A to H.
Point hostHome(char letter) {
    const int i = letter - 'A';
    return {i < 4 ? 600 : 656, 192 + 64 * (i % 4)};
}

std::string routerCaption(char letter) {
    // Only the first router's caption has a single blank.
    return letter == 'A' ? "Router A" : std::string("Router  ") + letter;
}

// Clamping in long long before the narrowing cast keeps the result inside int.
int clampCoord(long long v) {
    return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

bool draggable(ItemKind kind) {
    return kind == ItemKind::Router || kind == ItemKind::Switch || kind == ItemKind::Host ||
           kind == ItemKind::Cloud || kind == ItemKind::Annotation;
}

// Null for a missing, hidden or non-draggable item, so port images and labels never start a drag.
const Item* pressable(const Canvas& c, std::string_view name) {
    const Item* it = c.item(name);
    return it != nullptr && it->visible && draggable(it->kind) ? it : nullptr;
}

// Port images, the label and the TFTP label: what an add command shows with a device.
std::vector<std::string> companions(std::string_view device) {
    // A host's address label is not among these; DelDevice hides it separately.
    std::vector<std::string> names;
    const DeviceKind kind = deviceKind(device);
    if (kind == DeviceKind::Router || kind == DeviceKind::Switch) {
        for (std::string_view p : portsOf(device))
            names.push_back(std::string(device) + std::string(p));
    }
    if (kind != DeviceKind::Cloud) names.push_back(deviceLabel(device));
    if (device == "PCA") names.emplace_back("TFTP");
    return names;
}

// Where the companions go when the device is dragged (not all equal to the home offsets).
void placeCompanions(Canvas& c, const Item& it) {
    // Example: a host's name label sits at x + 3 in homeItems but at x after a drag, its address
    // label moves from x - 3 to x - 8, and the cloud's lpii from + 88 to + 99. Names missing from
    // the index are skipped.
    auto place = [&c](const std::string& name, int left, int top) {
        if (Item* m = c.item(name)) {
            m->left = left;
            m->top = top;
        }
    };
    const std::string dev = it.name;
    switch (it.kind) {
        case ItemKind::Router:
            for (const PortImage& p : kRouterPortImages) {
                place(dev + std::string(p.port), it.left + p.dx, it.top + p.dy);
            }
            place(deviceLabel(dev), it.left, it.top - kLabelRise);
            break;
        case ItemKind::Switch: {
            int left = it.left + kSwitchPortDx;
            for (std::string_view p : kSwitchPorts) {
                place(dev + std::string(p), left, it.top + kSwitchPortDy);
                left += kSwitchPortStep;
            }
            place(deviceLabel(dev), it.left, it.top - kLabelRise);
            break;
        }
        case ItemKind::Host:
            place(deviceLabel(dev), it.left, it.top + 32);
            place(addressLabel(dev), it.left - 8, it.top + 46);
            if (dev == "PCA") place("TFTP", it.left, it.top - kLabelRise);
            break;
        case ItemKind::Cloud:
            place("lpi", it.left, it.top);
            place("lpii", it.left + 99, it.top);
            break;
        default:
            break;
    }
}

std::string showFirstHidden(WorkspaceContext& lab,
                            std::initializer_list<std::string_view> devices) {
    // Walks the devices in the given order and reveals the first hidden one with its companions;
    // with ROA shown and ROB hidden it returns ROB. When all are shown the student gets a message
    // and the result is empty. The banner is hidden either way.
    Canvas& c = lab.canvas;
    c.show(kBanner, false);
    for (std::string_view dev : devices) {
        if (c.visible(dev)) continue;
        c.show(dev);
        for (const std::string& name : companions(dev)) c.show(name);
        return std::string(dev);
    }
    lab.shell().message(std::string(kAllShown));
    return {};
}

std::string withoutLineBreaks(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // Carriage returns, line feeds and NULs are dropped; savep and loadp both apply this to
        // annotation text.
        if (ch != '\r' && ch != '\n' && ch != '\0') out += ch;
    }
    return out;
}

// "left,top" with decimal numbers; anything else leaves the item alone.
bool parsePosition(std::string_view v, int& left, int& top) {
    // Example: " 12 , -5" gives left 12 and top -5 after trimming; "12", "12,x" or a value beyond
    // 1000000 is refused.
    const std::size_t comma = v.find(',');
    if (comma == std::string_view::npos) return false;
    long long l = 0;
    long long t = 0;
    if (!parseInt(trim(v.substr(0, comma)), l) || !parseInt(trim(v.substr(comma + 1)), t)) {
        return false;
    }
    if (l < -kCoordLimit || l > kCoordLimit || t < -kCoordLimit || t > kCoordLimit) return false;
    left = static_cast<int>(l);
    top = static_cast<int>(t);
    return true;
}

}  // namespace

std::optional<Point> portImageOffset(std::string_view portId) {
    // Needs a valid port id; a router port not in kRouterPortImages has no offset.
    if (!isPortId(portId)) return std::nullopt;
    const std::string_view port = portId.substr(3);
    switch (deviceKind(portId)) {
        case DeviceKind::Router:
            for (const PortImage& p : kRouterPortImages) {
                if (p.port == port) return Point{p.dx, p.dy};
            }
            break;
        case DeviceKind::Switch: {
            // The digit after the f picks the slot: SWBf3 gives n 2, so (81, 17).
            const int n = port[1] - '1';
            return Point{kSwitchPortDx + kSwitchPortStep * n, kSwitchPortDy};
        }
        default:
            break;
    }
    return std::nullopt;
}

std::string deviceLabel(std::string_view device) {
    // Example: ROB gives LRB and PCD gives LPD; the cloud and any name not three characters long
    // give an empty name.
    if (device.size() != 3) return {};
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            return std::string("LR") + device[2];
        case DeviceKind::Switch:
            return std::string("LS") + device[2];
        case DeviceKind::Host:
            return std::string("LP") + device[2];
        default:
            return {};
    }
}

std::string addressLabel(std::string_view host) {
    if (host.size() != 3 || deviceKind(host) != DeviceKind::Host) return {};
    // Example: PCC gives LPCi.
    return std::string("LP") + host[2] + "i";
}

std::vector<Item> homeItems() {
    // Builds every item at its home place in a fixed order: an item's position in this list is its
    // key in the saved layout, so reordering or inserting entries changes what savep and loadp
    // read back. Routers come in the order A, C, B, D, E, F, each followed by its six port images.
    std::vector<Item> v;
    v.reserve(kItemCount);
    auto add = [&v](std::string name, ItemKind kind, int left, int top, int width = 0,
                    int height = 0, std::string text = {}) {
        Item it;
        it.name = std::move(name);
        it.kind = kind;
        it.left = left;
        it.top = top;
        it.width = width;
        it.height = height;
        it.text = std::move(text);
        v.push_back(std::move(it));
    };
    auto routerTop = [](char letter) {
        return kRouterTops[static_cast<std::size_t>(letter - 'A')];
    };
    auto switchTop = [](char letter) {
        return kSwitchTops[static_cast<std::size_t>(letter - 'A')];
    };

    for (char r : {'A', 'C', 'B', 'D', 'E', 'F'}) {
        const std::string name = std::string("RO") + r;
        const int top = routerTop(r);
        add(name, ItemKind::Router, kRouterLeft, top, 225, 37);
        for (const PortImage& p : kRouterPortImages) {
            add(name + std::string(p.port), ItemKind::RouterPort, kRouterLeft + p.dx, top + p.dy,
                p.width, p.height);
        }
    }
    for (char s = 'A'; s <= 'F'; ++s) {
        const std::string name = std::string("SW") + s;
        const int top = switchTop(s);
        add(name, ItemKind::Switch, kSwitchLeft, top, 221, 33);
        // Eight 20 by 14 port images per switch, named f1 to f8.
        for (int n = 0; n < 8; ++n) {
            add(name + "f" + std::to_string(n + 1), ItemKind::SwitchPort,
                kSwitchLeft + kSwitchPortDx + kSwitchPortStep * n, top + kSwitchPortDy, 20, 14);
        }
    }
    for (char h : {'E', 'B', 'F', 'D', 'C', 'G', 'H'}) {
        const Point p = hostHome(h);
        add(std::string("PC") + h, ItemKind::Host, p.x, p.y, 32, 32);
    }
    for (char r = 'A'; r <= 'F'; ++r) {
        add(std::string("LR") + r, ItemKind::Label, kRouterLeft, routerTop(r) - kLabelRise, 0, 0,
            routerCaption(r));
    }
    for (char s = 'A'; s <= 'F'; ++s) {
        add(std::string("LS") + s, ItemKind::Label, kSwitchLeft, switchTop(s) - kLabelRise, 0, 0,
            std::string("Switch ") + s);
    }
    constexpr std::array<char, 8> kHostLabelOrder{'A', 'E', 'B', 'F', 'C', 'G', 'D', 'H'};
    for (char h : kHostLabelOrder) {
        const Point p = hostHome(h);
        add(std::string("LP") + h, ItemKind::Label, p.x + 3, p.y + 32, 0, 0,
            std::string("Host ") + h);
    }
    const Point pca = hostHome('A');
    add("PCA", ItemKind::Host, pca.x, pca.y, 32, 32);
    add("TFTP", ItemKind::Label, pca.x, pca.y - kLabelRise, 0, 0, "TFTP");
    add(std::string(kBanner), ItemKind::Banner, 176, 152, 0, 0, "Parlek");
    add("PCI", ItemKind::Cloud, kCloudLeft, kCloudTop, 113, 67);
    for (char h : kHostLabelOrder) {
        const Point p = hostHome(h);
        const std::string name = std::string("LP") + h + "i";
        add(name, ItemKind::Label, p.x - 3, p.y + 46, 0, 0, name);
    }
    add("ROG", ItemKind::Placeholder, 104, 416, 225, 33);
    add("lpi", ItemKind::Label, kCloudLeft, kCloudTop - 8, 0, 0, "oO");
    add("lpii", ItemKind::Label, kCloudLeft + 88, kCloudTop - 8, 0, 0, "lpii");
    // Docked by the window; the positions are only what a saved layout records.
    add("StatusBar1", ItemKind::StatusBar, 0, 535, 792, 19);
    // Box n sits at y 40 + 16n, so box 3 is at y 88; boxes 1 to 9 are added before the toolbar and
    // box 0 after it.
    auto annotation = [&add](std::size_t box) {
        add(std::string(kAnnotations[box]), ItemKind::Annotation, 8,
            40 + 16 * static_cast<int>(box), 70, 15);
    };
    for (std::size_t box = 1; box <= 9; ++box) annotation(box);
    add("ToolBar1", ItemKind::ToolBar, 0, 0, 792, 28);
    annotation(0);
    for (std::size_t box = 10; box < kAnnotations.size(); ++box) annotation(box);

    // The placeholder's own row makes it visible; the device table's "start hidden"
    // covers only the items it lists.
    for (Item& it : v) {
        it.visible = it.kind == ItemKind::Banner || it.kind == ItemKind::Placeholder ||
                     it.kind == ItemKind::StatusBar || it.kind == ItemKind::ToolBar;
    }
    return v;
}

Canvas::Canvas() : items(homeItems()) {
    // index_ maps each name to its position in items; emplace keeps the first position if a name
    // repeated.
    for (std::size_t i = 0; i < items.size(); ++i) index_.emplace(items[i].name, i);
}

Item* Canvas::item(std::string_view name) {
    // Returns a pointer into items, or null for an unknown name; each lookup builds a std::string
    // from the view.
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? nullptr : &items[found->second];
}

const Item* Canvas::item(std::string_view name) const {
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? nullptr : &items[found->second];
}

int Canvas::indexOf(std::string_view name) const {
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? -1 : static_cast<int>(found->second);
}

bool Canvas::visible(std::string_view name) const {
    const Item* it = item(name);
    return it != nullptr && it->visible;
}

void Canvas::show(std::string_view name, bool on) {
    if (Item* it = item(name)) it->visible = on;
}

std::string addRouter(WorkspaceContext& lab) {
    return showFirstHidden(lab, {"ROA", "ROB", "ROC", "ROD", "ROE", "ROF"});
}

std::string addSwitch(WorkspaceContext& lab) {
    return showFirstHidden(lab, {"SWA", "SWB", "SWC", "SWD", "SWE", "SWF"});
}

std::string addL3Switch(WorkspaceContext& lab) {
    // Only SWE and SWF are offered as layer 3 switches, drawn from the same items addSwitch
    // reveals.
    return showFirstHidden(lab, {"SWE", "SWF"});
}

std::string addHost(WorkspaceContext& lab) {
    return showFirstHidden(lab, {"PCA", "PCB", "PCC", "PCD", "PCE", "PCF", "PCG", "PCH"});
}

std::string addCloud(WorkspaceContext& lab) {
    Canvas& c = lab.canvas;
    c.show(kBanner, false);
    // Unlike the other add commands, an already shown cloud yields an empty result without a
    // message, and lpi and lpii are not shown here.
    if (c.visible(kCloud)) return {};
    c.show(kCloud);
    return std::string(kCloud);
}

void addAll(WorkspaceContext& lab) {
    // Every item, labels and the placeholder included, becomes visible before the banner is hidden
    // again.
    for (Item& it : lab.canvas.items) it.visible = true;
    lab.canvas.show(kBanner, false);
}

bool pressItem(WorkspaceContext& lab, std::string_view name, int x, int y, MouseButton button) {
    Canvas& c = lab.canvas;
    const Item* it = pressable(c, name);
    if (it == nullptr) return false;
    // A right press goes to the delete question and starts no drag.
    if (button == MouseButton::Right) {
        rightPress(lab, name);
        return true;
    }
    Store::Batch batch(lab.store());
    // The press point is kept for MoveDevice, which measures every move from it.
    c.pressX = x;
    c.pressY = y;
    c.dragging = true;
    if (it->kind == ItemKind::Annotation) {
        c.currentAnnotation = it->name;
        c.focus = it->name;
    }
    // Pressing a router or switch image on a port zone also pulls that cable out.
    if (it->kind == ItemKind::Router || it->kind == ItemKind::Switch) unplug(lab, name, x, y);
    clearLearnedRoutes(lab);
    return true;
}

void moveItem(WorkspaceContext& lab, std::string_view name, int x, int y) {
    if (lab.canvas.dragging) MoveDevice(lab, name, x, y);
}

void MoveDevice(WorkspaceContext& lab, std::string_view name, int x, int y) {
    Canvas& c = lab.canvas;
    if (pressable(c, name) == nullptr) return;
    Item& it = *c.item(name);
    // Dragging anything abandons a half-made cable.
    cancelPick(lab);
    // The item moves by the distance from the press point, summed in long long and clamped to plus
    // or minus 1000000. Example: press at (10, 5) and a move event at (14, 5) add 4 to left.
    it.left = clampCoord(static_cast<long long>(it.left) + x - c.pressX);
    it.top = clampCoord(static_cast<long long>(it.top) + y - c.pressY);
    placeCompanions(c, it);
}

bool releaseItem(WorkspaceContext& lab, std::string_view name) {
    Canvas& c = lab.canvas;
    const Item* it = pressable(c, name);
    if (it == nullptr) return false;
    c.dragging = false;
    c.lastReleased = it->name;
    // Only routers and switches rewrite their port endpoints here; a host or cloud endpoint is
    // taken from its position when it is clicked.
    if (it->kind == ItemKind::Router || it->kind == ItemKind::Switch) rewriteEndpoints(lab, name);
    c.invalidate();
    startRedraw(lab);
    return true;
}

bool rightPress(WorkspaceContext& lab, std::string_view name) {
    // False when the item cannot be pressed or the student declines.
    if (pressable(lab.canvas, name) == nullptr) return false;
    if (name == kCloud) cloudRightPress(lab);
    if (!lab.shell().confirm(std::string(kDeleteQuestion))) return false;
    DelDevice(lab, name);
    return true;
}

void DelDevice(WorkspaceContext& lab, std::string_view name) {
    Canvas& c = lab.canvas;
    Item* it = c.item(name);
    if (it == nullptr) return;
    const std::string dev = it->name;
    std::vector<std::string> released;  // ports whose far ends are let go, in order
    std::string transcript;
    switch (it->kind) {
        case ItemKind::Cloud:
            it->visible = false;  // its labels, section and the peer's link stay
            return;
        case ItemKind::Annotation:
            it->visible = false;
            it->text.clear();
            return;
        case ItemKind::Router:
            transcript = "router>";
            for (std::string_view p : {"s0", "s1", "f0", "f1", "console"}) {
                released.push_back(dev + std::string(p));
            }
            break;
        case ItemKind::Switch:
            transcript = "switch>";
            for (std::string_view p : kSwitchPorts) released.push_back(dev + std::string(p));
            break;
        case ItemKind::Host:
            transcript = dev + " login: ";
            released.push_back(dev);
            break;
        default:
            return;
    }
    Store& store = lab.store();
    Store::Batch batch(store);
    // The console's saved transcript restarts at the device's prompt.
    if (std::string* saved = lab.transcript(dev)) *saved = transcript;
    c.show(dev, false);
    for (const std::string& companion : companions(dev)) c.show(companion, false);
    if (it->kind == ItemKind::Host) c.show(addressLabel(dev), false);
    const PortShown shown = [&c](const std::string& port) { c.show(port); };
    // Far ends are shown again from the link values, which must be read before eraseSection
    // removes the section below.
    for (const std::string& port : released) otherjk(store, store.read(dev, linkKey(port)), shown);
    hostip(lab);
    store.eraseSection(dev);
    // Runs after the device is hidden, so a console whose current device was this one is closed or
    // loses its pending input.
    closeConsolesOffCanvas(lab);
    c.invalidate();
    startRedraw(lab);
    lab.statusNote = std::string(kDeletedNote) + dev;
}

void closeConsolesOffCanvas(WorkspaceContext& lab) {
    for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
        // Consoles whose current device is still on the canvas are left alone; an open console
        // closes, a hidden one only loses pending input.
        if (lab.canvas.visible(lab.current(kind))) continue;
        if (lab.console(kind).visible) {
            lab.closeConsole(kind);
        } else {
            dropPendingInput(lab, kind);
        }
    }
}

void canvasClick(WorkspaceContext& lab) {
    Canvas& c = lab.canvas;
    cancelPick(lab);
    c.invalidate();
    startRedraw(lab);
    // Focus moves to the status bar, away from any annotation box.
    c.focus = "StatusBar1";
}

void repaintCanvas(WorkspaceContext& lab) {
    lab.canvas.invalidate();
    startRedraw(lab);
}

void menuOpened(Canvas& canvas, std::string_view menu) {
    if (menu == "N1" || menu == "N7") canvas.show(kBanner, false);
}

void savep(WorkspaceContext& lab) {
    Store& store = lab.store();
    Store::Batch batch(store);
    const Canvas& c = lab.canvas;
    // Visibility is copied first so address labels can be overridden without touching the canvas.
    std::vector<bool> shown(c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) shown[i] = c.items[i].visible;
    // An address label goes with its host: a lab never brings back a label alone.
    for (std::string_view h : kHosts) {
        const int label = c.indexOf(addressLabel(h));
        if (label >= 0 && !c.visible(h)) shown[static_cast<std::size_t>(label)] = false;
    }
    // Each item is stored under its index as left,top with a star when shown: ROA at home and
    // visible gives key 0 and 104,48*.
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const Item& it = c.items[i];
        std::string value = std::to_string(it.left) + "," + std::to_string(it.top);
        if (shown[i]) value += '*';
        store.write("device", std::to_string(i), value);
    }
    // Every name in kAnnotations is built by homeItems, so item() never returns null here. The key
    // drops the first four characters of the box's name, and its width goes under the same key
    // plus w.
    for (std::string_view box : kAnnotations) {
        const Item* it = c.item(box);
        const std::string key = "edit" + std::string(box.substr(4));
        store.write("Edit", key, withoutLineBreaks(it->text));
        store.writeInt("Edit", key + "w", it->width);
    }
}

void loadp(WorkspaceContext& lab) {
    Store& store = lab.store();
    Store::Batch batch(store);
    Canvas& c = lab.canvas;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        // A missing entry, or one whose position will not parse, leaves that item's place and
        // visibility as they are.
        std::string value = store.read("device", std::to_string(i));
        if (value.empty()) continue;
        const bool shown = value.back() == '*';
        if (shown) value.pop_back();
        int left = 0;
        int top = 0;
        if (!parsePosition(value, left, top)) continue;
        Item& it = c.items[i];
        it.visible = shown;
        it.left = left;
        it.top = top;
    }
    for (std::string_view box : kAnnotations) {
        Item* it = c.item(box);
        const std::string key = "edit" + std::string(box.substr(4));
        it->text = withoutLineBreaks(store.read("Edit", key));
        // A missing width reads as 1 and, like any stored width, is clamped into the annotation
        // width range.
        it->width = static_cast<int>(std::clamp<long long>(
            store.readInt("Edit", key + "w", 1), kMinAnnotationWidth, kMaxAnnotationWidth));
    }
    c.invalidate();
    // The status bar is shown whatever the layout recorded.
    c.show("StatusBar1");
    hostip(lab);
    startRedraw(lab);
}

}  // namespace parlek
