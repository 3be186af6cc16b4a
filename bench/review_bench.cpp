// Review decisions at scale: opening a store of 200,000 decisions and applying them to 200,000
// issues (the bar: under 200 ms for loading).
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace corvanel::review;

constexpr int kIssues = 200'000;

IssueKey keyOf(int i) { return {"V-" + std::to_string(i), i % 3 ? "shared-tax" : "lookalike", i % 3 ? "" : "V-" + std::to_string(i + 1)}; }

// The store is built once per process in a private temporary folder, removed at exit.
const std::string& storePath() {
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "corvanel-review-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) std::abort();
        static const std::string folder = dir;
        std::atexit([] { std::filesystem::remove_all(folder); });
        const std::string file = dir + "/decisions.sqlite";
        DecisionStore store(file);
        std::vector<Decision> all;
        all.reserve(kIssues);
        for (int i = 0; i < kIssues; ++i)
            all.push_back({keyOf(i), fingerprintOf({"tax", std::to_string(i)}), i % 2 ? Status::notAnIssue : Status::confirmed,
                           i % 10 ? "" : "checked with the vendor", "ana", 1'700'000'000'000 + i});
        store.record(all);
        return file;
    }();
    return path;
}

void BM_LoadDecisions(benchmark::State& state) {
    const std::string& path = storePath();
    for (auto _ : state) {
        DecisionStore store(path);
        DecisionIndex index(store.decisions());
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_LoadDecisions)->Unit(benchmark::kMillisecond);

void BM_ApplyDecisions(benchmark::State& state) {
    DecisionStore store(storePath());
    DecisionIndex index(store.decisions());
    std::vector<std::pair<IssueKey, uint64_t>> issues;
    for (int i = 0; i < kIssues; ++i) issues.emplace_back(keyOf(i), fingerprintOf({"tax", std::to_string(i)}));
    for (auto _ : state) {
        size_t decided = 0;
        for (const auto& [key, fp] : issues) decided += index.apply(key, fp).decision != nullptr;
        benchmark::DoNotOptimize(decided);
    }
}
BENCHMARK(BM_ApplyDecisions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
