/*
 * Checks the command reference table and the bundled experiment tree against each other and
 * against the program's own parsers. The command checks walk the rows of commandReference(). Rows
 * that carry a key must name a key that keyByName knows, rows must be grouped by console and then
 * by view, and the rendered text must hold the console titles in order plus every example. The
 * experiment checks find the reference directory from the executable's directory, read each
 * experiment's exercise lines and grade its solution and start labs against them. They also
 * compare the index with the directories on disk, parse a lab canvas, work out full marks from
 * sample lines and confirm that an installed tree wins over the source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "classroom/grading.h"
#include "classroom/self_test.h"
#include "console/line_discipline.h"
#include "reference/command_reference.h"
#include "reference/experiments.h"
#include "test_support.h"

namespace parlek {
namespace {

using test::TempDir;

// Rows are walked by command_table_test; the keys are the console windows' own.
TEST(CommandReference, EveryKeyIsAKeyOfTheConsoles) {
    // Key rows are counted so that a table with no key rows fails, instead of passing because
    // nothing was checked.
    int keys = 0;
    for (const CommandEntry& e : commandReference()) {
        // Only rows flagged as keys have examples that must resolve as key names; every other row
        // is skipped.
        if (!e.key) continue;
        ++keys;
        EXPECT_TRUE(keyByName(e.example).has_value()) << e.example;
    }
    EXPECT_GT(keys, 0);
}

// The window builds one tree node per console and per view, so each group must be
// contiguous; the text form lists every example under its headings.
TEST(CommandReference, GroupedByConsoleThenView) {
    const auto entries = commandReference();
    // These sets hold the groups that have already ended, so meeting one again means it was split.
    // For example, with the rows Router/A, Router/B, Router/A, the second row closes (Router, A)
    // and the third row fails.
    std::set<std::pair<int, std::string_view>> closedViews;
    std::set<int> closedConsoles;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CommandEntry& e = entries[i];
        const int console = static_cast<int>(e.console);
        EXPECT_FALSE(closedConsoles.count(console)) << e.example;
        EXPECT_FALSE(closedViews.count({console, e.view})) << e.example;
        // Every row, keyed or not, must have both a syntax and a meaning; the row index identifies
        // the failing row.
        EXPECT_FALSE(e.syntax.empty() || e.meaning.empty()) << i;
        // The last row has no successor, so it closes nothing.
        if (i + 1 < entries.size()) {
            const CommandEntry& next = entries[i + 1];
            if (next.console != e.console || next.view != e.view)
                closedViews.insert({console, e.view});
            // A console closes only when the console itself changes. A view change within the same
            // console closes just the view.
            if (next.console != e.console) closedConsoles.insert(console);
        }
    }
    const std::string text = commandReferenceText();
    std::size_t at = 0;
    // Each search starts where the previous title was found, so Switch's title must come at or
    // after Router's, and Host's at or after Switch's.
    for (RefConsole c : {RefConsole::Router, RefConsole::Switch, RefConsole::Host}) {
        const std::size_t title = text.find(consoleTitle(c), at);
        ASSERT_NE(title, std::string::npos) << consoleTitle(c);
        at = title;
    }
    for (const CommandEntry& e : entries) {
        // Each example must appear after the example prefix in the text, so an entry that the text
        // renderer drops fails here.
        EXPECT_NE(text.find("例: " + std::string(e.example)), std::string::npos) << e.example;
    }
}

std::string referenceRoot() {
    // An empty result means no reference tree was found; the grading check asserts that the result
    // is non-empty before using it.
    return findReferenceDir(executableDir());
}

std::vector<std::string> exerciseOf(const Experiment& x) {
    const auto bytes = readReferenceText(experimentFile(referenceRoot(), x, kExerciseFile));
    // An unreadable exercise file yields no lines, and an empty list scores 0 full marks (see
    // FullMarks), so the EXPECT_GT below flags that experiment.
    return bytes ? exerciseLines(*bytes) : std::vector<std::string>{};
}

TEST(Experiments, SolutionScoresFullMarksAndStartScoresLess) {
    ASSERT_FALSE(referenceRoot().empty());
    ASSERT_GE(experiments().size(), 10u);
    for (const Experiment& x : experiments()) {
        const std::vector<std::string> exercise = exerciseOf(x);
        // Full marks come only from the exercise lines, so the solution's score must reach exactly
        // this sum while the start lab's score must stay below it.
        const long long full = fullMarks(exercise);
        EXPECT_GT(full, 0) << x.directory;
        const GradeResult solution =
            gradeLabFile(experimentFile(referenceRoot(), x, kSolutionLab), exercise);
        ASSERT_TRUE(solution.ok) << x.directory << ": " << solution.message;
        EXPECT_EQ(solution.score.total, full) << x.directory;
        const GradeResult start =
            gradeLabFile(experimentFile(referenceRoot(), x, kStartLab), exercise);
        ASSERT_TRUE(start.ok) << x.directory << ": " << start.message;
        // The comparison is strict, so an experiment whose start lab already earns every mark
        // fails.
        EXPECT_LT(start.score.total, full) << x.directory;
    }
}

// The index and the reference tree list the same experiments, each complete.
TEST(Experiments, IndexMatchesTheReferenceTree) {
    const std::string root = referenceRoot();
    std::set<std::string> listed;
    for (const Experiment& x : experiments()) {
        // If insert reports false, the index lists the same directory twice.
        EXPECT_TRUE(listed.insert(std::string(x.directory)).second) << x.directory;
        for (std::string_view file :
             {kStartLab, kSolutionLab, kExerciseFile, kInstructionsFile, kBuildScript}) {
            const auto text = readReferenceText(experimentFile(root, x, file));
            ASSERT_TRUE(text.has_value()) << x.directory << "/" << file;
            EXPECT_FALSE(text->empty()) << x.directory << "/" << file;
        }
        const auto instructions = readReferenceText(experimentFile(root, x, kInstructionsFile));
        // The dereference relies on the ASSERT above, which already passed for this same file in
        // this iteration.
        EXPECT_NE(instructions->find("实验"), std::string::npos) << x.directory;
    }
    std::set<std::string> inTree;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        // Only directories that hold a build script count as experiments; other entries under the
        // root are ignored.
        if (std::filesystem::exists(entry.path() / kBuildScript)) {
            inTree.insert(entry.path().filename().string());
        }
    }
    // The set comparison catches both directories that the index misses and indexed experiments
    // that are absent on disk.
    EXPECT_EQ(inTree, listed);
}

TEST(Experiments, LabCanvasIsWhatTheProgramDraws) {
    const Experiment& x = experiments().front();
    // The first experiment's start lab should show SWA and PCA–PCD but not ROA, with exactly four
    // lines drawn.
    const auto canvas = labCanvas(experimentFile(referenceRoot(), x, kStartLab));
    ASSERT_TRUE(canvas.has_value());
    for (const char* device : {"SWA", "PCA", "PCB", "PCC", "PCD"}) {
        EXPECT_TRUE(canvas->visible(device)) << device;
    }
    EXPECT_FALSE(canvas->visible("ROA"));
    EXPECT_EQ(canvas->lines.size(), 4u);
    // A lab file that does not exist gives no canvas rather than an empty one.
    EXPECT_FALSE(labCanvas(TempDir().file("missing.lab")).has_value());
}

TEST(Experiments, FullMarks) {
    struct Case {
        std::vector<std::string> lines;
        long long full;
    };
    const Case cases[] = {
        {{"标题", "ping PCA->PCB;20", "", "SWAf1=2;5"}, 25},
        {{"!ping PCA->PCC;10", "end", "ping PCA->PCB;20"}, 10},
        {{"SWAf1=2;x", "hostname:=a;b;3"}, 0},
        {{}, 0},
    };
    // Worked values: the first case gives 20+5=25, and the title and blank line add nothing. The
    // second gives 10, so the "!" line is scored and nothing after "end" counts. The third gives
    // 0, because a non-numeric score and the ":=" line add nothing. Empty input gives 0.
    for (const Case& c : cases) EXPECT_EQ(fullMarks(c.lines), c.full) << c.lines.size();
}

TEST(Experiments, InstalledReferenceComesFirst) {
    TempDir dir;
    const auto bin = dir.path() / "bin";
    // This lays out the installed tree as a sibling of bin: <prefix>/share/parlek/reference.
    const auto installed = dir.path() / "share" / "parlek" / "reference";
    std::filesystem::create_directories(bin);
    // Without an installed tree the source tree's reference/ serves a build tree.
    EXPECT_EQ(findReferenceDir(bin.string()), referenceRoot());
    std::filesystem::create_directories(installed);
    // Once the installed directory exists, it is preferred over the source tree's reference
    // directory.
    EXPECT_EQ(findReferenceDir(bin.string()), installed.string());
}

}  // namespace
}  // namespace parlek
