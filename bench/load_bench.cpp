// Loading the largest lab file ("装入文件": the copy onto sim.ini, the layout of all 156
// canvas items, the transcripts, the canvas click) into a running lab, against the least
// any loading does: reading the file and writing it beside the store.
#include <string>

#include "bench_dir.h"
#include "classroom/teacher_link.h"
#include "full_lab.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "ratio_reporter.h"
#include "workspace/lab_files.h"

namespace {

using namespace parlek;

// The full lab saved once as a lab file.
struct LargestLab {
    bench::Dir dir;
    std::string file = dir.path + "/largest.lab";

    LargestLab() {
        Store s(dir.path + "/maker.ini");
        bench::fillFullLab(s);
        s.flush();
        s.copyFile(s.path(), file);
    }
};

void BM_CopyLabFile(benchmark::State& state) {
    LargestLab largest;
    bench::Dir run;
    const std::string target = run.path + "/sim.ini";
    for (auto _ : state) {
        const auto bytes = readWholeFile(largest.file);
        if (!bytes || !writeFileAtomic(target, *bytes, Durability::Working)) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(statFile(largest.file).size);
}
BENCHMARK(BM_CopyLabFile)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestLab(benchmark::State& state) {
    LargestLab largest;
    bench::Dir run;
    HeadlessShell shell;
    Lab lab(run.path, &shell);
    shell.attach(lab);
    startRun(lab);
    installClassroom(lab);
    shell.settle();
    for (auto _ : state) {
        if (!loadLabFile(lab, largest.file)) {
            state.SkipWithError("the largest lab did not load");
            break;
        }
    }
    if (lab.store().get("ROA", "ROAf0 ip").empty()) state.SkipWithError("nothing was loaded");
}
BENCHMARK(BM_LoadLargestLab)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(argc, argv,
                                        {{"BM_LoadLargestLab", "BM_CopyLabFile", 0, 10000}});
}
