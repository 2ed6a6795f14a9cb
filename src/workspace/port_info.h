// What the canvas tells about a port under the pointer: its name, where its cable goes,
// and how its picture looks while it is free, picked for a cable, or cabled.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

struct Canvas;
class Store;

enum class PortLook { Free, Picked, Cabled };

// The name a student reads for a port: "ROA e0", "ROA s1", "SWA f3", "PCB eth0",
// "Internet"; empty for anything that is not a port, host or the cloud.
std::string portTitle(std::string_view portId);

// The port whose picture covers the canvas point x, y on a shown device (cabled ports
// included, whose own pictures are hidden), a shown host or the cloud; empty elsewhere.
std::string portAt(const Canvas& canvas, int x, int y);

// Picked while it is the first end of an unfinished cable, cabled while its link key
// names a peer, free otherwise (a cancelled pick is free again).
PortLook portLook(const Canvas& canvas, const Store& store, std::string_view portId);

// The hover text: "ROA e0 → SWA f1", "ROA e0  未连接", or, for the picked end, its name
// and how to finish the cable. Empty for anything that is not a port.
std::string portInfo(const Canvas& canvas, const Store& store, std::string_view portId);

}  // namespace parlek
