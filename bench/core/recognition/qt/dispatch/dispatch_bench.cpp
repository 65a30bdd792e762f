// recognizePage with the neural recogniser (PP-OCRv4 models of TESSIVO_TEST_MODELS_DIR)
// beside the operating-system OCR (Tesseract) on the same rendered A4 pages at 300 dpi:
// pages per second with 1 and 4 concurrent callers, single-page latency, word accuracy
// and peak memory; then where the neural engine's time goes on one page.
#include "core/recognition/neural_icr_engine_creation.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"
#include "core/recognition/qt/ocr_dispatch.h"
#include "core/recognition/recognizer_batch.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"
#include "tests/support/text_page.h"
#include "tests/support/word_accuracy.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>

#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Renders a fixed set of pages once, then times two ways of reading them. One benchmark drives
// recognizePage from several threads that draw page numbers from a shared counter and fill
// per-page slots, averaged after the join. The other builds its own engine and reports the stage
// times that engine returns for the first page, plus an estimate of batch padding. main has to set
// up Qt, load the runtime and render the pages before the benchmarks run, since they share that
// state.
constexpr int kPages = 20;

// A rendered page with the words drawn on it, in reading order, as the reference for accuracy.
struct BenchPage {
    QImage image;
    QStringList words;
};

// 30 lines of 12 pt Liberation Sans per A4 page; each page starts at another sentence.
const std::vector<BenchPage>& pages()
{
    // Built on the first call and kept until exit, so worker threads can read the pages without a
    // lock.
    static const std::vector<BenchPage> rendered = [] {
        std::vector<BenchPage> list;
        for (int p = 0; p < kPages; ++p) {
            // Page p asks for p + 30 sentences and drops the first p: page 3 takes 33 and keeps
            // the last 30.
            const QStringList lines = TessivoTest::sample_lines(p + 30).mid(p);
            BenchPage page{TessivoTest::draw_text_page(QSize(2480, 3508), lines, QPoint(240, 240),
                                                       50, 105, QStringLiteral("Liberation Sans"))
                               .image,
                           {}};
            for (const QString& line : lines) page.words += line.split(' ');
            list.push_back(page);
        }
        return list;
    }();
    return rendered;
}

double wordAccuracy(const QStringList& expected, const QList<Tessivo::OcrWordBox>& read)
{
    QStringList texts;
    for (const Tessivo::OcrWordBox& word : read) texts.append(word.text);
    return TessivoTest::word_accuracy(expected, texts);
}

