// Grading a class: 1,000 submitted labs against an exercise on both cores, each worker
// with a headless lab of its own, against copying the same 1,000 files into a fresh
// directory (the least any grader does with them).
#include <string>
#include <vector>

#include "bench_dir.h"
#include "classroom/folder_grading.h"
#include "classroom/grading.h"
#include "exercise_lab.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "ratio_reporter.h"

namespace {

using namespace parlek;

// The file names use 1000 + i, so they run from student1000 to student1999, all the same length.
constexpr int kLabs = 1000;

// kLabs submissions of a lab that scores full marks on the built-in exercise.
struct Submissions {
    // Holds the submissions for the whole run. The lab itself is built in build, which is removed
    // when the constructor returns.
    bench::Dir dir;
    std::vector<std::string> files;

    Submissions() {
        bench::Dir build;
        Lab lab(build.path);
        startRun(lab);
        bench::buildExerciseLab(lab);
        // Pending writes reach sim.ini before its bytes are read back for copying.
        lab.store().flush();
        const auto bytes = readWholeFile(lab.filePath("sim.ini"));
        // If sim.ini cannot be read, no submission is written and files stays empty.
        for (int i = 0; i < kLabs && bytes; ++i) {
            files.push_back(dir.path + "/student" + std::to_string(1000 + i) + ".txt");
            writeFileAtomic(files.back(), *bytes, Durability::Working);
        }
    }
};

const Submissions& submissions() {
    // A function-local static, built on first use and shared by every benchmark in the run, so the
    // 1,000 files are written once and this cost stays out of the timed loops.
    static const Submissions s;
    return s;
}

void BM_CopyFolder(benchmark::State& state) {
    const Submissions& s = submissions();
    for (auto _ : state) {
        // Created and removed inside each iteration, so making the directory and deleting 1,000
        // files are both timed.
        bench::Dir copy;
        for (std::size_t i = 0; i < s.files.size(); ++i) {
            const auto bytes = readWholeFile(s.files[i]);
            // Copies are named by index (0.txt to 999.txt). The first failed read or write ends
            // the benchmark.
            if (!bytes || !writeFileAtomic(copy.path + "/" + std::to_string(i) + ".txt", *bytes,
                                           Durability::Working)) {
                state.SkipWithError("copy failed");
                return;
            }
        }
    }
}
// Real time is used because the work is file I/O and, in grading, worker threads that the main
// thread's CPU time does not include.
BENCHMARK(BM_CopyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void grade(benchmark::State& state, unsigned workers) {
    const Submissions& s = submissions();
    const std::vector<std::string> exercise = defaultExercise();
    for (auto _ : state) {
        const FolderGrade g = gradeFolder(s.dir.path, exercise, workers);
        // The count must match the submissions, and the last student must score 100.
        if (g.students.size() != s.files.size() || g.students.back().score != 100) {
            state.SkipWithError("a submission did not score 100");
            return;
        }
        benchmark::DoNotOptimize(g);
    }
}

void BM_GradeFolderTwoWorkers(benchmark::State& state) {
    grade(state, 2);
}
BENCHMARK(BM_GradeFolderTwoWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradeFolderOneWorker(benchmark::State& state) {
    grade(state, 1);
}
BENCHMARK(BM_GradeFolderOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Each entry is {measured, baseline, goal, maxTime}. A goal of 0 shows the ratio without a
// verdict. The 1000 is in the measured benchmark's milliseconds, so two-worker grading of the
// folder must stay under one second.
int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(
        argc, argv,
        {{"BM_GradeFolderTwoWorkers", "BM_CopyFolder", 0, 1000},
         {"BM_GradeFolderOneWorker", "BM_CopyFolder", 0},
         {"BM_GradeFolderTwoWorkers", "BM_GradeFolderOneWorker", 0}});
}
