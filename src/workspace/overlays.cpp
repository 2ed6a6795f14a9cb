/*
 * Manages the aids drawn over the lab canvas: sixteen annotation boxes taken in kAnnotations
 * order, address labels under hosts, and a text summary of the configuration. The annotation
 * commands share canvas.currentAnnotation: addAnnotation and deleteAnnotation set it, and zoom and
 * cycleAnnotationColour act on it. Host labels take the part of each host's stored address before
 * the first blank, and stay hidden for hosts not shown on the canvas. The summary is read from the
 * store for hosts, switches SWA to SWF and routers ROA to ROF.
 */
#include "workspace/overlays.h"

#include <algorithm>

#include "model/naming.h"
#include "workspace/workspace_state.h"

namespace parlek {

namespace {

// The text before the first blank; a text without one is all address.
std::string addressPart(std::string_view text) {
    return std::string(text.substr(0, text.find(' ')));
}

// Items of a "|"-terminated list; empty items carry nothing.
std::vector<std::string_view> listItems(std::string_view list) {
    std::vector<std::string_view> items;
    // For example, "a|b||c" gives a, b and c; a last item without its bar is still kept.
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        const std::string_view item = list.substr(0, bar);
        if (!item.empty()) items.push_back(item);
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return items;
}

}  // namespace

std::string addAnnotation(WorkspaceContext& lab) {
    Canvas& c = lab.canvas;
    // Boxes are tried in kAnnotations order, so Edit0 is taken first and a deleted box is reused
    // before later ones.
    for (std::string_view box : kAnnotations) {
        if (c.visible(box)) continue;
        c.show(box);
        c.focus = std::string(box);
        c.currentAnnotation = std::string(box);
        return std::string(box);
    }
    lab.shell().message(std::string(kAllShown));
    return {};
}

void zoom(Canvas& canvas, int delta) {
    if (Item* it = canvas.item(canvas.currentAnnotation)) {
        // The sum is formed in long long, so a large delta cannot overflow int before clamping.
        // For example, width 9996 plus 8 gives 10000, and width 5 minus 8 gives 1.
        it->width = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(it->width) + delta, kMinAnnotationWidth, kMaxAnnotationWidth));
    }
}

BoxColour nextColour(BoxColour colour) {
    // The cycle runs MoneyGreen, InfoBackground, Menu, Silver, SkyBlue and back to MoneyGreen;
    // Window leaves the switch and is returned unchanged.
    switch (colour) {
        case BoxColour::MoneyGreen:
            return BoxColour::InfoBackground;
        case BoxColour::InfoBackground:
            return BoxColour::Menu;
        case BoxColour::Menu:
            return BoxColour::Silver;
        case BoxColour::Silver:
            return BoxColour::SkyBlue;
        case BoxColour::SkyBlue:
            return BoxColour::MoneyGreen;
        case BoxColour::Window:
            break;
    }
    return colour;
}

void cycleAnnotationColour(Canvas& canvas) {
    // Nothing happens when the current annotation names no item.
    if (Item* it = canvas.item(canvas.currentAnnotation)) it->colour = nextColour(it->colour);
}

void deleteAnnotation(Canvas& canvas) {
    canvas.show(canvas.currentAnnotation, false);
    // Scans from EditF backwards. When no box is left visible, currentAnnotation and focus keep
    // naming the hidden box.
    for (auto box = kAnnotations.rbegin(); box != kAnnotations.rend(); ++box) {
        if (!canvas.visible(*box)) continue;
        canvas.currentAnnotation = std::string(*box);
        canvas.focus = std::string(*box);
        return;
    }
}

void setAnnotationText(Canvas& canvas, std::string_view box, std::string_view text) {
    Item* it = canvas.item(box);
    // Only items of kind Annotation take text; any other name is ignored.
    if (it == nullptr || it->kind != ItemKind::Annotation) return;
    it->text.clear();
    for (char ch : text) {
        // CR, LF and NUL are dropped, not replaced, so "ab\r\ncd" becomes "abcd".
        if (ch != '\r' && ch != '\n' && ch != '\0') it->text += ch;
    }
}

void hostip(WorkspaceContext& lab) {
    for (std::string_view h : kHosts) {
        if (Item* label = lab.canvas.item(addressLabel(h))) {
            // The label is rewritten from the store each time, so it follows the host's current
            // address key.
            label->text = addressPart(lab.store().get(h, std::string(h) + " ip"));
            // No label stands where no host is.
            if (!lab.canvas.visible(h)) label->visible = false;
        }
    }
}

void lkip(WorkspaceContext& lab, std::string_view host, std::string_view addressText) {
    // Only names in kHosts that are shown on the canvas get a label; for anything else the call
    // does nothing.
    if (std::find(kHosts.begin(), kHosts.end(), host) == kHosts.end()) return;
    if (!lab.canvas.visible(host)) return;
    if (Item* label = lab.canvas.item(addressLabel(host))) {
        label->text = addressPart(addressText);
        label->visible = true;
    }
}

