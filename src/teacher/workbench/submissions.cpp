/*
 * Lists and grades the labs in a homework folder. isSubmissionFile keeps ".txt" names that are
 * not, case-insensitively, one of the classroom's own files. scanSubmissions walks the folder once
 * and reuses the earlier Submission for any path whose size and modification second are unchanged.
 * It refuses oversize files without opening them, and otherwise reads the lab's computer section
 * and asks the grader for a grade, then sorts the result by name. countRuleFailures then tallies,
 * per rule, how many graded labs report it and how many fail it.
 */
#include "teacher/workbench/submissions.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "model/store.h"
#include "workspace/lab_files.h"

namespace parlek::teacher {

namespace fs = std::filesystem;

// The ".txt" check is case-sensitive but the own-file check is not. "Name.TXT" is refused at the
// ending. "NAME.txt" passes the ending, is lowered to "name.txt" and is refused as a class file. A
// bare ".txt" fails the length test.
bool isSubmissionFile(const std::string& fileName) {
    static constexpr std::array<std::string_view, 6> kOwn = {"name.txt",  "name0.txt", "namei.txt",
                                                             "namea.txt", "sim.txt",   "ks.txt"};
    if (fileName.size() <= 4 || fileName.compare(fileName.size() - 4, 4, ".txt") != 0) {
        return false;
    }
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kOwn.begin(), kOwn.end(), lower) == kOwn.end();
}

namespace {

// file_clock's epoch is not fixed by the standard, so the time is moved to the system clock before
// counting seconds, and parts of a second are truncated.
std::int64_t epochOf(fs::file_time_type t) {
    const auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace

std::vector<Submission> scanSubmissions(const std::string& dir, SubmissionGrader& grader,
                                        const std::vector<Submission>& previous) {
    std::vector<Submission> out;
    std::error_code ec;
    // A missing or unreadable folder yields an empty list rather than an error.
    fs::directory_iterator it(dir, ec);
    if (ec) return out;
    for (const fs::directory_entry& e : it) {
        const std::string file = e.path().filename().string();
        // is_regular_file with an error code reports false on failure, so entries that cannot be
        // examined are skipped like folders.
        if (!isSubmissionFile(file) || !e.is_regular_file(ec)) continue;
        Submission s;
        s.path = e.path().string();
        // isSubmissionFile guarantees more than four characters ending in ".txt", so the stem is
        // never empty: "ana.txt" gives "ana".
        s.name = file.substr(0, file.size() - 4);
        s.size = e.file_size(ec);
        // A file that vanished between the listing and the size query is left out.
        if (ec) continue;
        s.modified = epochOf(e.last_write_time(ec));
        const auto old = std::find_if(previous.begin(), previous.end(),
                                      [&](const Submission& p) { return p.path == s.path; });
        // The earlier entry is copied whole, address and grade included, when path, size and
        // whole-second modification time all match. previous is searched linearly for each file.
        if (old != previous.end() && old->size == s.size && old->modified == s.modified) {
            out.push_back(*old);
            continue;
        }
        // The grade holds only a reason, kLoadTooLarge followed by the file name, and address and
        // workstation stay empty.
        if (s.size > kMaxLabFileBytes) {
            // Not read at all: no lab comes near this size.
            s.grade.reason = std::string(kLoadTooLarge) + file;
            out.push_back(std::move(s));
            continue;
        }
        // Address and workstation are whatever the lab itself recorded in its [computer] section.
        const Store lab(s.path);
        s.address = lab.read("computer", "ip");
        s.workstation = lab.read("computer", "id");
        s.grade = grader.grade(s.path);
        out.push_back(std::move(s));
    }
    // Names compare by char value, so "Zoe" sorts before "adam".
    std::sort(out.begin(), out.end(),
              [](const Submission& a, const Submission& b) { return a.name < b.name; });
    return out;
}

// Each rule is looked up linearly, so the first lab to mention a rule fixes its place. Example:
// labs with [A passed, B failed] and [B failed] give A failed 0 of 1 and B failed 2 of 2. A rule's
// graded count covers only the labs whose grade lists it.
std::vector<RuleCount> countRuleFailures(const std::vector<Submission>& labs) {
    std::vector<RuleCount> counts;
    for (const Submission& s : labs) {
        for (const RuleOutcome& r : s.grade.rules) {
            auto c = std::find_if(counts.begin(), counts.end(),
                                  [&](const RuleCount& x) { return x.rule == r.rule; });
            if (c == counts.end()) {
                counts.push_back({r.rule, 0, 0});
                // The push may have invalidated c, so it is taken again as the entry just
                // appended.
                c = counts.end() - 1;
            }
            ++c->graded;
            if (!r.passed) ++c->failed;
        }
    }
    return counts;
}

}  // namespace parlek::teacher
