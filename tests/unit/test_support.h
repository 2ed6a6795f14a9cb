// Small fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>

#include "model/store.h"

namespace parlek::test {

// A fresh directory under the system temp dir, removed with the object.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parlek-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A store on sim.ini in its own temp dir, filled in a few lines:
//   StoreFixture lab{{"ROA", "f0-shutdown", "up"}, {"ROA", "ROAf0 ip", "10.0.0.1 255.0.0.0"}};
struct Key {
    std::string section, key, value;
};
class StoreFixture {
  public:
    StoreFixture(std::initializer_list<Key> keys = {}) : store_(dir_.file("sim.ini")) { set(keys); }
    void set(std::initializer_list<Key> keys) {
        Store::Batch batch(store_);
        for (const auto& k : keys) store_.write(k.section, k.key, k.value);
    }
    // Cables `first` to `second` as the cabling gesture records it.
    void cable(const std::string& first, const std::string& second);
    Store& store() { return store_; }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    Store store_;
};

}  // namespace parlek::test

#include "model/naming.h"

inline void parlek::test::StoreFixture::cable(const std::string& first, const std::string& second) {
    createLink(store_, first, second);
}

#include "lab/lab.h"

namespace parlek::test {

// A lab in its own temp dir, with a store filled in a few lines:
//   LabFixture lab{{"ROA", "f0-shutdown", "up"}};  lab.cable("ROAf0", "SWAf1");
class LabFixture {
  public:
    LabFixture(std::initializer_list<Key> keys = {}, Shell* shell = nullptr)
        : lab_(dir_.path().string(), shell) {
        set(keys);
    }
    void set(std::initializer_list<Key> keys) {
        Store::Batch batch(lab_.store());
        for (const auto& k : keys) lab_.store().write(k.section, k.key, k.value);
    }
    void cable(const std::string& first, const std::string& second) {
        createLink(lab_.store(), first, second);
    }
    Lab& lab() { return lab_; }
    Store& store() { return lab_.store(); }
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    Lab lab_;
};

}  // namespace parlek::test

#include <optional>
#include <vector>

namespace parlek::test {

// Records what the core asked of the shell.
class RecordingShell : public Shell {
  public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool confirm(const std::string& text) override {
        messages.push_back(text);
        return confirmAnswer;
    }
    std::string chooseFile(FileDialog kind, const std::string& startDir) override {
        dialogs.emplace_back(kind, startDir);
        return fileAnswer;
    }
    void showConsole(ConsoleKind kind) override { shown.push_back(kind); }
    void closeConsole(ConsoleKind kind) override { closed.push_back(kind); }
    void startTimer(TimerId id, int ms) override { started.emplace_back(id, ms); }
    void stopTimer(TimerId id) override { stopped.push_back(id); }
    std::string askText(const std::string& prompt, const std::string& caption,
                        const std::string& initial) override {
        asked.push_back(caption + "|" + prompt + "|" + initial);
        return textAnswer.value_or(initial);
    }
    void sendDatagram(const std::string& address, int port, const std::string& bytes) override {
        datagrams.push_back({address, port, bytes});
    }
    bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                     const std::string& remoteName) override {
        shareCopies.push_back({teacherAddress, localFile, remoteName});
        return shareResult;
    }

    bool confirmAnswer = true;
    std::string fileAnswer;
    std::vector<std::pair<FileDialog, std::string>> dialogs;
    std::vector<std::string> messages;
    std::vector<ConsoleKind> shown;
    std::vector<ConsoleKind> closed;
    std::vector<std::pair<TimerId, int>> started;
    std::vector<TimerId> stopped;

    // Input boxes: "caption|prompt|initial" per box; the answer, or the initial text.
    std::optional<std::string> textAnswer;
    std::vector<std::string> asked;
    struct Datagram {
        std::string address;
        int port = 0;
        std::string bytes;
        bool operator==(const Datagram&) const = default;
    };
    std::vector<Datagram> datagrams;
    struct ShareCopy {
        std::string teacherAddress, localFile, remoteName;
    };
    std::vector<ShareCopy> shareCopies;
    bool shareResult = true;
};

// A lab behind a recording shell, with the short names the workspace tests use.
struct ShellLab {
    RecordingShell shell;
    LabFixture f{{}, &shell};
    Lab& lab = f.lab();
    Canvas& c = lab.canvas;
    Store& store = f.store();

    // How many times the core started timer `which`.
    int timers(TimerId which) const {
        int n = 0;
        for (const auto& [id, ms] : shell.started) n += id == which ? 1 : 0;
        return n;
    }
};

}  // namespace parlek::test
