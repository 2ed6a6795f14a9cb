/*
 * Grades a set of submitted lab files against one exercise on several threads and counts, per
 * rule, how many students lost it. gradeFolder checks the folder, submittedLabs lists and sorts
 * its files, and gradeFiles sums the rule weights up to "end" into the maximum and one tally per
 * rule. Worker threads then take file indexes from a shared atomic counter, each grading with a
 * LabRunner of its own into a presized slot, so the result keeps file order whatever the thread
 * count. After the joins, each lost rule raises the tally with the same line number; feedbackText
 * turns one student's losses into text.
 */
#include "classroom/folder_grading.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "classroom/grading.h"
#include "lab/lab.h"
#include "model/file_ops.h"
#include "model/text.h"

namespace parlek {

namespace {

// Compared without case, so "SIM.TXT" is skipped as well as "sim.txt".
constexpr std::string_view kOwnFiles[] = {"sim.txt",   "ks.txt",     "name.txt", "name0.txt",
                                          "namei.txt", "namea.txt",  "sim.ini",  "sims.ini",
                                          "simb.ini",  "parlek.conf"};

// The weight of an exercise rule line, or nothing for any other line.
std::optional<long long> ruleWeight(std::string_view line) {
    // Only the text after the first ";" counts: "ping P01->P02;5" gives 5, while a heading without
    // ";" or "x;abc" gives nothing.
    const std::size_t semi = line.find(';');
    long long w = 0;
    if (semi == std::string_view::npos || !parseInt(trim(line.substr(semi + 1)), w)) return {};
    return w;
}

StudentGrade gradeOne(LabRunner& runner, const std::string& file,
                      const std::vector<std::string>& exercise, long long maximum) {
    StudentGrade s;
    s.file = file;
    s.name = std::filesystem::path(file).stem().string();
    s.maximum = maximum;
    const FileStamp stamp = statFile(file);
    // Set before grading, so a student whose lab fails to load still carries a submission time.
    s.submitted = stamp.mtime.tv_sec;
    const GradeResult r = runner.grade(file, exercise);
    if (!r.ok) {
        s.message = r.message;
        return s;
    }
    s.ok = true;
    s.score = r.score.total;
    // Read from the lab the runner has just loaded, so these belong to this student's file.
    const Store& store = runner.lab().store();
    s.workstation = std::string(store.get("computer", "id"));
    s.address = std::string(store.get("computer", "ip"));
    const std::vector<std::string>& lines = r.score.exercise;
    // Bounded by both sizes because scoring stops at "end"; a rule is lost only when it has a
    // nonzero weight and its score is exactly "0", and its number i + 1 counts from 1 to match the
    // tallies.
    for (std::size_t i = 0; i < lines.size() && i < r.score.scores.size(); ++i) {
        const auto weight = ruleWeight(lines[i]);
        if (!weight || *weight == 0 || r.score.scores[i] != "0") continue;
        s.lost.push_back({i + 1, lines[i], *weight,
                          i < r.score.reasons.size() ? r.score.reasons[i] : std::string()});
    }
    return s;
}

}  // namespace

std::vector<std::string> submittedLabs(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (std::any_of(std::begin(kOwnFiles), std::end(kOwnFiles),
                        [&name](std::string_view own) { return equalsNoCase(name, own); })) {
            continue;
        }
        files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

FolderGrade gradeFiles(const std::vector<std::string>& files,
                       const std::vector<std::string>& exercise, unsigned workers) {
    FolderGrade g;
    long long maximum = 0;
    // Zero-weight rules get a tally too, but it stays 0 because gradeOne never records them as
    // lost.
    for (std::size_t i = 0; i < exercise.size() && exercise[i] != "end"; ++i) {
        if (const auto w = ruleWeight(exercise[i])) {
            maximum += *w;
            g.rules.push_back({i + 1, exercise[i], *w, 0});
        }
    }
    g.students.resize(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        LabRunner runner;
        // Each increment hands an index to exactly one thread, and each thread writes only its own
        // slot, so no lock is needed.
        for (std::size_t i = next++; i < files.size(); i = next++) {
            g.students[i] = gradeOne(runner, files[i], exercise, maximum);
        }
    };
    // Clamped to between 1 and the file count: 4 workers over 1 file give 1, and no extra thread;
    // 0 files still give 1.
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(files.size())));
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w) {
        // Without another thread the calling one grades them all.
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    // The calling thread works too, so only workers - 1 threads are started.
    work();
    for (std::thread& t : threads) t.join();

    for (const StudentGrade& s : g.students) {
        for (const LostPoints& lost : s.lost) {
            for (RuleTally& t : g.rules) {
                if (t.line == lost.line) ++t.failed;
            }
        }
    }
    // Set even when some students failed; their own ok flags tell which.
    g.ok = true;
    return g;
}

FolderGrade gradeFolder(const std::string& folder, const std::vector<std::string>& exercise,
                        unsigned workers) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        FolderGrade g;
        g.message = "cannot read the folder " + folder;
        return g;
    }
    return gradeFiles(submittedLabs(folder), exercise, workers);
}

std::string feedbackText(const StudentGrade& student) {
    std::string out;
    for (const LostPoints& lost : student.lost) {
        if (!out.empty()) out += '\n';
        // "ping P01->P02;5" with reason "no route" gives "ping P01->P02 (-5): no route"; lines are
        // joined with "\n".
        const std::size_t semi = lost.rule.find(';');
        out += lost.rule.substr(0, semi) + " (-" + std::to_string(lost.weight) + ")";
        if (!lost.reason.empty()) out += ": " + lost.reason;
    }
    return out;
}

}  // namespace parlek
