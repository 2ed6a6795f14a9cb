// parlek-cli grade's work per saved lab (a fresh run in a temporary directory, the lab
// loaded, the timers run to rest, the built-in exercise scored), against the least any
// grader does per lab: copying the file into a fresh directory and removing it.
#include <string>
#include <vector>

#include "bench_dir.h"
#include "classroom/grading.h"
#include "exercise_lab.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "ratio_reporter.h"

namespace {

using namespace parlek;

constexpr int kLabs = 100;

// kLabs copies of a lab that scores full marks on the built-in exercise.
struct SavedLabs {
    bench::Dir dir;
    std::vector<std::string> files;

    SavedLabs() {
        Lab lab(dir.path);
        startRun(lab);
        bench::buildExerciseLab(lab);
        lab.store().flush();
        for (int i = 0; i < kLabs; ++i) {
            files.push_back(dir.path + "/lab" + std::to_string(i) + ".lab");
            lab.store().copyFile(lab.filePath("sim.ini"), files.back());
        }
    }
};

bool fullMarks(benchmark::State& state, const SavedLabs& labs) {
    const GradeResult r = gradeLabFile(labs.files.front(), defaultExercise());
    if (r.ok && r.score.total == 100) return true;
    state.SkipWithError("the saved lab does not score 100");
    return false;
}

void BM_CopyIntoFreshDir(benchmark::State& state) {
    SavedLabs labs;
    std::size_t i = 0;
    for (auto _ : state) {
        bench::Dir scratch;
        const auto bytes = readWholeFile(labs.files[i]);
        if (!bytes || !writeFileAtomic(scratch.path + "/sim.ini", *bytes, Durability::Working)) {
            state.SkipWithError("copy failed");
            break;
        }
        if (++i == labs.files.size()) i = 0;
    }
}
BENCHMARK(BM_CopyIntoFreshDir)->Unit(benchmark::kMicrosecond);

void BM_GradeLab(benchmark::State& state) {
    SavedLabs labs;
    if (!fullMarks(state, labs)) return;
    const std::vector<std::string> exercise = defaultExercise();
    std::size_t i = 0;
    for (auto _ : state) {
        GradeResult r = gradeLabFile(labs.files[i], exercise);
        benchmark::DoNotOptimize(r);
        if (++i == labs.files.size()) i = 0;
    }
}
BENCHMARK(BM_GradeLab)->Unit(benchmark::kMicrosecond);

void BM_Grade100Labs(benchmark::State& state) {
    SavedLabs labs;
    if (!fullMarks(state, labs)) return;
    const std::vector<std::string> exercise = defaultExercise();
    for (auto _ : state) {
        for (const std::string& file : labs.files) {
            GradeResult r = gradeLabFile(file, exercise);
            benchmark::DoNotOptimize(r);
        }
    }
}
BENCHMARK(BM_Grade100Labs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(argc, argv,
                                        {{"BM_GradeLab", "BM_CopyIntoFreshDir", 0},
                                         {"BM_Grade100Labs", "BM_CopyIntoFreshDir", 0, 1000}});
}
