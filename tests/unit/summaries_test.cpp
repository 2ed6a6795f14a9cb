/*
 * Tests the two score summaries built from a directory of submitted lab files. practicalSummary
 * ranks every Chinese-named student file by its sum. mergedSummary weighs the theory scores in
 * name.txt against those practical sums, and adds a middle-term score when name0.txt exists. Each
 * test builds files in a TempDir, calls one summary and compares the SummaryResult's ok flag,
 * message, body and report lines, and the namea.txt and namei.txt files it writes. The menu
 * handlers N32Click and N42Click are checked to show the same report lines in the lab's report
 * window, and gbkWidth to count name widths in bytes.
 */
#include "classroom/summaries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "lab/lab.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::TempDir;

// The practical report is this header, then kStatsRule, then exactly the body lines, as the check
// on r.report builds it.
const std::string kStatsHeader = " 序 号    姓 名    成 绩     计算机标识";
const std::string kStatsRule(55, '-');

// A submitted lab as the summaries read it.
void submit(const TempDir& dir, const std::string& name, const std::string& sum,
            const std::string& id = "id", const std::string& ip = "ip") {
    // The score becomes the third column of a body line, and id and ip become its last two
    // columns; with the defaults a row ends in "id ip".
    test::writeFile(dir.file(name + ".txt"),
                    "[成绩]\nsum=" + sum + "\n[computer]\nid=" + id + "\nip=" + ip + "\n");
}

// Splits on '\n'. The loop stops once start passes the last newline, so a final '\n' adds no empty
// element and the result compares equal to the body vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Rows are sorted by score, high to low. The average is the integer quotient: (92 + 85 + 7) div 3
// = 184 div 3 = 61. The bands count 92 above 90, 85 in 80~89 and 7 below 60.
TEST(Summaries, PracticalRanksStudentsAndCountsBands) {
    TempDir dir;
    submit(dir, "王五", "85", "W1", "10.0.0.5");
    submit(dir, "李四", "92", "L1", "10.0.0.4");
    submit(dir, "欧阳小明", "7", "O1", "10.0.0.9");  // 8 bytes: no padding
    // Files of the program and of names not written in Chinese are no students.
    for (const char* other : {"ks", "sim", "name", "namea", "Zhao"}) submit(dir, other, "100");

    const SummaryResult r = practicalSummary(dir.path().string());
    ASSERT_TRUE(r.ok) << r.message;
    const std::vector<std::string> expected = {
        "   1     李四       92     L1 10.0.0.4",
        "   2     王五       85     W1 10.0.0.5",
        "   3     欧阳小明      7     O1 10.0.0.9",
        ">90:1人，80~89:1人，70~79:0人，60~69:0人，<60:1人",
        "考试人数:3    总平均分数:61",
    };
    EXPECT_EQ(r.body, expected);
    std::vector<std::string> report = {kStatsHeader, kStatsRule};
    report.insert(report.end(), expected.begin(), expected.end());
    EXPECT_EQ(r.report, report);
    EXPECT_TRUE(r.saved);
    // namea.txt holds the body lines only, without the header and rule that r.report adds.
    EXPECT_EQ(lines(test::readFile(dir.file("namea.txt"))), expected);
    const auto listing = lines(test::readFile(dir.file("namei.txt")));
    // Eight entries, matching the eight files submit wrote here, listed with their .txt extension
    // as the 李四 check shows.
    EXPECT_EQ(listing.size(), 8u);
    EXPECT_NE(std::find(listing.begin(), listing.end(), "李四.txt"), listing.end());
}

// Scores 1..60 sum to 1830, and 1830 div 60 gives the average 30. Score 60 alone falls in 60~69,
// and the other 59 fall below 60.
TEST(Summaries, ClassOfSixtyKeepsTheColumns) {
    TempDir dir;
    for (int i = 1; i <= 60; ++i) submit(dir, "生" + std::to_string(100 + i), std::to_string(i));
    const SummaryResult r = practicalSummary(dir.path().string());
    ASSERT_TRUE(r.ok) << r.message;
    // 60 student rows plus the band line and the count line.
    ASSERT_EQ(r.body.size(), 62u);
    // "生1xx" is 5 bytes in the teachers' files: two blanks follow it.
    EXPECT_EQ(r.body[0], "   1     生160       60     id ip");
    // The rank is right-aligned in four characters, so "   9" and "  10" keep the name column in
    // place.
    EXPECT_EQ(r.body[8], "   9     生152       52     id ip");
    EXPECT_EQ(r.body[9], "  10     生151       51     id ip");
    EXPECT_EQ(r.body[59], "  60     生101        1     id ip");
    EXPECT_EQ(r.body[60], ">90:0人，80~89:0人，70~79:0人，60~69:1人，<60:59人");
    EXPECT_EQ(r.body[61], "考试人数:60    总平均分数:30");
}

