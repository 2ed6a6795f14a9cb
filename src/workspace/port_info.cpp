#include "workspace/port_info.h"

#include "model/naming.h"
#include "model/store.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

constexpr std::string_view kNotCabled = "未连接";
constexpr std::string_view kPickedHint = "已选中，再单击另一台设备的接口完成连线";

bool inside(const Item& it, int x, int y) {
    return x >= it.left && x < it.left + it.width && y >= it.top && y < it.top + it.height;
}

// A port the store can hold a link for: a router or switch port, a host or the cloud.
bool cableEnd(std::string_view portId) {
    if (isPortId(portId)) return true;
    const DeviceKind k = deviceKind(portId);
    return portId.size() == 3 && isDevice(portId) &&
           (k == DeviceKind::Host || k == DeviceKind::Cloud);
}

}  // namespace

std::string portTitle(std::string_view portId) {
    if (!cableEnd(portId)) return {};
    const std::string device(deviceOf(portId));
    switch (deviceKind(device)) {
        case DeviceKind::Cloud:
            return "Internet";
        case DeviceKind::Host:
            return device + " eth0";
        case DeviceKind::Router: {
            std::string port(portId.substr(3));
            // The router's Ethernet ports are Ethernet0 and Ethernet1 in its console.
            if (port == "f0" || port == "f1") port[0] = 'e';
            return device + " " + port;
        }
        case DeviceKind::Switch:
            return device + " " + std::string(portId.substr(3));
        case DeviceKind::None:
            break;
    }
    return {};
}

std::string portAt(const Canvas& canvas, int x, int y) {
    // Hosts and the cloud lie over everything else, as the window paints them.
    for (auto it = canvas.items.rbegin(); it != canvas.items.rend(); ++it) {
        if ((it->kind == ItemKind::Host || it->kind == ItemKind::Cloud) && it->visible &&
            inside(*it, x, y)) {
            return it->name;
        }
    }
    for (const Item& it : canvas.items) {
        if (it.kind != ItemKind::RouterPort && it.kind != ItemKind::SwitchPort) continue;
        if (!canvas.visible(deviceOf(it.name)) || !inside(it, x, y)) continue;
        return it.name;
    }
    return {};
}

PortLook portLook(const Canvas& canvas, const Store& store, std::string_view portId) {
    if (!portId.empty() && canvas.pending == portId) return PortLook::Picked;
    if (cableEnd(portId) && !store.get(deviceOf(portId), linkKey(portId)).empty()) {
        return PortLook::Cabled;
    }
    return PortLook::Free;
}

std::string portInfo(const Canvas& canvas, const Store& store, std::string_view portId) {
    const std::string title = portTitle(portId);
    if (title.empty()) return {};
    switch (portLook(canvas, store, portId)) {
        case PortLook::Picked:
            return title + "  " + std::string(kPickedHint);
        case PortLook::Free:
            return title + "  " + std::string(kNotCabled);
        case PortLook::Cabled:
            break;
    }
    const std::string_view value = store.get(deviceOf(portId), linkKey(portId));
    const std::string peer = portTitle(peerPort(value));
    // A link value that names no port is shown as stored rather than hidden.
    return title + " → " + (peer.empty() ? std::string(peerPort(value)) : peer);
}

}  // namespace parlek
