// zlib streams of packed A4 text pages at 300 dpi: ours (with the row candidate, as the PDF
// writer calls it) against pigz -z at levels 1 and 6 on one thread, and zlib's own library.
// pigz runs as a process over ten pages in one file, so that starting it costs little per
// page; its stream size is that of a single page.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>

#include "bench/core/writers/encoders/bench_inputs.h"
#include "bench/support/scratch_folder.h"
#include "core/writers/internal/zlib_compressor.h"

namespace {

constexpr int kPages = 10;

const std::vector<std::vector<std::uint8_t>>& packed_pages()
{
    static const auto pages = [] {
        std::vector<std::vector<std::uint8_t>> packed;
        for (const auto& page : TessivoBench::a4_text_pages(kPages))
            packed.push_back(TessivoBench::pack_black_is_one(page));
        return packed;
    }();
    return pages;
}

// The first page alone, and all pages in one file.
std::string write_pages_file(int count)
{
    const std::string file = (TessivoBench::scratch_folder("encoders_bench") /
                              ("pages" + std::to_string(count) + ".bin"))
                                 .string();
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < count; ++i)
        out.write(reinterpret_cast<const char*>(packed_pages()[i].data()),
                  std::streamsize(packed_pages()[i].size()));
    return file;
}

void report(benchmark::State& state, std::size_t firstPageSize)
{
    const double pageBytes = double(packed_pages()[0].size());
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["kB_page1"] = double(firstPageSize) / 1024.0;
    state.counters["ratio"] = pageBytes / double(firstPageSize);
}

void BM_Zlib_Tessivo(benchmark::State& state)
{
    const std::uint64_t rowBytes = (TessivoBench::kA4Width + 7) / 8;
    const auto& pages = packed_pages();
    std::size_t firstSize = 0;
    for (auto _ : state)
        for (int i = 0; i < kPages; ++i) {
            const auto stream =
                TessivoCore::Export::zlib_compress(pages[i].data(), pages[i].size(), rowBytes);
            if (i == 0) firstSize = stream.size();
        }
    report(state, firstSize);
}

void BM_Zlib_Pigz(benchmark::State& state)
{
    const std::string level = std::to_string(state.range(0));
    const std::string all = write_pages_file(kPages);
    const std::size_t firstSize =
        TessivoBench::run_capture("pigz -z -" + level + " -p 1 -c " + write_pages_file(1)).size();
    if (firstSize == 0) state.SkipWithError("pigz failed");
    const std::string command = "pigz -z -" + level + " -p 1 -c " + all;
    for (auto _ : state) benchmark::DoNotOptimize(TessivoBench::run_capture(command));
    report(state, firstSize);
}

void BM_Zlib_Library(benchmark::State& state)
{
    const auto& pages = packed_pages();
    std::vector<Bytef> out(compressBound(uLong(pages[0].size())));
    std::size_t firstSize = 0;
    for (auto _ : state)
        for (int i = 0; i < kPages; ++i) {
            uLongf size = uLongf(out.size());
            compress2(out.data(), &size, pages[i].data(), uLong(pages[i].size()),
                      int(state.range(0)));
            if (i == 0) firstSize = size;
        }
    report(state, firstSize);
}

BENCHMARK(BM_Zlib_Tessivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib_Pigz)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Zlib_Library)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
