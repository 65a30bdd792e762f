// The desktop batch at scale: 200 generated A4 pages at 300 dpi in an offscreen MainWindow,
// added as intake adds them (each new page current, the least recently used beyond 12
// evicted to the swap store). Reports the process's memory after filling against 12
// resident pages plus every thumbnail, the time to show a resident and an evicted page
// (the reload from the swap store included), and the time of the block reorder a
// thumbnail drag ends in (10 pages from the front to the end).
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// (about 5 GB) never touches a user's.
#include "app/desktop/desktop_window.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "bench/support/desktop_benchmark_main.h"
#include "bench/support/process_status.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using Access = Tessivo::MainWindowTestAccess;

constexpr int kPageCount = 200;
constexpr int kA4Width = 2480;  // 210 mm at 300 dpi
constexpr int kA4Height = 3508;
constexpr int kBlock = 10;

// A grey page of ruled text-like strokes, numbered so that no two pages are alike.
QImage a4Page(int number)
{
    QImage page(kA4Width, kA4Height, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    for (int y = 300; y < kA4Height - 300; y += 60)
        for (int x = 240; x < kA4Width - 240; x += 90 + (x * 7 + y + number) % 60)
            painter.drawRect(x, y, 40 + (x + y * 3 + number) % 50, 28);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 120));
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 60, kA4Width, 220), Qt::AlignCenter, QString::number(number));
    return page;
}

// Appends the page intake leaves: its record (grey original, its map and 1-bit plane) and
// both thumbnails.
void addBatchPage(Tessivo::PageBatch& pages, int number)
{
    Tessivo::PageSwapStore& store = pages.swapStore();
    Tessivo::BatchPage page;
    page.swapId = ++store.lastSwapId;
    page.sourceName = QStringLiteral("page %1").arg(number + 1);
    page.original = a4Page(number);
    page.pageWidth = kA4Width;
    page.pageHeight = kA4Height;
    const auto n = static_cast<size_t>(kA4Width) * kA4Height;
    page.scanOutput.map.resize(n);
    page.scanOutput.width = kA4Width;
    page.scanOutput.height = kA4Height;
    page.bitonal.resize(n);
    page.bitonalImage = QImage(kA4Width, kA4Height, QImage::Format_Grayscale8);
    for (int y = 0; y < kA4Height; ++y) {
        const uchar* in = page.original.constScanLine(y);
        uchar* out = page.bitonalImage.scanLine(y);
        for (int x = 0; x < kA4Width; ++x) {
            const size_t i = static_cast<size_t>(y) * kA4Width + x;
            page.scanOutput.map[i] = in[x];
            page.bitonal[i] = out[x] = in[x] < 128 ? 0 : 255;
        }
    }
    const QSize box(Tessivo::kThumbnailWidth, Tessivo::kThumbnailHeight);
    Tessivo::PageThumbnails& thumbnails = TessivoTest::pageThumbnails(pages);
    thumbnails.setOriginal(
        page.swapId,
        QPixmap::fromImage(page.original.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32)));
    thumbnails.setBitonal(
        page.swapId,
        QPixmap::fromImage(
            page.bitonalImage.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32)));
    Tessivo::writeRawGray(store.pristinePath(page.swapId), page.original);
    TessivoTest::pageRecords(pages).append(std::move(page));
}

struct Batch {
    std::unique_ptr<Tessivo::DesktopWindow> window;
    double rssBeforeFill = 0;
    double rssAfterFill = 0;
    double peakAfterFill = 0;
};

