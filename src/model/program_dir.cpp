#include "model/program_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace parlek {

bool ensureWritableDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string defaultProgramDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string dir = exe.parent_path().string();
        if (::access(dir.c_str(), W_OK | X_OK) == 0) return dir;
    }
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    const std::string dir = base + "/parlek";
    return ensureWritableDir(dir) ? dir : std::string{};
}

}  // namespace parlek
