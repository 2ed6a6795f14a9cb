/*
 * Builds and checks exercise files from labs. proposeExercise loads the solution lab, asks a ping
 * line for every ordered pair of visible hosts, and compares the answers and store with a start
 * lab, or with a freshly started run when there is none, to propose reachability rules and the
 * configuration lines the solution adds. exerciseFromRules turns the teacher's chosen rules into
 * "TEXT;WEIGHT" lines closed by "end", renderExercise encodes them for the file, and checkExercise
 * grades both labs against those lines to see whether the exercise separates them.
 */
#include "classroom/exercise_writer.h"

#include <map>
#include <set>
#include <utility>

#include "classroom/grading.h"
#include "classroom/self_test.h"
#include "engine/outcome.h"
#include "engine/real/packet_engine.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/encoding.h"
#include "model/file_ops.h"
#include "model/naming.h"
#include "model/text.h"

namespace parlek {

namespace {

constexpr std::string_view kReachableHeading = "应当互通";
constexpr std::string_view kUnreachableHeading = "应当不通";
// Before each device's lines, as the built-in exercise writes "set RouterA"; the rules
// themselves match a line of any section.
constexpr std::string_view kSectionHeading = "set ";
constexpr std::string_view kStartMeetsNote = "起始实验已有此行";
constexpr std::string_view kFreshRunNote = "新开的实验已有此行";
constexpr std::string_view kListNote = "列表各项的顺序随输入的顺序而变";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One store line of a lab as the self-test reads it, with the section it stands in.
struct StoreLine {
    std::string section;
    std::string key;
    std::string text;  // key=value
};

// lines holds configuration lines only, texts every raw line of sim.ini, and values every entry,
// layout keys included.
struct LabView {
    std::vector<StoreLine> lines;
    // Every line of sim.ini as text: a configuration rule passes on any of them.
    std::set<std::string> texts;
    // section/key, both lower-cased as the store looks them up -> value
    std::map<std::pair<std::string, std::string>, std::string> values;
};

// ASCII-only lower-casing; bytes of multi-byte characters pass unchanged.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Keys of a device section that are no configuration: link ends and picture
// positions (drawn by the canvas), and the learned routes the route pass rewrites.
bool layoutKey(std::string_view section, std::string_view key) {
    // A key ending in " to" is a link end; one ending in 'x' or 'y' whose rest is a port id is a
    // picture position.
    if (key.size() > 3 && key.substr(key.size() - 3) == " to") return true;
    if (!key.empty() && (key.back() == 'x' || key.back() == 'y') &&
        isPortId(key.substr(0, key.size() - 1))) {
        return true;
    }
    // Route keys are left out only in router sections, matched without case.
    return deviceKind(section) == DeviceKind::Router && equalsNoCase(key, "route");
}

bool configSection(std::string_view section) {
    // The cloud is a device but holds no configuration; a "vlan" section does, in any case.
    return (isDevice(section) && section != kCloud) || equalsNoCase(section, "vlan");
}

LabView viewOf(Lab& lab) {
    LabView v;
    Store& store = lab.store();
    // Flushed first so the file read next holds what the store has in memory.
    store.flush();
    if (const auto text = readWholeFile(lab.filePath("sim.ini"))) {
        for (std::string& line : textLines(*text)) v.texts.insert(std::move(line));
    }
    for (const std::string& section : store.sections()) {
        for (const auto& [key, value] : store.entries(section)) {
            v.values[{lowered(section), lowered(key)}] = value;
            if (!configSection(section) || layoutKey(section, key)) continue;
            v.lines.push_back({section, key, key + "=" + value});
        }
    }
    return v;
}

// Several "|"-terminated items: their order is the order they were typed in.
bool severalItems(std::string_view value) {
    std::size_t bars = 0;
    for (char c : value) bars += c == '|' ? 1 : 0;
    // The bar count is tested first, so an empty value never reaches back(). Example: "a|b|" has
    // two bars and ends in '|', so it is a list; "a|" is not.
    return bars > 1 && value.back() == '|';
}

// A line the self-test can check word for word: anything else would be read as a ping
// rule, cut at its ";", or is no line at all.
bool checkableLine(std::string_view text) {
    // "ping" anywhere in the line rules it out, not only at its start.
    return !text.empty() && !contains(text, "ping") && text.find(';') == std::string_view::npos &&
           text != "end";
}

struct Probe {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> lines;
};

// "ping SRC->DST;1" for every ordered pair whose target has an address: unaddressed
// targets score 0 either way and cannot be asked about.
Probe probeFor(Lab& lab) {
    Probe p;
    std::vector<std::string> hosts;
    for (std::string_view h : kHosts) {
        if (lab.canvas.visible(h)) hosts.emplace_back(h);
    }
    for (const std::string& src : hosts) {
        for (const std::string& dst : hosts) {
            // Only the target needs an address. Example: three visible hosts, one without an
            // address, give six ordered pairs less the two aimed at it, four lines.
            if (src == dst || lab.store().get(dst, dst + " ip").empty()) continue;
            p.pairs.emplace_back(src, dst);
            p.lines.push_back("ping " + src + "->" + dst + ";1");
        }
    }
    return p;
}

struct ProbeAnswer {
    bool reached = false;
    std::string reason;
};

std::vector<ProbeAnswer> answers(Lab& lab, const std::vector<std::string>& probe) {
    const ScoreWindow w = scoreExercise(lab, probe);
    std::vector<ProbeAnswer> out(probe.size());
    for (std::size_t i = 0; i < probe.size() && i < w.scores.size(); ++i) {
        // Scores compare as text: "1" means the ping's weight was earned. A missing score or
        // reason leaves reached false and the reason empty.
        out[i].reached = w.scores[i] == "1";
        if (i < w.reasons.size()) out[i].reason = w.reasons[i];
    }
    return out;
}

std::string heading(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ';') {
            // A ';' becomes the full-width '；' so the heading is not read as a rule with a weight;
            // CR and LF are dropped.
            out += "；";
        } else if (line[i] != '\r' && line[i] != '\n') {
            out += line[i];
        }
    }
    // A heading reading exactly "end" gets a trailing space so it does not end the exercise early.
    if (out == "end") out += ' ';
    return out;
}

}  // namespace

