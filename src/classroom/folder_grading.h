// Grading a folder of submitted labs against one exercise, on both cores.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace parlek {

// A rule the student's lab did not meet.
struct LostPoints {
    std::size_t line = 0;  // exercise line, from 1
    std::string rule;      // the exercise line
    long long weight = 0;
    // What the score window shows beside it (the search's reason); may be empty.
    std::string reason;
};

struct StudentGrade {
    std::string name;  // the file name without its extension
    std::string file;
    // False when the file could not be graded; `message` says why.
    bool ok = false;
    std::string message;
    long long score = 0;
    long long maximum = 0;
    std::string workstation;    // section "computer" key "id"
    std::string address;        // section "computer" key "ip"
    std::time_t submitted = 0;  // the file's modification time
    std::vector<LostPoints> lost;
};

struct RuleTally {
    std::size_t line = 0;  // exercise line, from 1
    std::string rule;
    long long weight = 0;
    std::size_t failed = 0;  // graded students who lost it
};

struct FolderGrade {
    bool ok = false;
    std::string message;                 // why the folder could not be read
    std::vector<StudentGrade> students;  // in file name order
    std::vector<RuleTally> rules;        // in exercise order
};

// The files of a submission folder that are labs of students: every regular file
// except the program's own (sim.txt, ks.txt, the summaries' name*.txt, the stores),
// sorted by name.
std::vector<std::string> submittedLabs(const std::string& folder);

// Scores every submitted lab of `folder` as `parlek-cli grade` does, on `workers`
// threads, each with a headless lab of its own. The result does not depend on the
// number of workers.
FolderGrade gradeFolder(const std::string& folder, const std::vector<std::string>& exercise,
                        unsigned workers = 2);
// The same over a list of lab files.
FolderGrade gradeFiles(const std::vector<std::string>& files,
                       const std::vector<std::string>& exercise, unsigned workers = 2);

// The lost points as one text, one rule a line: "rule (-weight)" and ": reason" when
// the score window gives one.
std::string feedbackText(const StudentGrade& student);

}  // namespace parlek
