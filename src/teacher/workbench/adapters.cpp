/*
 * Gives a grader that reads the score a lab already holds and an exporter that writes name and
 * score rows to a CSV file; neither keeps state between calls.
 */
#include "teacher/workbench/adapters.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "model/store.h"

namespace parlek::teacher {

Grade StoredScoreGrader::grade(const std::string& labPath) {
    Grade g;
    std::error_code ec;
    // The error_code form turns a missing or unreadable path into a plain not-a-file result rather
    // than an exception.
    if (!std::filesystem::is_regular_file(labPath, ec)) {
        g.reason = "文件不存在";
        return g;
    }
    const Store lab(labPath);
    const std::string sum = lab.read("成绩", "sum");
    if (sum.empty()) {
        g.reason = "未自测";
        return g;
    }
    int v = 0;
    // The whole value must be a decimal int: "85" and "-3" pass, while "85 " and "8.5" get a
    // reason; the rules list stays empty.
    const auto [end, err] = std::from_chars(sum.data(), sum.data() + sum.size(), v);
    if (err != std::errc() || end != sum.data() + sum.size()) {
        g.reason = "成绩不是数字: " + sum;
        return g;
    }
    g.graded = true;
    g.score = v;
    return g;
}

namespace {

// A field with a comma, quote or line break is quoted, its quotes doubled.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        // For example, a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

bool PlainCsvExporter::exportCsv(const std::string& path, const std::string& /*preset*/,
                                 const std::vector<ExportRow>& rows, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << "name,score\n";
    for (const ExportRow& r : rows) {
        // The preset is ignored and only name and score are written; address and workstation never
        // reach the file.
        out << csvField(r.name) << ',' << (r.graded ? std::to_string(r.score) : "") << '\n';
    }
    // flush brings out write errors from rows that were still buffered.
    if (!out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace parlek::teacher