ExerciseProposal proposeExercise(const std::string& solutionLab, const std::string& startLab) {
    ExerciseProposal result;
    LabRunner solution;
    std::string message;
    if (!solution.load(solutionLab, message)) {
        // The lab's path and ": " lead the message, the form ExerciseDraft::labError recognizes.
        result.message = solutionLab + ": " + message;
        return result;
    }
    Lab& sol = solution.lab();
    const Probe probe = probeFor(sol);
    const LabView solView = viewOf(sol);
    // The start lab is asked the same probe lines, so answers line up with probe.pairs by index.
    const std::vector<ProbeAnswer> solAnswers = answers(sol, probe.lines);

    const bool hasStart = !startLab.empty();
    LabRunner start;
    LabView baseView;
    std::vector<ProbeAnswer> startAnswers;
    if (hasStart) {
        if (!start.load(startLab, message)) {
            result.message = startLab + ": " + message;
            return result;
        }
        baseView = viewOf(start.lab());
        startAnswers = answers(start.lab(), probe.lines);
    } else {
        // What every run holds from its start: the initial switch keys.
        Lab& fresh = start.lab();
        startRun(fresh);
        baseView = viewOf(fresh);
    }

    std::vector<RuleProposal> reachable;
    std::vector<RuleProposal> unreachable;
    for (std::size_t i = 0; i < probe.pairs.size(); ++i) {
        const auto& [src, dst] = probe.pairs[i];
        RuleProposal r;
        // The solution's own answer decides the kind; an unreachable rule keeps the reason as its
        // note.
        r.kind = solAnswers[i].reached ? RuleKind::Reachable : RuleKind::Unreachable;
        r.text = (solAnswers[i].reached ? "ping " : "!ping ") + src + "->" + dst;
        r.weight = kPingWeight;
        r.source = src;
        r.target = dst;
        if (!solAnswers[i].reached) r.note = solAnswers[i].reason;
        // A target without an address in the start lab fails the rule either way.
        if (hasStart) {
            r.startMeets = !start.lab().store().get(dst, dst + " ip").empty() &&
                           startAnswers[i].reached == solAnswers[i].reached;
        }
        // The packet engine's second opinion: a real network would answer otherwise.
        const std::string address = firstAddress(solution.lab().store(), dst);
        // Needs an address on the target; compares the packet engine's answer with the solution's.
        r.realDiffers =
            !address.empty() &&
            real::ping(solution.lab().store(), src, address).reachable != solAnswers[i].reached;
        (solAnswers[i].reached ? reachable : unreachable).push_back(std::move(r));
    }

    std::vector<RuleProposal> config;
    std::set<std::string> proposed;
    std::string section;
    for (const StoreLine& line : solView.lines) {
        const auto base = baseView.values.find({lowered(line.section), lowered(line.key)});
        // text is "key=value", so the value starts one past the key. Example: key "ip", text
        // "ip=10" gives "10".
        const std::string_view value = std::string_view(line.text).substr(line.key.size() + 1);
        if (value.empty()) continue;  // an empty value reads as an absent key
        // Skipped when the baseline has the same value under the same section and key, compared
        // without case.
        if (base != baseView.values.end() && base->second == value) continue;
        // A text seen in an earlier section is proposed only once.
        if (!checkableLine(line.text) || !proposed.insert(line.text).second) continue;
        // A "set SECTION" heading opens each run of lines from a section other than the last
        // one's.
        if (config.empty() || section != line.section) {
            section = line.section;
            RuleProposal h;
            h.text = std::string(kSectionHeading) + section;
            config.push_back(std::move(h));
        }
        RuleProposal r;
        r.kind = RuleKind::Config;
        r.text = line.text;
        r.weight = kConfigWeight;
        // Tested against the baseline's raw file lines, so a line counts as held wherever it
        // stands in that file.
        const bool held = baseView.texts.count(line.text) != 0;
        if (hasStart) r.startMeets = held;
        if (held) {
            r.ticked = false;
            r.note = hasStart ? kStartMeetsNote : kFreshRunNote;
        } else if (severalItems(value)) {
            r.ticked = false;
            r.note = kListNote;
        }
        config.push_back(std::move(r));
    }

    // Empty groups get no heading; reachable rules come first, then unreachable, then
    // configuration.
    auto block = [&result](std::string_view title, std::vector<RuleProposal>& rules) {
        if (rules.empty()) return;
        RuleProposal h;
        h.text = title;
        result.rules.push_back(std::move(h));
        for (RuleProposal& r : rules) result.rules.push_back(std::move(r));
    };
    block(kReachableHeading, reachable);
    block(kUnreachableHeading, unreachable);
    for (RuleProposal& r : config) result.rules.push_back(std::move(r));
    result.ok = true;
    return result;
}

