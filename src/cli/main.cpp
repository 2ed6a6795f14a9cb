// parlek-cli: drives a lab without a window, one script command per line.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "classroom/exercise_writer.h"
#include "classroom/folder_grading.h"
#include "classroom/grade_csv.h"
#include "classroom/grading.h"
#include "classroom/summaries.h"
#include "cli/script_runner.h"
#include "model/file_ops.h"
#include "model/program_dir.h"

namespace {

// The usage text every subcommand prints to standard error before returning 2 when its arguments
// do not parse; besides the four subcommands, main accepts only `verbs` alone or the `run` form.
constexpr const char* kUsage =
    "usage: parlek-cli [--dir DIR] run [--echo] SCRIPT   (SCRIPT - reads standard input)\n"
    "       parlek-cli grade [--exercise FILE] [--detail] [--reachability classroom|real] "
    "LAB...\n"
    "       parlek-cli exercise --from SOLUTION [--start START] [--out FILE]\n"
    "       parlek-cli class [--exercise FILE] [--csv full|moodle] [--item NAME] DIR\n"
    "       parlek-cli summary practical|merged DIR [--share P]\n"
    "       parlek-cli verbs   (the script verbs as a Markdown table)\n";

// One exercise row of the score window: the exercise line, its score, and for a
// failing ping rule the reason the search recorded.
void printDetail(const parlek::ScoreWindow& w) {
    // The row count is the longer of the two columns, so a shorter column prints empty cells
    // instead of cutting the listing short: 3 exercise lines and 4 scores give 4 rows, the fourth
    // with an empty exercise cell before the tab.
    const std::size_t rows = std::max(w.exercise.size(), w.scores.size());
    for (std::size_t r = 0; r < rows; ++r) {
        std::cout << "  " << (r < w.exercise.size() ? w.exercise[r] : std::string()) << '\t'
                  << (r < w.scores.size() ? w.scores[r] : std::string());
        // The reasons may be fewer than the rows, and an empty reason adds nothing, so a third
        // tab-separated column appears only where a reason was recorded.
        if (r < w.reasons.size() && !w.reasons[r].empty()) std::cout << '\t' << w.reasons[r];
        std::cout << '\n';
    }
}

// An exercise file's rules; false after a message when it cannot be used.
bool readExercise(const std::string& file, std::vector<std::string>& exercise) {
    // The file is read only when it exists and its size is at most kMaxExerciseFileBytes; a
    // missing or oversized file gets the same "cannot read" message as a failed read.
    const parlek::FileStamp stamp = parlek::statFile(file);
    const auto bytes =
        stamp.exists && static_cast<std::size_t>(stamp.size) <= parlek::kMaxExerciseFileBytes
            ? parlek::readWholeFile(file)
            : std::nullopt;
    if (!bytes) {
        std::cerr << "parlek-cli: cannot read exercise " << file << '\n';
        return false;
    }
    // exerciseText turns the bytes into lines and yields nothing when they fit none of the
    // encodings named in the message.
    auto lines = parlek::exerciseText(*bytes);
    if (!lines) {
        std::cerr << "parlek-cli: exercise " << file << " is not UTF-8, GBK or UTF-16 text\n";
        return false;
    }
    // `exercise` is assigned only on success, and both callers return 2 on false, so a half-read
    // exercise is never graded.
    exercise = std::move(*lines);
    return true;
}

// parlek-cli grade: the self-test of each saved lab, one line per lab.
int grade(int argc, char** argv, int i) {
    // Grading starts from the default rules; each `--exercise` replaces them, so with two the
    // later file wins.
    std::vector<std::string> exercise = parlek::defaultExercise();
    bool detail = false;
    // Left empty unless `--reachability` is given, which leaves the choice to gradeLabFile.
    std::string reachability;
    std::vector<std::string> labs;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--detail") {
            detail = true;
        } else if (arg == "--reachability" && i + 1 < argc &&
                   (std::string(argv[i + 1]) == "classroom" ||
                    std::string(argv[i + 1]) == "real")) {
            // Only "classroom" or "real" is consumed; any other value leaves `--reachability` to
            // the unknown-flag branch below, which prints the usage.
            reachability = argv[++i];
        } else if (arg == "--exercise" && i + 1 < argc) {
            if (!readExercise(argv[++i], exercise)) return 2;
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << kUsage;
            return 2;
        } else {
            labs.push_back(arg);
        }
    }
    if (labs.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // A lab that cannot be graded sets the status to 1, but the remaining labs are still graded;
    // the exit code is 0 only when every lab was graded.
    int status = 0;
    for (const std::string& lab : labs) {
        const parlek::GradeResult r = parlek::gradeLabFile(lab, exercise, reachability);
        if (!r.ok) {
            // Flushing standard output before the error keeps score lines and messages in order
            // when both streams go to the same place.
            std::cout.flush();
            std::cerr << "parlek-cli: " << lab << ": " << r.message << '\n';
            status = 1;
            continue;
        }
        std::cout << lab << ' ' << r.score.total << '\n';
        if (detail) printDetail(r.score);
    }
    std::cout.flush();
    return status;
}

