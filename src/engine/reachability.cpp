/*
 * Implements pcping, the classroom reachability search, as a fixed sequence of phases on a Reach
 * object. run resets lab.search, then source records where the ping starts. Each later phase
 * either returns a decision or returns nothing so the next phase runs; decide writes a decision
 * into lab.search with a phase letter, a code and a reason. Same-network cases end in sameDevice
 * or switchWalk. Other cases pass the gateway checks, then the same-router and layer-3-switch
 * shortcuts, and finally search::routedSearch. Probe, Owners and Cable from search_internal read
 * the store.
 */
#include "engine/reachability.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/engine_state.h"
#include "engine/filters.h"
#include "engine/lookups.h"
#include "engine/search_internal.h"
#include "model/text.h"

namespace parlek {

namespace {

using search::Cable;
using search::isHost;
using search::isRouter;
using search::isSwitch;
using search::Probe;
using search::switchPort;

using Decision = std::optional<bool>;

// The kind word goes in front of the name for the reason texts; an unrecognised name is returned
// bare.
std::string kindName(std::string_view device) {
    if (isRouter(device)) return "路由器 " + std::string(device);
    if (isSwitch(device)) return "交换机 " + std::string(device);
    if (isHost(device)) return "主机 " + std::string(device);
    return std::string(device);
}

std::string cableText(const Cable& c) {
    return std::string(c.near.port) + "—" + std::string(c.far.port);
}

// The same-network part of pcping: phases A to H, handing over to the routed search.
class Reach {
  public:
    // s_ refers to lab.search, so every decide writes straight into the caller's record.
    explicit Reach(EngineState& lab) : lab_(lab), s_(lab.search), probe_(lab.store()) {}

    bool run(std::string_view target);

  private:
    // It records the phase, code, reason and result, then returns the answer, so a phase can end
    // with return decide(...).
    bool decide(char phase, std::string_view code, std::string reason, bool answer) {
        s_.phase = phase;
        s_.code.assign(code);
        s_.reason = std::move(reason);
        s_.result = answer;
        return answer;
    }

    void source();
    Decision immediate();
    Decision destination();
    Decision sameDevice();
    bool switchWalk();
    Decision gateways();
    Decision sameRouter();
    Decision layer3Switch();

    // Why a cable does not carry VLAN v from its near end.
    bool cableFails(const Cable& c, std::string_view v);
    // Why the near end of a cable does not send VLAN v towards a router.
    bool routerCableFails(const Cable& c, std::string_view v);
    bool routerPortDown(std::string_view port);

