// The Linux host console session: processes each entered line of the host console.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace parlek {

class HostContext;
struct LineOutcome;

// The line timer's tick (`Timer1Timer` of the host console).
LineOutcome hostLine(HostContext& lab);

// The gateway check of `route add`: prints why G cannot be the current host's gateway.
bool gw(HostContext& lab, std::string_view address);

// Root's password: the setting "host_password" of parlek.conf.
std::string hostPassword(const HostContext& lab);

// The command table of the host console, in the order its rows are tried. Each row
// has an example line of host PCA (default password) that reaches it.
inline constexpr std::size_t kHostRows = 16;
const std::array<std::string_view, kHostRows>& hostRowExamples();
// 1-based number of the row that decides a trimmed line of the current host.
int hostRow(const HostContext& lab, std::string_view line);

}  // namespace parlek