// parlek-cli exercise: the rules the solution lab proposes, ticked ones kept, checked
// against the solution (full marks) and the start lab (less); written only when both hold.
int exercise(int argc, char** argv, int i) {
    std::string from;
    std::string start;
    std::string out;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each argument must be one of the three flags followed by its value; a bare word or a
        // trailing flag is a usage error, and a repeated flag overwrites the earlier value.
        if (i + 1 >= argc || (arg != "--from" && arg != "--start" && arg != "--out")) {
            std::cerr << kUsage;
            return 2;
        }
        (arg == "--from" ? from : arg == "--start" ? start : out) = argv[++i];
    }
    // Only `--from` is required; an empty start means no start lab is checked.
    if (from.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Three steps in order: proposeExercise reads the labs into rules, exerciseFromRules turns the
    // rules into exercise lines, and checkExercise scores those lines against both labs; a failure
    // in either of the first two exits with 2 before anything is printed.
    const parlek::ExerciseProposal proposal = parlek::proposeExercise(from, start);
    if (!proposal.ok) {
        std::cerr << "parlek-cli: " << proposal.message << '\n';
        return 2;
    }
    const parlek::ExerciseLines lines = parlek::exerciseFromRules(proposal.rules);
    if (!lines.ok) {
        std::cerr << "parlek-cli: " << lines.message << '\n';
        return 2;
    }
    const parlek::ExerciseCheck check = parlek::checkExercise(lines.lines, from, start);
    // Without `--out`, the lines go to standard output even when the check below fails, so the
    // rejected exercise can still be read.
    if (out.empty()) {
        for (const std::string& line : lines.lines) std::cout << line << '\n';
    }
    std::cout << "solution: " << check.solution << '/' << check.maximum << '\n';
    if (check.hasStart) std::cout << "start: " << check.start << '/' << check.maximum << '\n';
    // Where the classroom search and a real network part ways, the teacher hears of it.
    for (const parlek::RuleProposal& r : proposal.rules) {
        if (r.realDiffers && r.ticked) {
            std::cout << "real network differs: " << r.text << '\n';
        }
    }
    std::cout.flush();
    // A failed check exits with 1 after the scores are shown, so no `--out` file is written.
    if (!check.ok) {
        std::cerr << "parlek-cli: " << check.message << '\n';
        return 1;
    }
    // Reached only after the check passed; the file is written atomically with Durability::Kept,
    // and a failed write exits with 1.
    if (!out.empty() && !parlek::writeFileAtomic(out, parlek::renderExercise(lines.lines),
                                                 parlek::Durability::Kept)) {
        std::cerr << "parlek-cli: cannot write " << out << '\n';
        return 1;
    }
    return 0;
}

// parlek-cli class: every submitted lab of a folder graded on two threads; one line per
// student (name, score/maximum, then the lost rules indented) and per rule the number of
// students who lost it, or the grades as CSV.
int gradeClass(int argc, char** argv, int i) {
    std::vector<std::string> exercise = parlek::defaultExercise();
    std::string csv;
    // The item name is passed only to gradesCsv.
    std::string item = "Parlek";
    std::string dir;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--exercise" && i + 1 < argc) {
            if (!readExercise(argv[++i], exercise)) return 2;
        } else if (arg == "--csv" && i + 1 < argc) {
            csv = argv[++i];
        } else if (arg == "--item" && i + 1 < argc) {
            item = argv[++i];
        } else if (arg.rfind("--", 0) != 0 && dir.empty()) {
            dir = arg;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // `--csv` is checked after the loop, so the flags may come in any order; only "full" and
    // "moodle" are accepted.
    if (dir.empty() || (!csv.empty() && csv != "full" && csv != "moodle")) {
        std::cerr << kUsage;
        return 2;
    }
    // A failure of the folder as a whole exits with 2; students that fail one by one are reported
    // below and give 1.
    const parlek::FolderGrade g = parlek::gradeFolder(dir, exercise);
    if (!g.ok) {
        std::cerr << "parlek-cli: " << g.message << '\n';
        return 2;
    }
    int status = 0;
    // Every failed student is reported on standard error first; the text listing then skips them,
    // while CSV mode passes the whole list to gradesCsv.
    for (const parlek::StudentGrade& s : g.students) {
        if (s.ok) continue;
        std::cerr << "parlek-cli: " << s.file << ": " << s.message << '\n';
        status = 1;
    }
    if (!csv.empty()) {
        std::cout << parlek::gradesCsv(
            g.students, csv == "moodle" ? parlek::CsvPreset::Moodle : parlek::CsvPreset::Full,
            item);
        // CSV mode returns here, so the per-rule tallies are printed only in the text listing.
        return status;
    }
    for (const parlek::StudentGrade& s : g.students) {
        if (!s.ok) continue;
        std::cout << s.name << ' ' << s.score << '/' << s.maximum << '\n';
        for (const parlek::LostPoints& lost : s.lost) {
            std::cout << "  " << lost.rule;
            if (!lost.reason.empty()) std::cout << '\t' << lost.reason;
            std::cout << '\n';
        }
    }
    for (const parlek::RuleTally& t : g.rules) {
        std::cout << "rule " << t.line << ' ' << t.rule << ": " << t.failed << '\n';
    }
    return status;
}

