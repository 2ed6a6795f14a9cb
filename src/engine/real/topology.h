// The lab as the packet engine sees it: devices, ports, cables, layer-3 interfaces and
// routing tables, read from the store when a device is first needed. A Network holds
// views into the store's values, so it must not outlive the next change of the store.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/real/address.h"
#include "model/naming.h"

namespace parlek {
class Store;
}

namespace parlek::real {

inline constexpr int kDeviceCount = 21;
// Port number of a switch's own VLAN interfaces.
inline constexpr int kInternalPort = 15;

enum class Medium : unsigned char { Ethernet, Serial, Console };

struct Port {
    std::string id;         // port identifier: "ROAf0", "SWBf8", "PCA"
    std::string_view link;  // the peer's port identifier, drawing mark removed
    int peerDevice = -1;
    int peerPort = -1;
    Medium medium = Medium::Ethernet;
    bool adminUp = true;
    // Switch ports.
    bool trunk = false;
    bool dot1q = false;
    std::string_view allowed;
    int vlan = 1;  // access VLAN; -1 when the stored text is not a VLAN number
    std::string_view vlanText;
    // Router ports.
    std::string_view aclIn;
    std::string_view aclOut;
    std::string_view clock;
};

// A layer-3 interface: a router interface or sub-interface, a host's eth0, or a
// switch's VLAN interface.
struct Interface {
    std::string name;     // "ROAf0", "ROAf0.1", "PCA", "SWEv2"
    int port = -1;        // index into Device::ports; -1 for a switch VLAN interface
    int vlan = 0;         // router: the dot1q tag (0 = untagged); switch: its VLAN
    bool badTag = false;  // a sub-interface without a usable dot1q tag
    std::string_view tagText;
    bool adminUp = true;
    std::array<Address, 3> addresses{};  // primary first
    int count = 0;
    bool nat = false;  // the outside interface of the lab's address translation

    bool owns(Ip ip) const;
    // The address whose network holds `ip`, else the primary.
    Address addressFor(Ip ip) const;
    bool add(const std::optional<Address>& a);
};

enum class RouteSource : unsigned char { Connected, Static, Learned, Gateway };

struct Route {
    Ip network = 0;
    Ip mask = 0;
    Ip nextHop = 0;
    int iface = -1;  // connected routes: the interface
    RouteSource source = RouteSource::Connected;
    int preference() const;
};

struct Device {
    std::string name;
    DeviceKind kind = DeviceKind::None;
    int index = -1;
    std::vector<Port> ports;
    std::vector<Interface> interfaces;
    bool ipRouting = false;
    bool forwards = false;  // routes packets of others
    std::string_view firewallDefault;
    std::string_view staticRoutes;
    std::string_view learnedRoutes;
    std::string_view gatewayText;  // host or switch default gateway
    std::optional<Ip> gateway;
    std::vector<int> vlans;  // switch: VLANs present (1 always)
    int primaryVlan = 0;     // switch: isolate-user VLAN, 0 = none

    bool hasVlan(int vlan) const;
    int portIndex(std::string_view portName) const;
};

// The lab's address translation: the pool range of the address group and the global
// addresses of server mappings (whose inside addresses the store does not keep).
struct NatPool {
    bool configured = false;
    Ip start = 0;
    Ip end = 0;
    std::vector<Ip> servers;
    bool inRange(Ip ip) const { return configured && ip >= start && ip <= end; }
    bool isServer(Ip ip) const;
};

struct LinkState {
    bool up = false;
    int device = -1;
    int port = -1;
};

class Network {
  public:
    explicit Network(const Store& store);
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    const Store& store() const { return store_; }

    // Index of a device name (any letter case), -1 when it names none.
    static int indexOf(std::string_view deviceName);
    static std::string_view nameOf(int index);

    const Device& device(int index) const;

    // The far end when frames can cross the cable of this port; `why` says why not.
    LinkState link(int device, int port, std::string* why = nullptr) const;
    // The interface can send and receive: cabled, up, tagged when it must be, addressed.
    bool interfaceUp(int device, int iface, std::string* why = nullptr) const;

    // Connected networks of the interfaces that are up, then (routers with ip routing)
    // the static and learned routes as "display ip routing-table" lists them, or the
    // default gateway of a host or switch.
    const std::vector<Route>& routes(int device) const;

    const NatPool& nat() const;

  private:
    std::string_view get(std::string_view section, std::string_view a, std::string_view b = {},
                         std::string_view c = {}) const;
    const std::string* find(std::string_view section, std::string_view a,
                            std::string_view b = {}) const;
    void loadRouter(Device& d) const;
    void loadSwitch(Device& d) const;
    void loadHost(Device& d) const;
    std::vector<Route> buildRoutes(int device) const;

    const Store& store_;
    mutable std::array<std::optional<Device>, kDeviceCount> devices_;
    mutable std::array<std::optional<std::vector<Route>>, kDeviceCount> routes_;
    mutable std::optional<NatPool> nat_;
    mutable std::string key_;
};

// A dot1q VLAN number 1..4094 of a text, or -1.
int vlanNumber(std::string_view text);

// The trunk lets VLAN `vlan` through: VLAN 1, or its allowed text is "all" or holds
// the number.
bool trunkAllows(const Port& port, int vlan);

}  // namespace parlek::real
