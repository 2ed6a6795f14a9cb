// The self-test's exercise parser and scoring: random exercise text scored against the
// configured lab, as sim.txt (encoding guessed, lines split) or as lines directly.
#include <cstdint>
#include <string>
#include <vector>

#include "classroom/self_test.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 4096) return 0;
    fuzz::FuzzLab f;
    Lab& lab = *f.lab;
    fuzz::Reader in(data, size);
    const bool throughFile = (in.byte() & 1) != 0;
    std::vector<std::string> lines;
    if (throughFile) {
        if (!writeFileAtomic(lab.filePath("sim.txt"), in.rest(), Durability::Working)) {
            fuzz::fail("writing sim.txt");
        }
        const auto exercise = currentExercise(lab);
        if (!exercise) fuzz::fail("a small sim.txt was refused");
        lines = *exercise;
    } else {
        lines = exerciseLines(in.rest());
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
