// Inflate throughput against zlib on a real worksheet stream, side by side in one run.
// The stream is the deflated xl/worksheets/sheet1.xml of the workbook named by CORVANEL_BENCH_XLSX
// (bench/make_big_xlsx.py writes one); both decoders write into a fresh buffer of the final size.
#include "intake/inflate.hpp"
#include "intake/zip_package.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace corvanel::intake;

struct SheetStream {
    std::string archive;
    std::string_view deflated;
    size_t inflatedSize = 0;
};

const SheetStream& sheetStream() {
    static const SheetStream stream = [] {
        const char* path = std::getenv("CORVANEL_BENCH_XLSX");
        if (!path) throw std::runtime_error("set CORVANEL_BENCH_XLSX to a workbook (bench/make_big_xlsx.py)");
        SheetStream s;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        s.archive = bytes.str();
        XlsxPackage package(s.archive);
        const ZipEntryInfo& e = package.entries().at("xl/worksheets/sheet1.xml");
        const auto u16 = [&](size_t at) { return static_cast<unsigned char>(s.archive[at]) | static_cast<unsigned char>(s.archive[at + 1]) << 8; };
        const size_t start = e.localHeaderOffset + 30 + u16(e.localHeaderOffset + 26) + u16(e.localHeaderOffset + 28);
        s.deflated = std::string_view(s.archive).substr(start, e.compressedSize);
        s.inflatedSize = e.uncompressedSize;
        return s;
    }();
    return stream;
}

void BM_InflateCorvanel(benchmark::State& state) {
    const SheetStream& s = sheetStream();
    for (auto _ : state) {
        InflateOutput out(kMaxEntryBytes, s.inflatedSize);
        inflate(s.deflated, out);
        if (out.size() != s.inflatedSize) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(out.view().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.inflatedSize));
}

void BM_InflateZlib(benchmark::State& state) {
    const SheetStream& s = sheetStream();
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.inflatedSize));
}

} // namespace

// Interleaved repetitions keep the two side by side on a shared, noisy machine.
BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_InflateCorvanel)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_MAIN();
