// File import into the desktop batch: a 15-page PDF of generated A4 scans at 300 dpi (PNG
// pages joined by img2pdf, lossless), grey or in colour (tinted paper, a blue letterhead and
// a red stamp: each page is then also kept as its colour original), imported into an
// offscreen MainWindow, the whole run of the open-files command (decode, intake with
// auto-orient and auto-deskew, swap writes, eviction) until it has reported. Beside it tessivo-cli
// without OCR on the same file (decode, binarise, G4 TIFF), as a child process. Counters: pages per
// second; for the window the longest time its GUI thread stayed away from event processing during
// the run (longest_stall_ms) and after it, while the autosave writes the pages the run left dirty
// (autosave_stall_ms), the peak of the process's resident memory during the import (VmHWM,
// reset before the run) and its growth over the window built empty, with the resident page
// count after the run; for tessivo-cli the peak resident memory of its process.
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// never touches a user's.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/batch/page_batch.h"
#include "bench/cli/process_tree_run.h"
#include "bench/support/desktop_benchmark_main.h"
#include "bench/support/process_status.h"
#include "bench/support/scratch_folder.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Access = Tessivo::MainWindowTestAccess;

constexpr int kPageCount = 15;
constexpr double kMiB = 1024.0 * 1024.0;

std::filesystem::path scratch()
{
    return TessivoBench::scratch_folder("import_bench");
}

// Sheet `index` of the PDF, grey, or in colour with `colour`.
QImage benchSheet(int index, bool colour)
{
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 300;
    sheet.seed = unsigned(index + 1);
    sheet.lines = TessivoTest::sampleTextLines(unsigned(100 + index), 34);
    sheet.skewDegrees = (index % 7 - 3) * 0.6;
    sheet.speckles = 0.0003;
    const QImage grey = TessivoTest::drawScanSheet(sheet);
    if (!colour) return grey;
    QImage page = grey.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(page.rect(), QColor(255, 246, 228));
    painter.fillRect(QRect(150, 80, page.width() - 300, 160), QColor(40, 90, 200));
    painter.setPen(QPen(QColor(200, 30, 40), 12));
    painter.drawEllipse(QRect(page.width() - 700, page.height() - 700, 450, 450));
    return page;
}

// The PDF of the grey or colour sheets; empty when img2pdf failed.
std::string makePdf(bool colour)
{
    const std::string stem = colour ? "colour" : "grey";
    std::vector<std::string> img2pdf{"img2pdf"};
    for (int i = 0; i < kPageCount; ++i) {
        const std::string png =
            (scratch() / (stem + "_page" + std::to_string(i) + ".png")).string();
        benchSheet(i, colour).save(QString::fromStdString(png));
        img2pdf.push_back(png);
    }
    const std::string out = (scratch() / (stem + "_scans.pdf")).string();
    img2pdf.insert(img2pdf.end(), {"-o", out});
    return TessivoTest::run_command(img2pdf).exit_code == 0 ? out : std::string();
}

// makePdf, made once for each kind.
const std::string& benchPdf(bool colour)
{
    static const std::string grey = makePdf(false);
    if (!colour) return grey;
    static const std::string inColour = makePdf(true);
    return inColour;
}

// Imports `pdf` into a fresh window once per iteration, with the counters above.
void importIntoWindow(benchmark::State& state, const std::string& pdf)
{
    if (pdf.empty()) {
        state.SkipWithError("img2pdf failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Tessivo::DesktopWindow>();
        // The costliest intake: each page read for its orientation and straightened.
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Auto-Orient (90°/180°) on Import / Scan") ||
                action->text() == QStringLiteral("Auto-Deskew on Import / Scan"))
                action->setChecked(true);
        const double rssEmpty = TessivoBench::status_bytes("VmRSS");
        TessivoBench::reset_peak_resident();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        TessivoTest::EventLoopProbe probe;
        bool done = false;
        window->features().importing->importFilePaths({QString::fromStdString(pdf)},
                                                      [&done] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double stallMs = probe.longestGapMs();
        state.PauseTiming();
        state.counters["longest_stall_ms"] = stallMs;
        // The autosave's checkpoint, 650 ms after the last page joined: the GUI thread copies
        // the dirty resident pages one per turn of its event loop, a pool thread writes them, the
        // GUI thread puts them in place.
        const TessivoTest::EventLoopProbe checkpoint;
        bool written = false;
        const QMetaObject::Connection taken =
            QObject::connect(&Access::batch(*window), &Tessivo::PageBatch::checkpointWritten,
                             [&written] { written = true; });
        QElapsedTimer settle;
        settle.start();
        while ((!written && settle.elapsed() < 60000) || settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(taken);
        state.counters["autosave_stall_ms"] = checkpoint.longestGapMs();
        const double peak = TessivoBench::status_bytes("VmHWM");
        int resident = 0;
        for (const Tessivo::BatchPage& page : Access::batch(*window).pages())
            resident += page.resident;
        state.counters["pages"] = double(Access::batch(*window).pages().size());
        state.counters["pages_per_s"] = Access::batch(*window).pages().size() / seconds;
        state.counters["resident_pages"] = resident;
        state.counters["peak_MiB"] = peak / kMiB;
        state.counters["peak_growth_MiB"] = (peak - rssEmpty) / kMiB;
        state.SetIterationTime(seconds);
        window.reset();
        state.ResumeTiming();
    }
}

void Import15PagePdf_Window(benchmark::State& state)
{
    importIntoWindow(state, benchPdf(false));
}
BENCHMARK(Import15PagePdf_Window)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

void Import15ColourPagePdf_Window(benchmark::State& state)
{
    importIntoWindow(state, benchPdf(true));
}
BENCHMARK(Import15ColourPagePdf_Window)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

void Import15PagePdf_TessivoCliNoOcr(benchmark::State& state)
{
    const std::string& pdf = benchPdf(false);
    if (pdf.empty()) {
        state.SkipWithError("img2pdf failed");
        return;
    }
    const std::string output = (scratch() / "cli.tif").string();
    for (auto _ : state) {
        std::filesystem::remove(output);
        const TessivoBench::ProcessTreeRun run = TessivoBench::runProcessTree(
            {TESSIVO_CLI_PATH, pdf, "-o", output, "--format", "tiff"}, output + ".log");
        if (run.exitCode != 0) {
            state.SkipWithError("tessivo-cli failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["pages_per_s"] = kPageCount / run.seconds;
        state.counters["peak_MiB"] = run.peakResidentMb;
    }
}
BENCHMARK(Import15PagePdf_TessivoCliNoOcr)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "import_bench");
}
