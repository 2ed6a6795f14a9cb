// Device, port and link names, and links as they are recorded in the store.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class Store;

enum class DeviceKind { None, Router, Switch, Host, Cloud };

inline constexpr std::array<std::string_view, 6> kRouters{"ROA", "ROB", "ROC", "ROD", "ROE", "ROF"};
inline constexpr std::array<std::string_view, 6> kSwitches{"SWA", "SWB", "SWC",
                                                           "SWD", "SWE", "SWF"};
inline constexpr std::array<std::string_view, 8> kHosts{"PCA", "PCB", "PCC", "PCD",
                                                        "PCE", "PCF", "PCG", "PCH"};
inline constexpr std::string_view kCloud = "PCI";

inline constexpr std::array<std::string_view, 6> kRouterPorts{"f0", "f1",  "s0",
                                                              "s1", "aux", "console"};
inline constexpr std::array<std::string_view, 8> kSwitchPorts{"f1", "f2", "f3", "f4",
                                                              "f5", "f6", "f7", "f8"};

// The drawing mark: the trailing letter on the link value of the end that draws the line.
inline constexpr char kDrawMark = 'f';

// Kind from the first two letters; "PC" with third letter "I" is the cloud.
DeviceKind deviceKind(std::string_view name);
// One of the 21 device names exactly.
bool isDevice(std::string_view name);
// The first three characters of a port identifier.
inline std::string_view deviceOf(std::string_view portId) {
    return portId.substr(0, 3);
}
// Port names of a device in their fixed order; a host or the cloud has one unnamed port.
std::vector<std::string_view> portsOf(std::string_view device);
// A full port identifier of a router or switch port, or a host / cloud name.
bool isPortId(std::string_view portId);

// Peer of a link value: its device and its port identifier without the drawing mark.
std::string_view peerDevice(std::string_view linkValue);
std::string_view peerPort(std::string_view linkValue);

// The link key of a port: identifier + " to", in the section of its device.
std::string linkKey(std::string_view portId);

// Called with the port identifier of a router or switch port whose picture shows again.
using PortShown = std::function<void(const std::string& portId)>;

// Q's end names P; P's end names Q with the drawing mark (P was picked first).
void createLink(Store& store, std::string_view first, std::string_view second);
// Releases the far end named by the near end's link value (`otherjk`).
void otherjk(Store& store, std::string_view linkValue, const PortShown& shown = {});
// Clears the near end and releases the far end.
void removeLink(Store& store, std::string_view portId, const PortShown& shown = {});

}  // namespace parlek
