#include "classroom/summaries.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "model/encoding.h"
#include "model/file_ops.h"
#include "model/text.h"

namespace parlek {

namespace {

constexpr std::string_view kPracticalHeader = " 序 号    姓 名    成 绩     计算机标识";
constexpr std::string_view kPracticalRule =
    "-------------------------------------------------------";
constexpr std::string_view kMergedHeader = " 序 号     姓 名     理论  实验  成绩";
constexpr std::string_view kMergedRule = "-------------------------------------------------";
constexpr std::string_view kMiddleTermSuffix = "   期中   总评";
// Own texts for what the teachers' files can hold wrongly.
constexpr std::string_view kNotSaved = "成绩汇总未能保存到 namea.txt!";
constexpr std::string_view kNotAScore = " 不是整数，汇总停止!";
constexpr std::string_view kBadShare = " 不是 0 到 100 之间的整数，汇总停止!";

std::string num(long long n) {
    return std::to_string(n);
}

std::string joinPath(const std::string& dir, std::string_view name) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + std::string(name);
}

// Count per score band: >= 90, 80-89, 70-79, 60-69, < 60.
struct Bands {
    std::array<long long, 5> count{};
    void add(long long score) {
        const std::size_t band = score >= 90   ? 0
                                 : score >= 80 ? 1
                                 : score >= 70 ? 2
                                 : score >= 60 ? 3
                                               : 4;
        ++count[band];
    }
};

std::vector<std::string> statistics(const Bands& b, long long students, long long average) {
    return {">90:" + num(b.count[0]) + "人，80~89:" + num(b.count[1]) +
                "人，70~79:" + num(b.count[2]) + "人，60~69:" + num(b.count[3]) +
                "人，<60:" + num(b.count[4]) + "人",
            "考试人数:" + num(students) + "    总平均分数:" + num(average)};
}

// Highest first; for each position, every later position holding a higher score is
// swapped in at once, as the teachers' lists have always been ranked (ties keep the
// order this produces, not the file order).
template <class Entry>
void exchangeSort(std::vector<Entry>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        for (std::size_t k = i + 1; k < v.size(); ++k) {
            if (v[k].score > v[i].score) std::swap(v[i], v[k]);
        }
    }
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A score as the teachers' and students' files write it: a whole number that fits
// the 32 bits the lists were made for, blanks around it allowed.
bool readScore(std::string_view text, long long& out) {
    return parseInt(trim(text), out) && out >= INT_MIN && out <= INT_MAX;
}

std::string notAScore(const std::string& where, std::string_view text) {
    return where + " \"" + std::string(text) + "\"" + std::string(kNotAScore);
}

// A name that can stand for a file of the directory and nothing outside it.
bool plainFileName(std::string_view name) {
    if (name.empty() || contains(name, "..")) return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        return ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20;
    });
}

// A submitted store's "sum" (the practical score), "id" and "ip"; "0" when absent.
struct StudentValues {
    std::string sum = "0";
    std::string id = "0";
    std::string ip = "0";
};

// A teacher's or student's text file: UTF-8, GBK or UTF-16 with its byte-order mark;
// anything else is read as GBK, as before.
std::string fileText(std::string_view bytes) {
    if (auto text = decodeText(bytes)) return std::move(*text);
    return utf8OrGbk(bytes);
}

StudentValues readStudent(const std::string& path) {
    StudentValues v;
    const auto data = readWholeFile(path);
    if (!data) return v;
    Store s;
    s.parse(fileText(*data));
    const auto value = [](const Store& from, std::string_view section, std::string_view key) {
        std::string t = trim(from.get(section, key));
        return t.empty() ? std::string("0") : t;
    };
    v.sum = value(s, "成绩", "sum");
    if (s.get("成绩", "sum").empty()) {
        // A lab the earlier versions loaded from a GBK machine and scored holds GBK text
        // beside a UTF-8 score section: the score is then found in the bytes as they are.
        Store raw;
        raw.parse(*data);
        v.sum = value(raw, "成绩", "sum");
    }
    v.id = value(s, "computer", "id");
    v.ip = value(s, "computer", "ip");
    return v;
}

