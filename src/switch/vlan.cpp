/*
 * Keeps VLAN membership as "|"-terminated lists in a Store. Section "vlan" holds the shared list
 * of VLAN ids and one port list per id. Each switch's section holds its own VLAN list, member
 * lists per id, and per-port keys whose value is the port's VLAN id. `listEntries` and
 * `withoutEntry` split and rebuild lists, the del* functions remove an id or a port, and
 * `putPortInVlan` chains them to move a port.
 */
#include "switch/vlan.h"

#include "model/naming.h"
#include "model/store.h"
#include "model/text.h"

namespace parlek {

namespace {

// Writes only a changed value: absent and empty read the same, and the store writes
// the whole file on every change.
void writeIfChanged(Store& store, std::string_view section, std::string_view key,
                    std::string_view value) {
    if (store.get(section, key) != value) store.write(section, key, value);
}

void removeKeyEverywhere(Store& store, std::string_view key) {
    // Visits each switch named in kSwitches.
    for (std::string_view sw : kSwitches) {
        store.remove(sw, key);
    }
}

}  // namespace

// For "10|20|" or "10|20" this gives {"10","20"}; "|" gives {""}; "a||b" keeps the empty middle
// entry; "" gives no entries.
std::vector<std::string> listEntries(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const auto bar = list.find('|');
        out.emplace_back(list.substr(0, bar));
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return out;
}

// Every kept entry gets its own "|", so the result is always terminated: withoutEntry("10|20",
// "10") is "20|".
std::string withoutEntry(std::string_view list, std::string_view entry) {
    std::string out;
    for (const std::string& e : listEntries(list)) {
        if (e != entry) out += e + "|";
    }
    return out;
}

// Writes even when `id` was not in `list`.
std::string delvlanh(Store& store, std::string_view id, std::string_view list) {
    std::string kept = withoutEntry(list, id);
    store.write(kVlanSection, kVlanListKey, kept);
    return kept;
}

std::string delvlanz(Store& store, std::string_view sw, std::string_view id,
                     std::string_view list) {
    std::string kept = withoutEntry(list, id);
    store.write(sw, kVlanListKey, kept);
    return kept;
}

// Each key is the switch name followed by the port name.
void delvlan(Store& store, std::string_view id) {
    for (std::string_view sw : kSwitches) {
        for (std::string_view port : kSwitchPorts) {
            const std::string key = std::string(sw) + std::string(port);
            // Removing an absent key changes nothing; an empty one goes like the rest.
            if (store.get(sw, key) == id) store.remove(sw, key);
        }
    }
}

// Empty ids, such as those from "||", are skipped. A shared member list is written back only when
// the port was really in it.
void delvljk(Store& store, std::string_view port) {
    for (const std::string& id : listEntries(store.get(kVlanSection, kVlanListKey))) {
        if (id.empty()) continue;
        writeIfChanged(store, kVlanSection, id, withoutEntry(store.get(kVlanSection, id), port));
    }
    removeKeyEverywhere(store, port);
}

// A switch list entry may carry text after a space; only its first word is the id, so "10 sales"
// gives "10". Ids from every switch are taken out of `sw`'s lists, and `writeIfChanged` makes
// repeated ids cost nothing.
void delvljkz(Store& store, std::string_view sw, std::string_view port) {
    for (std::string_view other : kSwitches) {
        for (const std::string& entry : listEntries(store.get(other, kVlanListKey))) {
            const std::string id = entry.substr(0, entry.find(' '));
            if (id.empty()) continue;
            writeIfChanged(store, sw, id, withoutEntry(store.get(sw, id), port));
        }
        store.remove(other, port);
    }
}

// The port is first removed everywhere and only then appended, so it ends up once in each member
// list of `id`.
void putPortInVlan(Store& store, std::string_view sw, std::string_view id, std::string_view port) {
    const std::string member = std::string(port) + "|";
    delvljk(store, port);
    store.write(kVlanSection, id, std::string(store.get(kVlanSection, id)) + member);
    store.write(sw, port, id);
    delvljkz(store, sw, port);
    store.write(sw, id, std::string(store.get(sw, id)) + member);
    // `delvljkz` removes the key named `port` on each switch in kSwitches, so the port's VLAN key
    // is written again after it.
    store.write(sw, port, id);
}

}  // namespace parlek
