// The switch's display commands. The text builders are pure; the sw:: displays append
// their lines to the switch console for the current switch.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class SwitchContext;
class Store;

// The key of the RADIUS local server in the running-configuration template.
inline constexpr std::string_view mirtal = "mirtal";

// The running-configuration template (the hidden text `srun`), 59 lines.
const std::vector<std::string>& runningTemplate();
// Lines appended after every VLAN table (the hidden text `Memo2`).
extern const std::array<std::string_view, 8> kVlanTableTail;

// The template filled from the switch's keys.
std::vector<std::string> runningConfiguration(const Store& store, std::string_view sw);
// The VLAN table, VLANs learned by a VTP client included, with the fixed tail.
std::vector<std::string> vlanTable(const Store& store, std::string_view sw);
std::vector<std::string> vtpSettings(const Store& store, std::string_view sw);

namespace sw {

// display current-configuration
void shrun(SwitchContext& lab);
// display saved-configuration: shrun with the store bound to sims.ini meanwhile.
void shsta(SwitchContext& lab);
// display vlan
void shvln(SwitchContext& lab);
// display vtp
void shvtp(SwitchContext& lab);

}  // namespace sw

}  // namespace parlek