// One window for every benchmark: filling it takes about a minute.
Batch& batch()
{
    static Batch* filled = [] {
        auto* b = new Batch;
        b->window = std::make_unique<Tessivo::DesktopWindow>();
        Tessivo::DesktopWindow& w = *b->window;
        b->rssBeforeFill = TessivoBench::status_bytes("VmRSS");
        for (int i = 0; i < kPageCount; ++i) {
            addBatchPage(Access::batch(w), i);
            TessivoTest::windowPart<Tessivo::BatchThumbnailList>(w)->addItem(new QListWidgetItem);
            Access::batch(w).setCurrentIndex(i);
            Access::batch(w).ensureResident(i);
            Access::batch(w).evictResident(i);
        }
        Access::refreshAllThumbnailIcons(w);
        Access::updateBatchControls(w);
        b->rssAfterFill = TessivoBench::status_bytes("VmRSS");
        b->peakAfterFill = TessivoBench::status_bytes("VmHWM");
        return b;
    }();
    return *filled;
}

int residentCount(Tessivo::DesktopWindow& w)
{
    int count = 0;
    for (const Tessivo::BatchPage& page : Access::batch(w).pages()) count += page.resident ? 1 : 0;
    return count;
}

void BM_BatchMemory(benchmark::State& state)
{
    Batch& b = batch();
    for (auto _ : state) benchmark::DoNotOptimize(residentCount(*b.window));
    // A resident page: grey original, map, 1-bit plane and its display image, one byte a
    // pixel each; a page of thumbnails: two RGB32 pixmaps.
    const double pageBytes = 4.0 * kA4Width * kA4Height;
    const double thumbnailBytes = 2.0 * 4 * Tessivo::kThumbnailWidth * Tessivo::kThumbnailHeight;
    const double budget = Tessivo::kMaxResidentPages * pageBytes + kPageCount * thumbnailBytes;
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["resident_pages"] = residentCount(*b.window);
    state.counters["rss_before_MiB"] = b.rssBeforeFill / kMiB;
    state.counters["rss_MiB"] = b.rssAfterFill / kMiB;
    state.counters["peak_MiB"] = b.peakAfterFill / kMiB;
    state.counters["12pages+thumbs_MiB"] = budget / kMiB;
    state.counters["rss_growth/budget"] = (b.rssAfterFill - b.rssBeforeFill) / budget;
}
BENCHMARK(BM_BatchMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Alternates between the two newest pages, both always resident.
void BM_ShowResidentPage(benchmark::State& state)
{
    Tessivo::DesktopWindow& w = *batch().window;
    int row = kPageCount - 1;
    for (auto _ : state) {
        row = row == kPageCount - 1 ? kPageCount - 2 : kPageCount - 1;
        Access::showCurrentRow(w, row);
    }
    state.counters["resident_pages"] = residentCount(w);
}
BENCHMARK(BM_ShowResidentPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Walks the batch so that each shown page is evicted at the time: the 12 most recent are
// the ones shown last, always 12 or more rows behind.
void BM_ShowEvictedPage(benchmark::State& state)
{
    Tessivo::DesktopWindow& w = *batch().window;
    int row = 0;
    int misses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row = (row + 1) % (kPageCount - Tessivo::kMaxResidentPages);
        misses += Access::batch(w).page(row).resident ? 1 : 0;
        state.ResumeTiming();
        Access::showCurrentRow(w, row);
        Access::batch(w).evictResident(row);
    }
    state.counters["were_resident"] = misses;
    state.counters["resident_pages"] = residentCount(w);
}
BENCHMARK(BM_ShowEvictedPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ten pages from the front dropped after the last page, as a thumbnail drag ends.
void BM_ReorderBlockToEnd(benchmark::State& state)
{
    Tessivo::DesktopWindow& w = *batch().window;
    Tessivo::BatchThumbnailList* list = TessivoTest::windowPart<Tessivo::BatchThumbnailList>(w);
    for (auto _ : state) {
        state.PauseTiming();
        list->clearSelection();
        for (int row = 0; row < kBlock; ++row) list->item(row)->setSelected(true);
        state.ResumeTiming();
        emit list->internalReorderRequested(kPageCount);
    }
    state.counters["resident_pages"] = residentCount(w);
}
BENCHMARK(BM_ReorderBlockToEnd)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "page_batch_bench",
                                                [] { delete batch().window.release(); });
}
