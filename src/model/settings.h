// Site settings and secrets that must not be built into the program: parlek.conf in
// the program directory, plain key=value lines, each key with a built-in default.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace parlek {

class Settings {
  public:
    // Reads the file; a missing or unreadable file leaves every default in force.
    void load(const std::string& path);
    // The value from the file, or the default when the file does not set the key.
    std::string get(std::string_view key, std::string_view def) const;
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// reachability=real: the packet engine answers ping, telnet, the self-test and grading
// instead of the classroom search (reachability=classroom, the default).
bool realReachability(const Settings& settings);

}  // namespace parlek
