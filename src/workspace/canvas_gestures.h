// The canvas's mouse gestures as the core takes them, for every window that draws the
// canvas (the desktop's and the page's): which picture a point hits, and what a press,
// a drag, a release and a double click on it do.
#pragma once

#include <string>
#include <string_view>

#include "workspace/canvas.h"
#include "workspace/workspace_state.h"

namespace parlek {

// The picture a press at canvas point (x, y) lands on: port pictures over their devices,
// hosts and the cloud over everything else; empty on the bare canvas.
std::string pressTarget(const Canvas& canvas, int x, int y);

// The device a Ctrl + right press (or the menu key) at (x, y) offers the diagnosis for:
// a router, a switch or a host; empty elsewhere.
std::string menuDevice(const Canvas& canvas, int x, int y);

class CanvasGestures {
  public:
    // Canvas coordinates; other buttons than these two do nothing on the canvas.
    void press(WorkspaceContext& lab, int x, int y, MouseButton button);
    void move(WorkspaceContext& lab, int x, int y);
    // The left button's release.
    void release(WorkspaceContext& lab, int x, int y);
    void doubleClick(WorkspaceContext& lab, int x, int y);

    // An annotation box's own mouse events, in the box's coordinates: the right button
    // deletes it, the left drags it. boxMove is true when it dragged the box.
    void boxPress(WorkspaceContext& lab, std::string_view box, int x, int y, MouseButton button);
    bool boxMove(WorkspaceContext& lab, std::string_view box, int x, int y);
    void boxRelease(WorkspaceContext& lab, std::string_view box);

    // The left button is down on a picture.
    bool dragging() const { return leftDown_ && !pressed_.empty(); }

  private:
    void pressItem(WorkspaceContext& lab, const std::string& name, int x, int y,
                   MouseButton button);

    std::string pressed_;  // the picture under the last press, or empty for the canvas
    bool leftDown_ = false;
    bool doubleClicked_ = false;
};

}  // namespace parlek
