/*
 * Tests scoring an exercise, a list of rule lines, against a running lab. scoreExercise returns a
 * ScoreWindow with one score string per scored line, a reason per line, a completeness flag and
 * the total, and stores the total under "成绩"/"sum". aa1Click loads sim.txt in GBK or UTF-8, or the
 * built-in exercise, and shows the window. gradeLabFile scores a saved lab file. Rules take forms
 * such as "ping A->B;w", "!ping", "key=value;w" and "[section];w", where w is an integer weight.
 * Text-splitting and encoding helpers are tested here too.
 */
#include "classroom/self_test.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "classroom/grading.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/encoding.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::LabFixture;
using test::RecordingShell;
using test::writeFile;

using Lines = std::vector<std::string>;

// A started lab; `set` and `cable` build the configuration under test.
struct Fixture {
    // Members are built in declaration order, so shell exists before the LabFixture that reports
    // to it, and the lab and store references are bound after f.
    RecordingShell shell;
    LabFixture f{{}, &shell};
    Lab& lab = f.lab();
    Store& store = f.store();

    // The run is started before any scoring, so each test scores a started lab.
    Fixture() { startRun(lab); }
    ScoreWindow score(const Lines& exercise) { return scoreExercise(lab, exercise); }
    long long total(const Lines& exercise) { return score(exercise).total; }
};

// PCB and PCF in VLAN 1 on SWA with its management address; PCE in VLAN 2; a few of
// the exercise's configuration lines.
void partLab(Fixture& t) {
    // With "SWAf6" set to "2", PCE is in VLAN 2 while PCB and PCF stay in VLAN 1.
    t.f.cable("SWAf2", "PCB");
    t.f.cable("SWAf3", "PCF");
    t.f.cable("SWAf6", "PCE");
    t.f.set({{"PCB", "PCB ip", "192.168.1.2 255.255.255.0"},
             {"PCF", "PCF ip", "192.168.1.3 255.255.255.0"},
             {"PCE", "PCE ip", "192.168.2.2 255.255.255.0"},
             {"SWA", "SWA ip", "192.168.1.251 255.255.255.0"},
             {"SWA", "SWAf6", "2"},
             {"ROA", "hostname:", "first"}});
}

// Heading and text lines score "*" and blank lines score "". Each rule line scores its weight or
// 0, and the last line is "sum:=" with the total.
TEST(SelfTest, BuiltInExerciseOnALabThatPassesSomeRules) {
    Fixture t;
    partLab(t);
    const ScoreWindow w = t.score(defaultExercise());
    // clang-format off
    const Lines expected = {
        "*", "*", "*", "",                                  // the heading lines
        "0", "2", "0", "2", "0", "0", "0", "0", "",         // PCB reaches PCF and SWA
        "0", "0", "0", "0", "",                             // PCD has no address: "!" gets 0
        "0", "0", "0", "0", "0", "0", "",                   // nothing is routed
        "0", "0", "",
        "0", "0", "0", "0", "0", "0", "2", "0", "",         // SWAf6=2
        "*", "2", "0", "0", "0",                            // hostname:=first
        "sum:=8",
    };
    // clang-format on
    EXPECT_EQ(w.scores, expected);
    EXPECT_EQ(w.exercise, defaultExercise());
    EXPECT_TRUE(w.complete);
    EXPECT_EQ(w.total, 8);
    EXPECT_EQ(t.store.get("成绩", "sum"), "8");
    // PCB reaches PCE's address in another VLAN: the search says why it did not.
    ASSERT_EQ(w.reasons.size(), w.scores.size());
    EXPECT_FALSE(w.reasons[4].empty());
    EXPECT_TRUE(w.reasons[5].empty());
    EXPECT_TRUE(w.reasons[0].empty());
    // The sources of the last rules stay current.
    EXPECT_EQ(t.lab.currentHost, "PCH");
    EXPECT_EQ(t.lab.currentRouter, "ROA");
    EXPECT_EQ(t.lab.activeKind, ConsoleKind::Host);
    EXPECT_TRUE(t.shell.messages.empty());
    // Scoring again changes nothing.
    EXPECT_EQ(t.score(defaultExercise()).scores, expected);
}

