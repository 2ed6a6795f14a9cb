/*
 * Keeps a teacher's exercise draft: open() asks proposeExercise for rules from a solution lab (and
 * an optional start lab) and keeps them twice, as the untouched proposed_ and the editable rules_.
 * Every edit goes through changed(), which drops the cached grading; check() grades lazily with
 * checkExercise over lines(), and scores(), problem() and save() read that cache. save() drops the
 * cache first, so the labs are graded again from disk before writing. Ping rules the packet engine
 * answers otherwise get a sentence from one extra grading of the solution, stored by rule text.
 */
#include "classroom/exercise_draft.h"

#include <algorithm>
#include <utility>

#include "classroom/grading.h"
#include "model/file_ops.h"

namespace parlek {

namespace {

// What the self-test adds to a ping rule's reason when a real network answers otherwise.
constexpr std::string_view kRealMark = "｜";

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// True when any non-heading rule exists; headings alone make no exercise.
bool hasRule(const std::vector<RuleProposal>& rules) {
    return std::any_of(rules.begin(), rules.end(),
                       [](const RuleProposal& r) { return r.kind != RuleKind::Heading; });
}

// The self-test of the solution asked once about the pairs the real network answers
// otherwise: its sentence stands after the mark in the rule's reason.
std::map<std::string, std::string> realSentences(const std::string& solution,
                                                 const std::vector<RuleProposal>& rules) {
    // Each flagged rule becomes the exercise line "TEXT;1", and a closing "end" ends the list, so
    // one grading of the solution gives a reason per line. Example: "ping X->Y" becomes "ping
    // X->Y;1", and cutting the last two characters at the store below gives "ping X->Y" back as
    // the key.
    std::vector<std::string> lines;
    for (const RuleProposal& r : rules) {
        if (r.realDiffers) lines.push_back(r.text + ";1");
    }
    std::map<std::string, std::string> out;
    if (lines.empty()) return out;
    lines.emplace_back("end");
    LabRunner runner;
    const GradeResult g = runner.grade(solution, lines);
    if (!g.ok) return out;
    // Reasons are matched to lines by index; the closing "end" is never read, and a shorter reason
    // list stops early.
    for (std::size_t i = 0; i + 1 < lines.size() && i < g.score.reasons.size(); ++i) {
        const std::string& reason = g.score.reasons[i];
        const std::size_t at = reason.find(kRealMark);
        // A reason without the mark gives that rule no sentence, so realReason returns empty for
        // it.
        if (at == std::string::npos) continue;
        out[lines[i].substr(0, lines[i].size() - 2)] = reason.substr(at + kRealMark.size());
    }
    return out;
}

std::string fraction(long long score, long long maximum) {
    return std::to_string(score) + "/" + std::to_string(maximum);
}

}  // namespace

bool ExerciseDraft::open(const std::string& solutionLab, const std::string& startLab,
                         std::string& message) {
    if (solutionLab.empty()) {
        message = "请先选择答案实验";
        return false;
    }
    ExerciseProposal p = proposeExercise(solutionLab, startLab);
    if (!p.ok) {
        message = p.message;
        return false;
    }
    if (!hasRule(p.rules)) {
        message = solutionLab +
                  ": 答案实验中没有可出题的规则（画布上没有带地址的主机，也没有设备的配置行）";
        return false;
    }
    // Members are set only after every check passes, so a failed open leaves the previous draft
    // whole.
    solution_ = solutionLab;
    start_ = startLab;
    // Must run before p.rules is moved into rules_ two lines below.
    realReasons_ = realSentences(solution_, p.rules);
    // The baseline that arranged() and edited() compare against.
    proposed_ = p.rules;
    rules_ = std::move(p.rules);
    changed();
    return true;
}

bool ExerciseDraft::setStart(const std::string& startLab, std::string& message) {
    if (!isOpen()) {
        message = "请先打开答案实验";
        return false;
    }
    // The teacher's ticks and weights, by rule text, where they differ from the proposal.
    std::map<std::pair<RuleKind, std::string>, std::pair<bool, int>> choices;
    // Remembers only rules whose kind and text still match a proposal and whose tick or weight
    // differ; edited or added headings have no match and are dropped. Example: a rule proposed
    // ticked with weight w and then unticked is stored as {false, w}.
    for (const RuleProposal& r : rules_) {
        const auto was = std::find_if(proposed_.begin(), proposed_.end(), [&](const auto& p) {
            return p.kind == r.kind && p.text == r.text;
        });
        if (was != proposed_.end() && (was->ticked != r.ticked || was->weight != r.weight)) {
            choices[{r.kind, r.text}] = {r.ticked, r.weight};
        }
    }
    // Passed as a copy, not as a reference to solution_, which open() itself assigns; intro_ is
    // saved and put back around the call.
    const std::string solution = solution_;
    const std::vector<std::string> intro = intro_;
    // A failed open leaves the draft as it was, with the old start lab and rules.
    if (!open(solution, startLab, message)) return false;
    intro_ = intro;
    for (RuleProposal& r : rules_) {
        const auto c = choices.find({r.kind, r.text});
        // Rules new in this proposal, or whose choices matched the old one, keep the proposed tick
        // and weight.
        if (c == choices.end()) continue;
        r.ticked = c->second.first;
        r.weight = c->second.second;
    }
    return true;
}

std::string ExerciseDraft::realReason(std::size_t row) const {
    if (row >= rules_.size() || !rules_[row].realDiffers) return {};
    const auto it = realReasons_.find(rules_[row].text);
    return it == realReasons_.end() ? std::string() : it->second;
}

bool ExerciseDraft::arranged() const {
    // With both ranges given, std::equal also compares lengths, so an added or removed heading
    // counts as arranged; ticks and weights are ignored here.
    return !std::equal(rules_.begin(), rules_.end(), proposed_.begin(), proposed_.end(),
                       [](const RuleProposal& a, const RuleProposal& b) {
                           return a.kind == b.kind && a.text == b.text;
                       });
}

bool ExerciseDraft::edited() const {
    // Past this point rules_ and proposed_ have the same length, so proposed_[i] stays in range.
    if (arranged()) return true;
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (rules_[i].ticked != proposed_[i].ticked || rules_[i].weight != proposed_[i].weight) {
            return true;
        }
    }
    return false;
}