// The bare names of the directory's *.txt files in byte order; names that could not
// stand on one line of namei.txt are left out.
std::vector<std::string> txtFiles(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string name = it->path().filename().string();
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        if (std::any_of(name.begin(), name.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) {
            continue;
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string padTwo(const std::string& s) {
    return s.size() == 1 ? " " + s : s;
}

// The up to three characters after the first ";", trimmed; "0" when none.
std::string afterSemicolon(std::string_view line) {
    const auto semi = line.find(';');
    if (semi == std::string_view::npos) return "0";
    std::string t = trim(line.substr(semi + 1, 3));
    return t.empty() ? std::string("0") : t;
}

void finish(SummaryResult& r, const std::string& dir, std::string_view header,
            std::string_view rule) {
    r.saved = writeFileAtomic(joinPath(dir, "namea.txt"), joinLines(r.body), Durability::Kept);
    r.report = {std::string(header), std::string(rule)};
    r.report.insert(r.report.end(), r.body.begin(), r.body.end());
    r.ok = true;
}

}  // namespace

std::size_t gbkWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            ++width;
        } else if (c >= 0xC0) {
            width += 2;
        }
    }
    return width;
}

std::string expandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return path;
    return std::string(home) + path.substr(1);
}

SummaryResult practicalSummary(const std::string& dir) {
    SummaryResult r;
    const std::vector<std::string> names = txtFiles(dir);
    // The listing is written for the teacher, as it always was; the names are used
    // from memory, so no waiting for the file is needed.
    writeFileAtomic(joinPath(dir, "namei.txt"), joinLines(names), Durability::Working);

    struct Entry {
        long long score = 0;
        std::string base, id, ip;
    };
    std::vector<Entry> entries;
    long long total = 0;
    Bands bands;
    for (const std::string& name : names) {
        Entry e;
        // A file named on a Chinese Windows machine may carry a GBK name.
        e.base = utf8OrGbk(name.substr(0, name.find('.')));
        // Students name their files with their Chinese names; the program's own files
        // (ks.txt, sim.txt, name.txt ...) start with a lower byte.
        if (e.base.empty() || static_cast<unsigned char>(e.base[0]) <= 121) continue;
        const StudentValues v = readStudent(joinPath(dir, name));
        if (!readScore(v.sum, e.score)) {
            r.message = notAScore(name + " 的成绩", v.sum);
            return r;
        }
        if (gbkWidth(e.base) < 6) e.base += "  ";
        e.id = v.id;
        e.ip = v.ip;
        total += e.score;
        bands.add(e.score);
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        r.message = std::string(kNoStudentFiles);
        return r;
    }
    exchangeSort(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const long long rank = static_cast<long long>(i) + 1;
        r.body.push_back("  " + std::string(rank < 10 ? " " : "") + num(rank) + "     " + e.base +
                         "     " + (e.score < 10 ? " " : "") + num(e.score) + "     " + e.id + " " +
                         e.ip);
    }
    const auto students = static_cast<long long>(entries.size());
    for (auto& line : statistics(bands, students, total / students)) r.body.push_back(line);
    finish(r, dir, kPracticalHeader, kPracticalRule);
    return r;
}

