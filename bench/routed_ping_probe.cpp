// Routed pings timed by the program itself, without the benchmark library: the same
// source runs natively and as WebAssembly under Node, so that the two times, taken in
// one run, give what WebAssembly costs as a ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_dir.h"
#include "engine/reachability.h"
#include "lab/lab.h"
#include "routed_lab.h"

int main(int argc, char** argv) {
    using namespace parlek;
    const long pings = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 2000;
    bench::Dir dir;
    Lab lab(dir.path);
    bench::fillRoutedLab(lab.store());
    lab.activeKind = ConsoleKind::Host;
    lab.currentHost = "PCA";
    if (!pcping(lab, "20.0.0.2")) {
        std::fprintf(stderr, "the routed ping must succeed\n");
        return 1;
    }
    for (int i = 0; i < 50; ++i) pcping(lab, "20.0.0.2");  // warm caches and the JIT
    // The best of five rounds: the least disturbed by whatever else the machine does.
    std::vector<double> perPing;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        bool all = true;
        for (long i = 0; i < pings; ++i) all = pcping(lab, "20.0.0.2") && all;
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        if (!all) return 1;
        perPing.push_back(took.count() / static_cast<double>(pings));
    }
    std::printf("%.0f\n", *std::min_element(perPing.begin(), perPing.end()));
    return 0;
}
