// File import into the desktop batch: a 15-page PDF of generated A4 scans at 300 dpi (PNG
// pages joined by img2pdf, lossless) imported into an offscreen MainWindow, the whole run of
// the open-files command (decode, intake with auto-orient and auto-deskew, swap writes,
// eviction) until it has reported. Beside it tessivo-cli without OCR on the same file
// (decode, binarise, G4 TIFF), as a child process. Counters: pages per second; for the window
// the longest time its GUI thread stayed away from event processing during the run
// (longest_stall_ms), the peak of the process's resident memory during the import (VmHWM,
// reset before the run) and its growth over the window built empty, with the resident page
// count after the run; for tessivo-cli the peak resident memory of its process.
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// never touches a user's.
#include "app/shell/main_window.h"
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

// The PDF, made once; empty when img2pdf failed.
const std::string& benchPdf()
{
    static const std::string pdf = [] {
        std::vector<std::string> img2pdf{"img2pdf"};
        for (int i = 0; i < kPageCount; ++i) {
            TessivoTest::ScanSheet sheet;
            sheet.dpi = 300;
            sheet.seed = unsigned(i + 1);
            sheet.lines = TessivoTest::sampleTextLines(unsigned(100 + i), 34);
            sheet.skewDegrees = (i % 7 - 3) * 0.6;
            sheet.speckles = 0.0003;
            const std::string png = (scratch() / ("page" + std::to_string(i) + ".png")).string();
            TessivoTest::drawScanSheet(sheet).save(QString::fromStdString(png));
            img2pdf.push_back(png);
        }
        const std::string out = (scratch() / "scans.pdf").string();
        img2pdf.insert(img2pdf.end(), {"-o", out});
        return TessivoTest::run_command(img2pdf).exit_code == 0 ? out : std::string();
    }();
    return pdf;
}

void Import15PagePdf_Window(benchmark::State& state)
{
    const std::string& pdf = benchPdf();
    if (pdf.empty()) {
        state.SkipWithError("img2pdf failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Tessivo::MainWindow>();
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
        window->importFilePaths({QString::fromStdString(pdf)}, [&done] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double stallMs = probe.longestGapMs();
        state.PauseTiming();
        state.counters["longest_stall_ms"] = stallMs;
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
BENCHMARK(Import15PagePdf_Window)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();

void Import15PagePdf_TessivoCliNoOcr(benchmark::State& state)
{
    const std::string& pdf = benchPdf();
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
