// The packet engine against the classroom search, on the same labs and the same pings:
// one ping on the lab with all 21 devices, and every host to every address of a lab.
#include <string>
#include <utility>
#include <vector>

#include "bench_dir.h"
#include "engine/reachability.h"
#include "engine/real/packet_engine.h"
#include "exercise_lab.h"
#include "full_lab.h"
#include "lab/lab.h"
#include "model/naming.h"
#include "ratio_reporter.h"
#include "routed_lab.h"

namespace {

using namespace parlek;
using parlek::bench::Dir;

// Every address some device of the lab carries, in the order the owner search probes.
std::vector<std::string> addressesOf(const Store& s) {
    std::vector<std::string> out;
    const auto take = [&](std::string_view section, const std::string& key) {
        const std::string_view v = s.get(section, key);
        const auto blank = v.find(' ');
        if (blank != std::string_view::npos && blank > 0) out.emplace_back(v.substr(0, blank));
    };
    for (std::string_view h : kHosts) take(h, std::string(h) + " ip");
    for (std::string_view sw : kSwitches) {
        take(sw, std::string(sw) + " ip");
        for (char v = '1'; v <= '8'; ++v) take(sw, std::string(sw) + "v" + v + " ip");
    }
    for (std::string_view r : kRouters) {
        for (const char* slot : {"", "a", "b"}) {
            for (const char* p : {"f0", "f1", "s0", "s1"})
                take(r, std::string(r) + p + slot + " ip");
        }
    }
    return out;
}

// The routed lab as a real network needs it too: a clock on one end of every serial
// link and routes back to PCA's network, so that the reply crosses the five routers.
void fillRoutedLabBothWays(Store& s) {
    bench::fillRoutedLab(s);
    Store::Batch batch(s);
    for (int i = 0; i < 4; ++i) {
        const std::string a(kRouters[static_cast<std::size_t>(i)]);
        const std::string b(kRouters[static_cast<std::size_t>(i + 1)]);
        const std::string back = "10.0.0.0 255.255.255.0 1.1." + std::to_string(i + 1) + ".1|";
        s.write(a, "s0 clock", "64000");
        s.write(b, "ip route", std::string(s.get(b, "ip route")) + back);
    }
}

enum class Which { FullLab, ExerciseLab, RoutedLab };

// A lab in a directory of its own, hosts pinging, and the pings to time.
struct Bench {
    Dir dir;
    Lab lab{dir.path};
    std::vector<std::pair<std::string, std::string>> pairs;

