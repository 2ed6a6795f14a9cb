// The homework folder as the workbench lists it: each submitted lab with the name it
// was submitted under, the machine it came from and its grade. Standard C++ only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "teacher/workbench/adapters.h"

namespace parlek::teacher {

struct Submission {
    std::string path;
    std::string name;           // the file name without ".txt": the name typed at submission
    std::string address;        // [computer] ip of the lab
    std::string workstation;    // [computer] id of the lab
    std::int64_t modified = 0;  // seconds since the epoch
    std::uintmax_t size = 0;
    Grade grade;
};

// Whether a file of the folder is a submitted lab: "*.txt" but none of the files the
// classroom itself keeps there (name lists, summaries, exercise, local copy).
bool isSubmissionFile(const std::string& fileName);

// The folder's labs sorted by name, graded by `grader`; labs already in `previous`
// whose file did not change keep their grade without being graded again.
std::vector<Submission> scanSubmissions(const std::string& dir, SubmissionGrader& grader,
                                        const std::vector<Submission>& previous);

// How many of the graded labs fail each rule, in the order the rules first appear.
struct RuleCount {
    std::string rule;
    int failed = 0;
    int graded = 0;
};
std::vector<RuleCount> countRuleFailures(const std::vector<Submission>& labs);

}  // namespace parlek::teacher