    EngineState& lab_;
    SearchState& s_;
    Probe probe_;
    std::string target_;
    std::string sourceText_;  // the source address text with its mask
    // Receives the matched address text from owner lookups. destination reads its network from it,
    // and gateways later overwrites it.
    std::string found_;
    search::Owners owners_;
};

// Phase A: who pings, from where.
void Reach::source() {
    // The primary VLAN is read from the current switch, whatever console kind is active.
    s_.primaryVlan.assign(probe_.get(lab_.currentSwitch, "pvlan"));
    switch (lab_.activeKind) {
        case ConsoleKind::Router: {
            const std::string& r = lab_.currentRouter;
            static constexpr std::array<std::string_view, 6> kSlots{"f0", "f1",  "s0",
                                                                    "s1", "f0a", "f1a"};
            // The first slot with an address becomes the source, and "f0a" or "f1a" is shortened
            // to its physical port. If no slot has an address, sourceText_ stays empty, and
            // immediate reports no address.
            for (std::string_view slot : kSlots) {
                const std::string_view v = probe_.get(r, r, slot, " ip");
                if (v.empty()) continue;
                sourceText_.assign(v);
                s_.attachmentPort = r;
                s_.attachmentPort += slot.substr(0, 2);
                break;
            }
            s_.sourceDevice = r;
            // A router always pings from VLAN 1 and has no gateway of its own to check.
            s_.sourceVlan = "1";
            s_.hasSourceGateway = false;
            break;
        }
        case ConsoleKind::Switch: {
            const std::string& sw = lab_.currentSwitch;
            sourceText_.assign(probe_.get(sw, sw, " ip"));
            // An absent gateway reads as "1", which gateways treats as no gateway.
            s_.sourceGateway.assign(probe_.getOr("1", sw, sw, " gw"));
            s_.hasSourceGateway = true;
            s_.attachmentPort = sw;
            s_.sourceDevice = sw;
            s_.sourceVlan.assign(probe_.get(sw, "sw-vlan"));
            break;
        }
        case ConsoleKind::Host: {
            const std::string& h = lab_.currentHost;
            sourceText_.assign(probe_.get(h, h, " ip"));
            s_.sourceGateway.assign(probe_.getOr("1", h, h, " gw"));
            s_.hasSourceGateway = true;
            // The host's link value, without its drawing mark, names the port it is cabled to. An
            // absent link reads as "1", which immediate reports as no cable.
            s_.attachmentPort.assign(ltodelf(probe_.getOr("1", h, h, " to")));
            s_.sourceDevice.assign(deviceOf(s_.attachmentPort));
            // No default here: a missing VLAN stays empty until the destination is known.
            s_.sourceVlan.assign(probe_.get(s_.sourceDevice, s_.attachmentPort));
            s_.path.push_back(h);
            break;
        }
    }
    s_.sourceAddress = sourceText_;
    s_.sourceNetwork = netid(sourceText_);
    // The attachment port is added to the path only for a real link, after the host itself.
    if (!s_.attachmentPort.empty() && s_.attachmentPort != "1")
        s_.path.push_back(s_.attachmentPort);
}

// Phase B.
Decision Reach::immediate() {
    // The loopback target is answered before any address or cable check, so it succeeds even from
    // an unaddressed console.
    if (target_ == "127.0.0.1")
        return decide('B', "B.loopback", "目标 127.0.0.1 是本机回环地址，总是可达", true);

    const std::string& att = s_.attachmentPort;
    const std::string& dev = s_.sourceDevice;
    if (sourceText_.empty()) {
        std::string who = lab_.activeKind == ConsoleKind::Router   ? kindName(lab_.currentRouter)
                          : lab_.activeKind == ConsoleKind::Switch ? kindName(lab_.currentSwitch)
                                                                   : kindName(lab_.currentHost);
        return decide('B', "B.no-address", who + " 没有配置 IP 地址", false);
    }
    if (att.empty() || att == "1")
        return decide('B', "B.no-cable", kindName(lab_.currentHost) + " 没有连接网线", false);
    // A port name whose fourth character is "c" is a console port.
    if (att.size() > 3 && att[3] == 'c')
        return decide('B', "B.console-cable",
                      kindName(lab_.currentHost) + " 的网线接在控制台端口 " + att +
                          " 上，控制台线不能传送数据",
                      false);

    const auto blank = sourceText_.find(' ');
    s_.sourceMaskSuffix =
        blank == std::string::npos ? sourceText_.substr(0, 20) : sourceText_.substr(blank, 20);
    // From here on, sourceAddress holds the bare address rather than the text with its mask.
    s_.sourceAddress.assign(beforeBlank(sourceText_));

    const bool host = lab_.activeKind == ConsoleKind::Host;
    if (host && !target_.empty() && s_.sourceAddress == target_)
        return decide('B', "B.own-address",
                      "目标 " + target_ + " 是" + kindName(lab_.currentHost) + " 自己的地址", true);
    // The router port's service state is checked here only when a host is cabled straight to a
    // router.
    if (host && isRouter(dev) && !probe_.inService(att))
        return decide(
            'B', "B.router-port-down",
            kindName(lab_.currentHost) + " 直连的路由器端口 " + att + " 已关闭（shutdown）", false);

    // A target found anywhere in the "pool" value of the "vlan" section counts as reachable, with
    // no path check.
    const std::string_view pool = probe_.get("vlan", "pool");
    if (search::containsText(pool, target_))
        return decide(
            'B', "B.nat-pool",
            "目标 " + target_ + " 在 NAT 地址池 \"" + std::string(pool) + "\" 中，视为可达", true);
    return std::nullopt;
}

// Phase C.
Decision Reach::destination() {
    // The owner lookup puts the owner's address text in found_, and its network becomes the
    // destination network. An address nobody owns fails at once.
    const std::string owner(owners_.of(probe_.store(), target_, found_));
    if (owner.empty()) return decide('C', "C.no-owner", "没有任何设备配置了地址 " + target_, false);
    s_.destinationNetwork = netid(found_);
    s_.destinationOwner = owner;
    s_.destinationDevice.assign(deviceOf(owner));
    s_.hasDestinationGateway = false;

    if (isSwitch(owner)) {
        const std::string& sw = s_.destinationDevice;
        // SWE and SWF route between their VLANs themselves.
        if (sw != "SWE" && sw != "SWF") {
            // An absent gateway reads as "1", which gateways treats as unconfigured.
            s_.destinationGateway.assign(probe_.getOr("1", sw, sw, " gw"));
            s_.hasDestinationGateway = true;
        }
        s_.destinationVlan.assign(probe_.getOr("1", sw, "sw-vlan"));
    } else if (isHost(owner)) {
        s_.destinationGateway.assign(probe_.getOr("1", owner, owner, " gw"));
        s_.hasDestinationGateway = true;
        // For a host target, the destination becomes the port the host is cabled to, and the
        // destination VLAN is that port's VLAN.
        const std::string_view link = probe_.link(owner);
        if (link.empty())
            return decide('C', "C.dest-no-cable", "目标" + kindName(owner) + " 没有连接网线",
                          false);
        s_.destinationOwner.assign(link);
        s_.destinationDevice.assign(deviceOf(link));
        s_.destinationVlan.assign(probe_.portVlan(link));
    }

    const std::string& dstOwner = s_.destinationOwner;
    // An empty destination device also ends here, with the console-cable reason.
    if (s_.destinationDevice.empty() || (dstOwner.size() > 3 && dstOwner[3] == 'c'))
        return decide('C', "C.dest-console-cable",
                      "目标" + kindName(owner) + " 的网线接在控制台端口 " + dstOwner +
                          " 上，控制台线不能传送数据",
                      false);

    // VLANs default to 1 only at this point, after both ends are known.
    if (s_.sourceVlan.empty()) s_.sourceVlan = "1";
    if (s_.destinationVlan.empty()) s_.destinationVlan = "1";
    return std::nullopt;
}

// Phase D: same network, same device.
Decision Reach::sameDevice() {
    // This phase applies only when both ends are in one network and on one device.
    if (s_.sourceNetwork != s_.destinationNetwork || s_.sourceDevice != s_.destinationDevice)
        return std::nullopt;
    const std::string& dev = s_.sourceDevice;
    const std::string& sv = s_.sourceVlan;
    const std::string& dv = s_.destinationVlan;

    if (isRouter(dev)) {
        if (!probe_.inService(s_.attachmentPort))
            return decide('D', "D.router-port-down",
                          "路由器端口 " + s_.attachmentPort + " 已关闭（shutdown）", false);
        // On a router the destination owner is a port. The source port must be in service, and the
        // target's port must be cabled.
        if (probe_.get(dev, s_.destinationOwner, " to").empty())
            return decide('D', "D.dest-unlinked",
                          "目标地址所在的端口 " + s_.destinationOwner + " 没有连接网线", false);
        return decide('D', "D.same-router",
                      "源和目标都在路由器 " + dev + " 上，端口 " + s_.attachmentPort +
                          " 已开启，目标端口 " + s_.destinationOwner + " 已连接网线",
                      true);
    }
    if (isSwitch(dev)) {
        if (sv == dv)
            return decide('D', "D.same-vlan",
                          "源和目标都在交换机 " + dev + " 的 VLAN " + sv + " 中", true);
        // When either VLAN is the primary VLAN, the two VLANs reach each other on the same switch.
        if (sv == s_.primaryVlan || dv == s_.primaryVlan)
            return decide('D', "D.primary-vlan",
                          "VLAN " + sv + " 和 VLAN " + dv + " 经交换机 " + dev +
                              " 的 isolate-user VLAN（primary VLAN " + s_.primaryVlan + "）互通",
                          true);
        return decide('D', "D.vlan-mismatch",
                      "源在交换机 " + dev + " 的 VLAN " + sv + " 中，目标在 VLAN " + dv +
                          " 中，不同 VLAN 之间不能直接通信",
                      false);
    }
    return decide('D', "D.no-forwarding",
                  "源和目标都连在 " + dev + " 上，但它不是交换机或路由器，不能转发", false);
}

// It returns the first reason found, in this order. First, a port configured as trunk but not
// counted as one in the cable fails, because its allowed list excludes v or because it lacks
// encapsulation. Next, a cable counted as trunk on one side only fails. Otherwise, a port whose
// VLAN is not v is blamed.
bool Reach::cableFails(const Cable& c, std::string_view v) {
    const std::string vlan(v);
    for (const search::PortData* p : {&c.near, &c.far}) {
        const bool counts = p == &c.near ? c.nearTrunk : c.farTrunk;
        if (!p->trunk || counts) continue;
        if (!p->allows)
            return decide('E', "E.trunk-not-allowed",
                          "交换机端口 " + std::string(p->port) + " 是 trunk，但允许的 VLAN \"" +
                              std::string(p->allowed) + "\" 不包含 VLAN " + vlan,
                          false);
        return decide('E', "E.trunk-untagged",
                      "交换机端口 " + std::string(p->port) +
                          " 是 trunk 但没有配置 dot1q 封装，VLAN " + vlan + " 的帧无法通过",
                      false);
    }
    if (c.nearTrunk != c.farTrunk) {
        const std::string_view trunk = c.nearTrunk ? c.near.port : c.far.port;
        const std::string_view access = c.nearTrunk ? c.far.port : c.near.port;
        return decide('E', "E.trunk-one-side",
                      "网线 " + cableText(c) + " 一端 " + std::string(trunk) +
                          " 是 trunk，另一端 " + std::string(access) + " 不是，VLAN " + vlan +
                          " 的帧无法通过",
                      false);
    }
    // The near end is named when its VLAN differs from v, otherwise the far end.
    const search::PortData& wrong = c.near.vlan != v ? c.near : c.far;
    return decide('E', "E.port-vlan-mismatch",
                  "交换机端口 " + std::string(wrong.port) + " 属于 VLAN " +
                      std::string(wrong.vlan) + "，VLAN " + vlan + " 的帧无法经网线 " +
                      cableText(c) + " 通过",
                  false);
}

// The far end is a router port, so its trunk flag is cleared and only the near switch port's trunk
// settings are judged. A near port not configured as trunk fails on its VLAN.
bool Reach::routerCableFails(const Cable& c, std::string_view v) {
    if (c.near.trunk && !c.nearTrunk) {
        Cable nearOnly = c;
        nearOnly.far.trunk = false;
        return cableFails(nearOnly, v);
    }
    return decide('E', "E.port-vlan-mismatch",
                  "交换机端口 " + std::string(c.near.port) + " 属于 VLAN " +
                      std::string(c.near.vlan) + "，VLAN " + std::string(v) +
                      " 的帧到不了路由器端口 " + std::string(c.far.port),
                  false);
}

bool Reach::routerPortDown(std::string_view port) {
    return decide('E', "E.router-port-down",
                  "路由器端口 " + std::string(port) + " 已关闭（shutdown）", false);
}

// Phase E: same network, source on a switch, at most two cables to the destination.
bool Reach::switchWalk() {
    const std::string sw = s_.sourceDevice;
    const std::string& dstDev = s_.destinationDevice;
    std::string& sv = s_.sourceVlan;
    const std::string& dv = s_.destinationVlan;

    // The eight ports of the source switch are scanned in order. A cable that reaches the
    // destination device decides at once. Otherwise, the ports of the device at the cable's far
    // end are searched for a cable to it. The first such cable found decides, so later ports are
    // never tried, even if they would work.
    for (int i = 1; i <= 8; ++i) {
        const std::string near = switchPort(sw, i);
        const std::string_view far = probe_.link(near);
        if (far.empty()) continue;
        const std::string_view n = deviceOf(far);

        Cable c1 = search::readCable(probe_, near, far, sv);
        // Isolate-user VLAN: its secondary VLANs reach one another for the rest of this search.
        if (sv == s_.primaryVlan || dv == s_.primaryVlan) {
            // sv refers to s_.sourceVlan, so this rewrite also changes the recorded source VLAN
            // used by the later checks.
            sv = dv;
            c1.isolated = true;
        }

        if (n == dstDev) {
            // The cables are added to the path before the checks, so a failing answer still shows
            // the cables tried.
            s_.path.push_back(near);
            s_.path.push_back(std::string(far));
            // For a router port at the far end, the near switch port must be in sv or count as
            // trunk, and the router port must be in service.
            if (isRouter(far)) {
                if (!(sv == c1.near.vlan || c1.nearTrunk)) return routerCableFails(c1, sv);
                if (!probe_.inService(far)) return routerPortDown(far);
                return decide('E', "E.router-reached",
                              "VLAN " + sv + " 的帧经网线 " + cableText(c1) + " 到达路由器端口 " +
                                  std::string(far) + "，该端口已开启",
                              true);
            }
            if (sv != dv)
                return decide('E', "E.vlan-mismatch",
                              "源在 VLAN " + sv + " 中，目标在 VLAN " + dv +
                                  " 中，不同 VLAN 之间不能直接通信",
                              false);
            if (!c1.carries(dv)) return cableFails(c1, dv);
            return decide('E', "E.reached",
                          "VLAN " + dv + " 的帧经网线 " + cableText(c1) + " 到达" + kindName(n),
                          true);
        }

        for (int j = 1; j <= 8; ++j) {
            const std::string near2 = switchPort(n, j);
            const std::string_view far2 = probe_.link(near2);
            if (far2.empty() || deviceOf(far2) != dstDev) continue;
            const Cable c2 = search::readCable(probe_, near2, far2, sv);
            s_.path.push_back(near);
            s_.path.push_back(std::string(far));
            s_.path.push_back(near2);
            s_.path.push_back(std::string(far2));
            // For a router two cables away, the second cable is judged first, then the first, then
            // the router port's service state.
            if (isRouter(far2)) {
                if (!(sv == c2.near.vlan || c2.nearTrunk)) return routerCableFails(c2, sv);
                if (!c1.carries(sv)) return cableFails(c1, sv);
                if (!probe_.inService(far2)) return routerPortDown(far2);
                return decide('E', "E.router-reached",
                              "VLAN " + sv + " 的帧经网线 " + cableText(c1) + " 和 " +
                                  cableText(c2) + " 到达路由器端口 " + std::string(far2) +
                                  "，该端口已开启",
                              true);
            }
            if (sv != dv)
                return decide('E', "E.vlan-mismatch",
                              "源在 VLAN " + sv + " 中，目标在 VLAN " + dv +
                                  " 中，不同 VLAN 之间不能直接通信",
                              false);
            if (!c1.carries(dv)) return cableFails(c1, dv);
            if (!c2.carries(dv)) return cableFails(c2, dv);
            return decide('E', "E.reached",
                          "VLAN " + dv + " 的帧经网线 " + cableText(c1) + " 和 " + cableText(c2) +
                              " 到达" + kindName(dstDev),
                          true);
        }
    }
    // Reached only when no port within two cables leads to the destination device.
    return decide('E', "E.no-path",
                  "交换机 " + sw + " 在两根网线之内没有通往" + kindName(dstDev) + " 的端口", false);
}

// Phase F: both gateways must sit in the source's network.
Decision Reach::gateways() {
    // The destination gateway is also judged under the source's mask suffix.
    const std::string& suffix = s_.sourceMaskSuffix;
    if (s_.hasSourceGateway) {
        const std::string& gw = s_.sourceGateway;
        const bool none = gw.empty();
        if (none || owners_.of(probe_.store(), gw, found_).empty()) {
            // A gateway that is empty or reads "1" counts as unconfigured; any other unowned
            // gateway is reported as belonging to no device.
            if (none || gw == "1") {
                const std::string who = lab_.activeKind == ConsoleKind::Switch
                                            ? kindName(lab_.currentSwitch)
                                            : kindName(lab_.currentHost);
                return decide('F', "F.no-gateway",
                              who + " 没有配置网关，到不了其他网络的 " + target_, false);
            }
            return decide('F', "F.gateway-no-owner", "网关 " + gw + " 不属于任何设备", false);
        }
        if (netid(s_.sourceAddress + suffix) != netid(gw + suffix))
            return decide('F', "F.gateway-other-network",
                          "网关 " + gw + " 与源地址 " + s_.sourceAddress + suffix + " 不在同一网络",
                          false);
    }
    // This is skipped for a router console, and for router, SWE and SWF targets, which never set
    // hasDestinationGateway.
    if (lab_.activeKind != ConsoleKind::Router && s_.hasDestinationGateway) {
        const std::string& gw = s_.destinationGateway;
        if (gw.empty() || owners_.of(probe_.store(), gw, found_).empty()) {
            if (gw.empty() || gw == "1")
                return decide('F', "F.dest-no-gateway",
                              "目标 " + target_ + " 所在的设备没有配置网关，应答回不到源", false);
            return decide('F', "F.dest-gateway-no-owner",
                          "目标 " + target_ + " 的网关 " + gw + " 不属于任何设备", false);
        }
        if (netid(target_ + suffix) != netid(gw + suffix))
            return decide('F', "F.dest-gateway-other-network",
                          "目标 " + target_ + " 的网关 " + gw + " 按源的掩码" + suffix +
                              " 与目标不在同一网络",
                          false);
    }
    return std::nullopt;
}

// Phase G: source and destination on one router.
Decision Reach::sameRouter() {
    const std::string& router = s_.sourceDevice;
    if (router != s_.destinationDevice || !isRouter(router)) return std::nullopt;
    if (lab_.activeKind == ConsoleKind::Host) {
        // The list bound inbound on the destination port is checked only when a host pings; an
        // empty binding means no filter.
        const std::string_view binding = probe_.get(router, s_.destinationOwner, " in");
        if (!binding.empty() && !access(probe_.store(), s_.sourceAddress, target_, binding, router))
            return decide('G', "G.filter-denied",
                          search::describeDenial(probe_.store(), router, s_.destinationOwner, true,
                                                 binding, false, s_.sourceAddress, target_),
                          false);
    }
    std::string code;
    std::string reason;
    // findipExplained fills code and reason. An empty code gets a default, and every code is given
    // the "G." prefix.
    const bool ok = search::findipExplained(lab_, owners_, router, code, reason);
    if (code.empty()) {
        code = "no-interface";
        reason = "路由器 " + router + " 没有可用的接口通向目标 " + target_;
    }
    return decide('G', "G." + code, std::move(reason), ok);
}

// Phase H: a layer-3 switch routes between two of its VLANs.
Decision Reach::layer3Switch() {
    const std::string& sw = s_.sourceDevice;
    // Only SWE and SWF with "ip routing" set to "yes", and with two different VLANs, qualify.
    if (sw != s_.destinationDevice || (sw != "SWE" && sw != "SWF") ||
        probe_.get(sw, "ip routing") != "yes" || s_.sourceVlan == s_.destinationVlan)
        return std::nullopt;
    // A VLAN interface's address is kept under the key "<switch>v<vlan> ip".
    const std::string_view a = probe_.get(sw, sw, "v", s_.sourceVlan, " ip");
    const std::string_view b = probe_.get(sw, sw, "v", s_.destinationVlan, " ip");
    if (a.empty() || b.empty()) {
        const std::string& missing = a.empty() ? s_.sourceVlan : s_.destinationVlan;
        return decide('H', "H.no-vlan-interface",
                      "三层交换机 " + sw + " 没有配置 VLAN " + missing + " 的接口地址", false);
    }
    const std::string& suffix = s_.sourceMaskSuffix;
    if (netid(s_.sourceAddress + suffix) == netid(a) && netid(target_ + suffix) == netid(b))
        return decide('H', "H.routed",
                      "三层交换机 " + sw + " 在 VLAN " + s_.sourceVlan + "（" + std::string(a) +
                          "）和 VLAN " + s_.destinationVlan + "（" + std::string(b) + "）之间路由",
                      true);
    return std::nullopt;
}

bool Reach::run(std::string_view target) {
    // Every search starts from a clean record; the path keeps its capacity.
    std::vector<std::string> path = std::move(s_.path);
    path.clear();
    s_ = SearchState{};
    s_.path = std::move(path);
    s_.target.assign(target);
    target_.assign(target);

    source();
    if (auto d = immediate()) return *d;
    if (auto d = destination()) return *d;
    if (auto d = sameDevice()) return *d;
    // switchWalk always returns a decision, so same-network pings from a switch never reach the
    // gateway checks.
    if (s_.sourceNetwork == s_.destinationNetwork && isSwitch(s_.sourceDevice)) return switchWalk();
    if (auto d = gateways()) return *d;
    if (auto d = sameRouter()) return *d;
    if (auto d = layer3Switch()) return *d;
    // Whatever no phase above decided is answered by the routed search.
    return search::routedSearch(lab_, owners_);
}

}  // namespace

// Each call builds a fresh Reach, so target_, sourceText_ and found_ start empty.
bool pcping(EngineState& lab, std::string_view target) {
    Reach reach(lab);
    return reach.run(target);
}

}  // namespace parlek
