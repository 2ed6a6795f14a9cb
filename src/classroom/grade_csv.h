// Grades of a class as CSV for a spreadsheet or a course system.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/folder_grading.h"

namespace parlek {

enum class CsvPreset {
    // name,workstation,address,score,maximum,submitted,feedback
    Full,
    // Moodle's grade import: "ID number,<item>,Feedback"; at the import the first column
    // is mapped to the users' ID number, the second to the grade item, the third to its
    // feedback.
    Moodle,
};

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote, CR or LF, or
// begins or ends with a blank.
std::string csvField(std::string_view text);

// "YYYY-MM-DD HH:MM:SS" in local time; empty for 0.
std::string submissionTime(std::time_t when);

// UTF-8 CSV, CR LF line ends, a header row, then one row per student in the given
// order. Students that could not be graded are left out. `item` names the grade column
// of the Moodle preset (the grade item's name in the course).
std::string gradesCsv(const std::vector<StudentGrade>& students, CsvPreset preset,
                      std::string_view item = "Parlek");

}  // namespace parlek
