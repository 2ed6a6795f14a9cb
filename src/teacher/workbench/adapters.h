// Where the workbench meets the grading and the export that live in the classroom
// code: two small interfaces, each with a stand-in that needs nothing but the lab.
#pragma once

#include <string>
#include <vector>

namespace parlek::teacher {

// One rule of the exercise and whether a lab meets it.
struct RuleOutcome {
    std::string rule;
    bool passed = false;
};

struct Grade {
    bool graded = false;  // false: no score could be found or given
    int score = 0;
    std::string reason;  // why the lab has no score, or a remark on the score
    std::vector<RuleOutcome> rules;
};

// Grades one submitted lab (a copy of the student's store).
class SubmissionGrader {
  public:
    virtual ~SubmissionGrader() = default;
    // The exercise file the labs are graded against from now on; empty: the built-in one.
    virtual void useExercise(const std::string& /*exercisePath*/) {}
    virtual Grade grade(const std::string& labPath) = 0;
};

// The score the student's own self-test wrote into the lab ([成绩] sum), no rules.
class StoredScoreGrader : public SubmissionGrader {
  public:
    Grade grade(const std::string& labPath) override;
};

struct ExportRow {
    std::string name;
    std::string address;
    std::string workstation;
    bool graded = false;
    int score = 0;
};

// Writes the class's scores to a CSV file in one of its layouts; false with a reason.
class CsvExporter {
  public:
    virtual ~CsvExporter() = default;
    // The layouts offered to the teacher (e.g. one a gradebook imports); the first is the
    // default.
    virtual std::vector<std::string> presets() const { return {"name,score"}; }
    // What the teacher reads for a preset in the picker; the key is what is passed on.
    virtual std::string presetLabel(const std::string& preset) const { return preset; }
    virtual bool exportCsv(const std::string& path, const std::string& preset,
                           const std::vector<ExportRow>& rows, std::string& error) = 0;
};

// "name,score" lines; an ungraded lab gets an empty score.
class PlainCsvExporter : public CsvExporter {
  public:
    bool exportCsv(const std::string& path, const std::string& preset,
                   const std::vector<ExportRow>& rows, std::string& error) override;
};

// Writes an exercise file from a solution lab in one step; false with a reason (the
// driver and the window's writeExercise use it; the 练习 tab builds a draft instead).
class ExerciseWriter {
  public:
    virtual ~ExerciseWriter() = default;
    virtual bool writeExercise(const std::string& solutionLab, const std::string& exercisePath,
                               std::string& error) = 0;
};

}  // namespace parlek::teacher
