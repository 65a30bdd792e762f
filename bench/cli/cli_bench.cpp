// tessivo-cli's main job beside ocrmypdf (Debian package) on the same generated A4 scans at
// 300 dpi (skewed, speckled, shaded, a few blank and a few fed turned): tessivo-cli reads
// the scans as PNG files, ocrmypdf a PDF of the same pages (img2pdf, lossless).
//   OcrJob:     tessivo-cli --format pdfa --ocr --deskew  against
//               ocrmypdf --output-type pdfa-2 --deskew -j <cores>, 40 pages each;
//   NoOcrJob:   tessivo-cli --format pdfa --deskew on 10, 40 and 120 pages (memory against
//               page count).
// Counters: pages per second, peak resident memory of the whole process tree, output bytes
// per page, and the word accuracy of the text layer (pdftotext) against the drawn text,
// averaged over the pages that carry text.
#include "bench/cli/process_tree_run.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/word_accuracy.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace {

using TessivoBench::ProcessTreeRun;

struct BenchScans {
    std::string folder;             // one PNG file per page, for tessivo-cli
    std::string pdf;                // the same pages in one PDF, for ocrmypdf
    std::vector<QStringList> text;  // per page; empty for a blank sheet
};

QTemporaryDir& workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

std::string work(const QString& name)
{
    return workFolder().filePath(name).toStdString();
}

TessivoTest::ScanSheet benchSheet(int index)
{
    static const double skews[] = {1.8, -2.6, 0.7, -1.2, 3.1, -0.4, 2.2, -3.0, 0.0, 1.1};
    TessivoTest::ScanSheet sheet;
    sheet.dpi = 300;
    sheet.pointSize = 11;
    sheet.seed = unsigned(index + 1);
    const bool blank = index % 13 == 9;  // 9, 22, 35, ...
    if (!blank) sheet.lines = TessivoTest::sampleTextLines(unsigned(100 + index), 34);
    sheet.skewDegrees = skews[index % 10];
    sheet.speckles = 0.0003;
    sheet.shading = (index * 17) % 90;
    if (index % 20 == 14) sheet.quarterTurns = index % 40 == 14 ? 2 : 1;  // 14 and 34
    return sheet;
}

// The scans of `pages` pages: PNG files joined into one PDF by img2pdf (lossless).
const BenchScans& scans(int pages)
{
    static std::map<int, BenchScans> made;
    auto found = made.find(pages);
    if (found != made.end()) return found->second;
    BenchScans set;
    std::vector<std::string> img2pdf{"img2pdf"};
    const QString folder = QStringLiteral("scans-%1").arg(pages);
    QDir(workFolder().path()).mkpath(folder);
    for (int i = 0; i < pages; ++i) {
        const TessivoTest::ScanSheet sheet = benchSheet(i);
        const std::string png =
            work(QStringLiteral("%1/%2.png").arg(folder).arg(i, 3, 10, QChar('0')));
        TessivoTest::drawScanSheet(sheet).save(QString::fromStdString(png));
        img2pdf.push_back(png);
        set.text.push_back(sheet.quarterTurns == 0 ? sheet.lines : QStringList());
    }
    set.folder = work(folder);
    set.pdf = work(folder + QStringLiteral(".pdf"));
    img2pdf.insert(img2pdf.end(), {"-o", set.pdf});
    if (TessivoTest::run_command(img2pdf).exit_code != 0) set.pdf.clear();
    return made.emplace(pages, std::move(set)).first->second;
}

// Mean word accuracy of the pages of `pdf` that carry drawn text.
double textLayerAccuracy(const std::string& pdf, const BenchScans& set)
{
    const TessivoTest::CommandResult text = TessivoTest::run_command({"pdftotext", pdf, "-"});
    const QStringList pages = QString::fromStdString(text.output).split(QLatin1Char('\f'));
    const QRegularExpression space(QStringLiteral("\\s+"));
    double sum = 0;
    int counted = 0;
    for (std::size_t i = 0; i < set.text.size(); ++i) {
        if (set.text[i].isEmpty()) continue;
        const QString read = int(i) < pages.size() ? pages[int(i)] : QString();
        sum += TessivoTest::word_accuracy(set.text[i].join(QLatin1Char(' ')).split(space),
                                          read.split(space, Qt::SkipEmptyParts));
        ++counted;
    }
    return counted > 0 ? sum / counted : 0.0;
}

void report(benchmark::State& state, const ProcessTreeRun& run, const std::string& output,
            int pages)
{
    state.SetIterationTime(run.seconds);
    state.counters["pages_per_s"] = pages / std::max(run.seconds, 1e-6);
    state.counters["peak_tree_MB"] = run.peakResidentMb;
    std::error_code error;
    state.counters["bytes_per_page"] = double(std::filesystem::file_size(output, error)) / pages;
}

void runJob(benchmark::State& state, const std::vector<std::string>& argv,
            const std::string& output, int pages, const BenchScans& set, bool measureText)
{
    for (auto _ : state) {
        std::filesystem::remove(output);
        const ProcessTreeRun run = TessivoBench::runProcessTree(argv, output + ".log");
        if (run.exitCode != 0) {
            workFolder().setAutoRemove(false);  // the log named below outlives the run
            state.SkipWithError(
                ("exit code " + std::to_string(run.exitCode) + ", see " + output + ".log").c_str());
            return;
        }
        report(state, run, output, pages);
        if (measureText) state.counters["word_accuracy"] = textLayerAccuracy(output, set);
    }
}

void OcrJob_TessivoCli(benchmark::State& state)
{
    const BenchScans& set = scans(40);
    const std::string output = work(QStringLiteral("tessivo-ocr.pdf"));
    runJob(state,
           {TESSIVO_CLI_PATH, set.folder, "-o", output, "--format", "pdfa", "--ocr", "--deskew"},
           output, 40, set, true);
}

void OcrJob_Ocrmypdf(benchmark::State& state)
{
    const BenchScans& set = scans(40);
    const std::string output = work(QStringLiteral("ocrmypdf.pdf"));
    runJob(state,
           {"ocrmypdf", "--output-type", "pdfa-2", "--deskew", "-j",
            std::to_string(std::thread::hardware_concurrency()), set.pdf, output},
           output, 40, set, true);
}

void NoOcrJob_TessivoCli(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const BenchScans& set = scans(pages);
    const std::string output = work(QStringLiteral("tessivo-%1.pdf").arg(pages));
    runJob(state, {TESSIVO_CLI_PATH, set.folder, "-o", output, "--format", "pdfa", "--deskew"},
           output, pages, set, false);
}

BENCHMARK(OcrJob_TessivoCli)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(OcrJob_Ocrmypdf)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(NoOcrJob_TessivoCli)
    ->Arg(10)
    ->Arg(40)
    ->Arg(120)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
