// Self-test of saved lab files without a window (parlek-cli grade).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classroom/self_test.h"

namespace parlek {

class Lab;

struct GradeResult {
    // False when the lab could not be loaded or the scoring stopped; `message` says why.
    bool ok = false;
    std::string message;
    ScoreWindow score;
};

// A headless run in a scratch program directory of its own that loads one saved lab
// after another. Each load starts the run afresh first, so what one lab left behind
// never reaches the next. One per thread: a runner is not shared.
class LabRunner {
  public:
    LabRunner();
    ~LabRunner();
    LabRunner(const LabRunner&) = delete;
    LabRunner& operator=(const LabRunner&) = delete;

    // A fresh run with the lab loaded through "装入文件" and the timers run to rest.
    // False (message set) when the file cannot be read or is no lab. The file itself
    // is only read.
    bool load(const std::string& labFile, std::string& message);
    // The loaded lab, to read or to score.
    Lab& lab();
    // load, then the self-test against `exercise`.
    GradeResult grade(const std::string& labFile, const std::vector<std::string>& exercise);
    // "classroom" or "real" (empty: the default): the engine that answers the ping rules
    // of every lab loaded from now on, as the setting of that name does in a program.
    void setReachability(std::string reachability) { reachability_ = std::move(reachability); }

  private:
    std::string reachability_;
    struct Run;
    std::unique_ptr<Run> run_;
};

// Scores a saved lab as a student's run would: a fresh run in a temporary program
// directory, the lab loaded there through "装入文件", the timers run to rest, then the
// self-test. The lab file itself is only read.
// `reachability` ("classroom" or "real", empty: the default) chooses the engine that
// answers the ping rules, as the setting of that name does in a running program.
GradeResult gradeLabFile(const std::string& labFile, const std::vector<std::string>& exercise,
                         const std::string& reachability = {});

}  // namespace parlek