ExerciseLines exerciseFromRules(const std::vector<RuleProposal>& rules,
                                const std::vector<std::string>& intro) {
    ExerciseLines out;
    for (const std::string& line : intro) {
        // Intro entries are split into lines and cleaned like headings; an empty entry adds one
        // blank line explicitly.
        for (const std::string& piece : textLines(line)) out.lines.push_back(heading(piece));
        if (line.empty()) out.lines.emplace_back();
    }
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const RuleProposal& r = rules[i];
        if (!r.ticked) continue;
        if (r.kind == RuleKind::Heading) {
            // A heading with no ticked rule under it would stand alone.
            std::size_t k = i + 1;
            while (k < rules.size() && rules[k].kind != RuleKind::Heading && !rules[k].ticked) ++k;
            if (k == rules.size() || rules[k].kind == RuleKind::Heading) continue;
            // A blank line goes before each heading except at the very top.
            if (!out.lines.empty()) out.lines.emplace_back();
            out.lines.push_back(heading(r.text));
            continue;
        }
        // ';', CR or LF would break the "TEXT;WEIGHT" line; the first bad rule stops with ok
        // false.
        if (r.text.empty() || r.text.find_first_of(";\r\n") != std::string::npos) {
            out.message = "rule \"" + r.text + "\" cannot stand in an exercise line";
            return out;
        }
        if (r.weight < 0) {
            out.message = "rule \"" + r.text + "\" has a negative weight";
            return out;
        }
        // Example: "ping X->Y" with weight 10 becomes "ping X->Y;10".
        out.lines.push_back(r.text + ";" + std::to_string(r.weight));
    }
    out.lines.emplace_back("end");
    out.ok = true;
    return out;
}

std::string renderExercise(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    const std::string gbk = encodeText(text, TextEncoding::Gbk);
    // GBK is kept only when reading it back gives exactly these lines; otherwise the text goes out
    // as UTF-8 behind a byte order mark.
    if (const auto back = exerciseText(gbk); back && *back == lines) return gbk;
    return std::string(kByteOrderMark) + text;
}

long long exerciseMaximum(const std::vector<std::string>& lines) {
    long long sum = 0;
    for (const std::string& line : lines) {
        // Lines after "end" are ignored, and a line without ';' or without a number after it adds
        // nothing. Example: "ping X->Y;10", "set R", "x=1;2", "end" sum to 12.
        if (line == "end") break;
        const std::size_t semi = line.find(';');
        long long w = 0;
        if (semi != std::string::npos &&
            parseInt(trim(std::string_view(line).substr(semi + 1)), w)) {
            sum += w;
        }
    }
    return sum;
}

ExerciseCheck checkExercise(const std::vector<std::string>& lines, const std::string& solutionLab,
                            const std::string& startLab) {
    ExerciseCheck c;
    c.maximum = exerciseMaximum(lines);
    LabRunner runner;
    // One runner grades both labs.
    const GradeResult sol = runner.grade(solutionLab, lines);
    if (!sol.ok) {
        c.message = solutionLab + ": " + sol.message;
        return c;
    }
    c.solution = sol.score.total;
    if (!startLab.empty()) {
        const GradeResult st = runner.grade(startLab, lines);
        if (!st.ok) {
            c.message = startLab + ": " + st.message;
            return c;
        }
        c.hasStart = true;
        c.start = st.score.total;
    }
    // The verdicts go in the same order ExerciseDraft::problem() reports them.
    if (c.maximum <= 0) {
        c.message = "the exercise has no rule to score";
    } else if (c.solution != c.maximum) {
        c.message = "the solution scores " + std::to_string(c.solution) + " of " +
                    std::to_string(c.maximum);
    } else if (c.hasStart && c.start >= c.maximum) {
        c.message = "the start lab scores " + std::to_string(c.start) + " of " +
                    std::to_string(c.maximum) + ", as much as the solution";
    } else {
        c.ok = true;
    }
    return c;
}

}  // namespace parlek
