// Review decisions at scale: opening a store of 200,000 decisions and applying them to 200,000
// issues (the bar: under 200 ms for loading); the Review page's table over the 200,000-row master
// and 5,000 employees of bench/gen_vendors.py (54,544 flagged vendors), in $CORVANEL_BENCH_DATA
// (v200k.csv, s5k.csv): opening it (bar 300 ms), sorting and filtering (100 ms), a search keystroke
// (50 ms), beside the results view's way of searching every cell as a baseline.
#include "audit/audit.hpp"
#include "intake/intake.hpp"
#include "mapping/mapping.hpp"
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"
#include "review/review_table.hpp"
#include "text/unicode.hpp"
#include "workspace/descriptor.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

using corvanel::AuditResult;

std::shared_ptr<const corvanel::intake::DataTable> benchTable(const std::string& name) {
    const char* dir = std::getenv("CORVANEL_BENCH_DATA");
    std::ifstream in(std::string(dir ? dir : "bench-data") + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (bytes.view().empty()) return nullptr;
    return std::make_shared<const corvanel::intake::DataTable>(
        corvanel::intake::readTable(std::move(bytes).str(), name, corvanel::intake::kChosenFileMaxBytes));
}

// The audit of the 200,000-row master with the 5,000 employees, run once per process.
std::shared_ptr<const AuditResult> bigResult() {
    static const std::shared_ptr<const AuditResult> result = []() -> std::shared_ptr<const AuditResult> {
        corvanel::TableMap tables;
        corvanel::ColumnChoices choices;
        // CORVANEL_REVIEW_BENCH_STAFF=none audits the vendors alone; CORVANEL_REVIEW_BENCH_MASTER names
        // another generated master (v100k.csv).
        const char* withStaff = std::getenv("CORVANEL_REVIEW_BENCH_STAFF");
        const char* master = std::getenv("CORVANEL_REVIEW_BENCH_MASTER");
        auto vendors = benchTable(master ? master : "v200k.csv"), staff = benchTable("s5k.csv");
        if (!vendors || !staff) return nullptr;
        tables.set("vendors", vendors);
        if (!withStaff || std::string_view(withStaff) != "none") tables.set("staff", staff);
        for (const auto& f : corvanel::toolDescriptor().fields) choices.set(f.key, "");
        corvanel::mapping::autoMapColumns(tables, choices, corvanel::toolDescriptor().fields);
        return std::make_shared<const AuditResult>(corvanel::audit::analyzeVendors(tables, choices));
    }();
    return result;
}

// Decisions for three issues in five (201,125 of the 335,208 issues of the 200,000-row master), a
// tenth of them about facts since changed.
const DecisionIndex& bigDecisions() {
    static const DecisionIndex index = [] {
        std::vector<Decision> all;
        const corvanel::AuditParts& parts = bigResult()->parts;
        for (size_t k = 0; k < parts.issues.size(); ++k) {
            if (k % 5 >= 3) continue;
            const corvanel::audit::IssueFacts f = corvanel::audit::issueFacts(parts, parts.issues[k]);
            const uint64_t fp = k % 10 ? fingerprintOf({f.facts[0], f.facts[1]}) : 0;
            all.push_back({{std::string(f.vendor), std::string(f.kind), std::string(f.subject)}, fp,
                           k % 2 ? Status::notAnIssue : Status::confirmed, "", "ana", 1'700'000'000'000});
        }
        return DecisionIndex(std::move(all));
    }();
    return index;
}

const ReviewTable* bigTable() {
    static const std::unique_ptr<ReviewTable> table =
        bigResult() ? std::make_unique<ReviewTable>(bigResult(), &bigDecisions()) : nullptr;
    return table.get();
}

#define NEED_DATA(state)                                                                                             \
    if (!bigTable()) return state.SkipWithError("no data: run bench/run_audit_bench.sh or set CORVANEL_BENCH_DATA")

// Opening the page: the table built from the result and the decisions in force.
void BM_ReviewOpen(benchmark::State& state) {
    NEED_DATA(state);
    for (auto _ : state) {
        ReviewTable table(bigResult(), &bigDecisions());
        benchmark::DoNotOptimize(table.size());
    }
    state.counters["rows"] = static_cast<double>(bigTable()->size());
    state.counters["issues"] = static_cast<double>(bigResult()->parts.issues.size());
    state.counters["decisions"] = static_cast<double>(bigDecisions().size());
}
BENCHMARK(BM_ReviewOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorting every row by one column, descending.
void BM_ReviewSort(benchmark::State& state) {
    NEED_DATA(state);
    const auto sort = static_cast<ReviewSort>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(bigTable()->view({}, sort, true).size());
}
BENCHMARK(BM_ReviewSort)
    ->ArgName("column")
    ->DenseRange(static_cast<int>(ReviewSort::severity), static_cast<int>(ReviewSort::evidence))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first sort by vendor of a new table, which ranks the labels once.
void BM_ReviewFirstVendorSort(benchmark::State& state) {
    NEED_DATA(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<ReviewTable>(bigResult(), &bigDecisions());
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->view({}, ReviewSort::vendor).size());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReviewFirstVendorSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first sort by evidence of a new table, which weighs every row's look-alikes once.
void BM_ReviewFirstEvidenceSort(benchmark::State& state) {
    NEED_DATA(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<ReviewTable>(bigResult(), &bigDecisions());
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->view({}, ReviewSort::evidence).size());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReviewFirstEvidenceSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Changed since review" on its own: the rows with an issue decided before its facts changed.
void BM_ReviewChangedFilter(benchmark::State& state) {
    NEED_DATA(state);
    ReviewFilter filter;
    filter.changedOnly = true;
    size_t shown = 0;
    for (auto _ : state) shown = bigTable()->view(filter, ReviewSort::evidence).size();
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ReviewChangedFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// Filtering by severity, kind and status at once, sorted by vendor.
void BM_ReviewFilter(benchmark::State& state) {
    NEED_DATA(state);
    ReviewFilter filter;
    filter.severities = severityBit(corvanel::Severity::high) | severityBit(corvanel::Severity::medium);
    filter.kinds = kindBit(corvanel::PartKind::sharedBank) | kindBit(corvanel::PartKind::lookalike);
    filter.statuses = statusBit(RowStatus::open) | statusBit(RowStatus::mixed);
    size_t shown = 0;
    for (auto _ : state) shown = bigTable()->view(filter, ReviewSort::vendor).size();
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ReviewFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// The keystrokes of typing "north" into the search box: each one a whole view.
constexpr std::string_view kTyped[] = {"n", "no", "nor", "nort", "north"};

void BM_ReviewSearchKeystroke(benchmark::State& state) {
    NEED_DATA(state);
    const std::string_view typed = kTyped[state.range(0)];
    size_t shown = 0;
    for (auto _ : state) shown = bigTable()->view({}, ReviewSort::table, false, typed).size();
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ReviewSearchKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the results view's search, every cell of every row lower-cased per keystroke.
void BM_ResultsViewSearchKeystroke(benchmark::State& state) {
    NEED_DATA(state);
    const std::string query = corvanel::text::toLower(kTyped[state.range(0)]);
    const auto& rows = bigResult()->tables.front().rows;
    size_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const auto& row : rows) {
            bool hit = false;
            for (size_t c = 0; c < row.size() && !hit; ++c) hit = corvanel::text::toLower(row[c]).find(query) != std::string::npos;
            shown += hit;
        }
    }
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ResultsViewSearchKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The detail pane of the vendor with the most issues.
void BM_ReviewDetail(benchmark::State& state) {
    NEED_DATA(state);
    const std::vector<uint32_t> byCount = bigTable()->view({}, ReviewSort::count, true);
    for (auto _ : state) benchmark::DoNotOptimize(bigTable()->detail(byCount.front()).issues.size());
}
BENCHMARK(BM_ReviewDetail)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
