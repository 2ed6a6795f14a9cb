// Crash-safe whole-file operations on the program directory's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/store.h"

namespace parlek {

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a
// crash leaves the old or the new content. With Durability::Kept the data and the
// directory entry are synced first. On success `stamp` (if given) describes the new file.
bool writeFileAtomic(const std::string& path, std::string_view data, Durability durability,
                     FileStamp* stamp = nullptr);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, FileStamp* stamp = nullptr);

FileStamp statFile(const std::string& path);

// A fresh directory under `under` when that is a writable directory, else under the
// temporary directory (or /tmp when that is unusable), removed with everything in it when the
// object goes; path() is empty when none could be made.
class ScratchDir {
  public:
    explicit ScratchDir(std::string_view prefix = "parlek", std::string_view under = {});
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace parlek
