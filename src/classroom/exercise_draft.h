// An exercise as the teacher writes it in the workbench: the rules proposed from a
// solution lab, ticked, weighed, headed and ordered by hand, graded against the solution
// and the start lab after every change, and written only when the grading separates them.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "classroom/exercise_writer.h"

namespace parlek {

// The highest weight the workbench offers; a file written by hand may hold more.
inline constexpr int kMaxRuleWeight = 999;

class ExerciseDraft {
  public:
    // Proposes the rules of `solutionLab` (with `startLab` when it is not empty). False
    // with a message when a lab cannot be read, is no lab, or the solution offers no rule
    // at all; the draft then stays as it was.
    bool open(const std::string& solutionLab, const std::string& startLab, std::string& message);
    // Proposes again against another start lab (empty: none). The ticks and weights the
    // teacher changed stay with their rules; headings and order come back as proposed.
    bool setStart(const std::string& startLab, std::string& message);

    bool isOpen() const { return !solution_.empty(); }
    const std::string& solution() const { return solution_; }
    const std::string& start() const { return start_; }
    const std::vector<RuleProposal>& rules() const { return rules_; }
    // Ping rules a real network answers otherwise: why, in the packet engine's words.
    std::string realReason(std::size_t row) const;
    // Headings edited, added or removed, or rules moved: what proposing again undoes.
    bool arranged() const;
    // Anything the teacher changed in the rules since they were proposed (the intro is
    // kept by a new proposal).
    bool edited() const;

    // Rows out of range are ignored; weights are held to 0..kMaxRuleWeight.
    void setTicked(std::size_t row, bool ticked);
    void setWeight(std::size_t row, int weight);
    // False when the row is no heading.
    bool setHeading(std::size_t row, const std::string& text);
    // A ticked heading before `row` (at the end when `row` is past it); its row.
    std::size_t addHeading(std::size_t row, const std::string& text);
    // Headings only: a rule is left out by its tick, never removed.
    bool removeHeading(std::size_t row);
    // Swaps the row with the one above or below; false at either end.
    bool move(std::size_t row, bool up);
    // Text lines written before the first heading.
    void setIntro(std::vector<std::string> intro);
    const std::vector<std::string>& intro() const { return intro_; }

    ExerciseLines lines() const;
    // Both labs graded against lines(), again after every change.
    const ExerciseCheck& check() const;
    // "答案: 30/30  起始实验: 25/30", or without a start lab "答案: 30/30".
    std::string scores() const;
    // Why the exercise cannot be saved as it stands; empty when it can.
    std::string problem() const;
    // Graded once more, then the file written (GBK, CR LF) when the grading separates the
    // labs; false with the reason otherwise, the file left as it was.
    bool save(const std::string& path, std::string& message) const;

  private:
    void changed() { check_.reset(); }
    bool labError(const ExerciseCheck& c) const;

    std::string solution_;
    std::string start_;
    std::vector<RuleProposal> proposed_;
    std::vector<RuleProposal> rules_;
    std::vector<std::string> intro_;
    // Rule text -> the real network's sentence.
    std::map<std::string, std::string> realReasons_;
    mutable std::optional<ExerciseCheck> check_;
};

}  // namespace parlek