// The weight goes to the plain rule when PCB is reachable and to the negated one when it is not.
// If the destination has no address, neither scores.
TEST(SelfTest, PingRulesAndTheirNegation) {
    struct Case {
        const char* what;
        std::vector<test::Key> keys;
        long long plain, negated;
    };
    const std::vector<Case> cases = {
        {"reachable", {{"SWA", "SWAf2", "1"}}, 5, 0},
        {"other VLAN", {{"SWA", "SWAf2", "2"}}, 0, 5},
        {"no address", {{"PCB", "PCB ip", ""}}, 0, 0},
    };
    for (const Case& k : cases) {
        Fixture t;
        t.f.cable("SWAf1", "PCA");
        t.f.cable("SWAf2", "PCB");
        t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}, {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"}});
        for (const auto& key : k.keys) t.f.set({key});
        EXPECT_EQ(t.total({"ping PCA->PCB;5"}), k.plain) << k.what;
        EXPECT_EQ(t.total({"!ping PCA->PCB;5"}), k.negated) << k.what;
    }
}

// A port as destination uses its own address, then sub-interface "a", then "b". Another port's
// address does not count, and the target stays "".
TEST(SelfTest, PingDestinationIsAPortWithSubInterfaceFallbacks) {
    struct Case {
        std::vector<test::Key> keys;
        std::string target;
    };
    const std::vector<Case> cases = {
        {{{"ROA", "ROAs1 ip", "1.1.1.1 255.0.0.0"}, {"ROA", "ROAs1a ip", "2.2.2.2 255.0.0.0"}},
         "1.1.1.1"},
        {{{"ROA", "ROAs1a ip", "2.2.2.2 255.0.0.0"}, {"ROA", "ROAs1b ip", "3.3.3.3 255.0.0.0"}},
         "2.2.2.2"},
        {{{"ROA", "ROAs1b ip", "3.3.3.3 255.0.0.0"}}, "3.3.3.3"},
        {{{"ROA", "ROAs0 ip", "4.4.4.4 255.0.0.0"}}, ""},
    };
    for (const Case& k : cases) {
        Fixture t;
        // The target is cleared first so that a stale value cannot pass the empty-target case.
        t.lab.search.target = "";
        for (const auto& key : k.keys) t.f.set({key});
        t.score({"ping PCA->ROAs1;5"});
        EXPECT_EQ(t.lab.search.target, k.target);
    }
}

TEST(SelfTest, SourceSelectsTheCurrentDeviceAndConsoleKind) {
    struct Case {
        const char* rule;
        ConsoleKind kind;
        std::string device;
    };
    // The source's first letter picks the console kind, S, R or P, and that device becomes
    // current.
    for (const Case& k : {Case{"ping SWC->PCA;1", ConsoleKind::Switch, "SWC"},
                          Case{"ping ROE->PCA;1", ConsoleKind::Router, "ROE"},
                          Case{"ping PCG->PCA;1", ConsoleKind::Host, "PCG"}}) {
        Fixture t;
        t.lab.activeKind = ConsoleKind::Host;
        t.score({k.rule});
        EXPECT_EQ(t.lab.activeKind, k.kind) << k.rule;
        EXPECT_EQ(t.lab.current(k.kind), k.device) << k.rule;
    }
    // The first letter alone chooses: the cloud and other names beginning with "P" become
    // the current host, which has no address, so only the negated rule scores. A source
    // with another first letter moves nothing and searches from the current device.
    struct Other {
        const char* rule;
        const char* score;
        ConsoleKind kind;
        std::string host;
    };
    for (const Other& k : {Other{"!ping PCI->PCA;3", "3", ConsoleKind::Host, "PCI"},
                           Other{"ping PCI->PCA;3", "0", ConsoleKind::Host, "PCI"},
                           Other{"!ping PCZ->PCA;3", "3", ConsoleKind::Host, "PCZ"},
                           Other{"!ping XYZ->PCA;3", "3", ConsoleKind::Router, "PCA"},
                           Other{"!ping 主机甲->PCA;3", "3", ConsoleKind::Router, "PCA"}}) {
        Fixture t;
        // The router console is made active first, so the cases whose source letter picks no kind
        // can show that it stays active.
        t.lab.activeKind = ConsoleKind::Router;
        t.f.set({{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}});
        const ScoreWindow w = t.score({k.rule});
        EXPECT_EQ(w.scores, (Lines{k.score, std::string("sum:=") + k.score})) << k.rule;
        EXPECT_EQ(t.lab.activeKind, k.kind) << k.rule;
        EXPECT_EQ(t.lab.currentHost, k.host) << k.rule;
        EXPECT_EQ(t.lab.currentRouter, "ROA") << k.rule;
    }
}

