/*
 * Names simulated devices and ports, and records each link as two store keys, one per end. A port
 * identifier is a three-letter device name followed by a port name. Under its link key, in its
 * device's section, each linked end holds the other end's identifier, and one of the two values
 * carries the drawing mark. createLink writes both ends in one batch, and removeLink clears both
 * ends in one batch.
 */
#include "model/naming.h"

#include <algorithm>

#include "model/store.h"

namespace parlek {

DeviceKind deviceKind(std::string_view name) {
    const std::string_view two = name.substr(0, 2);
    if (two == "RO") return DeviceKind::Router;
    if (two == "SW") return DeviceKind::Switch;
    // Only the prefix is checked, so "PCA" is a host, "PCI" is the cloud and "ROZ" still counts as
    // a router; isDevice is what checks the exact names.
    if (two == "PC")
        return name.size() >= 3 && name[2] == 'I' ? DeviceKind::Cloud : DeviceKind::Host;
    return DeviceKind::None;
}

bool isDevice(std::string_view name) {
    auto in = [name](const auto& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    return in(kRouters) || in(kSwitches) || in(kHosts) || name == kCloud;
}

std::vector<std::string_view> portsOf(std::string_view device) {
    if (!isDevice(device)) return {};
    switch (deviceKind(device)) {
        case DeviceKind::Router:
            return {kRouterPorts.begin(), kRouterPorts.end()};
        case DeviceKind::Switch:
            return {kSwitchPorts.begin(), kSwitchPorts.end()};
        case DeviceKind::Host:
        case DeviceKind::Cloud:
            // A single empty name, so a host's port identifier is just the bare device name.
            return {std::string_view{}};
        case DeviceKind::None:
            break;
    }
    return {};
}

bool isPortId(std::string_view portId) {
    const std::string_view dev = deviceOf(portId);
    if (!isDevice(dev)) return false;
    const auto ports = portsOf(dev);
    // This line is reached only when the first three characters name a device, so substr(3) is in
    // range. "ROAf0" gives "f0", and "PCA" gives "", which matches the host's unnamed port.
    return std::find(ports.begin(), ports.end(), portId.substr(3)) != ports.end();
}

std::string_view peerDevice(std::string_view linkValue) {
    return linkValue.substr(0, 3);
}

std::string_view peerPort(std::string_view linkValue) {
    // No port name ends in "f", so a final lower-case "f" is always the mark.
    if (!linkValue.empty() && linkValue.back() == kDrawMark) linkValue.remove_suffix(1);
    return linkValue;
}

std::string linkKey(std::string_view portId) {
    std::string key(portId);
    key += " to";
    return key;
}

void createLink(Store& store, std::string_view first, std::string_view second) {
    Store::Batch batch(store);
    // For first "ROAf0" and second "SWAf1", section SWA gets "SWAf1 to"="ROAf0" and section ROA
    // gets "ROAf0 to"="SWAf1f".
    store.write(deviceOf(second), linkKey(second), first);
    std::string marked(second);
    marked += kDrawMark;
    store.write(deviceOf(first), linkKey(first), marked);
}

void otherjk(Store& store, std::string_view linkValue, const PortShown& shown) {
    if (linkValue.empty()) return;
    const std::string far(peerPort(linkValue));
    store.remove(deviceOf(far), linkKey(far));
    const DeviceKind kind = deviceKind(far);
    if (shown && (kind == DeviceKind::Router || kind == DeviceKind::Switch)) shown(far);
}

void removeLink(Store& store, std::string_view portId, const PortShown& shown) {
    Store::Batch batch(store);
    // Read before the remove below, since this value names the far end; an unlinked port reads
    // empty and otherjk then does nothing.
    const std::string value = store.read(deviceOf(portId), linkKey(portId));
    store.remove(deviceOf(portId), linkKey(portId));
    otherjk(store, value, shown);
}

}  // namespace parlek
