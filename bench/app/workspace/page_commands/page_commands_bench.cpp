// Deskew, re-binarisation and stamping of a whole batch: 100 generated A4 scans at 300 dpi
// (skewed between -3 and 3.1 degrees, one in ten straight) imported into an offscreen
// MainWindow as page intake adds them, then straightened by "Auto-Deskew All Pages", restyled
// by "Apply to All Pages" or Bates-stamped by the quick stamp with the stored settings (the
// slots the menus run), beside tessivo-cli --deskew on the same pages as PNG files (a child
// process that also writes its PDF). Counters: seconds, pages per second, peak resident memory
// (the window's process during the command, its peak reset before it; the command line's whole
// process tree), the pages changed (straightened, restyled, stamped), and for the window the
// longest time its GUI thread stayed away from event processing during the command
// (longest_stall_ms), the median time it stayed away for one page's step (taking the page's
// result and planning the next: step_gui_median_ms) and its passes of event processing.
//
// One run of each takes minutes; pass --benchmark_repetitions=N for medians.
//
// The program runs in its own HOME, XDG and TMPDIR folders, so the swap session it writes
// never touches a user's (the stamp's settings and Bates numbers among them).
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "bench/cli/process_tree_run.h"
#include "bench/support/desktop_benchmark_main.h"
#include "bench/support/scratch_folder.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/scans/scan_sheet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Access = Tessivo::MainWindowTestAccess;

constexpr int kPageCount = 100;

QImage benchScan(int index)
{
    static const double skews[] = {1.8, -2.6, 0.7, -1.2, 3.1, -0.4, 2.2, -3.0, 0.0, 1.1};
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 300;
    sheet.pointSize = 11;
    sheet.seed = unsigned(index + 1);
    sheet.lines = TessivoTest::sampleTextLines(unsigned(100 + index), 34);
    sheet.skewDegrees = skews[index % 10];
    sheet.speckles = 0.0003;
    return TessivoTest::drawScanSheet(sheet);
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when absent.
double statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
    return 0;
}

// Starts the process's peak resident memory (VmHWM) again from its current size.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The middle value of `values` (the upper one of an even count); 0 when empty.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

const std::filesystem::path& scanFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            TessivoBench::scratch_folder("page_commands_bench") / "scans";
        std::filesystem::create_directories(path);
        for (int i = 0; i < kPageCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", i);
            benchScan(i).save(QString::fromStdString((path / name).string()));
        }
        return path;
    }();
    return folder;
}

// `command`: the window's whole-batch feature command, as its menu runs it.
void BM_PageCommand_Desktop(benchmark::State& state, Tessivo::CommandId command)
{
    constexpr double kMiB = 1024.0 * 1024.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Tessivo::DesktopWindow>();
        for (int i = 0; i < kPageCount; ++i)
            window->features().intake->addPageImage(
                benchScan(i), 300, QStringLiteral("page %1").arg(i), QStringLiteral("page"), true);
        const double rssBefore = statusBytes("VmRSS");
        resetPeakMemory();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        TessivoTest::EventLoopProbe probe;
        QObject::connect(&Access::longTask(*window), &Tessivo::PageTask::progressed, &probe,
                         [&probe] { probe.markStep(); });
        Access::bindings(*window).run(command);
        while (Access::busy(*window)) QCoreApplication::processEvents();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const double stallMs = probe.longestGapMs();
        const int turns = probe.turns();
        const double stepMs = median(probe.stepGapsMs());

        state.PauseTiming();
        int changed = 0;
        for (const Tessivo::BatchPage& page : Access::batch(*window).pages())
            changed += page.undoStack.isEmpty() ? 0 : 1;
        state.SetIterationTime(seconds);
        state.counters["pages_per_s"] = kPageCount / seconds;
        state.counters["pages_changed"] = changed;
        state.counters["longest_stall_ms"] = stallMs;
        state.counters["step_gui_median_ms"] = stepMs;
        state.counters["loop_turns"] = turns;
        state.counters["rss_before_MiB"] = rssBefore / kMiB;
        state.counters["peak_MiB"] = statusBytes("VmHWM") / kMiB;
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_PageCommand_Desktop, AutoDeskewAll, Tessivo::CommandId::AutoDeskewAll)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PageCommand_Desktop, ApplyToAll, Tessivo::CommandId::ApplyStyleToAllPages)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PageCommand_Desktop, StampAll, Tessivo::CommandId::QuickStampBatch)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

void BM_DeskewAllPages_TessivoCli(benchmark::State& state)
{
    const std::string folder = scanFolder().string();
    const std::string output = (scanFolder().parent_path() / "cli.pdf").string();
    for (auto _ : state) {
        std::filesystem::remove(output);
        const TessivoBench::ProcessTreeRun run = TessivoBench::runProcessTree(
            {TESSIVO_CLI_PATH, folder, "-o", output, "--format", "pdf", "--deskew"},
            output + ".log");
        if (run.exitCode != 0) {
            state.SkipWithError(("exit code " + std::to_string(run.exitCode)).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["pages_per_s"] = kPageCount / run.seconds;
        state.counters["peak_tree_MiB"] = run.peakResidentMb;
    }
}
BENCHMARK(BM_DeskewAllPages_TessivoCli)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "page_commands_bench");
}