// parlek-cli summary: the score report of a students directory, as the menu commands
// build it (namei.txt and namea.txt are written there too).
int summary(int argc, char** argv, int i) {
    // The words after "summary" are either "KIND DIR" (2) or "KIND DIR --share P" (4); e.g.
    // `summary merged d --share P` gives 4 with "--share" at i + 2, while 1 or 3 words print the
    // usage.
    const int args = argc - i;
    const std::string kind = args >= 1 ? argv[i] : "";
    if ((args != 2 && args != 4) || (kind != "practical" && kind != "merged") ||
        (args == 4 && std::string(argv[i + 2]) != "--share")) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string dir = argv[i + 1];
    // The share is passed only to mergedSummary; `practical` accepts `--share` but does not use
    // it.
    const std::string share = args == 4 ? argv[i + 3] : std::string(parlek::kShareDefault);
    const parlek::SummaryResult r =
        kind == "practical" ? parlek::practicalSummary(dir) : parlek::mergedSummary(dir, share);
    if (!r.ok) {
        // A failure with an empty message exits with 1 silently.
        if (!r.message.empty()) std::cerr << "parlek-cli: " << r.message << '\n';
        return 1;
    }
    for (const std::string& line : r.report) std::cout << line << '\n';
    std::cout.flush();
    // The report has already been printed; an unsaved namea.txt is only a warning and the exit
    // code stays 0.
    if (!r.saved) std::cerr << "parlek-cli: cannot write " << dir << "/namea.txt\n";
    return 0;
}

}  // namespace

// The first word selects a subcommand, which parses argv from index 2; `verbs` must stand alone;
// every other command line must be the `run` form parsed below.
int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "grade") return grade(argc, argv, 2);
    if (argc >= 2 && std::string(argv[1]) == "summary") return summary(argc, argv, 2);
    if (argc >= 2 && std::string(argv[1]) == "exercise") return exercise(argc, argv, 2);
    if (argc >= 2 && std::string(argv[1]) == "class") return gradeClass(argc, argv, 2);
    if (argc == 2 && std::string(argv[1]) == "verbs") {
        parlek::ScriptRunner::printVerbTable(std::cout);
        return 0;
    }
    std::string dir;
    int i = 1;
    // `--dir DIR` must come before `run`; a directory ensureWritableDir refuses exits with 2.
    if (i + 1 < argc && std::string(argv[i]) == "--dir") {
        dir = argv[i + 1];
        i += 2;
        if (!parlek::ensureWritableDir(dir)) {
            std::cerr << "parlek-cli: cannot use directory " << dir << '\n';
            return 2;
        }
    }
    // Echo applies only when exactly three words remain with `--echo` second, as in `run --echo
    // SCRIPT`; `run SCRIPT --echo` fails the check below.
    const bool echo = argc - i == 3 && std::string(argv[i + 1]) == "--echo";
    if (argc - i != (echo ? 3 : 2) || std::string(argv[i]) != "run") {
        std::cerr << kUsage;
        return 2;
    }
    // The scratch directory is made whatever `--dir` says but used only without it; an empty path
    // means it could not be made. It lives until main returns, which covers the whole run.
    parlek::ScratchDir temp;
    if (dir.empty()) {
        if (temp.path().empty()) {
            std::cerr << "parlek-cli: cannot create a temporary directory\n";
            return 2;
        }
        dir = temp.path();
    }
    // The script is the last word: after `--echo` when echo is on, else right after `run`.
    const std::string script = argv[echo ? i + 2 : i + 1];
    std::ifstream file;
    // "-" reads the script from standard input; a named file must open before any lab is started.
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "parlek-cli: cannot read " << script << '\n';
            return 2;
        }
    }
    parlek::ScriptRunner runner(dir, std::cout, echo);
    // The exit code is the runner's: 0 after the whole script, 2 at the first failing line.
    return runner.run(script == "-" ? std::cin : file, std::cerr);
}
