// SHA-256 of 200 MB: ours against sha256sum reading the same bytes from a cached file
// (its time includes starting the process and reading the file).
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/core/writers/encoders/bench_inputs.h"
#include "bench/support/scratch_folder.h"
#include "core/writers/internal/sha256.h"

namespace {

constexpr std::size_t kSize = 200u * 1000 * 1000;

const std::vector<std::uint8_t>& data()
{
    static const auto bytes = [] {
        std::vector<std::uint8_t> v(kSize);
        std::uint64_t state = 88172645463325252ull;
        for (auto& b : v) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            b = std::uint8_t(state);
        }
        return v;
    }();
    return bytes;
}

void BM_Sha256_Tessivo(benchmark::State& state)
{
    const auto& bytes = data();
    std::string digest;
    for (auto _ : state) digest = TessivoCore::Export::sha256_hex(bytes.data(), bytes.size());
    state.SetBytesProcessed(std::int64_t(kSize) * state.iterations());
    state.SetLabel(digest.substr(0, 16));
}

void BM_Sha256_Sha256sum(benchmark::State& state)
{
    const std::string file = (TessivoBench::scratch_folder("encoders_bench") / "data.bin").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data().data()), std::streamsize(kSize));
    std::string output;
    for (auto _ : state) output = TessivoBench::run_capture("sha256sum " + file);
    if (output.size() < 64) state.SkipWithError("sha256sum failed");
    state.SetBytesProcessed(std::int64_t(kSize) * state.iterations());
    state.SetLabel(output.substr(0, 16));
}

BENCHMARK(BM_Sha256_Tessivo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sha256_Sha256sum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
