// The workbench's grading, export and exercise writing through the classroom code, on a
// reference experiment's solution and start labs.
#include <gtest/gtest.h>

#include <string>

#include "teacher/workbench/classroom_adapters.h"
#include "test_support.h"

namespace parlek::teacher {
namespace {

// Checks the workbench's classroom adapters against the reference rip experiment. The exercise
// writer turns the solution lab into an exercise file, the grader scores labs against it, and the
// CSV exporter writes scores taken from that same grader. The first test relies on this order,
// since the grader must be pointed at the written exercise before it grades anything. The other
// tests cover the fallback to the built-in exercise, the refusal of a non-lab file, and the export
// presets with their labels. kRip ends in a slash, so file names are appended to it directly.
const std::string kRip = std::string(PARLEK_REFERENCE_DIR) + "/rip/";

TEST(WorkbenchAdapters, WrittenExerciseGradesSolutionFullAndStartLess) {
    test::TempDir dir;
    const std::string exercise = dir.file("sim.txt");
    ClassroomExerciseWriter writer;
    std::string error;
    ASSERT_TRUE(writer.writeExercise(kRip + "solution.lab", exercise, error)) << error;

    ClassroomGrader grader;
    grader.useExercise(exercise);
    const Grade solution = grader.grade(kRip + "solution.lab");
    ASSERT_TRUE(solution.graded) << solution.reason;
    // The lab graded above is looked up under the bare name solution, without directory or
    // extension.
    const StudentGrade* full = grader.graded("solution");
    ASSERT_NE(full, nullptr);
    EXPECT_GT(full->maximum, 0);
    EXPECT_EQ(full->score, full->maximum);
    EXPECT_TRUE(full->lost.empty());
    for (const RuleOutcome& r : solution.rules) EXPECT_TRUE(r.passed) << r.rule;

    const Grade start = grader.grade(kRip + "start.lab");
    ASSERT_TRUE(start.graded) << start.reason;
    // Comparing against the solution's maximum is valid because both labs are graded against the
    // same exercise.
    EXPECT_LT(start.score, full->maximum);
    EXPECT_FALSE(start.reason.empty()) << "every lost point has its reason";
    bool someRuleFailed = false;
    for (const RuleOutcome& r : start.rules) someRuleFailed = someRuleFailed || !r.passed;
    EXPECT_TRUE(someRuleFailed);

    ClassroomCsvExporter exporter(grader);
    const std::string csv = dir.file("grades.csv");
    // The last field of each row carries the score graded above, so the moodle file must start
    // with the ID number header and hold each row as name then score.
    ASSERT_TRUE(exporter.exportCsv(csv, "moodle",
                                   {{"solution", "10.0.0.5", "WS1", true, solution.score},
                                    {"start", "10.0.0.6", "WS2", true, start.score}},
                                   error))
        << error;
    const std::string text = test::readFile(csv);
    EXPECT_EQ(text.rfind("ID number,", 0), 0u) << text;
    EXPECT_NE(text.find("solution," + std::to_string(solution.score)), std::string::npos) << text;
    EXPECT_NE(text.find("start," + std::to_string(start.score)), std::string::npos) << text;
}

TEST(WorkbenchAdapters, UnreadableExerciseFallsBackToTheBuiltInOne) {
    ClassroomGrader grader;
    // An unreadable exercise path leaves the grader on its built-in exercise, so grading still
    // succeeds with a maximum of 100.
    grader.useExercise("/nonexistent/sim.txt");
    const Grade g = grader.grade(kRip + "solution.lab");
    ASSERT_TRUE(g.graded) << g.reason;
    const StudentGrade* s = grader.graded("solution");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->maximum, 100) << "the built-in exercise is worth 100";
}

TEST(WorkbenchAdapters, ANonLabIsNotGraded) {
    test::TempDir dir;
    // Three raw bytes that cannot be read as a lab.
    test::writeFile(dir.file("junk.txt"), std::string("\x00\x01\x02", 3));
    ClassroomGrader grader;
    const Grade g = grader.grade(dir.file("junk.txt"));
    EXPECT_FALSE(g.graded);
    EXPECT_FALSE(g.reason.empty());
    EXPECT_TRUE(g.rules.empty()) << "an ungraded lab counts in no rule's tally";
}

TEST(WorkbenchAdapters, PresetsReadInChineseAndPassTheirKeys) {
    ClassroomGrader grader;
    ClassroomCsvExporter exporter(grader);
    const struct {
        const char* key;
        const char* label;
    } cases[] = {{"full", "完整 (full)"}, {"moodle", "Moodle 成绩导入"}};
    // The order matters: presets() must list full before moodle, and each key must map to exactly
    // its label.
    ASSERT_EQ(exporter.presets().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(exporter.presets()[i], cases[i].key);
        EXPECT_EQ(exporter.presetLabel(cases[i].key), cases[i].label);
    }
}

}  // namespace
}  // namespace parlek::teacher
