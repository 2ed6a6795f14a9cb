/*
 * Turns graded students into CSV text. gradesCsv writes a header and one row per student that was
 * graded, in either the full column set or Moodle's three columns; row joins fields with commas
 * after passing each through csvField and ends the row with CR LF. submissionTime formats the
 * modification time for the full preset.
 */
#include "classroom/grade_csv.h"

namespace parlek {

namespace {

void row(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    // The text say "hi" becomes "say ""hi""" with outer quotes; " x" is quoted only because of its
    // leading blank.
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string submissionTime(std::time_t when) {
    // 0 stands for an unknown time and leaves the field empty, as does a failed conversion or
    // format.
    if (when == 0) return {};
    std::tm tm{};
    if (localtime_r(&when, &tm) == nullptr) return {};
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) == 0) return {};
    return buf;
}

std::string gradesCsv(const std::vector<StudentGrade>& students, CsvPreset preset,
                      std::string_view item) {
    std::string out;
    if (preset == CsvPreset::Moodle) {
        row(out, {"ID number", std::string(item), "Feedback"});
    } else {
        row(out, {"name", "workstation", "address", "score", "maximum", "submitted", "feedback"});
    }
    for (const StudentGrade& s : students) {
        // Students that failed to grade have no row at all, not an empty score.
        if (!s.ok) continue;
        if (preset == CsvPreset::Moodle) {
            row(out, {s.name, std::to_string(s.score), feedbackText(s)});
        } else {
            row(out, {s.name, s.workstation, s.address, std::to_string(s.score),
                      std::to_string(s.maximum), submissionTime(s.submitted), feedbackText(s)});
        }
    }
    return out;
}

}  // namespace parlek
