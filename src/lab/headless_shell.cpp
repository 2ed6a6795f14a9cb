/*
 * Records what the lab asks of its windowing shell and hands back answers set in advance:
 * confirmations are always yes, and file and text answers are used once. Timers are simulated on a
 * millisecond clock, now_. advance fires due timers in time order through onTimer on the attached
 * lab. settle keeps advancing until no one-shot timer is pending. Console calls act only when a
 * lab is attached.
 */
#include "lab/headless_shell.h"

#include "lab/lab.h"
#include "lab/startup.h"
#include "workspace/canvas.h"

namespace parlek {

bool HeadlessShell::confirm(const std::string& text) {
    messages_.push_back(text);
    return true;
}

std::string HeadlessShell::chooseFile(FileDialog, const std::string&) {
    std::string answer;
    // The swap leaves fileAnswer_ empty, so a second request gets an empty name.
    answer.swap(fileAnswer_);
    return answer;
}

std::string HeadlessShell::askText(const std::string&, const std::string&,
                                   const std::string& initial) {
    // With no queued answer, the dialog returns its initial text unchanged.
    if (!hasTextAnswer_) return initial;
    hasTextAnswer_ = false;
    std::string answer;
    answer.swap(textAnswer_);
    return answer;
}

std::vector<HeadlessShell::Datagram> HeadlessShell::takeDatagrams() {
    std::vector<Datagram> out;
    out.swap(datagrams_);
    return out;
}

bool HeadlessShell::copyToShare(const std::string& teacherAddress, const std::string& localFile,
                                const std::string& remoteName) {
    // Each copy is logged as "teacher|local|remote". The result is the preset shareResult_
    // whatever the arguments are.
    shareCopies_.push_back(teacherAddress + "|" + localFile + "|" + remoteName);
    return shareResult_;
}

void HeadlessShell::showConsole(ConsoleKind kind) {
    if (lab_ == nullptr) return;
    lab_->console(kind).visible = true;
    lab_->activate(kind);
}

void HeadlessShell::closeConsole(ConsoleKind kind) {
    if (lab_ == nullptr) return;
    lab_->console(kind).visible = false;
    // Closing a console window is a click on the canvas under it.
    canvasClick(*lab_);
}

void HeadlessShell::startTimer(TimerId id, int milliseconds) {
    Timer& t = timers_[static_cast<std::size_t>(id)];
    t.on = true;
    t.interval = milliseconds;
    // Restarting a running timer moves its due time to now_ plus the new interval.
    t.due = now_ + milliseconds;
}

void HeadlessShell::stopTimer(TimerId id) {
    timers_[static_cast<std::size_t>(id)].on = false;
}

bool HeadlessShell::running(TimerId id) const {
    return timers_[static_cast<std::size_t>(id)].on;
}

std::vector<std::string> HeadlessShell::takeMessages() {
    std::vector<std::string> out;
    out.swap(messages_);
    return out;
}

int HeadlessShell::next(bool oneShotOnly) const {
    int best = -1;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (!t.on || (oneShotOnly && periodic(static_cast<TimerId>(i)))) continue;
        // A strict less-than breaks ties in favour of the lower timer index.
        if (best < 0 || t.due < timers_[static_cast<std::size_t>(best)].due) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void HeadlessShell::fire(int index) {
    Timer& t = timers_[static_cast<std::size_t>(index)];
    const auto id = static_cast<TimerId>(index);
    // now_ never moves backward, even when a timer's due time has already passed.
    now_ = std::max(now_, t.due);
    // One-shot timers here are switched off by their handlers; a handler that forgets
    // must not make the clock spin, so a one-shot is off before its handler runs.
    if (periodic(id)) {
        // A zero interval still steps by 1 ms, so advance cannot fire the same timer forever.
        t.due += t.interval > 0 ? t.interval : 1;
    } else {
        t.on = false;
    }
    if (lab_ != nullptr) onTimer(*lab_, id);
}

void HeadlessShell::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        const int i = next(false);
        // A timer due exactly at end fires, and timers started by handlers are taken in the same
        // pass. At now 0, a 100 ms periodic timer under advance(250) fires at 100 and 200, then
        // waits at 300.
        if (i < 0 || timers_[static_cast<std::size_t>(i)].due > end) break;
        fire(i);
    }
    now_ = end;
}

bool HeadlessShell::settle(std::int64_t limit) {
    const std::int64_t end = now_ + limit;
    for (;;) {
        const int oneShot = next(true);
        if (oneShot < 0) return true;
        const std::int64_t due = timers_[static_cast<std::size_t>(oneShot)].due;
        // If the earliest one-shot lies past the limit, the function stops with false. Earlier
        // periodic timers are left unfired and the clock does not move.
        if (due > end) return false;
        // Periodic timers falling due before it fire first, in time order.
        advance(due - now_);
    }
}

}  // namespace parlek