void ExerciseDraft::setTicked(std::size_t row, bool ticked) {
    // An unchanged tick returns early so the cached grading survives.
    if (row >= rules_.size() || rules_[row].ticked == ticked) return;
    rules_[row].ticked = ticked;
    changed();
}

void ExerciseDraft::setWeight(std::size_t row, int weight) {
    if (row >= rules_.size() || rules_[row].kind == RuleKind::Heading) return;
    // Example: 1500 becomes 999 and -3 becomes 0; headings take no weight.
    weight = std::clamp(weight, 0, kMaxRuleWeight);
    if (rules_[row].weight == weight) return;
    rules_[row].weight = weight;
    changed();
}

bool ExerciseDraft::setHeading(std::size_t row, const std::string& text) {
    if (row >= rules_.size() || rules_[row].kind != RuleKind::Heading) return false;
    rules_[row].text = text;
    changed();
    return true;
}

std::size_t ExerciseDraft::addHeading(std::size_t row, const std::string& text) {
    // A row past the end appends. The new row is a default RuleProposal with only its text set, as
    // proposeExercise builds its headings.
    row = std::min(row, rules_.size());
    RuleProposal h;
    h.text = text;
    rules_.insert(rules_.begin() + static_cast<std::ptrdiff_t>(row), std::move(h));
    changed();
    return row;
}

bool ExerciseDraft::removeHeading(std::size_t row) {
    if (row >= rules_.size() || rules_[row].kind != RuleKind::Heading) return false;
    rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(row));
    changed();
    return true;
}