SummaryResult mergedSummary(const std::string& dir, std::string_view share) {
    SummaryResult r;
    const auto list = readWholeFile(joinPath(dir, "name.txt"));
    if (!list) {
        r.message = std::string(kNoNameList);
        return r;
    }
    long long p = 0;
    if (!parseInt(trim(share), p) || p < 0 || p > 100) {
        r.message =
            std::string(kSharePrompt) + " \"" + std::string(share) + "\"" + std::string(kBadShare);
        return r;
    }
    const long long q = 100 - p;

    struct Entry {
        long long score = 0;
        std::string name, cells;
    };
    std::vector<Entry> entries;
    long long total = 0;
    Bands bands;
    const std::vector<std::string> lines = splitLines(fileText(*list));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A blank line (the end of a hand-edited list) is no student.
        if (trim(line).empty()) continue;
        Entry e;
        const auto colon = line.find(':');
        e.name = line.substr(0, colon != std::string::npos ? colon : line.find(';'));
        const std::string gap(gbkWidth(e.name) > 5 ? 5 : 7, ' ');
        const std::string theory = afterSemicolon(line);
        long long conceptScore = 0;
        if (!readScore(theory, conceptScore)) {
            r.message = notAScore(
                "name.txt 第 " + num(static_cast<long long>(i) + 1) + " 行的理论成绩", theory);
            return r;
        }
        std::string practical = "0";
        const std::string file = joinPath(dir, e.name + ".txt");
        std::error_code ec;
        if (plainFileName(e.name) && std::filesystem::exists(file, ec)) {
            practical = readStudent(file).sum;
        }
        long long practicalScore = 0;
        if (!readScore(practical, practicalScore)) {
            r.message = notAScore(e.name + ".txt 的成绩", practical);
            return r;
        }
        e.score = (practicalScore * p + conceptScore * q) / 100;
        e.cells = gap + padTwo(theory) + "    " + padTwo(practical) + "    ";
        total += e.score;
        bands.add(e.score);
        entries.push_back(std::move(e));
    }
    exchangeSort(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const long long rank = static_cast<long long>(i) + 1;
        r.body.push_back((rank < 10 ? "   " : "  ") + num(rank) + "      " + e.name + e.cells +
                         num(e.score));
    }

    std::string header(kMergedHeader);
    const auto middle = readWholeFile(joinPath(dir, "name0.txt"));
    if (middle) {
        header += kMiddleTermSuffix;
        total = 0;
        bands = Bands{};
        const std::vector<std::string> midLines = splitLines(fileText(*middle));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // A student in no line of the list has a middle-term score of 0.
            std::string mid = "0";
            if (!e.name.empty()) {
                const auto hit =
                    std::find_if(midLines.begin(), midLines.end(),
                                 [&e](const std::string& l) { return contains(l, e.name); });
                if (hit != midLines.end()) mid = afterSemicolon(*hit);
            }
            long long midScore = 0;
            if (!readScore(mid, midScore)) {
                r.message = notAScore("name0.txt 中 " + e.name + " 的期中成绩", mid);
                return r;
            }
            const long long overall = (midScore * 30 + e.score * 70) / 100;
            r.body[i] += "    " + mid + "    " + num(overall);
            total += overall;
            bands.add(overall);
        }
    }
    const auto students = static_cast<long long>(entries.size());
    for (auto& line : statistics(bands, students, students == 0 ? 0 : total / students)) {
        r.body.push_back(line);
    }
    finish(r, dir, header, kMergedRule);
    return r;
}

std::string studentsDir(const Lab& lab) {
    const std::string set = lab.settings.get("students_dir", "");
    if (!set.empty()) return expandHome(set);
    const std::string home = expandHome("~/students");
    std::error_code ec;
    if (home != "~/students" && std::filesystem::is_directory(home, ec)) return home;
    return lab.programDir();
}

namespace {

void showSummary(Lab& lab, const SummaryResult& r) {
    if (!r.ok) {
        if (!r.message.empty()) lab.shell().message(r.message);
        return;
    }
    if (!r.saved) lab.shell().message(std::string(kNotSaved));
    ScoreReport& report = lab.classroom.report;
    report.lines = r.report;
    report.visible = true;
}

}  // namespace

void N42Click(Lab& lab) {
    showSummary(lab, practicalSummary(studentsDir(lab)));
}

void N32Click(Lab& lab) {
    const std::string dir = studentsDir(lab);
    std::error_code ec;
    if (!std::filesystem::exists(joinPath(dir, "name.txt"), ec)) {
        lab.shell().message(std::string(kNoNameList));
        return;
    }
    const std::string share = lab.shell().askText(
        std::string(kSharePrompt), std::string(kShareCaption), std::string(kShareDefault));
    showSummary(lab, mergedSummary(dir, share));
}

}  // namespace parlek
