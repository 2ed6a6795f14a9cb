/*
 * Turns raw canvas mouse events into the canvas model's gestures. pressTarget picks the picture
 * under a point, and CanvasGestures remembers the pressed picture from press to release. Device
 * images and the cloud are moved through the model's pressItem, moveItem and releaseItem in
 * item-relative coordinates. Port pictures are never dragged: they are cabled by clickPort on
 * release. Annotation boxes report their own events through the box methods, in box coordinates.
 */
#include "workspace/canvas_gestures.h"

#include "model/naming.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

// Only device images, the cloud and ports can be hit, so a press on a label, banner, annotation or
// bar falls through to whatever lies beneath it. A router port whose name, from its fourth
// character on, is "aux" is never a target.
bool takesPress(const Item& it) {
    switch (it.kind) {
        case ItemKind::Router:
        case ItemKind::Switch:
        case ItemKind::Host:
        case ItemKind::Cloud:
        case ItemKind::SwitchPort:
            return true;
        case ItemKind::RouterPort:
            return it.name.size() < 6 || it.name.substr(3) != "aux";  // aux is disabled
        default:
            return false;
    }
}

// This is the hit-test priority, so a port picture lying on its device's image wins the press.
int layer(ItemKind k) {
    switch (k) {
        case ItemKind::RouterPort:
        case ItemKind::SwitchPort:
            return 0;
        case ItemKind::Host:
        case ItemKind::Cloud:
            return 1;
        default:
            return 2;
    }
}

// The rectangle is half-open, so an item of zero width or height is never hit. For example, left
// 10 and width 20 covers x from 10 to 29.
bool contains(const Item& it, int x, int y) {
    return x >= it.left && x < it.left + it.width && y >= it.top && y < it.top + it.height;
}

bool isPort(const Item& it) {
    return it.kind == ItemKind::RouterPort || it.kind == ItemKind::SwitchPort;
}

}  // namespace

// Each layer is searched fully before the next. Within a layer the list is walked from its end, so
// of two overlapping items the later one wins.
std::string pressTarget(const Canvas& canvas, int x, int y) {
    for (int l = 0; l <= 2; ++l) {
        for (auto it = canvas.items.rbegin(); it != canvas.items.rend(); ++it) {
            if (!it->visible || !takesPress(*it) || layer(it->kind) != l) continue;
            if (contains(*it, x, y)) return it->name;
        }
    }
    return {};
}

std::string menuDevice(const Canvas& canvas, int x, int y) {
    std::string name = pressTarget(canvas, x, y);
    const DeviceKind kind = deviceKind(name);
    if (!isDevice(name) || kind == DeviceKind::Cloud || kind == DeviceKind::None) return {};
    return name;
}

void CanvasGestures::pressItem(WorkspaceContext& lab, const std::string& name, int x, int y,
                               MouseButton button) {
    pressed_ = name;
    doubleClicked_ = false;
    if (name.empty()) return;
    const Item* it = lab.canvas.item(name);
    if (it == nullptr) return;
    // A right press never starts a gesture: pressed_ is cleared so a later move does nothing.
    // Ports ignore it, and other items get the deletion confirmation.
    if (button == MouseButton::Right) {
        if (!isPort(*it)) rightPress(lab, name);
        pressed_.clear();
        return;
    }
    leftDown_ = true;
    if (isPort(*it)) return;
    // The model takes item-relative coordinates: a press at (130, 80) on an item at (100, 50)
    // passes (30, 30).
    parlek::pressItem(lab, name, x - it->left, y - it->top);
}

void CanvasGestures::press(WorkspaceContext& lab, int x, int y, MouseButton button) {
    pressItem(lab, pressTarget(lab.canvas, x, y), x, y, button);
}

void CanvasGestures::move(WorkspaceContext& lab, int x, int y) {
    if (!dragging()) return;
    const Item* it = lab.canvas.item(pressed_);
    if (it == nullptr || isPort(*it)) return;
    // This converts against the item's current position, which the previous move may already have
    // shifted.
    moveItem(lab, pressed_, x - it->left, y - it->top);
}

void CanvasGestures::release(WorkspaceContext& lab, int x, int y) {
    // pressed_ is copied and cleared before anything else runs, so every release ends the gesture,
    // even when the item is gone.
    const std::string name = pressed_;
    leftDown_ = false;
    pressed_.clear();
    if (name.empty()) {
        canvasClick(lab);
        return;
    }
    const Item* it = lab.canvas.item(name);
    if (it == nullptr) return;
    if (isPort(*it)) {
        // A port counts as clicked only if the release is still inside it; moving off it first
        // cancels the pick.
        if (contains(*it, x, y)) clickPort(lab, name);
        return;
    }
    if (it->kind == ItemKind::Annotation) return;
    releaseItem(lab, name);
    // A host or the cloud gets its endpoint from the click its release produces.
    const DeviceKind kind = deviceKind(name);
    if (!doubleClicked_ && (kind == DeviceKind::Host || kind == DeviceKind::Cloud)) {
        clickPort(lab, name);
    }
}

void CanvasGestures::doubleClick(WorkspaceContext& lab, int x, int y) {
    const std::string name = pressTarget(lab.canvas, x, y);
    pressItem(lab, name, x, y, MouseButton::Left);
    // This is set after pressItem, which resets it, so the release that follows skips the endpoint
    // click for hosts and the cloud.
    doubleClicked_ = true;
    const DeviceKind kind = deviceKind(name);
    if (isDevice(name) && kind != DeviceKind::Cloud && kind != DeviceKind::None) {
        lab.openDevice(name);
    }
}

void CanvasGestures::boxPress(WorkspaceContext& lab, std::string_view box, int x, int y,
                              MouseButton button) {
    if (lab.canvas.item(box) == nullptr) return;
    if (button == MouseButton::Right) {
        rightPress(lab, box);
        return;
    }
    pressed_ = std::string(box);
    leftDown_ = true;
    parlek::pressItem(lab, box, x, y);
}

bool CanvasGestures::boxMove(WorkspaceContext& lab, std::string_view box, int x, int y) {
    // This returns false while another picture or box holds the press, which leaves the event to
    // the caller.
    if (!leftDown_ || pressed_ != box) return false;
    moveItem(lab, box, x, y);
    return true;
}

void CanvasGestures::boxRelease(WorkspaceContext& lab, std::string_view box) {
    if (pressed_ != box) return;
    leftDown_ = false;
    pressed_.clear();
    releaseItem(lab, box);
}

}  // namespace parlek
