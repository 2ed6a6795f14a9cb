// The self-test's exercise parser and scoring: random exercise text scored against the
// configured lab, as sim.txt (encoding guessed, lines split) or as lines directly. A
// first byte from 0xFA up has the rest re-encoded first: UTF-16 LE (0xFA, 0xFB), UTF-16
// BE (0xFC, 0xFD) or GBK (0xFE, 0xFF), as exercises from other machines arrive.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/self_test.h"
#include "fuzz_support.h"
#include "model/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 4096) return 0;
    fuzz::FuzzLab f;
    Lab& lab = *f.lab;
    fuzz::Reader in(data, size);
    const std::uint8_t first = in.byte();
    const bool throughFile = (first & 1) != 0;
    std::string text(in.rest());
    if (first >= 0xFA) {
        const TextEncoding to = first < 0xFC   ? TextEncoding::Utf16Le
                                : first < 0xFE ? TextEncoding::Utf16Be
                                               : TextEncoding::Gbk;
        const bool binary = text.find('\0') != std::string::npos;
        text = encodeText(text, to);
        if (!binary && !exerciseText(text)) fuzz::fail("a re-encoded exercise was refused");
    }
    std::vector<std::string> lines;
    if (throughFile) {
        if (!writeFileAtomic(lab.filePath("sim.txt"), text, Durability::Working)) {
            fuzz::fail("writing sim.txt");
        }
        const std::string sum(lab.store().get("成绩", "sum"));
        const auto exercise = currentExercise(lab);
        if (!exercise) {
            // Never scored: said, and no score stored.
            if (exerciseText(text)) fuzz::fail("a small sim.txt in a known encoding was refused");
            if (f.shell.takeMessages().empty()) fuzz::fail("sim.txt was refused silently");
            if (selfTest(lab) || lab.store().get("成绩", "sum") != sum) {
                fuzz::fail("a refused sim.txt was scored");
            }
            return 0;
        }
        lines = *exercise;
    } else {
        lines = exerciseLines(text);
    }
    // Every ping rule is a search; a real exercise has a few dozen lines.
    if (lines.size() > 64) lines.resize(64);
    const ScoreWindow w = scoreExercise(lab, lines);
    if (w.scores.size() != w.reasons.size()) fuzz::fail("scores and reasons differ in count");
    if (w.scores.size() > lines.size() + 1) fuzz::fail("more scores than lines");
    if (w.complete) {
        if (w.scores.back() != "sum:=" + std::to_string(w.total)) fuzz::fail("wrong sum line");
        if (lab.store().readInt("成绩", "sum", -1) != w.total) fuzz::fail("sum not stored");
    }
    f.shell.takeMessages();
    f.checkStore();
    return 0;
}