    explicit Bench(Which which) {
        if (which == Which::FullLab) {
            bench::fillFullLab(lab.store());
        } else if (which == Which::RoutedLab) {
            fillRoutedLabBothWays(lab.store());
        } else {
            bench::buildExerciseLab(lab);
        }
        lab.activeKind = ConsoleKind::Host;
        const std::vector<std::string> addresses = addressesOf(lab.store());
        for (std::string_view h : kHosts) {
            for (const std::string& a : addresses) pairs.emplace_back(std::string(h), a);
        }
    }
    bool classroom(const std::string& host, const std::string& address) {
        lab.currentHost = host;
        return pcping(lab, address);
    }
};

// One ping on the lab with all 21 devices cabled (PCA to PCC: the classroom search
// walks the switch chain, the engine's ARP question ends on the first switch), and one
// across three switches and five routers both ways on the routed lab.
void classroomPing(benchmark::State& state, Which which, const char* target) {
    Bench b(which);
    for (auto _ : state) benchmark::DoNotOptimize(b.classroom("PCA", target));
    state.counters["reachable"] = b.classroom("PCA", target);
}

void realPing(benchmark::State& state, Which which, const char* target) {
    Bench b(which);
    for (auto _ : state) benchmark::DoNotOptimize(real::ping(b.lab.store(), "PCA", target));
    const real::Result r = real::ping(b.lab.store(), "PCA", target);
    state.counters["reachable"] = r.reachable;
    state.counters["events"] = static_cast<double>(r.events.size());
}

void BM_ClassroomPingFullLab(benchmark::State& state) {
    classroomPing(state, Which::FullLab, "11.1.0.13");
}
BENCHMARK(BM_ClassroomPingFullLab);
void BM_RealPingFullLab(benchmark::State& state) {
    realPing(state, Which::FullLab, "11.1.0.13");
}
BENCHMARK(BM_RealPingFullLab);
void BM_ClassroomPingRoutedLab(benchmark::State& state) {
    classroomPing(state, Which::RoutedLab, "20.0.0.2");
}
BENCHMARK(BM_ClassroomPingRoutedLab);
void BM_RealPingRoutedLab(benchmark::State& state) {
    realPing(state, Which::RoutedLab, "20.0.0.2");
}
BENCHMARK(BM_RealPingRoutedLab);

// Every host to every address: the classroom search asked each time, the packet engine
// on one view of the lab for the whole sweep.
void classroomAllPairs(benchmark::State& state, Which which) {
    Bench b(which);
    int reachable = 0;
    for (auto _ : state) {
        reachable = 0;
        for (const auto& [host, address] : b.pairs) reachable += b.classroom(host, address) ? 1 : 0;
    }
    state.counters["pings"] = static_cast<double>(b.pairs.size());
    state.counters["reachable"] = reachable;
}

void realAllPairs(benchmark::State& state, Which which, bool events) {
    Bench b(which);
    real::Options options;
    options.events = events;
    int reachable = 0;
    for (auto _ : state) {
        reachable = 0;
        const real::Network network(b.lab.store());
        for (const auto& [host, address] : b.pairs)
            reachable += real::ping(network, host, address, options).reachable ? 1 : 0;
    }
    state.counters["pings"] = static_cast<double>(b.pairs.size());
    state.counters["reachable"] = reachable;
}

void BM_ClassroomAllPairsFullLab(benchmark::State& state) {
    classroomAllPairs(state, Which::FullLab);
}
BENCHMARK(BM_ClassroomAllPairsFullLab)->Unit(benchmark::kMillisecond);
void BM_RealAllPairsFullLab(benchmark::State& state) {
    realAllPairs(state, Which::FullLab, true);
}
BENCHMARK(BM_RealAllPairsFullLab)->Unit(benchmark::kMillisecond);
void BM_RealAllPairsFullLabNoEvents(benchmark::State& state) {
    realAllPairs(state, Which::FullLab, false);
}
BENCHMARK(BM_RealAllPairsFullLabNoEvents)->Unit(benchmark::kMillisecond);

void BM_ClassroomAllPairsRoutedLab(benchmark::State& state) {
    classroomAllPairs(state, Which::RoutedLab);
}
BENCHMARK(BM_ClassroomAllPairsRoutedLab)->Unit(benchmark::kMillisecond);
void BM_RealAllPairsRoutedLab(benchmark::State& state) {
    realAllPairs(state, Which::RoutedLab, true);
}
BENCHMARK(BM_RealAllPairsRoutedLab)->Unit(benchmark::kMillisecond);

void BM_ClassroomAllPairsExerciseLab(benchmark::State& state) {
    classroomAllPairs(state, Which::ExerciseLab);
}
BENCHMARK(BM_ClassroomAllPairsExerciseLab)->Unit(benchmark::kMillisecond);
void BM_RealAllPairsExerciseLab(benchmark::State& state) {
    realAllPairs(state, Which::ExerciseLab, true);
}
BENCHMARK(BM_RealAllPairsExerciseLab)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(
        argc, argv,
        {{"BM_RealPingFullLab", "BM_ClassroomPingFullLab", 0, 50000},
         {"BM_RealPingRoutedLab", "BM_ClassroomPingRoutedLab", 0, 50000},
         {"BM_RealAllPairsFullLab", "BM_ClassroomAllPairsFullLab", 0, 20},
         {"BM_RealAllPairsFullLabNoEvents", "BM_ClassroomAllPairsFullLab", 0, 20},
         {"BM_RealAllPairsRoutedLab", "BM_ClassroomAllPairsRoutedLab", 0, 20},
         {"BM_RealAllPairsExerciseLab", "BM_ClassroomAllPairsExerciseLab", 0, 20}});
}