// Matching is on the whole stored line: a different value case, a leading blank or a trailing
// blank scores 0. "[ROB]" scores because that section exists, and vty-passwd is never written.
TEST(SelfTest, ConfigurationRulesMatchWholeStoreLines) {
    Fixture t;
    t.f.set({{"ROB", "hostname:", "first"}, {"SWA", "SWAf1 dot1q", "yes"}});
    const ScoreWindow w =
        t.score({"hostname:=first;2", "hostname:=First;2", " hostname:=first;2",
                 "SWAf1 dot1q=yes;3", "SWAf1 dot1q=yes ;3", "[ROB];1", "vty-passwd=telnet;4"});
    EXPECT_EQ(w.scores, (Lines{"2", "0", "0", "3", "0", "1", "0", "sum:=6"}));

    // Without sim.ini every configuration rule scores 0.
    t.store.deleteFile(t.lab.filePath("sim.ini"));
    EXPECT_EQ(t.total({"hostname:=first;2"}), 0);
}

// A weight is decimal text, optionally negative and trimmed of blanks. Hex, fractions, extra text,
// an empty weight or a value past the accepted range make the run incomplete.
TEST(SelfTest, WeightsMustBeDecimalIntegers) {
    struct Case {
        const char* weight;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"2", true},    {" 7 ", true}, {"-3", true},           {"", false},
        {"2x", false},  {"x", false},  {"0x10", false},        {"2;3", false},
        {"1.5", false}, {"+", false},  {"99999999999", false},
    };
    for (const Case& k : cases) {
        Fixture t;
        t.f.set({{"成绩", "sum", "41"}});
        const std::string rule = std::string("IOS=ok!;") + k.weight;
        const ScoreWindow w = t.score({"要求:", "", rule, "end"});
        EXPECT_EQ(w.complete, k.valid) << k.weight;
        if (k.valid) continue;
        // Scoring stops at the bad weight, keeping "*" and "" for the two lines before it, and the
        // earlier sum of 41 is not overwritten.
        EXPECT_EQ(w.scores, (Lines{"*", ""})) << k.weight;  // the lines scored so far
        EXPECT_EQ(t.store.get("成绩", "sum"), "41");        // nothing stored
        EXPECT_EQ(t.shell.messages,
                  Lines{"测验文件第 3 行的分值不是整数: IOS=ok!;" + std::string(k.weight)});
    }
}

TEST(SelfTest, MalformedWeightInSimTxtLeavesTheScoreWindowClosed) {
    Fixture t;
    writeFile(t.lab.filePath("sim.txt"), "ping PCA->PCB;2\nSWAf6=2;two\nend\n");
    aa1Click(t.lab);
    EXPECT_FALSE(t.lab.scoreWindow.visible);
    EXPECT_EQ(t.lab.scoreWindow.scores, Lines{"0"});
    EXPECT_EQ(t.shell.messages, Lines{badWeightMessage(2, "SWAf6=2;two")});
    EXPECT_EQ(t.store.get("成绩", "sum"), "");
}

// GBK with CRLF and UTF-8 with a BOM and LF must give the same exercise lines. Lines after "end"
// stay in the exercise but get no score, which is why four scores cover only three lines.
TEST(SelfTest, ExerciseFileInGbkOrUtf8) {
    const std::string gbk =
        "\xD2\xAA\xC7\xF3:\r\nhostname:=first;3\r\n\xCB\xB5\xC3\xF7\r\nend\r\n\xB6\xEE\xCD\xE2\r\n";
    const std::string utf8 = "\xEF\xBB\xBF要求:\nhostname:=first;3\n说明\nend\n额外";
    for (const std::string& bytes : {gbk, utf8}) {
        Fixture t;
        t.f.set({{"ROA", "hostname:", "first"}});
        writeFile(t.lab.filePath("sim.txt"), bytes);
        aa1Click(t.lab);
        EXPECT_TRUE(t.lab.scoreWindow.visible);
        EXPECT_EQ(t.lab.scoreWindow.exercise,
                  (Lines{"要求:", "hostname:=first;3", "说明", "end", "额外"}));
        EXPECT_EQ(t.lab.scoreWindow.scores, (Lines{"*", "3", "*", "sum:=3"}));
        EXPECT_EQ(t.store.get("成绩", "sum"), "3");
    }
}

