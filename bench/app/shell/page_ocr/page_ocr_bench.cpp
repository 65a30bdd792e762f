// The desktop's OCR road on a noisy blank sheet: an A4 sheet at 300 dpi of grey paper with
// the scanner's grain and, in the second run, some 43,000 dark specks of two or three pixels
// a side (dust and a dirty glass: about 5 % ink once binarised), saved as PNG and imported
// into an offscreen MainWindow with the default style. Then the batch is read as Find reads
// it (Index Batch OCR, the road of the personal-data scan and the exports too) with the
// operating system's OCR; only that reading is timed, in a new window for each repetition (a
// session's first Find). Counters: the ink share of the 1-bit page the road is given (what
// binarisation left of grain and specks) and the words read (a blank sheet has none).
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// never touches a user's.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "bench/support/desktop_benchmark_main.h"
#include "bench/support/scratch_folder.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/scans/degraded_scan.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace {

using Access = Tessivo::MainWindowTestAccess;

// The sheet with `specksPer10000` specks per 10,000 pixels, as a PNG file; empty when it
// could not be written.
QString noisyBlankSheet(int specksPer10000)
{
    TessivoTest::DegradedSheet sheet;
    sheet.kind = QStringLiteral("blank-noise");
    sheet.paper = qRgb(244, 244, 240);
    sheet.noise = 16;
    sheet.seed = 101;
    QImage page = TessivoTest::drawDegradedSheet(sheet).convertToFormat(QImage::Format_Grayscale8);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> column(0, page.width() - 4);
    std::uniform_int_distribution<int> row(0, page.height() - 4);
    std::uniform_int_distribution<int> side(2, 3);
    const std::int64_t count = std::int64_t(page.width()) * page.height() * specksPer10000 / 10000;
    for (std::int64_t i = 0; i < count; ++i) {
        const int x = column(random), y = row(random), s = side(random);
        for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) page.scanLine(y + dy)[x + dx] = 45;
    }
    const QString file =
        QString::fromStdString((TessivoBench::scratch_folder("page_ocr_bench") /
                                ("blank-" + std::to_string(specksPer10000) + ".png"))
                                   .string());
    return page.save(file, "PNG") ? file : QString();
}

double inkShare(const QImage& bitonal)
{
    qint64 ink = 0;
    for (int y = 0; y < bitonal.height(); ++y) {
        const uchar* row = bitonal.constScanLine(y);
        for (int x = 0; x < bitonal.width(); ++x) ink += row[x] < 128;
    }
    return double(ink) / (double(bitonal.width()) * bitonal.height());
}

void NoisyBlankA4_DesktopFindOcr(benchmark::State& state)
{
    const QString sheet = noisyBlankSheet(int(state.range(0)));
    if (sheet.isEmpty()) {
        state.SkipWithError("the sheet could not be written");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<Tessivo::DesktopWindow>();
        window->features().importing->importFilePaths({sheet});
        Access::finishLongTask(*window);
        if (Access::batch(*window).pages().size() != 1) {
            state.SkipWithError("the sheet was not imported as one page");
            return;
        }
        const double ink = inkShare(Access::batch(*window).page(0).bitonalImage);

        QElapsedTimer clock;
        clock.start();
        const bool complete = TessivoTest::indexBatchOcr(*window, nullptr);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        const Tessivo::BatchPage& page = Access::batch(*window).page(0);
        if (!complete || !page.ocrValid) {
            state.SkipWithError("the sheet was not read");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["ink_share"] = ink;
        state.counters["words"] = double(page.ocrWords.size());
    }
}
BENCHMARK(NoisyBlankA4_DesktopFindOcr)
    ->ArgName("specks_per_10000_px")
    ->Arg(0)
    ->Arg(50)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "page_ocr_bench");
}
