/*
 * Tests the exercise writer in stages. proposeExercise() turns a solution lab and an optional
 * start lab into proposed rules. exerciseFromRules() turns rules and an intro into exercise lines,
 * and renderExercise() encodes them; exerciseText(), exerciseLines() and currentExercise() must
 * read those lines back unchanged. checkExercise() grades written lines against both labs and
 * refuses an exercise that the solution fails or that the start lab passes as fully.
 */
#include "classroom/exercise_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classroom/self_test.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/encoding.h"
#include "model/naming.h"
#include "test_support.h"
#include "workspace/canvas.h"

namespace parlek {
namespace {

using Lines = std::vector<std::string>;

// Hosts PCA, PCB and PCC on the canvas with SWA and ROA; `keys` and `links` on top.
std::string saveLab(const test::TempDir& dir, const std::string& name,
                    const std::vector<test::Key>& keys,
                    const std::vector<std::pair<const char*, const char*>>& links) {
    // Each lab is built in a fresh fixture; the keys are written into the store before savep, so
    // they are part of the saved lab. The path is returned even if the copy failed, which the
    // EXPECT_TRUE reports.
    test::LabFixture f;
    Lab& lab = f.lab();
    startRun(lab);
    for (int i = 0; i < 3; ++i) addHost(lab);
    addSwitch(lab);
    addRouter(lab);
    for (const auto& [a, b] : links) f.cable(a, b);
    for (const test::Key& k : keys) f.store().write(k.section, k.key, k.value);
    savep(lab);
    const std::string file = dir.file(name);
    EXPECT_TRUE(f.store().copyFile(lab.filePath("sim.ini"), file));
    return file;
}

// PCA and PCB are cabled to the switch; PCC is left uncabled.
const std::vector<std::pair<const char*, const char*>> kCables = {{"PCA", "SWAf1"},
                                                                  {"PCB", "SWAf2"}};

// The fields of a RuleProposal these tests compare: weight and realDiffers are left out, and
// realDiffers is checked on its own.
struct Proposed {
    RuleKind kind;
    std::string text;
    bool ticked;
    std::optional<bool> startMeets;
    bool operator==(const Proposed&) const = default;
};

// Printed by gtest when a comparison fails; an unset startMeets prints '-'.
std::ostream& operator<<(std::ostream& os, const Proposed& p) {
    return os << static_cast<int>(p.kind) << " \"" << p.text << "\" " << p.ticked << ' '
              << (p.startMeets ? (*p.startMeets ? "meets" : "misses") : "-");
}

std::vector<Proposed> shortened(const ExerciseProposal& p) {
    std::vector<Proposed> out;
    for (const RuleProposal& r : p.rules) out.push_back({r.kind, r.text, r.ticked, r.startMeets});
    return out;
}

// One-letter kinds keep the expected tables short.
constexpr auto H = RuleKind::Heading;
constexpr auto P = RuleKind::Reachable;
constexpr auto N = RuleKind::Unreachable;
constexpr auto C = RuleKind::Config;
const std::optional<bool> kNone;

// Sets kind, text and weight; the other fields keep their defaults.
RuleProposal rule(RuleKind kind, std::string text, int weight) {
    RuleProposal r;
    r.kind = kind;
    r.text = std::move(text);
    r.weight = weight;
    return r;
}

struct Case {
    const char* name;
    std::vector<test::Key> solution;
    bool withStart;
    // Ignored when withStart is false; no start lab is saved then and an empty path is passed.
    std::vector<test::Key> start;
    std::vector<Proposed> expected;
};

TEST(ExerciseWriter, ProposesPingsForHostPairsAndConfigurationLines) {
    const test::Key pca{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"};
    const test::Key pcb{"PCB", "PCB ip", "10.0.0.3 255.0.0.0"};
    // startMeets stays unset for headings and whenever no start lab is given. With PCA addressed
    // in the start lab, PCA's address line is not proposed. The third case has no addresses, so it
    // has no ping rules, and its empty s-password gets no rule.
    const std::vector<Case> cases = {
        // PCC shows but has no address: no rule can ask for it; from it nothing answers.
        {"no start lab",
         {pca, pcb},
         false,
         {},
         {{H, "应当互通", true, kNone},
          {P, "ping PCA->PCB", true, kNone},
          {P, "ping PCB->PCA", true, kNone},
          {H, "应当不通", true, kNone},
          {N, "!ping PCC->PCA", true, kNone},
          {N, "!ping PCC->PCB", true, kNone},
          {H, "set PCA", true, kNone},
          {C, "PCA ip=10.0.0.2 255.0.0.0", true, kNone},
          {H, "set PCB", true, kNone},
          {C, "PCB ip=10.0.0.3 255.0.0.0", true, kNone}}},
        {"start lab with one host addressed",
         {pca, pcb},
         true,
         {pca},
         {{H, "应当互通", true, kNone},
          {P, "ping PCA->PCB", true, false},
          {P, "ping PCB->PCA", true, false},
          {H, "应当不通", true, kNone},
          {N, "!ping PCC->PCA", true, true},
          {N, "!ping PCC->PCB", true, false},  // PCB has no address there
          {H, "set PCB", true, kNone},
          {C, "PCB ip=10.0.0.3 255.0.0.0", true, false}}},
        // A line the start lab holds in another section passes there already; a list of
        // several routes depends on the order of typing; an initial switch key and an
        // empty value are no configuration of the solution.
        {"lines held elsewhere, lists, initial keys",
         {{"ROA", "f0-shutdown", "up"},
          {"ROA", "ip route", "20.0.0.0 255.0.0.0 30.0.0.2|40.0.0.0 255.0.0.0 30.0.0.2|"},
          {"ROA", "hostname:", "first"},
          {"ROA", "s-password:", ""},
          {"SWA", "SWAf1", "2"}},
         true,
         {{"ROB", "f0-shutdown", "up"}},
         {{H, "set SWA", true, kNone},
          {C, "SWAf1=2", true, false},
          {H, "set ROA", true, kNone},
          {C, "f0-shutdown=up", false, true},
          {C, "ip route=20.0.0.0 255.0.0.0 30.0.0.2|40.0.0.0 255.0.0.0 30.0.0.2|", false, false},
          {C, "hostname:=first", true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string solution = saveLab(dir, "solution.lab", c.solution, kCables);
        const std::string start = c.withStart ? saveLab(dir, "start.lab", c.start, kCables) : "";
        const ExerciseProposal p = proposeExercise(solution, start);
        ASSERT_TRUE(p.ok) << p.message;
        EXPECT_EQ(shortened(p), c.expected);
        // No rule in these labs behaves otherwise on a real network.
        for (const RuleProposal& r : p.rules) EXPECT_FALSE(r.realDiffers);
    }
}

// A file of binary bytes is refused with a message naming it, and a missing file is refused as
// well.
TEST(ExerciseWriter, RefusesFilesThatAreNoLabs) {
    test::TempDir dir;
    test::writeFile(dir.file("notes.txt"), std::string("\0\1\2", 3));
    const ExerciseProposal p = proposeExercise(dir.file("notes.txt"));
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.message.find("notes.txt"), std::string::npos);
    EXPECT_FALSE(proposeExercise(dir.file("none.lab")).ok);
}

TEST(ExerciseWriter, RenderedFileReadsBackAsTheSameRules) {
    RuleProposal heading;
    heading.text = "要求; 互通";
    RuleProposal ping = rule(RuleKind::Reachable, "ping PCA->PCB", 5);
    RuleProposal unticked = rule(RuleKind::Config, "SWAf1=2", 2);
    unticked.ticked = false;
    RuleProposal end;
    end.text = "end";
    RuleProposal setSwa;
    setSwa.text = "set SWA";
    RuleProposal setRoa;
    setRoa.text = "set ROA";
    // In the first case the intro is followed by an empty line, the unticked rule is dropped and a
    // closing 'end' is added. In the third, both 'set SWA' headings are left out: one stands over
    // an unticked rule only, the other over nothing.
    const struct {
        const char* name;
        std::vector<RuleProposal> rules;
        Lines intro;
        Lines lines;
        TextEncoding encoding;
    } cases[] = {
        {"GBK for Chinese text",
         {heading, ping, unticked, rule(RuleKind::Config, "hostname:=first", 2)},
         {"实验: 两台主机"},
         {"实验: 两台主机", "", "要求； 互通", "ping PCA->PCB;5", "hostname:=first;2", "end"},
         TextEncoding::Gbk},
        {"a heading that would stop the reading",
         {end, ping},
         {},
         {"end ", "ping PCA->PCB;5", "end"},
         TextEncoding::Utf8},  // ASCII: the same bytes in GBK
        {"a heading over unticked rules only is left out",
         {setSwa, unticked, setRoa, rule(RuleKind::Config, "hostname:=first", 2), setSwa},
         {},
         {"set ROA", "hostname:=first;2", "end"},
         TextEncoding::Utf8},
        {"UTF-8 when GBK cannot hold a character",
         {rule(RuleKind::Config, "hostname:=é€😀", 2)},
         {},
         {"hostname:=é€😀;2", "end"},
         TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExerciseLines lines = exerciseFromRules(c.rules, c.intro);
        ASSERT_TRUE(lines.ok) << lines.message;
        EXPECT_EQ(lines.lines, c.lines);
        const std::string bytes = renderExercise(lines.lines);
        // Every rendering ends with the 'end' line, so the last five bytes are 'end' and CRLF.
        EXPECT_EQ(bytes.substr(bytes.size() - 5), "end\r\n");
        TextEncoding found{};
        // decodeText reports the encoding it found; ASCII-only text is reported as UTF-8.
        ASSERT_TRUE(decodeText(bytes, &found));
        EXPECT_EQ(found, c.encoding);
        EXPECT_EQ(exerciseText(bytes), std::optional<Lines>(c.lines));
        EXPECT_EQ(exerciseLines(bytes), c.lines);
        // As a student's program reads it: sim.txt in the program directory.
        test::LabFixture f;
        test::writeFile(f.lab().filePath("sim.txt"), bytes);
        EXPECT_EQ(currentExercise(f.lab()), std::optional<Lines>(c.lines));
    }
}

TEST(ExerciseWriter, RulesThatCannotBeWrittenAreRefused) {
    // A ';' in the text, which would read as a weight, a line break, empty text and a negative
    // weight are each refused with a message.
    for (const RuleProposal& bad :
         {rule(RuleKind::Config, "a=b;c", 2), rule(RuleKind::Config, "a=b\nc=d", 2),
          rule(RuleKind::Config, "", 2), rule(RuleKind::Reachable, "ping PCA->PCB", -1)}) {
        const ExerciseLines lines = exerciseFromRules({bad});
        EXPECT_FALSE(lines.ok) << bad.text;
        EXPECT_FALSE(lines.message.empty());
    }
}

TEST(ExerciseWriter, ChecksTheSolutionAndTheStartLab) {
    test::TempDir dir;
    const std::string solution =
        saveLab(dir, "solution.lab",
                {{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}, {"PCB", "PCB ip", "10.0.0.3 255.0.0.0"}},
                kCables);
    const std::string start =
        saveLab(dir, "start.lab", {{"PCA", "PCA ip", "10.0.0.2 255.0.0.0"}}, kCables);
    const ExerciseProposal p = proposeExercise(solution, start);
    ASSERT_TRUE(p.ok);
    const ExerciseLines lines = exerciseFromRules(p.rules);
    ASSERT_TRUE(lines.ok);
    const ExerciseCheck good = checkExercise(lines.lines, solution, start);
    EXPECT_TRUE(good.ok) << good.message;
    // Two pings that must answer, two that must not, and PCB's address line make up the proposal.
    EXPECT_EQ(good.maximum, 4 * kPingWeight + kConfigWeight);
    EXPECT_EQ(good.solution, good.maximum);
    EXPECT_TRUE(good.hasStart);
    EXPECT_EQ(good.start, kPingWeight);  // !ping PCC->PCA only: PCB has no address

    // A rule the solution fails (PCC has no address) is refused, and the solution's score is
    // given.
    const ExerciseCheck missed = checkExercise({"ping PCA->PCC;5", "end"}, solution, start);
    EXPECT_FALSE(missed.ok);
    EXPECT_EQ(missed.solution, 0);
    EXPECT_EQ(missed.message, "the solution scores 0 of 5");
    const ExerciseCheck same =
        checkExercise({"PCA ip=10.0.0.2 255.0.0.0;2", "end"}, solution, start);
    EXPECT_FALSE(same.ok);
    EXPECT_EQ(same.message, "the start lab scores 2 of 2, as much as the solution");
    EXPECT_TRUE(checkExercise({"PCA ip=10.0.0.2 255.0.0.0;2", "end"}, solution).ok);
    // A missing solution lab is refused.
    EXPECT_FALSE(checkExercise({"x;2"}, dir.file("none.lab")).ok);
}

}  // namespace
}  // namespace parlek
