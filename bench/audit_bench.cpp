// Kernels of the audit at scale. Inputs come from bench/gen_vendors.py in $CORVANEL_BENCH_DATA
// (bench/run_audit_bench.sh creates them): v2k.csv, v10k.csv, v200k.csv, s5k.csv.
#include "audit/audit.hpp"
#include "intake/intake.hpp"
#include "mapping/mapping.hpp"
#include "workspace/descriptor.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

namespace {

using namespace corvanel;

// The fallback folder is relative, so without the variable the result depends on the directory the
// bench is started from.
std::string dataPath(const std::string& name) {
    const char* dir = std::getenv("CORVANEL_BENCH_DATA");
    return std::string(dir ? dir : "bench-data") + "/" + name;
}

// A file that can't be opened yields an empty string, not an error; callers test for that to
// report missing data.
std::string fileBytes(const std::string& name) {
    std::ifstream in(dataPath(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

// Parses each file at most once per process: the static map shares ownership, so a table lives
// until exit. A failed load returns null and leaves a null entry behind, so the next call tries
// the file again.
std::shared_ptr<const intake::DataTable> loadTable(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const intake::DataTable>> cache;
    auto& t = cache[name];
    if (!t) {
        std::string bytes = fileBytes(name);
        if (bytes.empty()) return nullptr;
        t = std::make_shared<const intake::DataTable>(
            intake::readTable(std::move(bytes), name, intake::kChosenFileMaxBytes));
    }
    return t;
}

// The name keys of the first n vendors of the 200,000-row master.
const std::vector<std::string>* nameKeys(size_t n) {
    // Keyed by n, since each size has its own list. Map nodes don't move on insertion, so a
    // pointer returned for one size stays valid when another is added.
    static std::map<size_t, std::vector<std::string>> cache;
    auto& keys = cache[n];
    if (keys.empty()) {
        // 2000 reads v2k.csv, 10000 reads v10k.csv and 200000 reads v200k.csv, so a small run
        // doesn't parse the largest file.
        auto table = loadTable(n <= 2000 ? "v2k.csv" : n <= 10000 ? "v10k.csv" : "v200k.csv");
        if (!table) return nullptr;
        const ptrdiff_t c = table->columnIndex("vendorname");
        for (size_t r = 0; r < std::min(n, table->rowCount()); ++r) keys.push_back(audit::nameKey(table->cell(r, c)));
    }
    return &keys;
}

void BM_LookalikeJoin(benchmark::State& state) {
    // Loading and key building happen before the loop, so they stay out of the measured time.
    const auto* keys = nameKeys(static_cast<size_t>(state.range(0)));
    if (!keys) return state.SkipWithError("no data: run bench/run_audit_bench.sh or set CORVANEL_BENCH_DATA");
    size_t pairs = 0;
    for (auto _ : state) pairs = audit::matchNames(*keys).links.size() / 2;
    state.counters["linked_groups"] = static_cast<double>(pairs);
}
// Process CPU time: the join runs on every core.
BENCHMARK(BM_LookalikeJoin)->Arg(2000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_LookalikeAllPairs(benchmark::State& state) {
    const auto* keys = nameKeys(static_cast<size_t>(state.range(0)));
    if (!keys) return state.SkipWithError("no data: run bench/run_audit_bench.sh or set CORVANEL_BENCH_DATA");
    for (auto _ : state) benchmark::DoNotOptimize(audit::lookalikePairsAllPairs(*keys));
}
// The number of distinct pairs grows with the square of the keys: 1,999,000 for 2,000 keys but
// 49,995,000 for 10,000. Each size runs once.
BENCHMARK(BM_LookalikeAllPairs)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pairs of typical name keys (about 17 characters) and of long ones, within and beyond the limit.
std::vector<std::pair<std::string, std::string>> namePairs(size_t length) {
    // The fixed seed gives both edit-distance benchmarks the same pairs for the same length, so
    // their figures compare directly.
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> letter(0, 25), edits(0, 6);
    std::vector<std::pair<std::string, std::string>> out;
    for (int k = 0; k < 1000; ++k) {
        std::string a;
        for (size_t i = 0; i < length; ++i) a += static_cast<char>('a' + letter(rng));
        std::string b = a;
        // Letters are overwritten, so both strings keep the same length. A position can be hit
        // twice or already hold 'z', so the distance is at most the number drawn, 0 to 6. The
        // length must be above zero, or size() - 1 wraps around.
        for (int e = edits(rng); e > 0; --e) b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] = 'z';
        out.emplace_back(a, b);
    }
    return out;
}

void BM_EditDistanceFullTable(benchmark::State& state) {
    const auto pairs = namePairs(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        for (const auto& [a, b] : pairs) benchmark::DoNotOptimize(audit::editDistance(a, b));
    // One item is one pair, 1000 per iteration, so the rate reads as comparisons per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}
BENCHMARK(BM_EditDistanceFullTable)->Arg(17)->Arg(100);

void BM_BoundedEditDistance(benchmark::State& state) {
    const auto pairs = namePairs(static_cast<size_t>(state.range(0)));
    // Integer division rounds down: length 17 gives 255 / 100 = 2, length 100 gives 15. With at
    // most 6 overwrites, only the short pairs can exceed their limit.
    const size_t limit = static_cast<size_t>(state.range(0)) * 15 / 100;
    for (auto _ : state)
        for (const auto& [a, b] : pairs) benchmark::DoNotOptimize(audit::boundedEditDistance(a, b, limit));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}
BENCHMARK(BM_BoundedEditDistance)->Arg(17)->Arg(100);

void BM_ReadTable200k(benchmark::State& state) {
    const std::string bytes = fileBytes("v200k.csv");
    if (bytes.empty()) return state.SkipWithError("no data: run bench/run_audit_bench.sh or set CORVANEL_BENCH_DATA");
    for (auto _ : state) {
        // readTable is handed the string by move, so each iteration needs a new copy; the pause
        // keeps the cost of copying out of the result.
        state.PauseTiming();
        std::string copy = bytes;
        state.ResumeTiming();
        benchmark::DoNotOptimize(intake::readTable(std::move(copy), "v200k.csv", intake::kChosenFileMaxBytes));
    }
}
BENCHMARK(BM_ReadTable200k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing and column mapping are done once up front; the loop times analyzeVendors alone, on the
// same tables and choices each time.
void BM_AnalyzeVendors200k(benchmark::State& state) {
    auto vendors = loadTable("v200k.csv");
    auto staff = loadTable("s5k.csv");
    if (!vendors || !staff) return state.SkipWithError("no data: run bench/run_audit_bench.sh or set CORVANEL_BENCH_DATA");
    TableMap tables;
    tables.set("vendors", vendors);
    tables.set("staff", staff);
    ColumnChoices choices;
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);
    for (auto _ : state) benchmark::DoNotOptimize(audit::analyzeVendors(tables, choices));
}
BENCHMARK(BM_AnalyzeVendors200k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
