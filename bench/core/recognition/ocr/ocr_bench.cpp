// Time per page of the operating-system OCR layer and of the OCR orientation detector on
// an A4 letter at 300 dpi, next to the `tesseract` command line reading the same page
// with one thread (OMP_THREAD_LIMIT=1), the peer the layer must not be slower than.
#include "core/recognition/ocr_orientation.h"
#include "core/recognition/windows_ocr.h"
#include "tests/support/text_page.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// 30 lines of 12 pt Liberation Serif on a 2480 x 3508 page: a dense business letter.
QImage letterPage()
{
    return TessivoTest::draw_text_page(QSize(2480, 3508), TessivoTest::sample_lines(30),
                                       QPoint(200, 300), 50, 100)
        .image;
}

const QImage& page()
{
    static const QImage letter = letterPage();
    return letter;
}

void setPageCounters(benchmark::State& state)
{
    state.counters["s_per_page"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WindowsOcrA4(benchmark::State& state)
{
    std::size_t words = 0;
    for (auto _ : state) {
        const auto result = Tessivo::recognizeWithWindowsOcr(page(), {}, 300, 300);
        if (!result.ok) state.SkipWithError(result.warning.toStdString().c_str());
        words = static_cast<std::size_t>(result.words.size());
    }
    state.counters["words"] = static_cast<double>(words);
    setPageCounters(state);
}

void BM_OrientationByOcrA4(benchmark::State& state)
{
    const QImage turned =
        page().transformed(QTransform().rotate(static_cast<double>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Tessivo::detectOrientationByOcr(turned));
    setPageCounters(state);
}

// The command line works in child processes, which the CPU column does not see.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The page as a PNG file for the command line, removed at exit.
struct CommandLinePage {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ocr_bench_" + std::to_string(::getpid()));
    std::string command;
    CommandLinePage()
    {
        std::filesystem::create_directories(folder);
        const auto png = folder / "letter.png";
        page().save(QString::fromStdString(png.string()), "PNG");
        command = "OMP_THREAD_LIMIT=1 tesseract '" + png.string() + "' stdout > /dev/null 2>&1";
    }
    ~CommandLinePage() { std::filesystem::remove_all(folder); }
    bool run() const { return std::system(command.c_str()) == 0; }
};

void BM_TesseractCommandLineA4(benchmark::State& state)
{
    const CommandLinePage peer;
    const double cpuBefore = childrenCpuSeconds();
    for (auto _ : state) {
        if (!peer.run()) state.SkipWithError("tesseract failed");
    }
    state.counters["cpu_s_per_page"] =
        (childrenCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    setPageCounters(state);
}

// The layer and the command line in turn, so that both see the same load on a shared
// machine: layer_over_cli below 1 means the layer is faster.
void BM_LayerOverCommandLineA4(benchmark::State& state)
{
    const CommandLinePage peer;
    double layerSeconds = 0.0;
    double peerSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = Tessivo::recognizeWithWindowsOcr(page(), {}, 300, 300);
        const auto middle = std::chrono::steady_clock::now();
        if (!result.ok || !peer.run()) state.SkipWithError("a reading failed");
        const auto end = std::chrono::steady_clock::now();
        layerSeconds += std::chrono::duration<double>(middle - start).count();
        peerSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["layer_s"] = layerSeconds / n;
    state.counters["cli_s"] = peerSeconds / n;
    state.counters["layer_over_cli"] = layerSeconds / peerSeconds;
}

// Process CPU time for the layer: it works on a thread of its own.
BENCHMARK(BM_WindowsOcrA4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_TesseractCommandLineA4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_LayerOverCommandLineA4)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_OrientationByOcrA4)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(90)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Fonts for the page; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
