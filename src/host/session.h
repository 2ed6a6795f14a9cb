// The Linux host console session: processes each entered line of the host console.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace parlek {

class Lab;

// Makes this session the host console's line processor.
void installHostSession(Lab& lab);
// The line timer's tick (`Timer1Timer` of the host console).
void hostLine(Lab& lab);

// The gateway check of `route add`: prints why G cannot be the current host's gateway.
bool gw(Lab& lab, std::string_view address);

// Root's password: the setting "host_password" of parlek.conf.
std::string hostPassword(const Lab& lab);

// The command table of the host console, in the order its rows are tried. Each row
// has an example line of host PCA (default password) that reaches it.
inline constexpr std::size_t kHostRows = 16;
const std::array<std::string_view, kHostRows>& hostRowExamples();
// 1-based number of the row that decides a trimmed line of the current host.
int hostRow(const Lab& lab, std::string_view line);

}  // namespace parlek