bool ExerciseDraft::move(std::size_t row, bool up) {
    // Moving the first row up or the last row down fails without a change.
    if (row >= rules_.size() || (up && row == 0) || (!up && row + 1 >= rules_.size())) {
        return false;
    }
    std::swap(rules_[row], rules_[up ? row - 1 : row + 1]);
    changed();
    return true;
}

void ExerciseDraft::setIntro(std::vector<std::string> intro) {
    if (intro == intro_) return;
    intro_ = std::move(intro);
    changed();
}

ExerciseLines ExerciseDraft::lines() const {
    return exerciseFromRules(rules_, intro_);
}

const ExerciseCheck& ExerciseDraft::check() const {
    // check_ is mutable so this const method can cache; it stays until changed() or save() resets
    // it.
    if (check_) return *check_;
    ExerciseCheck c;
    const ExerciseLines l = lines();
    // Labs are graded only when the draft is open and its lines can be written; otherwise the
    // message alone is cached.
    if (!isOpen()) {
        c.message = "请先打开答案实验";
    } else if (!l.ok) {
        c.message = l.message;
    } else {
        c = checkExercise(l.lines, solution_, start_);
    }
    check_ = std::move(c);
    return *check_;
}

// A lab that could not be graded: its path leads the message.
bool ExerciseDraft::labError(const ExerciseCheck& c) const {
    // checkExercise puts a lab's path and ": " before its message only when that lab could not be
    // graded, so the prefix tells a lab error from a scoring verdict.
    return !c.ok && (startsWith(c.message, solution_ + ": ") ||
                     (!start_.empty() && startsWith(c.message, start_ + ": ")));
}

std::string ExerciseDraft::scores() const {
    if (!isOpen()) return {};
    const ExerciseCheck& c = check();
    // A lab that could not be graded shows "-" for its score.
    const std::string ungraded = "-/" + std::to_string(c.maximum);
    // Example: maximum 30 and a start lab that fails to grade give "答案: 30/30  起始实验: -/30", since
    // hasStart stays false.
    const bool solutionGraded = !startsWith(c.message, solution_ + ": ");
    std::string out = "答案: " + (solutionGraded ? fraction(c.solution, c.maximum) : ungraded);
    if (!start_.empty()) {
        out += "  起始实验: " + (c.hasStart ? fraction(c.start, c.maximum) : ungraded);
    }
    return out;
}

std::string ExerciseDraft::problem() const {
    if (!isOpen()) return "请先打开答案实验";
    const ExerciseLines l = lines();
    if (!l.ok) return l.message;
    const ExerciseCheck& c = check();
    // Verdicts follow checkExercise's order: lab error, nothing scored, solution short of full
    // marks, start lab not lower; anything else falls back to the raw message.
    if (c.ok) return {};
    if (labError(c)) return "无法评分: " + c.message;
    if (c.maximum <= 0) return "没有选中计分的规则";
    if (c.solution != c.maximum) {
        return "答案只得 " + fraction(c.solution, c.maximum) +
               " 分，应得满分：选中的规则中有答案通不过的";
    }
    if (c.hasStart && c.start >= c.maximum) {
        return "起始实验也得 " + fraction(c.start, c.maximum) +
               " 分，应低于满分：练习区分不出答案和起始实验";
    }
    return c.message;
}

bool ExerciseDraft::save(const std::string& path, std::string& message) const {
    // The labs may have changed on disk since the last grading.
    check_.reset();
    // problem() grades both labs again here, the cache having just been dropped.
    if (std::string why = problem(); !why.empty()) {
        message = std::move(why);
        return false;
    }
    // renderExercise picks GBK or a UTF-8 byte order mark; on a failed write the message names the
    // path.
    if (!writeFileAtomic(path, renderExercise(lines().lines), Durability::Kept)) {
        message = "无法写入 " + path;
        return false;
    }
    return true;
}

}  // namespace parlek
