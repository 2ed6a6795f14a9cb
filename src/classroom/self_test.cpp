#include "classroom/self_test.h"

#include <climits>
#include <filesystem>

#include "engine/answer.h"
#include "engine/reachability.h"
#include "lab/lab.h"
#include "model/encoding.h"
#include "model/file_ops.h"
#include "model/naming.h"
#include "model/text.h"
#include "workspace/real_diagnosis.h"

namespace parlek {

namespace {

// Own texts: the exercise file could not be used.
constexpr std::string_view kExerciseUnreadable = "测验文件 sim.txt 无法读取!";
constexpr std::string_view kExerciseTooLarge = "测验文件 sim.txt 太大, 不能计算得分!";
constexpr std::string_view kExerciseNotText =
    "测验文件 sim.txt 不是 UTF-8、GBK 或 UTF-16 文本, 不能计算得分!";

// The weight after the first ";": a decimal integer in the range the platform's
// conversion accepts; blanks around it are tolerated.
std::optional<long long> weightOf(std::string_view text) {
    long long w = 0;
    if (!parseInt(trim(text), w) || w < INT_MIN || w > INT_MAX) return std::nullopt;
    return w;
}

// The console kind a source's first letter names; any other source moves nothing and
// the search starts from the current device of the active kind.
std::optional<ConsoleKind> sourceKind(std::string_view source) {
    switch (source.empty() ? '\0' : source.front()) {
        case 'P':
            return ConsoleKind::Host;
        case 'S':
            return ConsoleKind::Switch;
        case 'R':
            return ConsoleKind::Router;
        default:
            return std::nullopt;
    }
}

// The first n characters, a character being a whole UTF-8 sequence.
std::string_view firstCharacters(std::string_view text, std::size_t n) {
    std::size_t end = 0;
    while (end < text.size() && n > 0) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        --n;
    }
    return text.substr(0, end);
}

// The address of a device or port for a ping rule: its own address, else that of its
// first sub-interface, else of its second; the mask dropped.
std::string targetAddress(const Store& store, std::string_view dst) {
    const std::string_view section = dst.substr(0, 3);
    for (std::string_view suffix : {" ip", "a ip", "b ip"}) {
        const std::string_view value = store.get(section, std::string(dst) + std::string(suffix));
        if (!value.empty()) return std::string(value.substr(0, value.find(' ')));
    }
    return {};
}

struct RuleResult {
    bool kept = false;
    std::string reason;
};

RuleResult pingRule(Lab& lab, std::string_view rule) {
    const std::size_t blank = rule.find(' ');
    const std::string_view after = blank == std::string_view::npos ? rule : rule.substr(blank + 1);
    const std::string source(firstCharacters(after, 3));
    const std::size_t arrow = rule.find('>');
    const std::string_view dst =
        arrow == std::string_view::npos ? std::string_view{} : rule.substr(arrow + 1);
    // Any source beginning with "P" is taken as a host, the cloud PCI too: it has no
    // address, so nothing answers it.
    if (const auto kind = sourceKind(source)) {
        lab.current(*kind) = source;
        lab.activeKind = *kind;
    }
    const std::string address = targetAddress(lab.store(), dst);
    if (address.empty()) return {false, "目标 " + std::string(dst) + " 没有地址"};
    const bool reached = reaches(lab, address);
    const bool negated = rule.front() == '!';
    RuleResult result;
    result.kept = reached != negated;
    if (!result.kept) result.reason = lab.search.reason;
    // The classroom answered: a real network's differing answer is marked beside it.
    if (!realReachability(lab.settings)) {
        const real::Result r = real::ping(lab.store(), lab.current(lab.activeKind), address);
        const std::string why = realDifference(reached, r, address);
        if (!why.empty()) result.reason += (result.reason.empty() ? "｜" : " ｜") + why;
    }
    return result;
}

}  // namespace

std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> exerciseText(std::string_view bytes) {
    const auto text = decodeText(bytes);
    if (!text) return std::nullopt;
    return textLines(*text);
}

std::vector<std::string> exerciseLines(std::string_view bytes) {
    if (auto lines = exerciseText(bytes)) return std::move(*lines);
    return textLines(utf8OrGbk(bytes));
}

std::vector<std::string> defaultExercise() {
    return {kDefaultExercise.begin(), kDefaultExercise.end()};
}

std::optional<std::vector<std::string>> currentExercise(Lab& lab) {
    const std::string path = lab.filePath("sim.txt");
    const FileStamp stamp = statFile(path);
    if (!stamp.exists) {
        std::error_code ec;
        // Something that exists but is no regular file is as unusable as a bad file.
        if (!std::filesystem::exists(path, ec)) return defaultExercise();
        lab.shell().message(std::string(kExerciseUnreadable));
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(stamp.size) > kMaxExerciseFileBytes) {
        lab.shell().message(std::string(kExerciseTooLarge));
        return std::nullopt;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        lab.shell().message(std::string(kExerciseUnreadable));
        return std::nullopt;
    }
    auto lines = exerciseText(*bytes);
    if (!lines) lab.shell().message(std::string(kExerciseNotText));
    return lines;
}

std::string badWeightMessage(std::size_t number, std::string_view line) {
    return "测验文件第 " + std::to_string(number) + " 行的分值不是整数: " + std::string(line);
}

ScoreWindow scoreExercise(Lab& lab, const std::vector<std::string>& exercise) {
    Store& store = lab.store();
    Store::Batch batch(store);
    ScoreWindow w;
    w.exercise = exercise;
    // The store file as plain text, exactly as written.
    store.flush();
    std::vector<std::string> storeLines;
    if (const auto text = readWholeFile(lab.filePath("sim.ini"))) storeLines = textLines(*text);

    auto append = [&w](std::string score, std::string reason = {}) {
        w.scores.push_back(std::move(score));
        w.reasons.push_back(std::move(reason));
    };
    for (std::size_t i = 0; i < exercise.size(); ++i) {
        const std::string& line = exercise[i];
        if (line.empty()) {
            append({});
            continue;
        }
        if (line == "end") break;
        const std::size_t semi = line.find(';');
        if (semi == std::string::npos) {
            append("*");
            continue;
        }
        const auto weight = weightOf(std::string_view(line).substr(semi + 1));
        if (!weight) {
            lab.shell().message(badWeightMessage(i + 1, line));
            return w;
        }
        const std::string_view rule = std::string_view(line).substr(0, semi);
        RuleResult result;
        if (contains(rule, "ping")) {
            result = pingRule(lab, rule);
        } else {
            for (const std::string& stored : storeLines) {
                if (stored == rule) {
                    result.kept = true;
                    break;
                }
            }
        }
        const long long score = result.kept ? *weight : 0;
        w.total += score;
        append(std::to_string(score), std::move(result.reason));
    }
    append("sum:=" + std::to_string(w.total));
    w.complete = true;
    store.writeInt("成绩", "sum", w.total);
    return w;
}

bool selfTest(Lab& lab) {
    const auto exercise = currentExercise(lab);
    if (!exercise) return false;
    const bool visible = lab.scoreWindow.visible;
    lab.scoreWindow = scoreExercise(lab, *exercise);
    lab.scoreWindow.visible = visible;
    return lab.scoreWindow.complete;
}

void aa1Click(Lab& lab) {
    if (!selfTest(lab)) return;
    lab.scoreWindow.visible = true;
    lab.statusNote = std::string(kScoreNote) + std::to_string(lab.scoreWindow.total);
}

}  // namespace parlek
