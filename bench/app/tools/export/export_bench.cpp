// Pages per second of the desktop program's export of a 100-page batch of A4 pages at 300 dpi
// whose OCR is already done: PDF/A-2b with the text layer, and G4 TIFF. The batch keeps at
// most 12 pages in memory, so the pages stream from the swap store; "peak_MiB" is the
// process's peak resident memory after the run (VmHWM), which the batch's pages were added
// to one at a time, so that it shows what the export itself holds.

#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/tools/export/unified_export_options.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/silent_prompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <fstream>
#include <memory>
#include <string>

namespace {

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Tessivo::MainWindowTestAccess;

constexpr int kPages = 100;

// Every question answered at once: dialogs accepted, nothing opened.
class AcceptingPrompts : public TessivoTest::SilentPrompts {
public:
    Tessivo::PromptReply ask(const Tessivo::MessagePrompt&) override { return {0, false}; }
    int runDialog(QDialog&) override { return QDialog::Accepted; }
};

double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// An A4 page at 300 dpi with 40 lines of text, thresholded, with one OCR word per line.
BatchPage makePage(qint64 id)
{
    QImage original(2480, 3508, QImage::Format_Grayscale8);
    original.fill(250);
    QPainter painter(&original);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(42);
    painter.setFont(font);
    BatchPage page;
    for (int line = 0; line < 40; ++line) {
        const QString text =
            QStringLiteral("Page %1 line %2 of the export benchmark").arg(id).arg(line);
        painter.drawText(200, 300 + line * 75, text);
        page.ocrWords.append({text, 200, float(260 + line * 75), 1400, 50, 90, false});
    }
    painter.end();
    page.swapId = id;
    page.original = original;
    page.pageWidth = original.width();
    page.pageHeight = original.height();
    page.bitonal.resize(size_t(page.pageWidth) * page.pageHeight);
    page.bitonalImage = QImage(original.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < page.pageHeight; ++y) {
        const uchar* in = original.constScanLine(y);
        uchar* shown = page.bitonalImage.scanLine(y);
        for (int x = 0; x < page.pageWidth; ++x)
            shown[x] = page.bitonal[size_t(y) * page.pageWidth + x] = in[x] < 128 ? 0 : 255;
    }
    page.scanOutput.map.assign(page.bitonal.size(), 1);
    page.ocrValid = true;
    return page;
}

struct Batch {
    AcceptingPrompts prompts;
    std::unique_ptr<DesktopWindow> window;
    QTemporaryDir output;

    QTemporaryDir scans;  // the same pages as grey PNG files, for the command line
    double batchPeakMiB = 0;

    Batch()
    {
        Tessivo::installPrompts(&prompts);
        window = std::make_unique<DesktopWindow>();
        QList<BatchPage>& pages = TessivoTest::pageRecords(MainWindowTestAccess::batch(*window));
        for (int i = 0; i < kPages; ++i) {
            pages.append(makePage(i + 1));
            pages.last().original.save(
                scans.filePath(QStringLiteral("page_%1.png").arg(i + 1, 3, 10, QLatin1Char('0'))));
            MainWindowTestAccess::batch(*window).evictResident(-1);
        }
        batchPeakMiB = peakResidentMiB();
    }
    ~Batch()
    {
        window.reset();
        Tessivo::installPrompts(nullptr);
    }
};

Batch& batch()
{
    static Batch instance;
    return instance;
}

void runExport(benchmark::State& state, int kind)
{
    Batch& batch = ::batch();
    Tessivo::UnifiedExportOptions options;
    options.kind = kind;
    options.pdfA = true;
    options.outputPath = batch.output.filePath(kind == 0 ? QStringLiteral("batch.pdf")
                                                         : QStringLiteral("batch.tif"));
    for (auto _ : state) {
        batch.window->features().exporting->execute(options);
        MainWindowTestAccess::finishLongTask(*batch.window);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["batch_MiB"] = batch.batchPeakMiB;
    state.counters["file_KiB"] = QFileInfo(options.outputPath).size() / 1024.0;
}

// The command line over the same pages (decoding and binarising them too), run under
// /usr/bin/time for its own peak resident memory.
void runCommandLine(benchmark::State& state, const char* format)
{
    Batch& batch = ::batch();
    const QString output = batch.output.filePath(QStringLiteral("cli_%1").arg(format));
    double peakKiB = 0;
    for (auto _ : state) {
        QProcess cli;
        // TESSIVO_CLI names another build of the command line (one with page processing).
        cli.start(QStringLiteral("/usr/bin/time"),
                  {QStringLiteral("-f"), QStringLiteral("%M"),
                   qEnvironmentVariable("TESSIVO_CLI", QStringLiteral(TESSIVO_CLI_PATH)),
                   QStringLiteral("-f"), QString::fromLatin1(format), QStringLiteral("-o"), output,
                   batch.scans.path()});
        cli.waitForFinished(-1);
        if (cli.exitCode() != 0) state.SkipWithError("tessivo-cli failed");
        const QList<QByteArray> lines = cli.readAllStandardError().trimmed().split('\n');
        peakKiB = std::max(peakKiB, lines.last().toDouble());
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peakKiB / 1024.0;
}

void BM_CommandLineTiff(benchmark::State& state)
{
    runCommandLine(state, "tiff");
}
void BM_CommandLinePdfA2b(benchmark::State& state)
{
    runCommandLine(state, "pdfa");
}
BENCHMARK(BM_CommandLineTiff)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CommandLinePdfA2b)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DesktopExportTiff(benchmark::State& state)
{
    runExport(state, 1);
}
void BM_DesktopExportPdfA2bWithText(benchmark::State& state)
{
    runExport(state, 0);
}
BENCHMARK(BM_DesktopExportTiff)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DesktopExportPdfA2bWithText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