// A file with no score section still counts as a student, with sum, id and ip all read as 0. It
// ranks below 李四's 66.
TEST(Summaries, MissingValuesReadAsZero) {
    TempDir dir;
    test::writeFile(dir.file("张三.txt"), "[ROA]\nhostname:=first\n");
    // A store submitted from a Chinese Windows workstation is GBK ("成绩").
    test::writeFile(dir.file("李四.txt"), "[\xb3\xc9\xbc\xa8]\nsum=66\n");
    const SummaryResult r = practicalSummary(dir.path().string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.body[0], "   1     李四       66     0 0");
    EXPECT_EQ(r.body[1], "   2     张三        0     0 0");
}

// Every failing case leaves no namea.txt behind, so a stopped summary writes nothing. An empty
// directory and one holding only a non-Chinese name give the same message.
TEST(Summaries, PracticalStopsWithAMessage) {
    struct Case {
        std::string file, sum, message;
    };
    const Case cases[] = {
        {"", "", "没有考生提交的文件（汉字真实姓名）！"},
        {"name", "90", "没有考生提交的文件（汉字真实姓名）！"},
        {"张三", "9x", "张三.txt 的成绩 \"9x\" 不是整数，汇总停止!"},
        {"张三", "99999999999", "张三.txt 的成绩 \"99999999999\" 不是整数，汇总停止!"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.file.empty()) submit(dir, c.file, c.sum);
        const SummaryResult r = practicalSummary(dir.path().string());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.file("namea.txt")));
    }
}

// name.txt for the merged summary: one student above the others, one without a file.
void nameList(const TempDir& dir) {
    // name.txt lines are "name:class;theory" with CRLF endings and a trailing blank line. 王老五 has
    // an empty class and theory and reads as 0. Only 张三 has a submitted file (sum 90), so the
    // others' practical score is 0.
    test::writeFile(dir.file("name.txt"), "李四:1班;9\r\n张三:1班;80\r\n王老五:;\r\n\r\n");
    submit(dir, "张三", "90");
}

TEST(Summaries, MergedWeighsThePracticalShare) {
    TempDir dir;
    nameList(dir);
    // The share is passed as text and must be an integer from 0 to 100. Here 60 goes to the
    // practical score and the remaining 40 to theory.
    const SummaryResult r = mergedSummary(dir.path().string(), "60");
    ASSERT_TRUE(r.ok) << r.message;
    const std::vector<std::string> expected = {
        // (90 x 60 + 80 x 40) div 100 = 86; (0 x 60 + 9 x 40) div 100 = 3
        "   1      张三       80    90    86", "   2      李四        9     0    3",
        "   3      王老五      0     0    0",  ">90:0人，80~89:1人，70~79:0人，60~69:0人，<60:2人",
        "考试人数:3    总平均分数:29",
    };
    EXPECT_EQ(r.body, expected);
    EXPECT_EQ(r.report[0], " 序 号     姓 名     理论  实验  成绩");
    // The merged report uses a 49-dash rule, where the practical one uses 55.
    EXPECT_EQ(r.report[1], std::string(49, '-'));
    EXPECT_EQ(lines(test::readFile(dir.file("namea.txt"))), expected);
}

TEST(Summaries, MiddleTermMakesTheFinalScore) {
    TempDir dir;
    nameList(dir);
    // name0.txt lines are "name;score". 李四 has no line and gets a middle-term score of 0.
    test::writeFile(dir.file("name0.txt"), "王老五;55\n张三;70\n");
    const SummaryResult r = mergedSummary(dir.path().string(), "60");
    ASSERT_TRUE(r.ok) << r.message;
    // 王老五's final is (55 x 30 + 0 x 70) div 100 = 16, yet he stays below 李四's final of 2. Rows
    // keep the order of the merged column (3 above 0). The average (81 + 2 + 16) div 3 = 33 comes
    // from the final column.
    const std::vector<std::string> expected = {
        // (70 x 30 + 86 x 70) div 100 = 81; 李四 stands in no line: 0
        "   1      张三       80    90    86    70    81",
        "   2      李四        9     0    3    0    2",
        "   3      王老五      0     0    0    55    16",
        ">90:0人，80~89:1人，70~79:0人，60~69:0人，<60:2人",
        "考试人数:3    总平均分数:33",
    };
    EXPECT_EQ(r.body, expected);
    EXPECT_EQ(r.report[0], " 序 号     姓 名     理论  实验  成绩   期中   总评");
}

