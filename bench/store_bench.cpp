// Store reads, writes and reopening on a fully configured lab, against plain baselines.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_dir.h"
#include "full_lab.h"
#include "model/file_ops.h"
#include "ratio_reporter.h"

namespace {

using parlek::bench::Dir;

using parlek::Store;

// Keys looked up by the benchmarks: a realistic spread over devices, found and missing.
std::vector<std::pair<std::string, std::string>> probeKeys(const Store& s) {
    // Collects every section and key pair in the order sections() and entries() yield them.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& sec : s.sections()) {
        for (const auto& [k, v] : s.entries(sec)) keys.emplace_back(sec, k);
    }
    // A lookup that misses is as common as a hit in the searches (unset sub-interfaces).
    std::vector<std::pair<std::string, std::string>> probes;
    // Every seventh key becomes a probe, each followed by a key of the same section named section
    // + "s1b ip", so found and missing lookups alternate; e.g. 70 keys give indices 0, 7, …, 63,
    // ten keys, so 20 probes.
    for (std::size_t i = 0; i < keys.size(); i += 7) {
        probes.push_back(keys[i]);
        probes.emplace_back(keys[i].first, keys[i].first + "s1b ip");
    }
    return probes;
}

// The 0x1f byte joins section and key into one map key, e.g. ("ROA", "ip routing") becomes
// "ROA\x1fip routing"; two pairs stay distinct only while neither part contains that byte.
std::string joined(const std::string& a, const std::string& b) {
    return a + '\x1f' + b;
}

// The full lab's keys in a plain map keyed by section and key, with the same probes.
struct PlainMap {
    std::unordered_map<std::string, std::string> map;
    // The probes in the same order as probeKeys gives them, joined, so the map and the store look
    // up the same sequence.
    std::vector<std::string> probes;
    explicit PlainMap(const Store& s) {
        for (const auto& sec : s.sections()) {
            // On a repeated joined key, emplace keeps the first value.
            for (const auto& [k, v] : s.entries(sec)) map.emplace(joined(sec, k), v);
        }
        for (const auto& [sec, k] : probeKeys(s)) probes.push_back(joined(sec, k));
    }
};

// Runs `read(section, key)` or `read(joinedKey)` over the probes, one per iteration.
template <typename Read>
void probeLoop(benchmark::State& state, std::size_t count, Read read) {
    // The index wraps to zero at count, so the probes are cycled for as many iterations as the
    // library runs.
    std::size_t i = 0;
    for (auto _ : state) {
        read(i);
        if (++i == count) i = 0;
    }
}

void BM_MapLookup(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    // Built after fillFullLab, so the map holds the filled store's entries and all setup stays
    // outside the timed loop.
    const PlainMap m(s);
    probeLoop(state, m.probes.size(), [&](std::size_t i) {
        auto it = m.map.find(m.probes[i]);
        benchmark::DoNotOptimize(it);
    });
}
BENCHMARK(BM_MapLookup);

void BM_StoreGet(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    // Computed once before timing, so only the get calls are measured.
    const auto probes = probeKeys(s);
    probeLoop(state, probes.size(), [&](std::size_t i) {
        auto v = s.get(probes[i].first, probes[i].second);
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_StoreGet);

// The same lookup returning a copy, as most callers read.
void BM_MapLookupCopy(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    const PlainMap m(s);
    probeLoop(state, m.probes.size(), [&](std::size_t i) {
        auto it = m.map.find(m.probes[i]);
        // A hit copies the value and a miss yields an empty string, matching the std::string that
        // BM_StoreRead receives.
        std::string v = it == m.map.end() ? std::string() : it->second;
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_MapLookupCopy);

void BM_StoreRead(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    const auto probes = probeKeys(s);
    probeLoop(state, probes.size(), [&](std::size_t i) {
        std::string v = s.read(probes[i].first, probes[i].second);
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_StoreRead);

// Baseline for a write: the same bytes written and renamed with plain POSIX calls.
void BM_PlainWriteRename(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    // The full serialized store, written whole in each iteration to a temporary file that is then
    // renamed over the target.
    const std::string bytes = s.serialize();
    const std::string target = dir.path + "/plain.ini";
    const std::string tmp = dir.path + "/.plain.ini.tmp";
    for (auto _ : state) {
        // O_TRUNC makes every iteration rewrite the file from the start; a failed open or a short
        // write stops the benchmark with an error.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
            break;
        }
        ::close(fd);
        ::rename(tmp.c_str(), target.c_str());
    }
    // Throughput counts the full file per iteration, the same measure BM_StoreWrite reports.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainWriteRename);

void BM_StoreWrite(benchmark::State& state) {
    Dir dir;
    Store s(dir.path + "/sim.ini");
    parlek::bench::fillFullLab(s);
    const std::size_t bytes = s.serialize().size();
    // Alternating between two values makes every write differ from the value already stored.
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (!s.write("ROC", "ROCf1 ip", flip ? "13.1.0.1 255.255.0.0" : "13.1.0.9 255.255.0.0")) {
            state.SkipWithError("store write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreWrite);

// Baseline for reopening (there and back): reading the file's bytes twice.
void BM_PlainReadFile(benchmark::State& state) {
    Dir dir;
    const std::string path = dir.path + "/sim.ini";
    {
        Store s(path);
        parlek::bench::fillFullLab(s);
    }
    for (auto _ : state) {
        auto there = parlek::readWholeFile(path);
        auto back = parlek::readWholeFile(path);
        benchmark::DoNotOptimize(there);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_PlainReadFile);

void BM_StoreReopen(benchmark::State& state) {
    Dir dir;
    const std::string path = dir.path + "/sim.ini";
    const std::string saved = dir.path + "/sims.ini";
    Store s(path);
    parlek::bench::fillFullLab(s);
    // With a second file, each iteration binds one file and then the other, so every bind switches
    // away from the file bound before.
    s.copyFile(path, saved);
    for (auto _ : state) {
        s.bind(saved);
        s.bind(path);
    }
}
BENCHMARK(BM_StoreReopen);

}  // namespace

int main(int argc, char** argv) {
    // Each entry pairs a Store benchmark with its plain baseline, followed by a number.
    return parlek::bench::runWithRatios(argc, argv,
                                        {{"BM_StoreGet", "BM_MapLookup", 3.0},
                                         {"BM_StoreRead", "BM_MapLookupCopy", 3.0},
                                         {"BM_StoreWrite", "BM_PlainWriteRename", 1.5},
                                         {"BM_StoreReopen", "BM_PlainReadFile", 0}});
}
