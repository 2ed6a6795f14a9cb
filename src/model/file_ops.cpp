/*
 * Provides whole-file reads and writes for the program directory, plus a scratch directory that
 * removes itself. writeFileAtomic writes to a mkstemp file beside the target, gives it the
 * umask-based mode, syncs it when asked, and renames it into place. readWholeFile reads with POSIX
 * calls until end of file. Both fill a FileStamp from fstat, so a caller can later compare it with
 * statFile to notice that a file changed.
 */
#include "model/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace parlek {

namespace {

// A stamp identifies the file by device and inode, and its content by size and modification time
// to the nanosecond.
FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

// mkstemp creates 0600; store files should get the usual permissions.
mode_t fileMode() {
#ifdef __EMSCRIPTEN__
    // The browser's virtual file system answers umask with 0777: files would keep no
    // permission at all, and be unreadable once restored from the browser's storage.
    return 0644;
#endif
    // The umask can only be read by setting it, so it is set to 0 and restored at once. The static
    // local computes the mode once per run.
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // E.g. a umask of 022 gives 0644.
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// write may write less than asked. The loop goes on from where it stopped and retries after EINTR.
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string dirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A bare name lives in the current directory, and a name directly under the root lives in /.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// Two missing files compare equal, whatever their other fields hold.
bool FileStamp::operator==(const FileStamp& o) const {
    if (exists != o.exists) return false;
    if (!exists) return true;
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
}

FileStamp statFile(const std::string& path) {
    struct stat st {};
    // A path that cannot be stat'ed, or that is not a regular file, gives the empty stamp of a
    // missing file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStamp{};
    return stampOf(st);
}

bool writeFileAtomic(const std::string& path, std::string_view data, Durability durability,
                     FileStamp* stamp) {
    const std::string dir = dirOf(path);
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file sits in the target's directory so that the rename stays within one file
    // system. The leading dot hides it, and mkstemp replaces the six X's.
    std::string tmpl = dir + "/." + base + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // Each step runs only if the earlier ones succeeded; ok carries the first failure to the end.
    bool ok = ::fchmod(fd, fileMode()) == 0 && writeAll(fd, data);
    if (ok && durability == Durability::Kept) ok = ::fsync(fd) == 0;
    struct stat st {};
    // The stamp is taken from the open temporary file. rename keeps its inode and times, so the
    // stamp describes the file at path afterwards.
    if (ok) ok = ::fstat(fd, &st) == 0;
    // close is checked as well, because a failed close can mean the data was not written.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    if (durability == Durability::Kept) {
        // Syncing the directory makes the rename itself durable; a failure here is not reported.
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    if (stamp != nullptr) *stamp = stampOf(st);
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, FileStamp* stamp) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    // The size from fstat only reserves memory. Reading goes on to end of file, so a file that
    // grows or shrinks meanwhile is read as it then is.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The stamp comes from the fstat taken before reading.
    if (stamp != nullptr) *stamp = stampOf(st);
    return data;
}

ScratchDir::ScratchDir(std::string_view prefix, std::string_view under) {
    std::error_code ec;
    std::filesystem::path base(under);
    // An empty, missing or non-writable under falls back to the system temporary directory, and
    // that falls back to /tmp.
    if (under.empty() || !std::filesystem::is_directory(base, ec) ||
        access(base.c_str(), W_OK | X_OK) != 0) {
        base = std::filesystem::temp_directory_path(ec);
        if (ec || !std::filesystem::is_directory(base, ec)) base = "/tmp";
    }
    std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the X's; if it fails, path_ stays empty.
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Removes the directory and everything in it, ignoring errors.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace parlek
