/*
 * Adapts the classroom grading, CSV and exercise code to the workbench interfaces. The grader
 * loads an exercise's lines once per path and falls back to the built-in exercise. It grades one
 * lab at a time and caches each full StudentGrade by name. The exporter merges those cached
 * results with the rows it is given. The exercise writer runs propose, build, check and write in
 * order and stops at the first step that fails, with that step's message.
 */
#include "teacher/workbench/classroom_adapters.h"

#include <filesystem>

#include "classroom/exercise_writer.h"
#include "classroom/grade_csv.h"
#include "classroom/self_test.h"
#include "model/file_ops.h"

namespace parlek::teacher {

void ClassroomGrader::useExercise(const std::string& exercisePath) {
    // Naming the same path again does not reread the file, even if it changed on disk.
    if (loaded_ && exercisePath == exercisePath_) return;
    exercisePath_ = exercisePath;
    loaded_ = true;
    // Resetting to the built-in exercise first means an empty path, or a missing, oversized or
    // unparsable file, leaves the built-in one in use.
    exercise_ = defaultExercise();
    if (exercisePath.empty()) return;
    const FileStamp stamp = statFile(exercisePath);
    if (!stamp.exists || static_cast<std::size_t>(stamp.size) > kMaxExerciseFileBytes) return;
    if (const auto bytes = readWholeFile(exercisePath)) {
        if (auto lines = exerciseText(*bytes)) exercise_ = std::move(*lines);
    }
}

Grade ClassroomGrader::grade(const std::string& labPath) {
    // Grading before any exercise was named uses the built-in one.
    if (!loaded_) useExercise({});
    FolderGrade folder = gradeFiles({labPath}, exercise_, 1);
    Grade g;
    // When no student result comes back, `graded` stays false and `reason` carries the folder
    // message.
    if (folder.students.empty()) {
        g.reason = folder.message;
        return g;
    }
    const StudentGrade& s = folder.students.front();
    g.graded = s.ok;
    g.score = static_cast<int>(s.score);
    g.reason = s.ok ? feedbackText(s) : s.message;
    // A lab that could not be graded fails no rule: the rules table counts graded labs only.
    if (s.ok) {
        for (const RuleTally& r : folder.rules) g.rules.push_back({r.rule, r.failed == 0});
    }
    // Keyed by file stem, so regrading a student replaces the earlier result.
    graded_[s.name] = s;
    return g;
}

const StudentGrade* ClassroomGrader::graded(const std::string& name) const {
    const auto it = graded_.find(name);
    return it == graded_.end() ? nullptr : &it->second;
}

std::string ClassroomCsvExporter::presetLabel(const std::string& preset) const {
    if (preset == "full") return "完整 (full)";
    if (preset == "moodle") return "Moodle 成绩导入";
    return preset;
}

bool ClassroomCsvExporter::exportCsv(const std::string& path, const std::string& preset,
                                     const std::vector<ExportRow>& rows, std::string& error) {
    std::vector<StudentGrade> students;
    for (const ExportRow& row : rows) {
        StudentGrade s;
        // The row's name, graded flag and score override the cached grade. The cached workstation
        // and address win, and the row only fills in empty ones.
        if (const StudentGrade* known = grader_.graded(row.name)) s = *known;
        s.name = row.name;
        if (s.workstation.empty()) s.workstation = row.workstation;
        if (s.address.empty()) s.address = row.address;
        s.ok = row.graded;
        s.score = row.score;
        students.push_back(std::move(s));
    }
    // Any preset other than "moodle" is written in the full layout.
    const CsvPreset layout = preset == "moodle" ? CsvPreset::Moodle : CsvPreset::Full;
    if (!writeFileAtomic(path, gradesCsv(students, layout), Durability::Kept)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ClassroomExerciseWriter::writeExercise(const std::string& solutionLab,
                                            const std::string& exercisePath, std::string& error) {
    const ExerciseProposal proposal = proposeExercise(solutionLab);
    if (!proposal.ok) {
        error = proposal.message;
        return false;
    }
    const ExerciseLines lines = exerciseFromRules(proposal.rules);
    if (!lines.ok) {
        error = lines.message;
        return false;
    }
    const ExerciseCheck check = checkExercise(lines.lines, solutionLab);
    if (!check.ok) {
        error = check.message;
        return false;
    }
    if (!writeFileAtomic(exercisePath, renderExercise(lines.lines), Durability::Kept)) {
        error = "cannot write " + exercisePath;
        return false;
    }
    return true;
}

}  // namespace parlek::teacher
