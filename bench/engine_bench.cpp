// The reachability search and the route pass, against the same number of store reads
// done as plain map lookups.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_dir.h"
#include "engine/reachability.h"
#include "engine/route_pass.h"
#include "lab/lab.h"
#include "ratio_reporter.h"
#include "routed_lab.h"

namespace {

using parlek::bench::Dir;

using namespace parlek;

// A plain map holding the store's keys, probed `count` times: what the same number of
// reads costs without the store.
void mapBaseline(benchmark::State& state, const Store& store, std::uint64_t count) {
    std::unordered_map<std::string, std::string> map;
    std::vector<std::string> probes;
    for (const auto& sec : store.sections()) {
        for (const auto& [k, v] : store.entries(sec)) {
            map.emplace(sec + '\x1f' + k, v);
            probes.push_back(sec + '\x1f' + k);
            probes.push_back(sec + '\x1f' + k + " x");  // searches miss about as often
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        for (std::uint64_t r = 0; r < count; ++r) {
            auto it = map.find(probes[i]);
            benchmark::DoNotOptimize(it);
            if (++i == probes.size()) i = 0;
        }
    }
    state.counters["reads"] = static_cast<double>(count);
}

std::uint64_t readsOf(Lab& lab, const char* target) {
    const std::uint64_t before = lab.store().lookups();
    pcping(lab, target);
    return lab.store().lookups() - before;
}

void setUpHost(Lab& lab) {
    bench::fillRoutedLab(lab.store());
    lab.activeKind = ConsoleKind::Host;
    lab.currentHost = "PCA";
}

// A ping from PCA, and the same number of reads as plain map lookups.
void pingBench(benchmark::State& state, const char* target) {
    Dir dir;
    Lab lab(dir.path);
    setUpHost(lab);
    if (!pcping(lab, target)) state.SkipWithError("the ping must succeed");
    for (auto _ : state) benchmark::DoNotOptimize(pcping(lab, target));
    state.counters["reads"] = static_cast<double>(readsOf(lab, target));
}

void pingReadsAsMap(benchmark::State& state, const char* target) {
    Dir dir;
    Lab lab(dir.path);
    setUpHost(lab);
    mapBaseline(state, lab.store(), readsOf(lab, target));
}

// Across SWA, SWB, ROA..ROE and SWC, with filters on the serial ports.
void BM_PcpingRouted(benchmark::State& state) {
    pingBench(state, "20.0.0.2");
}
BENCHMARK(BM_PcpingRouted);
void BM_PcpingRoutedReadsAsMap(benchmark::State& state) {
    pingReadsAsMap(state, "20.0.0.2");
}
BENCHMARK(BM_PcpingRoutedReadsAsMap);

// PCA's own gateway, on its segment.
void BM_PcpingSegment(benchmark::State& state) {
    pingBench(state, "10.0.0.1");
}
BENCHMARK(BM_PcpingSegment);
void BM_PcpingSegmentReadsAsMap(benchmark::State& state) {
    pingReadsAsMap(state, "10.0.0.1");
}
BENCHMARK(BM_PcpingSegmentReadsAsMap);

// One pass including its one batched write of the store file.
void BM_RoutePass(benchmark::State& state) {
    Dir dir;
    Store store(dir.path + "/sim.ini");
    bench::fillRouterChain(store);
    computeRoutes(store);
    if (store.get("ROA", "route").empty()) state.SkipWithError("the chain must learn routes");
    for (auto _ : state) computeRoutes(store);
    const std::uint64_t before = store.lookups();
    computeRoutes(store);
    state.counters["reads"] = static_cast<double>(store.lookups() - before);
}
BENCHMARK(BM_RoutePass)->Unit(benchmark::kMicrosecond);

void BM_RoutePassReadsAsMap(benchmark::State& state) {
    Dir dir;
    Store store(dir.path + "/sim.ini");
    bench::fillRouterChain(store);
    computeRoutes(store);
    const std::uint64_t before = store.lookups();
    computeRoutes(store);
    mapBaseline(state, store, store.lookups() - before);
}
BENCHMARK(BM_RoutePassReadsAsMap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(argc, argv,
                                        {{"BM_PcpingRouted", "BM_PcpingRoutedReadsAsMap", 0, 50000},
                                         {"BM_PcpingSegment", "BM_PcpingSegmentReadsAsMap", 0},
                                         {"BM_RoutePass", "BM_RoutePassReadsAsMap", 0, 1000}});
}
