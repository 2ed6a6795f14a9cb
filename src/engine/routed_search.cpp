/*
 * Decides whether a ping leaves its segment through a router and reaches the target, writing the
 * outcome into lab.search. A Walker finds the first router from the source: a router port up to
 * two cables from the source switch, or the attachment port when the source is a router. It checks
 * that router's filter and VLAN conditions, then follows route entries that cover the destination
 * network hop by hop, checking each link and filter. At every router it asks findip and ipcomp
 * whether one of its interfaces leads to the target. Hard failures end the search at once through
 * end(), while softer obstacles are noted by weight and explain the result only when every
 * candidate is exhausted.
 */
#include "engine/routed_search.h"

#include <array>

#include "engine/engine_state.h"
#include "engine/filters.h"
#include "engine/lookups.h"
#include "engine/search_internal.h"
#include "model/text.h"

namespace parlek {

namespace {

using search::Cable;
using search::isRouter;
using search::isSwitch;
using search::Probe;
using search::switchPort;

// Route hops followed from the entry router: walk runs at levels 1 to 5, and at level 5 it still
// tests the next hop with findip but does not follow that router's routes.
constexpr int kMaxDepth = 5;

// Interface slots in the order findip visits them, with the physical port whose
// state applies.
struct Slot {
    // Store key suffix of the interface address, appended to the router name, e.g. "ROA" + "f0a
    // ip".
    std::string_view key;
    // Sub-interface slots share the port checked by wk, so "f0a ip" and "f0b ip" are usable only
    // when f0 is.
    std::string_view port;
};
constexpr std::array<Slot, 12> kSlots{{{"f0 ip", "f0"},
                                       {"f1 ip", "f1"},
                                       {"s0 ip", "s0"},
                                       {"s1 ip", "s1"},
                                       {"f0a ip", "f0"},
                                       {"f1a ip", "f1"},
                                       {"s0a ip", "s0"},
                                       {"s1a ip", "s1"},
                                       {"f0b ip", "f0"},
                                       {"f1b ip", "f1"},
                                       {"s0b ip", "s0"},
                                       {"s1b ip", "s1"}}};

// Wraps a route or rule text in double quotes for the explanation messages.
std::string quoted(std::string_view s) {
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

// Next means this candidate failed softly and the caller tries the next one; Reachable and
// Unreachable stop every loop up the call chain with the code and reason stored by end().
enum class Step { Next, Reachable, Unreachable };

// Why a ping failed without ending the search. The strongest obstacle met explains
// an exhausted search; among equals the latest wins.
enum class Weight { None, NoRoute, Skip, Interface, Blocked };

// One phase-I search: the store probe and shared owner cache, the search state it writes
// (walkRouter, path, phase, code, reason, result), the strongest soft obstacle, and the code and
// reason of the step that ended the search.
class Walker {
  public:
    Walker(EngineState& lab, search::Owners& owners)
        : lab_(lab), s_(lab.search), probe_(lab.store()), owners_(owners) {}

    bool ipcomp(std::string_view a, std::string_view t);
    bool findip(std::string_view router);
    bool run();
    std::string deliveredText(std::string_view router) const;

    // After findip: the interface that led to the target.
    std::string deliveredPort;
    // The interface address text that ipcomp accepted, as read from its slot key.
    std::string deliveredAddress;
    // The strongest obstacle met so far (code without the phase letter).
    Weight noteWeight = Weight::None;
    std::string noteCode;
    std::string noteReason;

  private:
    Step enter(std::string_view entry, const Cable* cable1);
    Step walk(std::string_view x, int level);
    Step end(bool reachable, std::string_view code, std::string reason);
    void note(Weight w, std::string_view code, std::string reason);
    std::string linkProblem(std::string_view a, std::string_view b);

    EngineState& lab_;
    SearchState& s_;
    Probe probe_;
    search::Owners& owners_;
    // Side result of every owner lookup; it is only passed to owners_.of and never read here.
    std::string found_;
    // Code and reason of the step that ended the search; run() prefixes the code with "I.".
    std::string endCode_;
    std::string endReason_;
};

// Keeps the obstacle only when it is at least as strong as the one held: a Skip after a Blocked is
// dropped, while a second Blocked replaces the first.
void Walker::note(Weight w, std::string_view code, std::string reason) {
    if (w < noteWeight) return;
    noteWeight = w;
    noteCode.assign(code);
    noteReason = std::move(reason);
}

// Records why the search ends and turns reachable into the Step that stops every caller's loop.
Step Walker::end(bool reachable, std::string_view code, std::string reason) {
    endCode_.assign(code);
    endReason_ = std::move(reason);
    return reachable ? Step::Reachable : Step::Unreachable;
}

// The address must lie in the destination network. The target may be the interface itself, the far
// end of its cable, the device there, or something up to two more cables beyond, reached by VLAN
// or trunk agreement. Every failure is noted rather than ended, so findip can try its next slot.
bool Walker::ipcomp(std::string_view a, std::string_view t) {
    if (a.empty() || netid(a) != s_.destinationNetwork) return false;
    const std::string_view address = beforeBlank(a);
    if (address == t) return true;

    const Store& store = probe_.store();
    // Port that owns this address, e.g. "ROAf0"; its router d is the section for the filter and
    // routing keys.
    const std::string p(owners_.of(store, address, found_));
    const std::string_view d = deviceOf(p);
    const std::string_view out = probe_.get(d, p, " out");
    // Outbound filter of the delivering port, tested for the source-to-target packet.
    if (!out.empty() && !access(store, s_.sourceAddress, t, out, d)) {
        note(Weight::Blocked, "filter-denied",
             search::describeDenial(store, d, p, false, out, false, s_.sourceAddress, t));
        return false;
    }
    // Routing must be "yes" unless the console in use is a router.
    if (probe_.get(d, "ip routing") != "yes" && lab_.activeKind != ConsoleKind::Router) {
        note(Weight::Blocked, "no-ip-routing",
             "路由器 " + std::string(d) + " 没有开启 ip routing，不能把报文从 " + p +
                 " 转发到目标 " + std::string(t));
        return false;
    }

    // An unlinked port falls straight through to the target-not-found note.
    const std::string_view l = probe_.link(p);
    if (!l.empty()) {
        const std::string_view n = deviceOf(l);
        const std::string_view vlanL = probe_.portVlan(l);
        const bool trunkL = probe_.get(n, l, " trunk") == "yes";
        // The far end of the cable, or the device there, owns the target.
        if (beforeBlank(probe_.get(n, l, " ip")) == t) return true;
        if (beforeBlank(probe_.get(n, n, " ip")) == t) return true;

        const std::string_view dv = s_.destinationVlan;
        // The router's cable lands in the destination VLAN or on a trunk; only the tests two
        // switches away need this.
        const bool routerSide = vlanL == dv || trunkL;
        for (int i = 1; i <= 8; ++i) {
            const std::string near = switchPort(n, i);
            const std::string_view p2 = probe_.link(near);
            if (p2.empty()) continue;
            const std::string_view d2 = deviceOf(p2);
            const std::string_view nearVlan = probe_.portVlan(near);
            const bool nearTrunk = probe_.get(n, near, " trunk") == "yes";
            const std::string_view farVlan = probe_.portVlan(p2);
            const bool farTrunk = probe_.get(d2, p2, " trunk") == "yes";

            // A device one cable further counts when the router's cable and this switch port share
            // a VLAN, or the router's cable lands on a trunk.
            if ((beforeBlank(probe_.get(d2, p2, " ip")) == t ||
                 beforeBlank(probe_.get(d2, d2, " ip")) == t) &&
                (vlanL == nearVlan || trunkL))
                return true;
            // Hosts end a branch; only other devices are searched one cable further.
            if (search::isHost(d2)) continue;

            for (int j = 1; j <= 8; ++j) {
                const std::string near2 = switchPort(d2, j);
                const std::string_view p3 = probe_.link(near2);
                if (p3.empty()) continue;
                if (!routerSide) continue;  // both tests below need it
                const std::string_view d3 = deviceOf(p3);
                const std::string_view nearVlan2 = probe_.portVlan(near2);
                const bool nearTrunk2 = probe_.get(d2, near2, " trunk") == "yes";
                const std::string_view farVlan2 = probe_.portVlan(p3);
                const bool farTrunk2 = probe_.get(d3, p3, " trunk") == "yes";

                // firstBy* judge the cable n to d2 and secondBy* the cable d2 to d3, each by both
                // ports in the destination VLAN or both ends trunked.
                const bool firstByVlan = nearVlan == dv && farVlan == dv;
                const bool firstByTrunk = nearTrunk && farTrunk;
                if (beforeBlank(probe_.get(d3, d3, " ip")) == t && (firstByVlan || firstByTrunk))
                    return true;
                const bool secondByVlan = nearVlan2 == dv && farVlan2 == dv;
                const bool secondByTrunk = nearTrunk2 && farTrunk2;
                // Every pairing of VLAN and trunk over the two cables counts, so this holds
                // whenever each cable carries the destination VLAN one way or the other.
                const bool cablesCarry =
                    (firstByVlan && secondByVlan) || (firstByTrunk && secondByTrunk) ||
                    (firstByVlan && secondByTrunk) || (secondByVlan && firstByTrunk);
                if (cablesCarry && pccompip(store, t, d3)) return true;
            }
        }
    }
    // Reached on every path that did not return true, including an unlinked port.
    note(Weight::Interface, "target-not-found",
         "路由器 " + std::string(d) + " 的接口 " + p + " 在目标网络 " + s_.destinationNetwork +
             " 中，但经它找不到地址为 " + std::string(t) + " 的设备（检查网线和 VLAN）");
    return false;
}

// Tries the slots in kSlots order and stops at the first whose address leads to the target, so a
// plain slot wins over its "a" and "b" sub-interfaces. A slot refused by wk is skipped, and noted
// only when its address is in the destination network.
bool Walker::findip(std::string_view router) {
    const Store& store = probe_.store();
    for (const Slot& slot : kSlots) {
        const std::string_view a = probe_.get(router, router, slot.key);
        if (a.empty()) continue;  // ipcomp refuses an empty address anyway
        if (!wk(store, router, slot.port)) {
            if (netid(a) == s_.destinationNetwork)
                note(Weight::Interface, "interface-down",
                     "路由器 " + std::string(router) + " 的接口 " + std::string(router) +
                         std::string(slot.port) + " 在目标网络 " + s_.destinationNetwork +
                         " 中，但它已关闭（shutdown）或没有连接网线");
            continue;
        }
        if (ipcomp(a, s_.target)) {
            // Names the physical port, e.g. "ROA" + "f0" even when the "f0a ip" slot matched.
            deliveredPort.assign(router);
            deliveredPort += slot.port;
            deliveredAddress.assign(a);
            return true;
        }
    }
    return false;
}

std::string Walker::deliveredText(std::string_view router) const {
    return "路由器 " + std::string(router) + " 经接口 " + deliveredPort + "（" + deliveredAddress +
           "）到达目标 " + s_.target;
}

// Which of ckjk's conditions failed, in its own order.
std::string Walker::linkProblem(std::string_view a, std::string_view b) {
    // Checks in order: each end in service, then each end addressed; the network message is
    // reached only when all of those pass.
    const std::string link = std::string(a) + " 与 " + std::string(b) + " 之间的链路不可用：";
    for (std::string_view end : {a, b}) {
        if (!probe_.inService(end)) return link + std::string(end) + " 已关闭（shutdown）";
    }
    const std::string addrA(probe_.get(deviceOf(a), a, " ip"));
    const std::string addrB(probe_.get(deviceOf(b), b, " ip"));
    if (addrA.empty()) return link + std::string(a) + " 没有配置 IP 地址";
    if (addrB.empty()) return link + std::string(b) + " 没有配置 IP 地址";
    return link + "两端地址 " + addrA + " 和 " + addrB + " 不在同一网络";
}

// The entry router's inbound filter can end the search. VLAN conditions then decide whether its
// own interfaces may deliver directly, and whenever they do not deliver, its routes are walked.
// cable1 is null when the source is the router itself.
Step Walker::enter(std::string_view entry, const Cable* cable1) {
    const Store& store = probe_.store();
    const std::string_view r = deviceOf(entry);
    s_.walkRouter.assign(r);
    // Address of the "a" sub-interface of the entry port, e.g. key "ROAf0a ip"; empty means no
    // sub-interface.
    const std::string_view sub = probe_.get(r, entry, "a ip");

    const std::string_view in = probe_.get(r, entry, " in");
    if (!in.empty() && !access(store, s_.sourceAddress, s_.target, in, r))
        return end(
            false, "filter-denied",
            search::describeDenial(store, r, entry, true, in, false, s_.sourceAddress, s_.target));

    // The entry port counts as tagged only when both isl keys are set.
    const bool tagged =
        !probe_.get(r, entry, " isl1").empty() && !probe_.get(r, entry, " isl2").empty();

    // When source and destination devices differ, the direct test always runs.
    bool test = true;
    if (s_.sourceDevice == s_.destinationDevice) {
        // The router serves two segments of one switch: plain port for one VLAN,
        // tagged sub-interfaces across VLANs.
        const std::string_view nearVlan =
            cable1 != nullptr ? cable1->near.vlan : std::string_view{};
        const bool nearTrunk = cable1 != nullptr && cable1->nearTrunk;
        // Same VLAN, e.g. both 2: the switch port must be in VLAN 2 or a usable trunk, and the
        // router port must have no sub-interface. Differing VLANs such as 2 and 3 need a
        // sub-interface, a trunk and isl tags instead.
        if (s_.sourceVlan == s_.destinationVlan)
            test = (s_.sourceVlan == nearVlan || nearTrunk) && sub.empty();
        else
            test = !sub.empty() && nearTrunk && tagged;
    }
    if (test && findip(r)) return end(true, "delivered", deliveredText(r));
    // A failed or skipped direct test still walks the routes of r.
    return walk(r, 1);
}

Step Walker::walk(std::string_view x, int level) {
    const Store& store = probe_.store();
    std::string list(probe_.get(x, "route"));
    // Entries end with '|'; any text after the last '|' is never read.
    list += probe_.get(x, "ip route");

    bool covered = false;
    std::string_view rest = list;
    for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
        const std::string_view entry = rest.substr(0, bar);
        rest.remove_prefix(bar + 1);

        const std::string net = netid(entry);
        if (net != s_.destinationNetwork && net != "0.0.0.0") continue;
        covered = true;

        const std::string hop = kl(kl(entry));
        const std::string h(owners_.of(store, hop, found_));
        if (h.empty()) {
            note(Weight::Skip, "next-hop-unknown",
                 std::string(x) + " 的路由 " + quoted(entry) + " 的下一跳 " + hop +
                     " 不属于任何设备");
            continue;
        }
        const std::string_view y = deviceOf(h);
        // walkRouter names the router being examined, so a stop further down names y; it is reset
        // to x after a failed branch.
        s_.walkRouter.assign(y);

        std::string back(probe_.link(h));
        if (back.empty()) {
            note(Weight::Skip, "next-hop-unlinked",
                 std::string(x) + " 的路由 " + quoted(entry) + " 的下一跳端口 " + h +
                     " 没有连接网线");
            continue;
        }
        // Through a switch, the link is checked against whichever router port findro finds behind
        // it; directly cabled, the far end must belong to x itself.
        if (isSwitch(back)) {
            std::string via = findro(store, back);
            if (via.empty()) {
                note(Weight::Skip, "no-router-behind-switch",
                     std::string(x) + " 的路由 " + quoted(entry) + " 的下一跳端口 " + h +
                         " 接在交换机端口 " + back + " 上，但经该交换机找不到路由器");
                continue;
            }
            back = std::move(via);
        } else if (deviceOf(back) != x) {
            // A next hop cabled to another router ends the whole search, not just this entry.
            return end(false, "not-adjacent",
                       std::string(x) + " 的路由 " + quoted(entry) + " 的下一跳 " + hop + " 属于 " +
                           h + "，但 " + h + " 连接的是 " + back + "，没有直接连到 " +
                           std::string(x));
        }

        // Pushed as a pair so the backtrack below drops exactly these two entries.
        s_.path.push_back(back);
        s_.path.push_back(h);
        if (ckjk(store, h, back) != 0) return end(false, "link-inconsistent", linkProblem(h, back));

        const std::string_view backDevice = deviceOf(back);
        const std::string_view backOut = probe_.get(backDevice, back, " out");
        // Forward packets are tested with access from source to target and the reply with bacl on
        // the target: out then in on x's port back, then in and out on y's port h.
        if (!backOut.empty() && !access(store, s_.sourceAddress, s_.target, backOut, backDevice))
            return end(false, "filter-denied",
                       search::describeDenial(store, backDevice, back, false, backOut, false,
                                              s_.sourceAddress, s_.target));
        const std::string_view backIn = probe_.get(backDevice, back, " in");
        if (!backIn.empty() && !bacl(s_.target, backIn))
            return end(
                false, "filter-denied",
                search::describeDenial(store, backDevice, back, true, backIn, true, s_.target, {}));
        const std::string_view hopIn = probe_.get(y, h, " in");
        if (!hopIn.empty() && !access(store, s_.sourceAddress, s_.target, hopIn, y))
            return end(false, "filter-denied",
                       search::describeDenial(store, y, h, true, hopIn, false, s_.sourceAddress,
                                              s_.target));
        const std::string_view hopOut = probe_.get(y, h, " out");
        if (!hopOut.empty() && !bacl(s_.target, hopOut))
            return end(false, "filter-denied",
                       search::describeDenial(store, y, h, false, hopOut, true, s_.target, {}));

        // Only an empty ip routing value stops the walk at this point.
        if (probe_.get(y, "ip routing").empty())
            return end(false, "no-ip-routing",
                       "下一跳路由器 " + std::string(y) + " 没有开启 ip routing");
        if (findip(y)) return end(true, "delivered", deliveredText(y));

        // At the depth limit the branch is noted as a Skip and the loop moves on to the next
        // entry.
        if (level < kMaxDepth) {
            const Step deeper = walk(y, level + 1);
            if (deeper != Step::Next) return deeper;
        } else {
            note(Weight::Skip, "depth",
                 "已经沿路由走了 " + std::to_string(kMaxDepth) + " 步（到 " + std::string(y) +
                     "）仍未到达目标 " + s_.target + "，超过了路由查找的深度");
        }
        s_.walkRouter.assign(x);
        s_.path.resize(s_.path.size() - 2);
    }
    // No-route is the weakest obstacle, so it explains the result only when nothing stronger was
    // noted.
    if (!covered)
        note(Weight::NoRoute, "no-route",
             "路由器 " + std::string(x) + " 没有通往目标网络 " + s_.destinationNetwork + " 的路由");
    return Step::Next;
}

// Tries first-router candidates in order and stops at the first whose enter() ends the search.
// From a switch it tries each port's cable to a router, then routers one switch further, the
// latter only when the first cable carries the source VLAN. The code is then chosen by priority: a
// hard end, the strongest note, no candidate at all, or a plain no-route.
bool Walker::run() {
    const std::string& source = s_.sourceDevice;
    bool anyCandidate = false;
    Step step = Step::Next;

    if (isSwitch(source)) {
        for (int i = 1; i <= 8 && step == Step::Next; ++i) {
            const std::string near = switchPort(deviceOf(source), i);
            const std::string_view p1 = probe_.link(near);
            if (p1.empty()) continue;
            const Cable cable1 = search::readCable(probe_, near, p1, s_.sourceVlan);

            if (isRouter(p1)) {
                anyCandidate = true;
                s_.path.push_back(near);
                s_.path.push_back(std::string(p1));
                step = enter(p1, &cable1);
                // A soft failure drops the two path entries pushed for this candidate.
                if (step == Step::Next) s_.path.resize(s_.path.size() - 2);
                continue;
            }
            if (!isSwitch(p1)) continue;

            const std::string_view n = deviceOf(p1);
            for (int j = 1; j <= 8 && step == Step::Next; ++j) {
                const std::string near2 = switchPort(n, j);
                const std::string_view p2 = probe_.link(near2);
                if (p2.empty() || !isRouter(p2)) continue;
                // Only the first cable is judged here; the cable from the second switch to the
                // router is not checked.
                if (!cable1.carries(s_.sourceVlan)) {
                    note(Weight::Skip, "vlan-to-router",
                         "网线 " + near + "—" + std::string(p1) + " 不能传送 VLAN " +
                             s_.sourceVlan + " 的帧，到不了路由器端口 " + std::string(p2));
                    continue;
                }
                anyCandidate = true;
                s_.path.push_back(near);
                s_.path.push_back(std::string(p1));
                s_.path.push_back(near2);
                s_.path.push_back(std::string(p2));
                step = enter(p2, &cable1);
                if (step == Step::Next) s_.path.resize(s_.path.size() - 4);
            }
        }
    } else if (isRouter(source)) {
        anyCandidate = true;
        step = enter(s_.attachmentPort, nullptr);
    }

    // Every code set here carries the phase letter, e.g. "I.delivered".
    s_.phase = 'I';
    if (step != Step::Next) {
        s_.code = "I." + endCode_;
        s_.reason = std::move(endReason_);
    } else if (noteWeight != Weight::None) {
        s_.code = "I." + noteCode;
        s_.reason = std::move(noteReason);
    } else if (!anyCandidate) {
        s_.code = "I.no-router";
        s_.reason = isSwitch(source)
                        ? "交换机 " + source + " 两根网线之内没有连接路由器，无法到达其他网络"
                        : source + " 不是交换机或路由器，无法到达其他网络";
    } else {
        s_.code = "I.no-route";
        s_.reason = "没有找到通往目标网络 " + s_.destinationNetwork + " 的路由";
    }
    s_.result = step == Step::Reachable;
    return s_.result;
}

}  // namespace

namespace search {

// Blames a rule by running each rule alone, followed once by permit any and once by deny any;
// equal answers mean the rule decided by itself. The binding reads "number@rule|rule|":
// "101@R1|R2|" gives number "101" and first tries "@R1|permit any|" and "@R1|deny any|".
std::string describeDenial(const Store& store, std::string_view router, std::string_view port,
                           bool inbound, std::string_view binding, bool reply,
                           std::string_view source, std::string_view destination) {
    const auto at = binding.find('@');
    const std::string_view number =
        at == std::string_view::npos ? std::string_view{} : binding.substr(0, at);
    std::string_view rest = at == std::string_view::npos ? binding : binding.substr(at + 1);

    // The first rule that decides alone: followed by a rule that passes everything and
    // by one that stops everything, it gives the same answer both times.
    std::string decided;
    bool found = false;
    // Stops at the first deciding rule, so later rules are never tried.
    for (auto bar = rest.find('|'); bar != std::string_view::npos && !found; bar = rest.find('|')) {
        const std::string rule = trim(rest.substr(0, bar));
        rest.remove_prefix(bar + 1);
        const std::string passAll = "@" + rule + "|permit any|";
        const std::string stopAll = "@" + rule + "|deny any|";
        const bool a =
            reply ? bacl(source, passAll) : access(store, source, destination, passAll, router);
        const bool b =
            reply ? bacl(source, stopAll) : access(store, source, destination, stopAll, router);
        if (a == b) {
            decided = rule;
            found = true;
        }
    }

    std::string text = std::string(router) + " 的 " + std::string(port) +
                       (inbound ? " 入方向 ACL " : " 出方向 ACL ") + std::string(number);
    const char* what = reply ? "返回的应答报文" : "该报文";
    if (found) return text + " 的规则 " + quoted(decided) + " 拒绝了" + what;
    return text + " 没有匹配的规则，默认动作（firewall default 不是 permit）拒绝了" + what;
}

// A fresh Walker with the caller's owner cache, so earlier owner lookups are reused. On failure
// the code and reason are the strongest note, empty when nothing was noted.
bool findipExplained(EngineState& lab, Owners& owners, std::string_view router, std::string& code,
                     std::string& reason) {
    Walker w(lab, owners);
    if (w.findip(router)) {
        code = "delivered";
        reason = w.deliveredText(router);
        return true;
    }
    code = w.noteCode;
    reason = w.noteReason;
    return false;
}

bool routedSearch(EngineState& lab, Owners& owners) {
    Walker w(lab, owners);
    return w.run();
}

}  // namespace search

// Each of these entry points builds its own owner cache, so nothing carries over between calls.
bool routedSearch(EngineState& lab) {
    search::Owners owners;
    return search::routedSearch(lab, owners);
}

bool findip(EngineState& lab, std::string_view router) {
    search::Owners owners;
    Walker w(lab, owners);
    return w.findip(router);
}

bool ipcomp(EngineState& lab, std::string_view addressText, std::string_view target) {
    search::Owners owners;
    Walker w(lab, owners);
    return w.ipcomp(addressText, target);
}

}  // namespace parlek