double peakRssMb()
{
    // ru_maxrss is a high-water mark in KiB on Linux; it never falls, so a later row includes the
    // peaks of earlier ones.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Tessivo::OcrSettings settingsFor(int engine)
{
    Tessivo::OcrSettings settings;
    settings.engine = engine;
    settings.icrMode = 1;
    settings.device = 1;
    settings.allowWindowsFallback = false;
    const char* models = std::getenv("TESSIVO_TEST_MODELS_DIR");
    settings.modelDir = QString::fromLocal8Bit(models ? models : "");
    return settings;
}

// Args: engine (0 Tesseract, 1 neural), concurrent callers. Every iteration reads all pages.
void BM_RecognizePages(benchmark::State& state)
{
    const Tessivo::OcrSettings settings = settingsFor(static_cast<int>(state.range(0)));
    const int callers = static_cast<int>(state.range(1));
    // Checked before the timed loop, so a missing engine is reported as an error instead of as a
    // row of failed reads.
    if (settings.engine == 1 &&
        !Tessivo::acquireNeuralIcrEngine(settings.modelDir, settings.device).first) {
        state.SkipWithError("neural engine unavailable (run through scripts/bench)");
        return;
    }
    // One slot per page: workers write different indexes and need no lock. Each iteration
    // overwrites the slots.
    std::vector<double> accuracy(pages().size()), latency(pages().size());
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int c = 0; c < callers; ++c) {
            workers.emplace_back([&] {
                // The atomic increment hands out each page once, so a faster worker takes more
                // pages. With 20 pages and 4 callers the counter ends at 24, as each worker draws
                // one index past the end before it stops.
                for (std::size_t i = next++; i < pages().size(); i = next++) {
                    const auto start = std::chrono::steady_clock::now();
                    const auto result = Tessivo::recognizePage(pages()[i].image, settings, {});
                    latency[i] = std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
                    // A failed read scores 0 and stays in the average; its latency counts too.
                    accuracy[i] = result.ok ? wordAccuracy(pages()[i].words, result.words) : 0.0;
                }
            });
        }
        // Joining inside the loop makes the iteration cover the slowest worker, and ends all
        // writes before the slots are summed.
        for (std::thread& worker : workers) worker.join();
    }
    double accuracySum = 0, latencySum = 0;
    for (std::size_t i = 0; i < pages().size(); ++i) {
        accuracySum += accuracy[i];
        latencySum += latency[i];
    }
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * pages().size()), benchmark::Counter::kIsRate);
    // Mean duration of single calls, not elapsed time divided by pages: concurrent calls overlap,
    // so four callers may raise this while pages_per_s also rises.
    state.counters["ms_per_page_call"] = latencySum / static_cast<double>(pages().size());
    state.counters["word_accuracy"] = accuracySum / static_cast<double>(pages().size());
    state.counters["peak_rss_MB"] = peakRssMb();
}
// Tesseract first: the peak memory after its runs is its own; the neural rows add theirs.
BENCHMARK(BM_RecognizePages)
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Where the neural engine's time goes on one page, by runtime threads per session
// (0: the runtime's default, which is what recognizePage's engines use).
void BM_NeuralStages(benchmark::State& state)
{
    TessivoCore::NeuralIcrConfig config;
    config.modelDir = settingsFor(1).modelDir.toStdString();
    config.device = 1;
    config.threads = static_cast<std::int32_t>(state.range(0));
    const auto engine = TessivoCore::create_neural_icr_engine(config, nullptr);
    if (!engine) {
        state.SkipWithError("neural engine unavailable (run through scripts/bench)");
        return;
    }
    const QImage& image = pages().front().image;
    TessivoCore::NeuralIcrPageRequest request;
    // The pointer refers to pixels owned by the static page list, which outlives the run. The row
    // stride is passed apart from the width because QImage pads rows to 4 bytes.
    request.image = {image.constBits(), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine())};
    request.dpiX = 300;
    request.mode = 1;
    TessivoCore::NeuralIcrPageResult result;
    // Only the last iteration's result survives, so the counters below describe that one reading.
    for (auto _ : state) result = engine->recognize_page(request);
    // Recogniser padding: lines sorted by aspect in batches of 8, each padded to its widest.
    std::vector<float> aspects;
    // These are line widths in pixels after scaling to a height of 48: a 480 x 40 line gives 576.
    // The floor of 1 prevents division by zero.
    for (const auto& line : result.lines)
        aspects.push_back(48.0f * line.width / std::max(1.0f, line.height));
    std::sort(aspects.begin(), aspects.end());
    double used = 0, fed = 0;
    for (std::size_t b = 0; b < aspects.size(); b += 8) {
        const std::size_t end = std::min(aspects.size(), b + 8);
        // Ascending order puts the batch's widest line at end - 1; dividing by 48 turns its width
        // back into an aspect ratio.
        const int width = TessivoCore::recognizer_batch_width(aspects[end - 1] / 48.0f, 48, false);
        // Capped at the batch width, so a line wider than the batch cannot push the padding share
        // below zero.
        for (std::size_t i = b; i < end; ++i) used += std::min<double>(aspects[i], width);
        fed += static_cast<double>(width) * static_cast<double>(end - b);
    }
    state.counters["condition_ms"] = result.conditionMs;
    state.counters["detect_ms"] = result.detectMs;
    state.counters["detect_infer_ms"] = result.detectInferMs;
    state.counters["crop_ms"] = result.cropMs;
    state.counters["recognize_ms"] = result.recognizeMs;
    state.counters["recognize_infer_ms"] = result.recognizeInferMs;
    state.counters["total_ms"] = result.totalMs;
    state.counters["lines"] = static_cast<double>(result.lines.size());
    state.counters["rec_padding_share"] = fed > 0 ? 1.0 - used / fed : 0.0;
}
BENCHMARK(BM_NeuralStages)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QGuiApplication, which picks its platform plugin on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The runtime of scripts/bench (recognizePage itself searches only the default places).
    if (const char* folder = std::getenv("TESSIVO_ORT_LIB_DIR")) {
        std::lock_guard<std::mutex> lock(TessivoCore::runtime_mutex());
        TessivoCore::load_onnx_runtime(folder);
    }
    // Rendered here so that the first benchmark does not pay for drawing, and after
    // QGuiApplication because drawing text needs its fonts.
    pages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
