// Writing an exercise from a solution lab (the teacher workbench, without a window):
// rules proposed from what the solution reaches and holds, chosen by the teacher,
// checked against the solution and the start lab, then written as sim.txt bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlek {

enum class RuleKind {
    Heading,      // a text line (no ";"): shown with "*" in the score pane
    Reachable,    // ping SRC->DST
    Unreachable,  // !ping SRC->DST
    Config,       // a store line that must stand word for word
};

inline constexpr int kPingWeight = 5;
inline constexpr int kConfigWeight = 2;

struct RuleProposal {
    RuleKind kind = RuleKind::Heading;
    // The rule text before ";" (or the whole heading line).
    std::string text;
    int weight = 0;  // 0 for a heading
    bool ticked = true;
    // Ping rules: the two hosts.
    std::string source;
    std::string target;
    // Why the rule is left unticked, or what the search recorded for a pair it does
    // not reach; empty when there is nothing to say.
    std::string note;
    // Whether the start lab already meets the rule; nothing without a start lab.
    std::optional<bool> startMeets;
    // Ping rules: a real network would answer this pair otherwise than the classroom
    // search. Always false for now; proposeExercise fills it once the packet-level
    // engine (engine/real, real::ping) can be asked about the same store.
    bool realDiffers = false;
};

struct ExerciseProposal {
    bool ok = false;
    std::string message;  // why not ok
    // Headings and rules in file order: reachable pairs, unreachable pairs, then the
    // configuration lines under a heading "set " + section per device.
    std::vector<RuleProposal> rules;
};

// Opens the solution lab (and the start lab when `startLab` is not empty) headless and
// proposes: a ping rule for every ordered pair of hosts shown on the solution's canvas
// whose target has an address, "ping" when the classroom search reaches the target,
// "!ping" when it does not; then configuration rules from the solution's store lines
// of routers, switches, hosts and the "vlan" section (never layout, links, learned
// routes or the classroom sections): with a start lab the lines that differ from it,
// without one the lines a fresh run does not already have. A line whose text the
// start lab (or a fresh run) already holds anywhere, or a list of several items (its
// order follows the order of typing), is proposed unticked.
ExerciseProposal proposeExercise(const std::string& solutionLab, const std::string& startLab = {});

struct ExerciseLines {
    bool ok = false;
    std::string message;  // the first line that cannot be written, and why
    std::vector<std::string> lines;
};

// The exercise lines of the ticked proposals: `intro` first (text lines), every ticked
// heading with a ticked rule under it after an empty line, every ticked rule as text +
// ";" + weight, then "end".
// A heading or intro line holding ";" gets "；" instead (it would be read as a rule),
// one that is exactly "end" gets a trailing blank; a rule text that is empty, holds
// ";" or a line break, or a negative weight, is refused.
ExerciseLines exerciseFromRules(const std::vector<RuleProposal>& rules,
                                const std::vector<std::string>& intro = {});

// The sim.txt bytes of exercise lines: CR LF after every line, GBK as classroom machines
// write it; UTF-8 with its byte-order mark when GBK cannot hold a character or its
// bytes would read back otherwise. Read back by exerciseText they give `lines`.
std::string renderExercise(const std::vector<std::string>& lines);

// The highest score of exercise lines: the sum of the rule weights up to "end".
long long exerciseMaximum(const std::vector<std::string>& lines);

struct ExerciseCheck {
    bool ok = false;  // both labs scored and the exercise separates them
    std::string message;
    long long maximum = 0;
    long long solution = 0;
    bool hasStart = false;
    long long start = 0;
};

// Scores both labs with the self-test: the solution must score every rule's weight,
// the start lab (when given) less.
ExerciseCheck checkExercise(const std::vector<std::string>& lines, const std::string& solutionLab,
                            const std::string& startLab = {});

}  // namespace parlek
