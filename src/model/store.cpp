/*
 * Keeps an INI file in memory and writes every change back as a whole file. Sections and their
 * entries sit in vectors in file order, each with a case-insensitive index from name to position
 * that is rebuilt after any erase. Every mutation goes through changed(), which flushes at once
 * unless a Batch is open. flush serializes the content, writes it atomically and records the
 * file's stamp, which refresh compares against to reload a replaced file. The bound path's
 * normalized absolute form lets the whole-file operations tell when they touch the bound file.
 */
#include "model/store.h"

#include <algorithm>
#include <filesystem>

#include "model/file_ops.h"

namespace parlek {

namespace {

bool hasBreak(std::string_view s) {
    // The explicit length keeps the NUL in the set; a plain literal would end before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    if (ec) return path;
    // Normalized so that two spellings of one path compare equal in samePath; on error the path is
    // kept as given.
    return abs.lexically_normal().string();
}

}  // namespace

Store::Store(std::string path) {
    bind(std::move(path));
}

void Store::bind(std::string path) {
    if (!path_.empty() && dirty_) flush();
    path_ = std::move(path);
    absPath_ = absolute(path_);
    // dirty_ is reset whatever flush returned, because the load below replaces memory with the new
    // file's content.
    dirty_ = false;
    loadFromDisk();
}

void Store::Section::reindex() {
    index.clear();
    // Erasing shifts every later entry down one position, so the whole index is rebuilt.
    for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].key, i);
}

void Store::reindexSections() {
    sectionIndex_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i]->name, i);
}

void Store::clearMemory() {
    // Reset because lastSection_ would otherwise point into freed sections.
    lastSection_ = nullptr;
    sections_.clear();
    sectionIndex_.clear();
}

void Store::loadFromDisk() {
    FileStamp stamp;
    auto data = readWholeFile(path_, &stamp);
    clearMemory();
    if (data) parse(*data);
    // A missing file leaves an empty store and the default stamp.
    stamp_ = data ? stamp : FileStamp{};
}

void Store::parse(std::string_view text) {
    clearMemory();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Section* current = nullptr;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            auto end = line.find_last_not_of(" \t");
            // end > 1 requires at least one character of name, so "[]" is not a header; blanks
            // after "]" are allowed. A repeated header joins the existing section, matched without
            // regard to case.
            if (line[end] == ']' && end > 1) {
                std::string_view name = line.substr(1, end - 1);
                current = section(name);
                if (current == nullptr) {
                    sections_.push_back(std::make_unique<Section>());
                    current = sections_.back().get();
                    current->name = std::string(name);
                    sectionIndex_.emplace(current->name, sections_.size() - 1);
                }
                continue;
            }
        }
        const auto eq = line.find('=');
        // Lines before any header, lines without "=" and lines with an empty key are dropped. A
        // malformed "[" line also ends up here and is dropped, because validKey refuses keys that
        // start with "[".
        if (current == nullptr || eq == std::string_view::npos || eq == 0) continue;
        std::string_view key = line.substr(0, eq);
        // A stray CR or a NUL could not be written back as read.
        if (!validKey(key) || !validValue(line.substr(eq + 1))) continue;
        // Like the INI readers this format comes from, the first of duplicate keys wins.
        if (current->index.find(key) != current->index.end()) continue;
        current->entries.push_back({std::string(key), std::string(line.substr(eq + 1))});
        current->index.emplace(current->entries.back().key, current->entries.size() - 1);
    }
}

std::string Store::serialize() const {
    std::size_t size = 0;
    for (const auto& s : sections_) {
        // Four covers the brackets, the header's line break and the blank line between sections;
        // two covers "=" and the line break.
        size += s->name.size() + 4;
        for (const auto& e : s->entries) size += e.key.size() + e.value.size() + 2;
    }
    std::string out;
    out.reserve(size);
    bool first = true;
    for (const auto& s : sections_) {
        // A blank line separates sections and none comes before the first:
        // "[SWA]\nvlan=1|\n\n[SWB]\n...".
        if (!first) out += '\n';
        first = false;
        out += '[';
        out += s->name;
        out += "]\n";
        for (const auto& e : s->entries) {
            out += e.key;
            out += '=';
            out += e.value;
            out += '\n';
        }
    }
    return out;
}

