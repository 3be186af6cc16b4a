// Inflate throughput against libdeflate and zlib on real workbook streams, side by side in one run.
// The streams are the deflated xl/worksheets/sheet1.xml and xl/sharedStrings.xml of the workbook
// named by CORVANEL_BENCH_XLSX (bench/make_big_xlsx.py writes one). Every decoder writes into a
// fresh ByteBuffer of the final size, so page faults weigh the same for all three.
#include "intake/inflate.hpp"
#include "intake/zip_package.hpp"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvanel::intake;

struct Stream {
    std::string_view deflated;
    size_t inflatedSize = 0;
};

const std::string& archive() {
    static const std::string bytes = [] {
        const char* path = std::getenv("CORVANEL_BENCH_XLSX");
        if (!path) throw std::runtime_error("set CORVANEL_BENCH_XLSX to a workbook (bench/make_big_xlsx.py)");
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

// The raw DEFLATE bytes of one entry, found through its local header.
Stream stream(const std::string& entry) {
    static std::map<std::string, Stream> found;
    if (auto it = found.find(entry); it != found.end()) return it->second;
    const std::string& zip = archive();
    XlsxPackage package(zip);
    const ZipEntryInfo& e = package.entries().at(entry);
    const auto u16 = [&](size_t at) { return static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8; };
    const size_t start = e.localHeaderOffset + 30 + u16(e.localHeaderOffset + 26) + u16(e.localHeaderOffset + 28);
    return found[entry] = Stream{std::string_view(zip).substr(start, e.compressedSize), e.uncompressedSize};
}

const char* entryName(int64_t which) { return which == 0 ? "xl/worksheets/sheet1.xml" : "xl/sharedStrings.xml"; }

void finish(benchmark::State& state, const Stream& s) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.inflatedSize));
    state.SetLabel(entryName(state.range(0)));
}

void BM_InflateCorvanel(benchmark::State& state) {
    const Stream s = stream(entryName(state.range(0)));
    for (auto _ : state) {
        InflateOutput out(kMaxEntryBytes, s.inflatedSize);
        inflate(s.deflated, out);
        if (out.size() != s.inflatedSize) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(out.view().data());
    }
    finish(state, s);
}

void BM_InflateLibdeflate(benchmark::State& state) {
    const Stream s = stream(entryName(state.range(0)));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        ByteBuffer out(s.inflatedSize);
        size_t produced = 0;
        const libdeflate_result rc =
            libdeflate_deflate_decompress(d, s.deflated.data(), s.deflated.size(), out.data(), s.inflatedSize, &produced);
        if (rc != LIBDEFLATE_SUCCESS || produced != s.inflatedSize) state.SkipWithError("libdeflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    finish(state, s);
}

void BM_InflateZlib(benchmark::State& state) {
    const Stream s = stream(entryName(state.range(0)));
    for (auto _ : state) {
        ByteBuffer out(s.inflatedSize);
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.deflated.data()));
        z.avail_in = static_cast<uInt>(s.deflated.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(s.inflatedSize);
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc != Z_STREAM_END || z.total_out != s.inflatedSize) state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, s);
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ours against libdeflate one decode each in turn, so both see the same load however it moves:
// reports the median of the per-pair time ratios (ours / libdeflate), thread CPU.
void BM_InflateRatioToLibdeflate(benchmark::State& state) {
    const Stream s = stream(entryName(state.range(0)));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<double> ratios;
    for (auto _ : state) {
        double t0 = threadSeconds();
        {
            ByteBuffer out(s.inflatedSize);
            size_t produced = 0;
            if (libdeflate_deflate_decompress(d, s.deflated.data(), s.deflated.size(), out.data(), s.inflatedSize,
                                              &produced) != LIBDEFLATE_SUCCESS)
                state.SkipWithError("libdeflate failed");
            benchmark::DoNotOptimize(out.data());
        }
        double t1 = threadSeconds();
        {
            InflateOutput out(kMaxEntryBytes, s.inflatedSize);
            inflate(s.deflated, out);
            if (out.size() != s.inflatedSize) state.SkipWithError("wrong size");
            benchmark::DoNotOptimize(out.view().data());
        }
        double t2 = threadSeconds();
        ratios.push_back((t2 - t1) / (t1 - t0));
    }
    libdeflate_free_decompressor(d);
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.SetLabel(entryName(state.range(0)));
}

} // namespace

// Argument 0: the worksheet stream; 1: the shared strings. Repetitions of the three decoders on a
// stream run back to back, so they see the same machine load; compare CPU time (the machine may
// be shared) and read the medians.
BENCHMARK(BM_InflateLibdeflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_InflateCorvanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_InflateZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_InflateRatioToLibdeflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_MAIN();