TEST(SelfTest, WithoutSimTxtTheBuiltInExerciseIsUsed) {
    Fixture t;
    aa1Click(t.lab);
    EXPECT_TRUE(t.lab.scoreWindow.visible);
    EXPECT_EQ(t.lab.scoreWindow.exercise, defaultExercise());
    EXPECT_EQ(t.lab.scoreWindow.scores.back(), "sum:=0");
    // The built-in exercise has 42 lines before "end", and the sum follows them.
    EXPECT_EQ(t.lab.scoreWindow.scores.size(), 43u);  // 42 lines before "end", then the sum
    EXPECT_EQ(t.store.get("成绩", "sum"), "0");

    // The submission's run leaves a closed window closed.
    t.lab.scoreWindow.visible = false;
    // selfTest scores without reopening a window the user closed.
    EXPECT_TRUE(selfTest(t.lab));
    EXPECT_FALSE(t.lab.scoreWindow.visible);
}

TEST(SelfTest, UnusableExerciseFileIsReported) {
    Fixture t;
    // A directory in place of sim.txt cannot be read, so the run reports it, opens no window and
    // stores no sum.
    std::filesystem::create_directory(t.lab.filePath("sim.txt"));
    aa1Click(t.lab);
    EXPECT_FALSE(t.lab.scoreWindow.visible);
    EXPECT_EQ(t.shell.messages, Lines{"测验文件 sim.txt 无法读取!"});
    EXPECT_EQ(t.store.get("成绩", "sum"), "");
}

// textLines splits on CRLF, LF or CR and drops only the empty line after a final break. So "\n\n"
// gives two empty lines, and "a\r\r\nb" gives an empty middle line.
TEST(SelfTest, TextLinesAsAMemoShowsThem) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},           {"a", {"a"}},
        {"a\r\n", {"a"}},   {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}}, {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(textLines(text), lines) << text;
}

// isUtf8 rejects overlong forms, surrogates, truncated sequences and code points past U+10FFFF.
// utf8OrGbk drops a UTF-8 BOM and reads any other text as GBK. gbkToUtf8 turns each byte that
// forms no GBK character into the same three-byte replacement sequence.
TEST(Encoding, Utf8IsCheckedStrictlyAndEverythingElseIsGbk) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"ping PCA->PCB;2", true},
        {"要求", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xE8\xA6", false},          // cut off
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xD2\xAA\xC7\xF3", false},  // GBK
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(isUtf8(bytes), valid) << bytes;
    EXPECT_EQ(utf8OrGbk("\xD2\xAA\xC7\xF3"), "要求");
    EXPECT_EQ(utf8OrGbk("\xEF\xBB\xBFok"), "ok");
    EXPECT_EQ(gbkToUtf8("a\xFF"
                        "b\xB2"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

// The saved lab is a copy of sim.ini, so grading it must match scoring the live lab, and its bytes
// must stay unchanged.
TEST(Grading, ScoresASavedLabWithoutTouchingIt) {
    Fixture t;
    partLab(t);
    const std::string lab = t.lab.filePath("saved.lab");
    ASSERT_TRUE(t.store.copyFile(t.lab.filePath("sim.ini"), lab));
    const std::string before = test::readFile(lab);
    const GradeResult r = gradeLabFile(lab, defaultExercise());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.score.total, 8);
    EXPECT_EQ(r.score.scores, t.score(defaultExercise()).scores);
    EXPECT_EQ(test::readFile(lab), before);

    // A missing file and a bad weight both fail, with a message that names the file or the bad
    // line.
    const GradeResult missing = gradeLabFile(t.lab.filePath("none.lab"), defaultExercise());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("none.lab"), std::string::npos);
    const GradeResult bad = gradeLabFile(lab, {"SWAf6=2;x"});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, badWeightMessage(1, "SWAf6=2;x"));
}

}  // namespace
}  // namespace parlek