Store::Section* Store::section(std::string_view name) {
    auto it = sectionIndex_.find(name);
    return it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

const Store::Section* Store::section(std::string_view name) const {
    // Compared without regard to case, like the index, so a run of lookups in "swa" and "SWA" hits
    // the cache.
    if (lastSection_ != nullptr && equalsNoCase(lastSection_->name, name)) return lastSection_;
    auto it = sectionIndex_.find(name);
    if (it == sectionIndex_.end()) return nullptr;
    lastSection_ = sections_[it->second].get();
    return lastSection_;
}

const std::string* Store::find(std::string_view sec, std::string_view key) const {
    ++lookups_;
    const Section* s = section(sec);
    if (s == nullptr) return nullptr;
    auto it = s->index.find(key);
    if (it == s->index.end()) return nullptr;
    // A key written empty is an absent key to every reader.
    const std::string& value = s->entries[it->second].value;
    // This makes get return an empty view and read return def for a key written empty.
    return value.empty() ? nullptr : &value;
}

bool Store::holds(std::string_view sec, std::string_view key) const {
    const Section* s = section(sec);
    return s != nullptr && s->index.find(key) != s->index.end();
}

std::string_view Store::get(std::string_view sec, std::string_view key) const {
    const std::string* v = find(sec, key);
    return v == nullptr ? std::string_view{} : std::string_view(*v);
}

std::string Store::read(std::string_view sec, std::string_view key, std::string_view def) const {
    const std::string* v = find(sec, key);
    return std::string(v == nullptr ? def : std::string_view(*v));
}

long long Store::readInt(std::string_view sec, std::string_view key, long long def) const {
    const std::string* v = find(sec, key);
    long long out = 0;
    // An absent key and text that parseInt rejects both give def.
    if (v == nullptr || !parseInt(*v, out)) return def;
    return out;
}

bool Store::validSection(std::string_view s) {
    return !s.empty() && !hasBreak(s) && s.find(']') == std::string_view::npos;
}

bool Store::validKey(std::string_view k) {
    // A key starting with "[" would be read back as a section header, and one holding "=" would
    // split at the wrong place.
    return !k.empty() && !hasBreak(k) && k.find('=') == std::string_view::npos && k.front() != '[';
}

bool Store::validValue(std::string_view v) {
    return !hasBreak(v);
}

bool Store::changed() {
    if (batchDepth_ > 0) {
        dirty_ = true;
        // Inside a batch the write only marks the store dirty; the outermost Batch writes the
        // file.
        return true;
    }
    dirty_ = true;
    return flush();
}

bool Store::write(std::string_view sec, std::string_view key, std::string_view value) {
    if (!validSection(sec) || !validKey(key) || !validValue(value)) return false;
    Section* s = section(sec);
    if (s == nullptr) {
        sections_.push_back(std::make_unique<Section>());
        s = sections_.back().get();
        s->name = std::string(sec);
        sectionIndex_.emplace(s->name, sections_.size() - 1);
    }
    auto it = s->index.find(key);
    if (it != s->index.end()) {
        std::string& old = s->entries[it->second].value;
        // The file already holds this exact value unless an earlier write failed.
        if (old == value && stamp_.exists && !dirty_) return true;
        old.assign(value);
    } else {
        // New keys go last, so the file keeps the order in which keys were first written.
        s->entries.push_back({std::string(key), std::string(value)});
        s->index.emplace(s->entries.back().key, s->entries.size() - 1);
    }
    return changed();
}

bool Store::writeInt(std::string_view sec, std::string_view key, long long value) {
    return write(sec, key, std::to_string(value));
}

bool Store::remove(std::string_view sec, std::string_view key) {
    Section* s = section(sec);
    // Removing something absent succeeds without touching the file.
    if (s == nullptr) return true;
    auto it = s->index.find(key);
    if (it == s->index.end()) return true;
    s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    s->reindex();
    return changed();
}

bool Store::eraseSection(std::string_view sec) {
    auto it = sectionIndex_.find(sec);
    if (it == sectionIndex_.end()) return true;
    // The cache may point at the section being erased.
    lastSection_ = nullptr;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindexSections();
    return changed();
}

bool Store::flush() {
    if (!dirty_) return true;
    if (path_.empty()) return false;
    FileStamp stamp;
    // On failure dirty_ stays set, so the next write or flush retries and pendingFailure reports
    // it.
    if (!writeFileAtomic(path_, serialize(), Durability::Working, &stamp)) return false;
    stamp_ = stamp;
    dirty_ = false;
    return true;
}

void Store::refresh() {
    if (path_.empty()) return;
    if (dirty_) {
        // Our own unwritten changes win over whatever is on disk now.
        flush();
        return;
    }
    // A replaced or deleted file has a different stamp, so a change made by someone else is
    // loaded.
    if (!(statFile(path_) == stamp_)) loadFromDisk();
}

bool Store::samePath(const std::string& p) const {
    return !path_.empty() && absolute(p) == absPath_;
}

bool Store::copyFile(const std::string& from, const std::string& to, Durability durability) {
    // Copying from the bound file first flushes pending changes, so the copy includes them.
    if (samePath(from) && dirty_ && !flush()) return false;
    auto data = readWholeFile(from);
    if (!data) return false;
    return writeFile(to, *data, durability);
}

bool Store::writeFile(const std::string& to, std::string_view data, Durability durability) {
    if (samePath(to)) {
        FileStamp stamp;
        if (!writeFileAtomic(to, data, durability, &stamp)) return false;
        // Memory is replaced by the new content and any unwritten changes are dropped, since the
        // file now holds exactly data.
        parse(data);
        stamp_ = stamp;
        dirty_ = false;
        return true;
    }
    return writeFileAtomic(to, data, durability);
}

bool Store::deleteFile(const std::string& path) {
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    // The store is emptied even when nothing was removed; the return value reports only on the
    // file.
    if (samePath(path)) {
        clearMemory();
        dirty_ = false;
        stamp_ = FileStamp{};
    }
    return removed;
}

Store::Batch::Batch(Store& s) : store_(s) {
    // The post-increment tests the old depth, so only the outermost batch refreshes.
    if (store_.batchDepth_++ == 0) store_.refresh();
}

Store::Batch::~Batch() {
    // Only the outermost batch writes, and only when something changed.
    if (--store_.batchDepth_ == 0 && store_.dirty_) store_.flush();
}

std::vector<std::string> Store::sections() const {
    std::vector<std::string> out;
    out.reserve(sections_.size());
    for (const auto& s : sections_) out.push_back(s->name);
    return out;
}

std::vector<std::pair<std::string, std::string>> Store::entries(std::string_view sec) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const Section* s = section(sec)) {
        // Unlike find, this lists empty values too.
        for (const auto& e : s->entries) out.emplace_back(e.key, e.value);
    }
    return out;
}

}  // namespace parlek
