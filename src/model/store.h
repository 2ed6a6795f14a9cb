// The configuration store: an INI file that holds the whole simulated lab.
//
// Reads are served from memory; every write reaches the file before it returns
// (or, inside a Batch, when the outermost batch ends). The file on disk is always
// either the previous or the new complete content: writes go to a temporary file in
// the same directory that is renamed over the target.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/text.h"

namespace parlek {

struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return hashNoCase(s); }
};
struct NoCaseEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};

// Whether a copy must survive a power cut (files the user keeps) or only a crash.
enum class Durability { Working, Kept };

// Identity of a file version on disk, to notice replacement by someone else.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const;
};

class Store {
  public:
    Store() = default;
    explicit Store(std::string path);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Points the store at another file (e.g. the saved configuration) and loads it.
    // Pending batched writes go to the old file first.
    void bind(std::string path);
    const std::string& path() const { return path_; }

    // The value, or def when the key is absent. Names are matched without regard to case.
    // A key holding the empty text reads exactly as an absent key, in every read below.
    std::string read(std::string_view section, std::string_view key,
                     std::string_view def = {}) const;
    // The stored value without a copy; nullptr when absent or empty. Valid until the next
    // change.
    const std::string* find(std::string_view section, std::string_view key) const;
    // Whether the file holds the key, also when its value is empty: for writers and
    // checks of the file itself, never for reading a value.
    bool holds(std::string_view section, std::string_view key) const;
    // Empty when absent; a view valid until the next change.
    std::string_view get(std::string_view section, std::string_view key) const;
    long long readInt(std::string_view section, std::string_view key, long long def) const;

    // Writes refuse (return false, store unchanged) any name or value holding a line
    // break or NUL, an empty name, a key holding "=" or beginning with "[", and a
    // section name holding "]": such text could not be read back as written.
    // Otherwise false only when the file could not be written (the memory copy holds
    // the value and the next write retries).
    bool write(std::string_view section, std::string_view key, std::string_view value);
    bool writeInt(std::string_view section, std::string_view key, long long value);
    bool remove(std::string_view section, std::string_view key);
    bool eraseSection(std::string_view section);

    static bool validSection(std::string_view section);
    static bool validKey(std::string_view key);
    static bool validValue(std::string_view value);

    // Whole-file operations used with the store. A copy from a missing file leaves the
    // target unchanged and returns false; copying onto the bound file reloads it.
    bool copyFile(const std::string& from, const std::string& to,
                  Durability durability = Durability::Working);
    // Writes `data` as the whole file `to`; written over the bound file, it is what every
    // read sees from then on. False (nothing changed) when the file could not be written.
    bool writeFile(const std::string& to, std::string_view data,
                   Durability durability = Durability::Working);
    // Deleting the bound file empties the store; the next write re-creates the file.
    bool deleteFile(const std::string& path);

    // Reloads when the bound file was replaced or deleted by someone else.
    // Called at the start of every outermost batch.
    void refresh();
    // Writes pending batched changes now.
    bool flush();
    // True when the bound file could not be written and holds older content.
    bool pendingFailure() const { return dirty_ && batchDepth_ == 0; }

    // Coalesces the writes made while it lives into one file write.
    class Batch {
      public:
        explicit Batch(Store& s);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Store& store_;
    };

    // The file content as it would be written.
    std::string serialize() const;
    // Parses INI text into this store's memory without touching the file.
    void parse(std::string_view text);
    std::vector<std::string> sections() const;
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;
    // Lookups served so far (for benchmarks that compare against plain map lookups).
    std::uint64_t lookups() const { return lookups_; }

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    using Index = std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEq>;
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        Index index;
        void reindex();
    };

    void clearMemory();
    void loadFromDisk();
    bool changed();
    bool samePath(const std::string& a) const;
    Section* section(std::string_view name);
    const Section* section(std::string_view name) const;
    void reindexSections();

    std::string path_;
    std::string absPath_;
    std::vector<std::unique_ptr<Section>> sections_;
    Index sectionIndex_;
    FileStamp stamp_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    mutable std::uint64_t lookups_ = 0;
    // Searches read one device's keys in runs, so the last section found is kept.
    mutable const Section* lastSection_ = nullptr;
};

}  // namespace parlek
