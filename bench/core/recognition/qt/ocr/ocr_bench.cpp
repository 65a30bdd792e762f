// Time per page of the operating-system OCR layer and of the OCR orientation detector on
// an A4 letter at 300 dpi, next to the `tesseract` command line reading the same page
// with one thread (OMP_THREAD_LIMIT=1), the peer the layer must not be slower than; and
// what reading in the worker process adds to reading in this process.
#include "core/recognition/qt/ocr_orientation.h"
#include "core/recognition/qt/windows_ocr.h"
#include "platform/ocr/worker/system_ocr_worker.h"
#include "tests/support/text_page.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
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

// One page read in this process and through the worker in turn, the worker started
// before the loop (once per thread in use): overhead_ms is the worker's extra time per
// page (sending the bitmap, the reply, the switch between processes), start_ms what its
// first page cost beyond the in-process reading. Pages: 0 the A4 letter, 1 one line.
void BM_WorkerOverInProcess(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QImage image = state.range(0) == 0 ? page()
                                             : TessivoTest::draw_text_page(
                                                   QSize(800, 200), {QStringLiteral("Hello world")},
                                                   QPoint(50, 100), 50, 60)
                                                   .image;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const auto* data = reinterpret_cast<const unsigned char*>(bmp.constData());
    const auto size = static_cast<std::size_t>(bmp.size());
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };

    TessivoCore::SystemOcrWorker worker;
    auto start = Clock::now();
    TessivoCore::read_system_ocr_page(data, size);
    auto middle = Clock::now();
    worker.recognize(data, size, std::chrono::minutes(10));
    state.counters["start_ms"] =
        1000.0 * (seconds(Clock::now() - middle) - seconds(middle - start));

    double inProcess = 0.0;
    double viaWorker = 0.0;
    for (auto _ : state) {
        start = Clock::now();
        const auto own = TessivoCore::read_system_ocr_page(data, size);
        middle = Clock::now();
        const auto worked = worker.recognize(data, size, std::chrono::minutes(10));
        const auto end = Clock::now();
        if (own.outcome != worked.outcome || own.lines.size() != worked.lines.size())
            state.SkipWithError("the worker read the page differently");
        inProcess += seconds(middle - start);
        viaWorker += seconds(end - middle);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["in_process_s"] = inProcess / n;
    state.counters["worker_s"] = viaWorker / n;
    state.counters["overhead_ms"] = 1000.0 * (viaWorker - inProcess) / n;
}

// Wall time: the engine works in the worker process, whose processor time this one does
// not see.
BENCHMARK(BM_WindowsOcrA4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_WorkerOverInProcess)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseRealTime();
BENCHMARK(BM_TesseractCommandLineA4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_LayerOverCommandLineA4)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_OrientationByOcrA4)
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(90)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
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
