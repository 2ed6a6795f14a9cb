// The identifier of the computer the program runs on, stamped into saved labs.
#pragma once

#include <string>

namespace parlek {

// The hardware address of the first network adapter, in adapter-name order, that is
// not "lo" and not all zeros, as upper-case hex pairs joined by "-"
// (02-FC-00-00-00-01). Adapters are listed in netDir (/sys/class/net); physical ones
// (with a "device" entry) come first, virtual ones only when there is no physical one.
// Without one, a stable stand-in: "ID-" + the first 12 hex digits of machineIdFile,
// else "ID-000000000000".
std::string workstationIdFrom(const std::string& netDir, const std::string& machineIdFile);

// This computer's identifier, from /sys/class/net and /etc/machine-id.
std::string workstationId();

}  // namespace parlek
