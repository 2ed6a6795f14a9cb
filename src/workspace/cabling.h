// Cabling on the canvas: picking two ports, pulling a cable out, and the link lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "workspace/canvas.h"

namespace parlek {

class WorkspaceContext;

inline constexpr std::string_view kSameDevice = "接法不对！不能与自己相接!";
// Status notes: a first end picked (after the port name), a cable made (before the two
// ends, joined by kCableJoin).
inline constexpr std::string_view kPortWaitingNote = " 已选中，请单击另一端的端口";
inline constexpr std::string_view kCabledNote = "已连线: ";
inline constexpr std::string_view kCableJoin = " — ";

// Where a port's line ends, relative to its own device's image, for a router or switch
// port. The point lies inside the port's unplug zone.
std::optional<Point> portPoint(std::string_view portId);
// Where a line ends on the canvas, from the clicked image's current position: a port
// image, a host or the cloud.
std::optional<Point> endpointOf(const Canvas& canvas, std::string_view portId);
// The port whose unplug zone holds a press at x, y on a router or switch image, or "".
std::string zonePort(std::string_view device, int x, int y);

// Click handler of a port image, a host or the cloud (SWAf1Click). False when that
// image is hidden or cannot take clicks (aux).
bool clickPort(WorkspaceContext& lab, std::string_view portId);
// A whole left click as the window delivers it: on a host or the cloud a press,
// release and click; on a port image only the click.
bool clickItem(WorkspaceContext& lab, std::string_view name);

// Forgets a picked first end, and the note that waits for its other end.
void cancelPick(WorkspaceContext& lab);
// The unplug step of a left press at x, y on a router or switch image.
void unplug(WorkspaceContext& lab, std::string_view device, int x, int y);
// Every left press on a device or annotation box forgets the learned routes.
void clearLearnedRoutes(WorkspaceContext& lab);
// Before the cloud's deletion question: its own link key goes, and a canvas click.
void cloudRightPress(WorkspaceContext& lab);
// New endpoints of every port of a router or switch after it was dragged.
void rewriteEndpoints(WorkspaceContext& lab, std::string_view device);

// Paints every link once, from its marked end; then the route pass follows.
void drawline(WorkspaceContext& lab);
// Timer1: the one-shot redraw.
void redrawTick(WorkspaceContext& lab);
void startRedraw(WorkspaceContext& lab);

}  // namespace parlek
