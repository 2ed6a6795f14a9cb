// The shell of a lab without windows: messages are collected, confirmations answered
// yes, console windows "shown" are activated at once, and timers run on virtual time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/shell.h"

namespace parlek {

class Lab;

class HeadlessShell : public Shell {
  public:
    // The lab must be attached before any effect happens.
    void attach(Lab& lab) { lab_ = &lab; }

    void message(const std::string& text) override { messages_.push_back(text); }
    bool confirm(const std::string& text) override;
    // Answers the next file dialog with `answer` (a script's FILE argument); a dialog
    // without a prepared answer is cancelled.
    std::string chooseFile(FileDialog kind, const std::string& startDir) override;
    void answerFileDialog(std::string answer) { fileAnswer_ = std::move(answer); }
    void showConsole(ConsoleKind kind) override;
    void closeConsole(ConsoleKind kind) override;
    void startTimer(TimerId id, int milliseconds) override;
    void stopTimer(TimerId id) override;
    // Answers the next input box with `answer`; a box without one keeps its initial text.
    std::string askText(const std::string& prompt, const std::string& caption,
                        const std::string& initial) override;
    void answerText(std::string answer) {
        textAnswer_ = std::move(answer);
        hasTextAnswer_ = true;
    }
    struct Datagram {
        std::string address;
        int port = 0;
        std::string bytes;
    };
    void sendDatagram(const std::string& address, int port, const std::string& bytes) override {
        datagrams_.push_back({address, port, bytes});
    }
    // Datagrams sent since the last call.
    std::vector<Datagram> takeDatagrams();
    // Records the copy; there is no share here, so it answers setShareResult's value.
    bool copyToShare(const std::string& teacherAddress, const std::string& localFile,
                     const std::string& remoteName) override;
    void setShareResult(bool arrives) { shareResult_ = arrives; }
    // "teacher|local|remote" per copy asked for.
    const std::vector<std::string>& shareCopies() const { return shareCopies_; }

    // Messages and confirmations shown since the last call.
    std::vector<std::string> takeMessages();

    // Advances virtual time by ms, firing every timer that falls due on the way.
    void advance(std::int64_t ms);
    // Runs virtual time on until no one-shot timer is pending. Periodic timers move
    // with it. Stops after `limit` ms of virtual time as a guard against a timer that
    // keeps re-arming itself; returns false then.
    bool settle(std::int64_t limit = 600000);
    std::int64_t now() const { return now_; }
    bool running(TimerId id) const;

  private:
    struct Timer {
        bool on = false;
        std::int64_t due = 0;
        int interval = 0;
    };
    static bool periodic(TimerId id) { return id == TimerId::Clock; }
    // The running timer due first, or -1.
    int next(bool oneShotOnly) const;
    void fire(int index);

    Lab* lab_ = nullptr;
    std::string fileAnswer_;
    std::string textAnswer_;
    bool hasTextAnswer_ = false;
    std::vector<Datagram> datagrams_;
    std::vector<std::string> shareCopies_;
    bool shareResult_ = false;
    std::vector<std::string> messages_;
    std::array<Timer, 9> timers_{};
    std::int64_t now_ = 0;
};

}  // namespace parlek
