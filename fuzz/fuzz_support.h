// Shared pieces of the fuzz targets: a scratch program directory, a configured lab
// made fresh for every input, and a reader that cuts an input into bounded parts.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "classroom/teacher_link.h"
#include "exercise_lab.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "workspace/lab_files.h"

namespace parlek::fuzz {

// Stops the run so that libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// One directory per process, on tmpfs when there is one: the store writes its file
// on every change and the exercise transfer syncs, which a disk would make slow.
// Removed when the process ends.
class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
            base = std::filesystem::temp_directory_path();
        }
        std::string t = (base / "parlek-fuzz-XXXXXX").string();
        if (mkdtemp(t.data()) == nullptr) fail("mkdtemp");
        path_ = t;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline const std::string& scratchDir() {
    static const ScratchDir dir;
    return dir.path();
}

// A fresh directory inside the scratch directory, emptied for each use.
inline std::string freshDir(const std::string& name) {
    const std::string dir = scratchDir() + "/" + name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// The lab file of a lab that answers every rule of the built-in exercise, saved once.
inline const std::string& configuredLabFile() {
    static const std::string file = [] {
        HeadlessShell shell;
        Lab lab(freshDir("template"), &shell);
        shell.attach(lab);
        startRun(lab);
        installClassroom(lab);
        bench::buildExerciseLab(lab);
        shell.settle();
        const std::string path = scratchDir() + "/configured.lab";
        if (!saveLabFile(lab, path)) fail("saving the configured lab");
        return path;
    }();
    return file;
}

// A run started as the program starts it, with the configured lab loaded through
// "装入文件" and the timers at rest. Built fresh per input, so that every crash
// reproduces from its input alone.
struct FuzzLab {
    HeadlessShell shell;
    std::unique_ptr<Lab> lab;

    explicit FuzzLab(bool configured = true) {
        const std::string& labFile = configuredLabFile();
        lab = std::make_unique<Lab>(freshDir("run"), &shell);
        shell.attach(*lab);
        startRun(*lab);
        installClassroom(*lab);
        if (configured && !loadLabFile(*lab, labFile)) fail("loading the configured lab");
        shell.settle();
        shell.takeMessages();
    }

    // What the store holds must be what its file holds (a loaded lab file stays as it
    // was copied until the next write, so the file is compared parsed), and its text
    // must read back the same.
    void checkStore() {
        Store& s = lab->store();
        if (!s.flush()) return;
        const std::string text = s.serialize();
        if (const auto onDisk = readWholeFile(s.path())) {
            Store file;
            file.parse(*onDisk);
            if (file.serialize() != text) fail("store file differs from memory");
        }
        Store again;
        again.parse(text);
        if (again.serialize() != text) fail("store text does not read back");
    }
};

// Reads an input front to back; past the end every read gives zero or empty.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return rest_.empty(); }
    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    // Up to the next `sep` (dropped), at most `limit` bytes.
    std::string_view until(char sep, std::size_t limit) {
        const auto at = rest_.find(sep);
        const std::size_t n = at == std::string_view::npos ? rest_.size() : at;
        std::string_view part = rest_.substr(0, n < limit ? n : limit);
        rest_.remove_prefix(part.size());
        if (!rest_.empty() && rest_.front() == sep) rest_.remove_prefix(1);
        return part;
    }
    // The next n bytes, or fewer at the end.
    std::string_view take(std::size_t n) {
        std::string_view part = rest_.substr(0, n);
        rest_.remove_prefix(part.size());
        return part;
    }
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

}  // namespace parlek::fuzz
