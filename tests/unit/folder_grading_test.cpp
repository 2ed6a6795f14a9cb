/*
 * Tests folder grading and the CSV export of grades. Folder fills a temporary directory with
 * reference labs copied under student names, plus files that are not labs. The first test checks
 * that submittedLabs picks the lab files in name order. It also checks that gradeFolder's scores,
 * lost rules and per-rule tallies agree with grading each file alone through gradeLabFile. The CSV
 * tests cover field quoting, the two column presets and how submission times are formatted.
 */
#include "classroom/folder_grading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "classroom/grade_csv.h"
#include "classroom/grading.h"
#include "classroom/self_test.h"
#include "reference/experiments.h"
#include "test_support.h"

namespace parlek {
namespace {

using Lines = std::vector<std::string>;

// A submission folder: the solution and start labs of two reference experiments under
// student names, a file that is no lab, and the program's own files.
struct Folder {
    test::TempDir dir;
    Lines exercise;
    // This is empty when no reference directory is found, which the first test asserts against
    // before using it.
    std::string root = findReferenceDir(executableDir());

    Folder() {
        const Experiment& e = experiments().front();
        // If the exercise file cannot be read, value_or("") leaves exercise as an empty rule list.
        const auto text = readReferenceText(experimentFile(root, e, kExerciseFile));
        exercise = textLines(text.value_or(""));
        auto copy = [&](const Experiment& from, std::string_view file, const std::string& to) {
            std::filesystem::copy_file(experimentFile(root, from, file), dir.file(to));
        };
        // 张三 gets the solution and is expected at full marks, while 李四 gets the start lab and is
        // expected to lose points. 王五 holds the second experiment's solution but is graded against
        // the first experiment's exercise.
        copy(e, kSolutionLab, "张三.txt");
        copy(e, kStartLab, "李四.txt");
        copy(experiments()[1], kSolutionLab, "王五.txt");
        copy(e, kStartLab, "zhao.lab");
        // Two raw bytes with no lab text; this student is expected to come back not ok.
        test::writeFile(dir.file("broken.txt"), std::string("\0\1", 2));
        // sim.txt and namea.txt are missing from the expected list of labs below, so submittedLabs
        // leaves them out.
        test::writeFile(dir.file("sim.txt"), "ping PCA->PCB;5\r\n");
        test::writeFile(dir.file("namea.txt"), "x\r\n");
    }
};

TEST(FolderGrading, EveryLabScoredAsGradeDoesInNameOrder) {
    Folder f;
    ASSERT_FALSE(f.root.empty());
    const Lines files = submittedLabs(f.dir.path().string());
    Lines names;
    for (const std::string& file : files) names.push_back(std::filesystem::path(file).filename());
    // The names sort by their bytes: the ASCII names come first, then the UTF-8 leading bytes E5,
    // E6 and E7 order 张, 李 and 王.
    EXPECT_EQ(names, (Lines{"broken.txt", "zhao.lab", "张三.txt", "李四.txt", "王五.txt"}));

    // The third argument changes nothing the test can observe: scores, feedback and rule tallies
    // match between 2 and 1.
    const FolderGrade two = gradeFolder(f.dir.path().string(), f.exercise, 2);
    const FolderGrade one = gradeFolder(f.dir.path().string(), f.exercise, 1);
    ASSERT_TRUE(two.ok);
    ASSERT_EQ(two.students.size(), files.size());
    ASSERT_EQ(one.students.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const StudentGrade& s = two.students[i];
        SCOPED_TRACE(files[i]);
        const GradeResult alone = gradeLabFile(files[i], f.exercise);
        EXPECT_EQ(s.file, files[i]);
        EXPECT_EQ(s.ok, alone.ok);
        EXPECT_EQ(s.score, alone.score.total);
        EXPECT_EQ(s.maximum, fullMarks(f.exercise));
        EXPECT_EQ(feedbackText(s), feedbackText(one.students[i]));
        EXPECT_EQ(s.score, one.students[i].score);
        // Every lost rule with the reason the score window shows beside it.
        long long lost = 0;
        for (const LostPoints& l : s.lost) {
            // l.line counts from 1 into the exercise, and a lost rule shows "0" in the per-rule
            // scores.
            EXPECT_EQ(alone.score.scores.at(l.line - 1), "0");
            EXPECT_EQ(alone.score.reasons.at(l.line - 1), l.reason);
            EXPECT_EQ(f.exercise.at(l.line - 1), l.rule);
            lost += l.weight;
        }
        if (s.ok) {
            // Only graded students must add up: a score of 90 with two lost weights of 5 gives a
            // maximum of 100.
            EXPECT_EQ(s.score + lost, s.maximum);
        }
    }
    EXPECT_EQ(two.students[0].name, "broken");
    EXPECT_FALSE(two.students[0].ok);
    EXPECT_EQ(two.students[2].name, "张三");
    EXPECT_EQ(two.students[2].score, two.students[2].maximum);
    EXPECT_LT(two.students[3].score, two.students[3].maximum);

    // Per rule: how many graded students lost it.
    ASSERT_EQ(two.rules.size(), one.rules.size());
    for (const RuleTally& t : two.rules) {
        std::size_t failed = 0;
        for (const StudentGrade& s : two.students) {
            // The tally counts matching lost lines across all students, including those that were
            // not graded.
            for (const LostPoints& l : s.lost) failed += l.line == t.line ? 1 : 0;
        }
        EXPECT_EQ(t.failed, failed) << t.rule;
        EXPECT_EQ(f.exercise.at(t.line - 1), t.rule);
    }
    // A folder that does not exist fails as a whole, using the default third argument.
    EXPECT_FALSE(gradeFolder(f.dir.file("none"), f.exercise).ok);
}

// Per the rows, a field is quoted when it holds a comma, a quote, CR, LF or a leading blank, and
// inner quotes are doubled: say "hi" becomes "say ""hi""".
TEST(GradeCsv, FieldsQuotedOnlyWhenNeeded) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"张三", "张三"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"cr\r", "\"cr\r\""},
        {" lead", "\" lead\""},
        {"10.0.0.2", "10.0.0.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

// The ungraded "broken" student gets no row. Feedback joins the lost rules with LF: the text after
// ";" gives way to "(-weight)", and ": reason" is added only when a reason is present. Moodle uses
// the name as the ID number and the title as the score header.
TEST(GradeCsv, PresetsGiveHeaderAndOneRowPerGradedStudent) {
    StudentGrade a;
    a.name = "张三";
    a.ok = true;
    a.score = 90;
    a.maximum = 100;
    a.workstation = "0A1B2C3D4E5F";
    a.address = "192.168.1.20";
    a.lost = {{5, "ping PCA->PCB;5", 5, "PCB 不在同一网段"}, {9, "SWAf1=trunk;5", 5, ""}};
    StudentGrade b;
    b.name = "Li, \"Si\"";
    b.ok = true;
    b.score = 100;
    b.maximum = 100;
    StudentGrade broken;
    broken.name = "broken";
    const std::vector<StudentGrade> students = {a, b, broken};
    const struct {
        CsvPreset preset;
        const char* csv;
    } cases[] = {
        {CsvPreset::Full,
         "name,workstation,address,score,maximum,submitted,feedback\r\n"
         "张三,0A1B2C3D4E5F,192.168.1.20,90,100,,\"ping PCA->PCB (-5): PCB 不在同一网段\n"
         "SWAf1=trunk (-5)\"\r\n"
         "\"Li, \"\"Si\"\"\",,,100,100,,\r\n"},
        {CsvPreset::Moodle,
         "ID number,Lab 3,Feedback\r\n"
         "张三,90,\"ping PCA->PCB (-5): PCB 不在同一网段\nSWAf1=trunk (-5)\"\r\n"
         "\"Li, \"\"Si\"\"\",100,\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(gradesCsv(students, c.preset, "Lab 3"), c.csv);
}

TEST(GradeCsv, SubmissionTimeInLocalTime) {
    // submissionTime formats local time, so the zone is pinned first. setenv changes the whole
    // process, so later tests also run with TZ set to UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    // A zero time yields an empty field.
    EXPECT_EQ(submissionTime(0), "");
    EXPECT_EQ(submissionTime(1700000000), "2023-11-14 22:13:20");
}

}  // namespace
}  // namespace parlek
