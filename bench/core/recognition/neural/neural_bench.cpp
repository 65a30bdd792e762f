// The neural recogniser's detector and line recogniser on the PP-OCRv4 models, on an A4
// page at 300 dpi (2480 x 3508, 43 lines of 12 pt text): model load time, detector and
// recogniser time with one thread and with every hardware thread, and resident memory
// over 200 pages read in one process. Needs TESSIVO_ORT_LIB_DIR and
// TESSIVO_TEST_MODELS_DIR (scripts/bench sets them).
#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "platform/onnx_runtime/process_environment.h"
#include "tests/support/page_reading.h"
#include "tests/support/text_page.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace TessivoCore;

const QStringList kSentences = {
    "The quarterly report was filed on Monday morning by the finance team.",
    "Please return the signed contract before the end of May at the latest.",
    "Our office will be closed during the public holiday next Thursday.",
    "The invoice lists twelve items, one discount and a shipping charge.",
    "A copy of this letter has been sent to your accountant for review.",
    "Questions about the order can be sent to our customer support team.",
};

std::string models_dir()
{
    return read_environment_variable("TESSIVO_TEST_MODELS_DIR");
}

bool load_runtime()
{
    std::lock_guard<std::mutex> lock(runtime_mutex());
    if (load_onnx_runtime(read_environment_variable("TESSIVO_ORT_LIB_DIR")) != nullptr) return true;
    std::fprintf(stderr, "%s\n", onnx_runtime_last_failure().c_str());
    return false;
}

std::unique_ptr<NeuralIcrEngine> make_engine(int threads)
{
    auto state = std::make_unique<NeuralIcrEngineState>();
    state->config.threads = threads;
    std::string notes;
    state->detector = create_icr_session(models_dir() + "/ppocr_det.onnx", false, threads, notes);
    state->recognizer = create_icr_session(models_dir() + "/ppocr_rec.onnx", false, threads, notes);
    state->dictionary = TessivoTest::read_dictionary(models_dir() + "/ppocr_rec_dict.txt");
    return std::make_unique<NeuralIcrEngine>(std::move(state));
}

// A4 at 300 dpi with `lineCount` lines of 12 pt text, 1.5 lines apart.
QImage a4_page(int lineCount)
{
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) lines << kSentences[i % kSentences.size()];
    return TessivoTest::draw_text_page(QSize(2480, 3508), lines, QPoint(240, 240), 50, 75,
                                       QStringLiteral("Liberation Sans"))
        .image;
}

GrayView view_of(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(),
            static_cast<int>(image.bytesPerLine())};
}

int all_threads()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

double resident_mb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double peak_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ModelLoad(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(make_engine(0));
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// Detector and recogniser time of one A4 page; range(0) is the thread count.
void BM_A4Page(benchmark::State& state)
{
    const auto engine = make_engine(static_cast<int>(state.range(0)));
    const QImage page = a4_page(43);
    double detect = 0, recognize = 0, detectInfer = 0, recognizeInfer = 0;
    std::size_t words = 0;
    for (auto _ : state) {
        const NeuralIcrPageResult result = TessivoTest::read_page(*engine, view_of(page), 300);
        detect += result.detectMs;
        recognize += result.recognizeMs;
        detectInfer += result.detectInferMs;
        recognizeInfer += result.recognizeInferMs;
        words = result.words.size();
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["detect_ms"] = benchmark::Counter(detect, average);
    state.counters["detect_infer_ms"] = benchmark::Counter(detectInfer, average);
    state.counters["recognize_ms"] = benchmark::Counter(recognize, average);
    state.counters["recognize_infer_ms"] = benchmark::Counter(recognizeInfer, average);
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_A4Page)->Arg(1)->Arg(all_threads())->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 A4 pages through one engine, all threads: resident memory after pages 1, 20 and
// 200. Notes 1: the pages carry 12 lines (the detector's work is that of any A4 page, the
// recogniser's a quarter of a full page) to keep the run within minutes.
void BM_MemoryOver200Pages(benchmark::State& state)
{
    const auto engine = make_engine(0);
    const QImage image = a4_page(12);
    for (auto _ : state) {
        for (int page = 1; page <= 200; ++page) {
            const NeuralIcrPageResult result = TessivoTest::read_page(*engine, view_of(image), 300);
            benchmark::DoNotOptimize(result.words.data());
            if (page == 1) state.counters["rss_page1_mb"] = resident_mb();
            if (page == 20) state.counters["rss_page20_mb"] = resident_mb();
        }
        state.counters["rss_page200_mb"] = resident_mb();
        state.counters["peak_rss_mb"] = peak_mb();
    }
}
BENCHMARK(BM_MemoryOver200Pages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (models_dir().empty() || !load_runtime()) {
        std::fprintf(
            stderr,
            "neural_bench: set TESSIVO_ORT_LIB_DIR and TESSIVO_TEST_MODELS_DIR (scripts/bench)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
