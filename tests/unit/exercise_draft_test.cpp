/*
 * Tests ExerciseDraft, the editable form of an exercise proposed from a solution lab and an
 * optional start lab. Opening must match what proposeExercise() and exerciseFromRules() give for
 * the same pair. Edits to ticks, weights, headings, order and intro reshape the lines, and
 * scores() shows the marks of both labs. A refused open leaves the draft as it was, and save()
 * writes only when the solution alone scores full marks, otherwise keeping the reason in
 * problem().
 */
#include "classroom/exercise_draft.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "classroom/self_test.h"
#include "test_support.h"

namespace parlek {
namespace {

// Six ping rules, one of which a real network answers otherwise; the start lab lacks
// the filter, so it fails the one "!ping" rule only.
const std::string kDir = std::string(PARLEK_REFERENCE_DIR) + "/packet_filter/";
const std::string kSolution = kDir + "solution.lab";
const std::string kStart = kDir + "start.lab";

// Finds a rule by its text; on a miss it records a non-fatal failure and returns rules().size() as
// the not-found row.
std::size_t rowOf(const ExerciseDraft& d, const std::string& text) {
    for (std::size_t i = 0; i < d.rules().size(); ++i) {
        if (d.rules()[i].text == text) return i;
    }
    ADD_FAILURE() << "no row " << text;
    return d.rules().size();
}

std::vector<std::string> texts(const std::vector<RuleProposal>& rules) {
    std::vector<std::string> out;
    for (const RuleProposal& r : rules) out.push_back(r.text);
    return out;
}

TEST(ExerciseDraft, OpensWhatTheProposalOffersAndGradesBothLabs) {
    ExerciseDraft d;
    std::string message;
    ASSERT_TRUE(d.open(kSolution, kStart, message)) << message;
    const ExerciseProposal p = proposeExercise(kSolution, kStart);
    EXPECT_EQ(texts(d.rules()), texts(p.rules));
    EXPECT_EQ(d.lines().lines, exerciseFromRules(p.rules).lines);
    // Six ping rules at 5 marks each give 30; the start lab, lacking the filter, misses only the
    // "!ping" rule and scores 25.
    EXPECT_EQ(d.scores(), "答案: 30/30  起始实验: 25/30");
    EXPECT_EQ(d.problem(), "");
    EXPECT_FALSE(d.edited());

    // The real network's sentence stands beside the pair it answers otherwise, only there.
    for (std::size_t i = 0; i < d.rules().size(); ++i) {
        const RuleProposal& r = d.rules()[i];
        // Only ping PCC->PCA has realDiffers set, and realReason() starts with the real-network
        // sentence exactly for that row.
        EXPECT_EQ(r.realDiffers, r.text == "ping PCC->PCA") << r.text;
        EXPECT_EQ(d.realReason(i).rfind("真实网络中", 0) == 0, r.realDiffers) << d.realReason(i);
    }

    // An empty start path drops the start lab and proposes again from the solution alone, so the
    // maximum changes and no start score is shown.
    ASSERT_TRUE(d.setStart("", message)) << message;
    EXPECT_EQ(d.scores(), "答案: 52/52");
}

TEST(ExerciseDraft, BadLabsAreRefusedAndTheDraftStaysAsItWas) {
    test::TempDir dir;
    test::writeFile(dir.file("text.lab"), "hello\nworld\n");
    test::writeFile(dir.file("nohost.lab"), "[computer]\nip=1.2.3.4\n");
    test::writeFile(dir.file("binary.lab"), std::string("\x00\xff\x01", 3));
    const struct {
        std::string solution;
        std::string start;
        std::string says;
    } cases[] = {
        {dir.file("missing.lab"), "", "missing.lab"},
        {dir.path().string(), "", dir.path().string()},
        {dir.file("text.lab"), "", "text.lab"},
        {dir.file("binary.lab"), "", "binary.lab"},
        {dir.file("nohost.lab"), "", "没有可出题的规则"},
        {kSolution, dir.file("text.lab"), "text.lab"},
        {"", "", "答案实验"},
    };
    ExerciseDraft d;
    std::string message;
    ASSERT_TRUE(d.open(kSolution, kStart, message)) << message;
    // One rule is unticked first, so a refused open that re-proposed the exercise would change the
    // lines and fail the comparison.
    d.setTicked(rowOf(d, "ping PCA->PCB"), false);
    const std::vector<std::string> before = d.lines().lines;
    for (const auto& c : cases) {
        message.clear();
        EXPECT_FALSE(d.open(c.solution, c.start, message)) << c.solution;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(d.solution(), kSolution);
        EXPECT_EQ(d.start(), kStart);
        EXPECT_EQ(d.lines().lines, before);
    }
    message.clear();
    EXPECT_FALSE(d.setStart(dir.file("text.lab"), message));
    EXPECT_NE(message.find("text.lab"), std::string::npos) << message;
    EXPECT_EQ(d.start(), kStart);
    EXPECT_EQ(d.lines().lines, before);

    // A draft never opened refuses both calls, and the refused save creates no file.
    ExerciseDraft none;
    EXPECT_FALSE(none.setStart(kStart, message));
    EXPECT_FALSE(none.save(dir.file("sim.txt"), message));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sim.txt")));
}

TEST(ExerciseDraft, HeadingsOrderTicksAndWeightsShapeTheLines) {
    ExerciseDraft d;
    std::string message;
    ASSERT_TRUE(d.open(kSolution, kStart, message)) << message;
    d.setTicked(rowOf(d, "ping PCB->PCC"), false);
    d.setWeight(rowOf(d, "!ping PCA->PCC"), 10);
    // Weights are clamped: -3 becomes 0 and 5000 becomes kMaxRuleWeight, as the next two checks
    // show; both are then set to 5 for the expected lines.
    d.setWeight(rowOf(d, "ping PCA->PCB"), -3);
    d.setWeight(rowOf(d, "ping PCB->PCA"), 5000);
    EXPECT_EQ(d.rules()[rowOf(d, "ping PCA->PCB")].weight, 0);
    EXPECT_EQ(d.rules()[rowOf(d, "ping PCB->PCA")].weight, kMaxRuleWeight);
    d.setWeight(rowOf(d, "ping PCB->PCA"), 5);
    d.setWeight(rowOf(d, "ping PCA->PCB"), 5);
    EXPECT_FALSE(d.arranged());
    EXPECT_TRUE(d.edited());

    // A heading of the teacher's above the "!ping" rule; the proposed one removed; the
    // last ping rule moved to the top; a rule is never removed.
    const std::size_t deny = rowOf(d, "!ping PCA->PCC");
    // The heading goes in above the given row, and addHeading returns its row, the rule's old
    // index. Removing or renaming a heading fails on a rule row, and move() refuses to go past
    // either end.
    EXPECT_EQ(d.addHeading(deny, "要求; ACL"), deny);
    EXPECT_FALSE(d.removeHeading(rowOf(d, "ping PCC->PCB")));
    EXPECT_TRUE(d.removeHeading(rowOf(d, "应当不通")));
    EXPECT_FALSE(d.setHeading(rowOf(d, "ping PCC->PCB"), "x"));
    EXPECT_TRUE(d.setHeading(rowOf(d, "应当互通"), "end"));
    EXPECT_FALSE(d.move(0, true));
    EXPECT_FALSE(d.move(d.rules().size() - 1, false));
    std::size_t row = rowOf(d, "ping PCC->PCB");
    while (row > 0) EXPECT_TRUE(d.move(row--, true));
    d.setIntro({"要求:", "PCA 不能访问 PCC"});
    EXPECT_TRUE(d.arranged());

    // The ';' in the teacher's heading becomes full-width and the 'end' heading gains a trailing
    // space, so neither reads as a weight or as the closing 'end'. The unticked PCB->PCC rule is
    // absent. Four pings at 5 and the deny at 10 make 30; the start lab fails the deny and gets
    // 20.
    const std::vector<std::string> expected = {
        "要求:", "PCA 不能访问 PCC", "ping PCC->PCB;5",   "",
        "end ",  "ping PCA->PCB;5",  "ping PCB->PCA;5",   "ping PCC->PCA;5",
        "",      "要求； ACL",       "!ping PCA->PCC;10", "end"};
    EXPECT_EQ(d.lines().lines, expected);
    EXPECT_EQ(d.scores(), "答案: 30/30  起始实验: 20/30");

    test::TempDir dir;
    // The saved file equals renderExercise() of the lines, uses CRLF line ends and reads back to
    // the same lines.
    ASSERT_TRUE(d.save(dir.file("sim.txt"), message)) << message;
    const std::string bytes = test::readFile(dir.file("sim.txt"));
    EXPECT_EQ(bytes, renderExercise(expected));
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(exerciseText(bytes), expected);

    // Another start lab proposes again: the ticks and weights stay, the arrangement goes.
    ASSERT_TRUE(d.setStart(kSolution, message)) << message;
    EXPECT_FALSE(d.arranged());
    EXPECT_FALSE(d.rules()[rowOf(d, "ping PCB->PCC")].ticked);
    EXPECT_EQ(d.rules()[rowOf(d, "!ping PCA->PCC")].weight, 10);
    EXPECT_EQ(d.intro(), (std::vector<std::string>{"要求:", "PCA 不能访问 PCC"}));
}

// In each case save() fails, the message starts with the expected problem, problem() holds that
// message, scores() matches, and the output file keeps its earlier contents.
TEST(ExerciseDraft, SavingIsRefusedUnlessTheSolutionAloneScoresFullMarks) {
    test::TempDir dir;
    const std::string solution = dir.file("solution.lab");
    const std::string start = dir.file("start.lab");
    const std::string out = dir.file("sim.txt");
    const struct {
        const char* name;
        std::string startLab;
        // Captureless lambdas convert to this function pointer; nullptr means nothing is changed
        // before saving.
        void (*change)(ExerciseDraft&, const std::string& solution, const std::string& start);
        std::string scores;
        std::string problem;
    } cases[] = {
        {"the start lab is the solution", solution, nullptr, "答案: 30/30  起始实验: 30/30",
         "起始实验也得 30/30 分"},
        {"the separating rule weighs nothing", start,
         [](ExerciseDraft& d, const std::string&, const std::string&) {
             d.setWeight(rowOf(d, "!ping PCA->PCC"), 0);
         },
         "答案: 25/25  起始实验: 25/25", "起始实验也得 25/25 分"},
        {"the separating rule is left out", start,
         [](ExerciseDraft& d, const std::string&, const std::string&) {
             d.setTicked(rowOf(d, "!ping PCA->PCC"), false);
         },
         "答案: 25/25  起始实验: 25/25", "起始实验也得 25/25 分"},
        {"no rule is ticked", start,
         [](ExerciseDraft& d, const std::string&, const std::string&) {
             for (std::size_t i = 0; i < d.rules().size(); ++i) d.setTicked(i, false);
         },
         "答案: 0/0  起始实验: 0/0", "没有选中计分的规则"},
        {"the solution was saved over with the start lab", start,
         [](ExerciseDraft&, const std::string& sol, const std::string& st) {
             // The solution is overwritten after open(), and the expected 25/30 shows that the
             // files are graded again when saving.
             std::filesystem::copy_file(st, sol, std::filesystem::copy_options::overwrite_existing);
         },
         "答案: 25/30  起始实验: 25/30", "答案只得 25/30 分"},
        {"the start lab is gone", start,
         [](ExerciseDraft&, const std::string&, const std::string& st) {
             // With the start lab deleted after open(), its score shows as '-' and the save cannot
             // grade.
             std::filesystem::remove(st);
         },
         "答案: 30/30  起始实验: -/30", "无法评分: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are copied afresh for each case, since some cases overwrite or remove them.
        std::filesystem::copy_file(kSolution, solution,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kStart, start,
                                   std::filesystem::copy_options::overwrite_existing);
        test::writeFile(out, "the exercise of last week");
        ExerciseDraft d;
        std::string message;
        ASSERT_TRUE(d.open(solution, c.startLab, message)) << message;
        if (c.change != nullptr) c.change(d, solution, start);
        EXPECT_FALSE(d.save(out, message));
        EXPECT_EQ(message.rfind(c.problem, 0), 0u) << message;
        EXPECT_EQ(d.problem(), message);
        EXPECT_EQ(d.scores(), c.scores);
        EXPECT_EQ(test::readFile(out), "the exercise of last week");
    }
}

}  // namespace
}  // namespace parlek
