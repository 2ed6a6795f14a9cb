// The packet engine's second opinion beside the classroom's answer: where the two
// differ, one sentence says why, and a replay walks the engine's events over the canvas.
#pragma once

#include <string>
#include <vector>

#include "engine/real/packet_engine.h"

namespace parlek {

class Store;
struct Canvas;

// Why a real network answers otherwise than the classroom did, in one sentence built
// from the engine's events; empty when both give the same answer. `address` is the
// address pinged.
std::string realDifference(bool classroom, const real::Result& real, const std::string& address);

// The cable an event's packet leaves by, drawn from the event's device end; an event
// that ends at its device (delivered, dropped) gets the cable it came in by, drawn
// towards the device.
struct HopCable {
    bool found = false;
    bool arriving = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
HopCable hopCable(const Store& store, const real::Event& event);

// Puts the replay at `events[index]`: its device and cable highlighted, the packet
// `along` the cable (0..1 from where it leaves). An index out of range ends the replay.
void showHop(Canvas& canvas, const Store& store, const std::vector<real::Event>& events, int index,
             double along = 0.5);

}  // namespace parlek
