/*
 * Reads key=value lines into a case-sensitive map, which get consults with a default supplied by
 * the caller.
 */
#include "model/settings.h"

#include "model/file_ops.h"
#include "model/text.h"

namespace parlek {

void Settings::load(const std::string& path) {
    // Cleared first, so a reload drops keys the file no longer sets.
    values_.clear();
    const auto data = readWholeFile(path);
    if (!data) return;
    std::string_view text = *data;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        const std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const auto eq = trimmed.find('=');
        if (eq == std::string::npos) continue;
        // Values are taken as written after "=" (a password may end in a blank), only
        // the line break is dropped.
        std::string_view value = line.substr(line.find('=') + 1);
        if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
        // A later line with the same key overwrites an earlier one.
        values_[trim(trimmed.substr(0, eq))] = std::string(value);
    }
}

std::string Settings::get(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
}

bool realReachability(const Settings& settings) {
    // Only the exact value "real" turns this on; a missing key counts as "classroom".
    return settings.get("reachability", "classroom") == "real";
}

}  // namespace parlek
