#include "model/workstation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "model/file_ops.h"
#include "model/text.h"

namespace parlek {

namespace {

// "02:fc:00:00:00:01" -> "02-FC-00-00-00-01"; empty for anything that is not a
// colon-separated list of hex pairs with at least one non-zero digit.
std::string hardwareAddress(std::string_view text) {
    std::string out;
    bool nonZero = false;
    std::size_t digits = 0;
    for (char ch : text) {
        if (ch == ':') {
            if (digits != 2) return {};
            out += '-';
            digits = 0;
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(ch)) == 0) return {};
        if (++digits > 2) return {};
        if (ch != '0') nonZero = true;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    if (digits != 2 || !nonZero) return {};
    return out;
}

}  // namespace

std::string workstationIdFrom(const std::string& netDir, const std::string& machineIdFile) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(netDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Bridges, docker0 and veth pairs sort before eth0 and may get a new address at every
    // start; an adapter with a device behind it keeps its own.
    for (const bool physicalOnly : {true, false}) {
        for (const std::string& name : names) {
            if (name == "lo") continue;
            std::error_code deviceEc;
            if (physicalOnly &&
                !std::filesystem::exists(netDir + "/" + name + "/device", deviceEc)) {
                continue;
            }
            const auto text = readWholeFile(netDir + "/" + name + "/address");
            if (!text) continue;
            const std::string id = hardwareAddress(trim(*text));
            if (!id.empty()) return id;
        }
    }
    std::string digits;
    if (const auto machine = readWholeFile(machineIdFile)) {
        for (char ch : *machine) {
            if (digits.size() == 12) break;
            if (std::isxdigit(static_cast<unsigned char>(ch)) != 0) {
                digits += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
        }
    }
    if (digits.size() < 12) digits = "000000000000";
    return "ID-" + digits;
}

std::string workstationId() {
    return workstationIdFrom("/sys/class/net", "/etc/machine-id");
}

}  // namespace parlek
