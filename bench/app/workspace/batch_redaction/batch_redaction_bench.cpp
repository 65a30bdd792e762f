// The burn of the search and redaction studio at scale: 500 regions, five on each of 100
// generated A4 scans at 300 dpi with recognised words (one per text line, so that the
// words under each region are dropped), burned by one call of the window's redaction
// callback: undo snapshots, blackening, re-binarisation, state writes, eviction to the
// 12-page limit and the checkpoint. Nothing else does this work, so there is no peer tool.
// Counters: seconds, regions per second, peak resident memory of the process during the
// burn (VmHWM, reset before it) beside the resident size before it, and the pages changed.
//
// One run takes about a minute; pass --benchmark_repetitions=N for medians.
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// never touches a user's.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "bench/support/desktop_benchmark_main.h"
#include "bench/support/process_status.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/scans/scan_sheet.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

namespace {

using Access = Tessivo::MainWindowTestAccess;

constexpr int kPageCount = 100;
constexpr int kRegionsPerPage = 5;
constexpr double kMiB = 1024.0 * 1024.0;

QImage benchScan(int index)
{
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 300;
    sheet.pointSize = 11;
    sheet.seed = unsigned(index + 1);
    sheet.lines = TessivoTest::sampleTextLines(unsigned(300 + index), 34);
    sheet.speckles = 0.0003;
    return TessivoTest::drawScanSheet(sheet);
}

// One word box per 100 px band of page `row`, and five regions across the page's bands.
void addWordsAndRegions(Tessivo::PageBatch& batch, int row, QList<QRect>& regions)
{
    const Tessivo::BatchPage& page = batch.page(row);
    QList<Tessivo::OcrWordBox> words;
    for (int y = 150; y + 60 < page.pageHeight; y += 100)
        words.append({QStringLiteral("word"), 300.0f, float(y), 400.0f, 40.0f, -1, false});
    batch.storeOcr(page.swapId, words, QString(), true);
    for (int r = 0; r < kRegionsPerPage; ++r) regions.append(QRect(300, 150 + r * 600, 900, 44));
}

void BM_BurnRegions(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Tessivo::DesktopWindow>();
        QMap<int, QList<QRect>> rectsByPage;
        for (int i = 0; i < kPageCount; ++i) {
            window->features().intake->addPageImage(
                benchScan(i), 300, QStringLiteral("page %1").arg(i), QStringLiteral("page"), true);
            addWordsAndRegions(Access::batch(*window), i, rectsByPage[i]);
        }
        const double rssBefore = TessivoBench::status_bytes("VmRSS");
        TessivoBench::reset_peak_resident();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const int changed = TessivoTest::redactRegions(*window, rectsByPage);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        state.SetIterationTime(seconds);
        state.counters["regions_per_s"] = kPageCount * kRegionsPerPage / seconds;
        state.counters["pages_changed"] = changed;
        state.counters["rss_before_MiB"] = rssBefore / kMiB;
        state.counters["peak_MiB"] = TessivoBench::status_bytes("VmHWM") / kMiB;
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BurnRegions)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "batch_redaction_bench");
}
