/*
 * Turns the packet engine's result into sentences for the student and into one animated hop on the
 * canvas. realDifference compares the classroom answer with the engine's. When the engine could
 * not reach the target, it explains the first dropped event by matching that event's decision
 * text. When it could, it names the devices the request crossed. hopCable and showHop place one
 * trace event on the canvas, using the peer linked to the event's port and the stored coordinates
 * of both cable ends.
 */
#include "workspace/real_diagnosis.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "model/naming.h"
#include "model/store.h"
#include "model/text.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string legWord(real::Event::Leg leg) {
    return leg == real::Event::Leg::Request ? "请求" : "回程";
}

// The devices one leg crossed, each once, in order.
std::vector<std::string> devicesOf(const real::Result& r, real::Event::Leg leg) {
    std::vector<std::string> out;
    for (const real::Event& e : r.events) {
        // Only repeats in a row collapse. For example, ROA, ROA, SWA gives ROA, SWA; a device met
        // again after another one is listed again.
        if (e.leg != leg || e.device.empty()) continue;
        if (out.empty() || out.back() != e.device) out.push_back(e.device);
    }
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    // For example, ROA and SWA give "ROA → SWA"; an empty list gives an empty string.
    for (std::size_t i = 0; i < names.size(); ++i) s += (i ? " → " : "") + names[i];
    return s;
}

std::string dropSentence(const real::Event& e, const real::Result& r, const std::string& address) {
    const std::string leg = legWord(e.leg);
    const std::string& why = e.decision;
    // The decision text is matched by its prefix in this order; anything that fits no pattern
    // falls through to the general sentence at the end.
    if (startsWith(why, "no route to ")) {
        if (e.leg == real::Event::Leg::Reply) {
            // A reply with no route names the way back: the engine's source address, or the
            // searched address when that is empty.
            const std::string back = r.sourceAddress.empty() ? address : r.sourceAddress;
            return "真实网络中 " + e.device + " 没有回到 " + back + " 的路由，回程被丢弃";
        }
        return "真实网络中 " + e.device + " 没有到 " + address + " 的路由，请求被丢弃";
    }
    if (startsWith(why, "denied by ")) {
        // "denied by acl N rule M "..." inbound on PORT"
        std::string rule = why.substr(10);
        std::string where;
        for (const auto& [word, chinese] : {std::pair{std::string(" inbound on "), "入方向"},
                                            std::pair{std::string(" outbound on "), "出方向"}}) {
            const std::size_t at = rule.rfind(word);
            if (at == std::string::npos) continue;
            where = "在 " + rule.substr(at + word.size()) + " " + chinese;
            rule.resize(at);
            break;
        }
        return "真实网络中 " + e.device + " " + where + "的访问控制列表拒绝了" + leg + "（" + rule +
               "）";
    }
    if (const std::size_t at = why.find(" is not allowed on trunk "); at != std::string::npos) {
        // 25 is the length of " is not allowed on trunk ". The trunk name ends at the next blank,
        // and the text before the phrase stands in the device's place.
        std::string trunk = why.substr(at + 25);
        trunk.resize(trunk.find(' ') == std::string::npos ? trunk.size() : trunk.find(' '));
        return "真实网络中 " + why.substr(0, at) + " 不允许通过中继端口 " + trunk + "，" + leg +
               "被丢弃";
    }
    if (startsWith(why, "no ARP answer for ")) {
        // 18 is the length of "no ARP answer for ".
        return "真实网络中 " + e.device + " 问 " + why.substr(18) + " 的 ARP 没有应答，" + leg +
               "发不出去";
    }
    if (startsWith(why, "the ARP question for ")) {
        // 21 and 10 are the lengths of "the ARP question for " and " is lost: ". Without the
        // second phrase, the general sentence is used.
        const std::size_t colon = why.find(" is lost: ");
        if (colon != std::string::npos) {
            return "真实网络中 " + e.device + " 问 " + why.substr(21, colon - 21) +
                   " 的 ARP 在途中丢失，" + leg + "发不出去（" + why.substr(colon + 10) + "）";
        }
    }
    return "真实网络中" + leg + "在 " + e.device + " 被丢弃：" + why;
}

}  // namespace

std::string realDifference(bool classroom, const real::Result& real, const std::string& address) {
    // Returns empty when both answers agree.
    if (classroom == real.reachable) return {};
    if (!real.reachable) {
        for (const real::Event& e : real.events) {
            // Only the first dropped event is explained; without one, the engine's whyNot is
            // shown.
            if (e.dropped) return dropSentence(e, real, address);
        }
        return "真实网络中不可达：" + real.whyNot;
    }
    const std::vector<std::string> request = devicesOf(real, real::Event::Leg::Request);
    int switches = 0;
    for (const std::string& d : request) {
        if (isDevice(d) && deviceKind(d) == DeviceKind::Switch) ++switches;
    }
    // Two or more switches on the request path add the remark that layer-2 switching crosses any
    // number of switches.
    if (switches >= 2) {
        return "真实网络中二层交换可以跨越任意多台交换机，请求经 " + joined(request) +
               " 送达，回程也能回来";
    }
    return "真实网络中请求经 " + joined(request) + " 送达，回程也能回来";
}

HopCable hopCable(const Store& store, const real::Event& event) {
    HopCable c;
    std::string port = event.portOut;
    // A hop with no outgoing port, or a dropped one, is drawn on the cable it arrived by instead.
    if (port.empty() || event.dropped) {
        port = event.portIn;
        c.arriving = true;
    }
    // No port, a port of no known device, no linked peer, or a coordinate that fails to parse or
    // lies outside int each return c before found is set.
    if (port.empty() || !isDevice(deviceOf(port))) return c;
    const std::string peer(peerPort(store.get(deviceOf(port), linkKey(port))));
    if (peer.empty()) return c;
    long long v[4];
    // Each end's coordinates are read from the keys <port>x and <port>y in its device's section.
    const std::string keys[4][2] = {
        {port, port + "x"}, {port, port + "y"}, {peer, peer + "x"}, {peer, peer + "y"}};
    for (int i = 0; i < 4; ++i) {
        if (!parseInt(store.get(deviceOf(keys[i][0]), keys[i][1]), v[i]) || v[i] < INT_MIN ||
            v[i] > INT_MAX)
            return c;
    }
    const int a[4] = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
    // Drawn in the direction the packet moves.
    if (c.arriving) {
        c.x1 = a[2], c.y1 = a[3], c.x2 = a[0], c.y2 = a[1];
    } else {
        c.x1 = a[0], c.y1 = a[1], c.x2 = a[2], c.y2 = a[3];
    }
    c.found = true;
    return c;
}

void showHop(Canvas& canvas, const Store& store, const std::vector<real::Event>& events, int index,
             double along) {
    // An index outside the events, such as -1, clears the hop.
    if (index < 0 || static_cast<std::size_t>(index) >= events.size()) {
        canvas.hop.reset();
        return;
    }
    const real::Event& e = events[static_cast<std::size_t>(index)];
    Canvas::Hop hop;
    hop.device = e.device;
    const HopCable c = hopCable(store, e);
    // Without a cable found, the hop keeps only its device.
    if (c.found) hop.cable = Segment{c.x1, c.y1, c.x2, c.y2};
    // A packet that ends here sits at the device, the far end of the cable it came by.
    hop.along = c.arriving ? 1.0 : std::clamp(along, 0.0, 1.0);
    canvas.hop = std::move(hop);
}

}  // namespace parlek
