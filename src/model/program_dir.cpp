/*
 * Picks the directory a run keeps its files in. That is the executable's own directory when it is
 * writable and outside system locations, otherwise a parlek directory under the user's data
 * directory, created on demand.
 */
#include "model/program_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace parlek {

bool ensureWritableDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Errors from create_directories are ignored; the result rests only on whether the path is now
    // a directory the process can write into and enter.
    return std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool isSystemDir(const std::string& dir) {
    // An installed program must not keep labs among the system's programs, even when
    // root could write there.
    for (const char* prefix : {"/usr/", "/bin", "/sbin", "/lib", "/opt/", "/etc", "/snap/"}) {
        const std::string p(prefix);
        // Prefixes without a trailing slash match only whole path components: "/bin" and "/bin/x"
        // match, "/binary" does not.
        if (dir == p || dir.rfind(p.back() == '/' ? p : p + "/", 0) == 0) return true;
    }
    return dir == "/usr" || dir == "/opt" || dir == "/";
}

std::string defaultProgramDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string dir = exe.parent_path().string();
        if (!isSystemDir(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0) return dir;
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
