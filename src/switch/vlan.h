// VLAN bookkeeping of the switches: "|"-terminated lists of VLAN ids and port
// identifiers, shared (section "vlan") and per switch (the switch's section).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class Store;

inline constexpr std::string_view kVlanSection = "vlan";
inline constexpr std::string_view kVlanListKey = "vlan";

// The entries of a "|"-terminated list; a last entry without its "|" counts too.
std::vector<std::string> listEntries(std::string_view list);
// The list without the entries equal to `entry` (whole-entry comparison).
std::string withoutEntry(std::string_view list, std::string_view entry);

// Shared VLAN list without `id`, written to section "vlan", key "vlan"; returns it.
std::string delvlanh(Store& store, std::string_view id, std::string_view list);
// The same for the VLAN list of switch `sw`.
std::string delvlanz(Store& store, std::string_view sw, std::string_view id, std::string_view list);
// Deletes every port VLAN key (SWAf1 .. SWFf8) whose value is `id`.
void delvlan(Store& store, std::string_view id);
// Takes `port` out of every shared member list and deletes its port VLAN key on every
// switch; the switch member lists stay as they are.
void delvljk(Store& store, std::string_view port);
// Takes `port` out of the member lists of `sw` for every VLAN any switch knows, and
// deletes the key named `port` on every switch.
void delvljkz(Store& store, std::string_view sw, std::string_view port);

// Moves `port` of switch `sw` into VLAN `id`: out of every other list, into the shared
// and the switch member lists of `id`, with its port VLAN key set.
void putPortInVlan(Store& store, std::string_view sw, std::string_view id, std::string_view port);

}  // namespace parlek
