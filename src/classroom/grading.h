// Self-test of saved lab files without a window (parlek-cli grade).
#pragma once

#include <string>
#include <vector>

#include "classroom/self_test.h"

namespace parlek {

struct GradeResult {
    // False when the lab could not be loaded or the scoring stopped; `message` says why.
    bool ok = false;
    std::string message;
    ScoreWindow score;
};

// Scores a saved lab as a student's run would: a fresh run in a temporary program
// directory, the lab loaded there through "装入文件", the timers run to rest, then the
// self-test. The lab file itself is only read.
// `reachability` ("classroom" or "real", empty: the default) chooses the engine that
// answers the ping rules, as the setting of that name does in a running program.
GradeResult gradeLabFile(const std::string& labFile, const std::vector<std::string>& exercise,
                         const std::string& reachability = {});

}  // namespace parlek