void showHostAddresses(Canvas& canvas) {
    for (std::string_view h : kHosts) {
        if (canvas.visible(h)) canvas.show(addressLabel(h));
    }
}

void hideHostAddresses(Canvas& canvas) {
    for (std::string_view h : kHosts) canvas.show(addressLabel(h), false);
}

std::string configurationSummary(const WorkspaceContext& lab) {
    const Store& store = lab.store();
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += "\r\n";
    };
    auto get = [&store](std::string_view section, std::string_view key) {
        return std::string(store.get(section, key));
    };

    for (std::string_view host : kHosts) {
        const std::string h(host);
        const std::string ip = get(h, h + " ip");
        if (!ip.empty()) line(h + ": " + ip);
    }
    line("");

    // For each letter A to F, switch SW<x> is written first and then router RO<x>. Switch ports f1
    // to f8 and VLAN interfaces v1 to v8 are probed by building their keys.
    for (char x = 'A'; x <= 'F'; ++x) {
        const std::string s = std::string("SW") + x;
        for (int n = 1; n <= 8; ++n) {
            const std::string port = s + "f" + std::to_string(n);
            if (get(s, port) == "trunk") line(port + "=trunk");
        }
        for (int n = 1; n <= 8; ++n) {
            const std::string ip = get(s, s + "v" + std::to_string(n) + " ip");
            if (!ip.empty()) line(s + "vlan" + std::to_string(n) + " ip " + ip);
        }
        if (get(s, "ip routing") == "yes") line(s + " ip routing: yes");
        for (std::string_view item : listItems(store.get(s, "vlan"))) {
            // Each item of the vlan list starts with the VLAN number; VLAN 1 and empty numbers are
            // skipped.
            const std::string vlan(item.substr(0, item.find(' ')));
            if (vlan.empty() || vlan == "1") continue;
            std::string ports;
            const std::string prefix = s + "f";
            for (std::string_view member : listItems(store.get(s, vlan))) {
                // Members of this switch are shown as F0/n and others as stored, each followed by
                // a comma. For example, "SWAf3|SWAf4|" gives "F0/3,F0/4,".
                if (member.substr(0, prefix.size()) == prefix) {
                    ports += "F0/" + std::string(member.substr(prefix.size()));
                } else {
                    ports += std::string(member);
                }
                ports += ',';
            }
            line(s + " vlan" + vlan + ": " + ports);
        }

        const std::string r = std::string("RO") + x;
        struct Interface {
            std::string_view port, tag;
        };
        for (const Interface& i : {Interface{"f0", " E0: "}, Interface{"f1", " E1: "},
                                   Interface{"s0", " S0: "}, Interface{"s1", " S1: "}}) {
            const std::string port(i.port);
            // A port is marked "*" unless its -shutdown key is exactly "up"; the mark goes on the
            // primary address line only.
            const std::string mark = get(r, port + "-shutdown") == "up" ? "" : "*";
            const std::string primary = get(r, r + port + " ip");
            if (!primary.empty()) line(r + std::string(i.tag) + primary + " " + mark);
            // Addresses under the "a ip" and "b ip" keys follow under the same tag, without the
            // mark.
            for (const char* more : {"a ip", "b ip"}) {
                const std::string ip = get(r, r + port + more);
                if (!ip.empty()) line(r + std::string(i.tag) + ip);
            }
        }
        const std::string_view routes = store.get(r, "ip route");
        // Static routes are listed one per line from the "|"-separated value, under a heading
        // whenever the value is non-empty.
        if (!routes.empty()) {
            line(r + " Static-route:");
            for (std::string_view route : listItems(routes)) line(route);
        }
        if (get(r, "rip") == "yes") line(r + " rip: yes");
        if (get(r, "ip routing") == "yes") line(r + " ip routing: yes");
        const std::string network = get(r, "network");
        // The network value is printed without its last character; the emptiness check keeps the
        // substr length from wrapping.
        if (!network.empty()) line(" network=" + network.substr(0, network.size() - 1));
    }

    line("源VLan: " + lab.search.sourceVlan + "  目标VLan: " + lab.search.destinationVlan);
    return out;
}

void N12Click(WorkspaceContext& lab) {
    lab.canvas.summaryText = configurationSummary(lab);
    lab.canvas.summaryVisible = true;
}

void refreshSummary(WorkspaceContext& lab) {
    // Rebuilds only while shown, so a hidden summary stays hidden, whereas N12Click on its own
    // always shows it.
    if (lab.canvas.summaryVisible) N12Click(lab);
}

}  // namespace parlek
