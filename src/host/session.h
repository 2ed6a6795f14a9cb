// The Linux host console session: processes each entered line of the host console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/command_row.h"

namespace parlek {

class HostContext;
struct LineOutcome;

// The line timer's tick (`Timer1Timer` of the host console).
LineOutcome hostLine(HostContext& lab);

// The gateway check of `route add`: prints why G cannot be the current host's gateway.
bool gw(HostContext& lab, std::string_view address);

// Root's password: the setting "host_password" of parlek.conf.
std::string hostPassword(const HostContext& lab);

// The host console's one table, its last row being "anything else".
std::vector<TableText> hostTables();
// The row that decides an entered (trimmed) line of the current host; the line
// processor goes by it.
RowRef hostRowFor(const HostContext& lab, std::string_view line);

}  // namespace parlek
