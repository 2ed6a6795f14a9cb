// The workbench's grading, export and exercise writing, done by the classroom code that
// parlek-cli uses too: the same scores and reasons as the student's score window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "classroom/folder_grading.h"
#include "teacher/workbench/adapters.h"

namespace parlek::teacher {

// Runs the self-test of each lab against the exercise the workbench names (the
// built-in one while it names none or an unreadable file).
class ClassroomGrader : public SubmissionGrader {
  public:
    void useExercise(const std::string& exercisePath) override;
    Grade grade(const std::string& labPath) override;
    // The full result of the last grading of a student (file stem), for the export.
    const StudentGrade* graded(const std::string& name) const;

  private:
    std::string exercisePath_;
    std::vector<std::string> exercise_;
    bool loaded_ = false;
    std::map<std::string, StudentGrade> graded_;
};

// "full" (name, identity, address, score, maximum, time, feedback) and "moodle"
// (ID number, grade, feedback) from the grader's results.
class ClassroomCsvExporter : public CsvExporter {
  public:
    explicit ClassroomCsvExporter(const ClassroomGrader& grader) : grader_(grader) {}
    std::vector<std::string> presets() const override { return {"full", "moodle"}; }
    std::string presetLabel(const std::string& preset) const override;
    bool exportCsv(const std::string& path, const std::string& preset,
                   const std::vector<ExportRow>& rows, std::string& error) override;

  private:
    const ClassroomGrader& grader_;
};

// Proposes the rules of a solution lab, keeps the ticked ones, checks that the solution
// scores full marks, and writes the students' exercise file.
class ClassroomExerciseWriter : public ExerciseWriter {
  public:
    bool writeExercise(const std::string& solutionLab, const std::string& exercisePath,
                       std::string& error) override;
};

}  // namespace parlek::teacher