TEST(Summaries, MergedStopsWithAMessage) {
    struct Case {
        std::string names, share, message;
    };
    // The theory error names the 1-based line of name.txt ("第 2 行") and quotes the bad text.
    const Case cases[] = {
        {"", "50", "当前目录和d:\\students都没有 name.txt 文件 !　无法合并！"},
        {"张三:x;80\n", "abc", "实验题占百分比为: \"abc\" 不是 0 到 100 之间的整数，汇总停止!"},
        {"张三:x;80\n", "150", "实验题占百分比为: \"150\" 不是 0 到 100 之间的整数，汇总停止!"},
        {"张三:x;80\n李四:x;8o\n", "50", "name.txt 第 2 行的理论成绩 \"8o\" 不是整数，汇总停止!"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.names.empty()) test::writeFile(dir.file("name.txt"), c.names);
        const SummaryResult r = mergedSummary(dir.path().string(), c.share);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
}

// The name "../x" matches no file, so the x.txt holding 100 one level up is not read. Practical is
// 0, and with share 100 the score is (0 x 100 + 50 x 0) div 100 = 0.
TEST(Summaries, NamesNeverReachOutsideTheDirectory) {
    TempDir dir;
    submit(dir, "x", "100");  // beside the students directory
    const std::string students = dir.file("students");
    std::filesystem::create_directory(students);
    test::writeFile(students + "/name.txt", "../x:;50\n");
    const SummaryResult r = mergedSummary(students, "100");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.body[0], "   1      ../x       50     0    0");
}

TEST(Summaries, MenuCommandsFillTheReport) {
    TempDir students;
    nameList(students);
    test::RecordingShell shell;
    test::LabFixture f({}, &shell);
    Lab& lab = f.lab();
    // An explicit students_dir setting points both menu commands at the TempDir.
    lab.settings.set("students_dir", students.path().string());
    shell.textAnswer = "60";

    // N32Click asks for the share. The last field of the prompt, 50, is the default offered, and
    // shell.textAnswer supplies 60.
    N32Click(lab);
    EXPECT_EQ(shell.asked,
              std::vector<std::string>{"确定概念题和实验题的比例:|实验题占百分比为:|50"});
    EXPECT_TRUE(lab.classroom.report.visible);
    EXPECT_EQ(lab.classroom.report.caption, "测验成绩统计");
    EXPECT_EQ(lab.classroom.report.lines, mergedSummary(students.path().string(), "60").report);

    lab.classroom.report.visible = false;
    N42Click(lab);
    EXPECT_TRUE(lab.classroom.report.visible);
    // lines[2] is the first body line, after the header and the rule.
    EXPECT_EQ(lab.classroom.report.lines[2], "   1     张三       90     id ip");

    // Without a students directory the program directory is searched.
    lab.settings.set("students_dir", "");
    // HOME is saved and restored at the end, because studentsDir looks for a "students" directory
    // under it.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home == nullptr ? "" : home;
    setenv("HOME", students.path().string().c_str(), 1);
    // With no students directory under HOME, the program directory is used. Once HOME/students
    // exists it is chosen instead.
    EXPECT_EQ(studentsDir(lab), lab.programDir());
    std::filesystem::create_directory(students.file("students"));
    EXPECT_EQ(studentsDir(lab), students.file("students"));
    N32Click(lab);
    // The chosen HOME/students holds no name.txt, so the merged summary stops and its message is
    // shown.
    EXPECT_EQ(shell.messages.back(), "当前目录和d:\\students都没有 name.txt 文件 !　无法合并！");
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(Summaries, ByteWidthCountsChineseAsTwo) {
    // Each Chinese character counts two bytes and each ASCII character one: "王a老五" is 2 + 1 + 2 +
    // 2 = 7.
    EXPECT_EQ(gbkWidth("张三"), 4u);
    EXPECT_EQ(gbkWidth("zhao"), 4u);
    EXPECT_EQ(gbkWidth("王a老五"), 7u);
}

}  // namespace
}  // namespace parlek
