// tessivo-cli's main job beside ocrmypdf (Debian package), as child processes.
//
// On generated A4 scans at 300 dpi (skewed, speckled, shaded, a few blank and a few fed
// turned): tessivo-cli reads the scans as PNG files, ocrmypdf a PDF of the same pages
// (img2pdf, lossless).
//   OcrJob:     tessivo-cli --format pdfa --ocr --deskew  against
//               ocrmypdf --output-type pdfa-2 --deskew -j <cores> (no Tesseract time
//               limit), 40 pages each;
//   NoOcrJob:   tessivo-cli --format pdfa --deskew on 10, 40 and 120 pages (memory against
//               page count).
// Counters: pages per second, peak resident memory of the whole process tree and of the
// program alone, CPU seconds of the program and the workers it waited for, output bytes per
// page, and the word accuracy of the text layer (pdftotext) against the drawn text, averaged
// over the pages that carry text.
//
// On the degraded office scans (bench/cli/degraded_set.h: 47 sheets, JPEG, one PDF that
// both tools read):
//   Degraded_Default:      tessivo-cli --format pdfa --ocr --deskew (with the system OCR on
//                          10, 47, 132 and 500 sheets: memory against page count);
//   Degraded_FullCleanup:  the same with --auto-orient --clean-borders --remove-punch-holes
//                          --suppress-bleed;
//   both with the system OCR and, when the runtime and the models are there
//   (TESSIVO_ORT_DIR or TESSIVO_ORT_LIB_DIR, TESSIVO_TEST_MODELS_DIR), the neural engine
//   (the full-cleanup job on 10, 47, 132 and 500 sheets: memory against page count);
//   Degraded_Ocrmypdf:     ocrmypdf --output-type pdfa-2 --deskew -j <cores> (on 10, 47 and
//                          132 sheets);
//   Degraded_NoOcr:        tessivo-cli --format pdfa --deskew on 10, 47 and 500 sheets read
//                          as files (memory against page count);
//   Degraded_NoOcrPdf:     the same on 47 and 500 sheets read from the one PDF;
//   Degraded_NoOcrTiff:    the same on 47 and 500 grey sheets read from one multi-page TIFF;
//   Degraded_SkipBlank:    each blank sheet alone through --skip-blank, without and with the
//                          cleanups: 1 when the sheet is kept, 0 when it is dropped.
// Counters: as above, with the character error rate in per cent of the text layer
// (cer_all, cer_upright, cer_<kind>), the characters read off the blank sheets and, for
// tessivo-cli, the slowest page's OCR time (--ocr-stats).
//
// TESSIVO_BENCH_CLI=PATH measures another build of tessivo-cli (with its OCR worker beside
// it), for a before-and-after pair in one session; TESSIVO_BENCH_KEEP=1 keeps the scans,
// the outputs and their logs and prints where; TESSIVO_BENCH_RSS_TRACE=PATH appends every
// process's memory over time to PATH (process_tree_run.h).
#include "bench/cli/degraded_set.h"
#include "bench/cli/process_tree_run.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/word_accuracy.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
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

// The program measured: TESSIVO_BENCH_CLI names another build of it (an earlier one, for a
// before-and-after pair), else the one built with this benchmark. It runs at niceness 5,
// as ocrmypdf lowers its own priority by 5: on a busy machine both then get the same share.
std::vector<std::string> cli(const std::vector<std::string>& arguments)
{
    static const std::string path =
        qEnvironmentVariable("TESSIVO_BENCH_CLI", QStringLiteral(TESSIVO_CLI_PATH)).toStdString();
    std::vector<std::string> command = {"nice", "-n", "5", path};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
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
    state.counters["peak_main_MB"] = run.peakMainMb;
    state.counters["cpu_s"] = run.cpuSeconds;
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
    runJob(state, cli({set.folder, "-o", output, "--format", "pdfa", "--ocr", "--deskew"}), output,
           40, set, true);
}

// The peer at the same core count. Its Tesseract gives up on a page after 180 s by default
// and the page then keeps no text; on a loaded machine that happens to whole runs of pages,
// so the error rate measured load rather than reading. The limit is lifted.
std::vector<std::string> ocrmypdfJob(const std::string& input, const std::string& output)
{
    return {"ocrmypdf",
            "--output-type",
            "pdfa-2",
            "--deskew",
            "--tesseract-timeout",
            "3600",
            "-j",
            std::to_string(std::thread::hardware_concurrency()),
            input,
            output};
}

void OcrJob_Ocrmypdf(benchmark::State& state)
{
    const BenchScans& set = scans(40);
    const std::string output = work(QStringLiteral("ocrmypdf.pdf"));
    runJob(state, ocrmypdfJob(set.pdf, output), output, 40, set, true);
}

void NoOcrJob_TessivoCli(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const BenchScans& set = scans(pages);
    const std::string output = work(QStringLiteral("tessivo-%1.pdf").arg(pages));
    runJob(state, cli({set.folder, "-o", output, "--format", "pdfa", "--deskew"}), output, pages,
           set, false);
}

constexpr int kDegradedPages = 47;

const std::vector<std::string> kDefaultJob = {"--format", "pdfa", "--ocr", "--deskew"};
const std::vector<std::string> kCleanups = {"--auto-orient", "--clean-borders",
                                            "--remove-punch-holes", "--suppress-bleed"};

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The largest "[OCR] page N: <engine> <ms> ms" figure of --ocr-stats, in seconds.
double slowestOcrSeconds(const std::string& logPath)
{
    QFile log(QString::fromStdString(logPath));
    if (!log.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression line(QStringLiteral("\\[OCR\\] page \\d+: \\w+ (\\d+) ms"));
    double slowest = 0;
    for (auto match = line.globalMatch(QString::fromUtf8(log.readAll())); match.hasNext();)
        slowest = std::max(slowest, match.next().captured(1).toDouble() / 1000.0);
    return slowest;
}

void reportTextErrors(benchmark::State& state, const std::string& pdf,
                      const TessivoBench::DegradedFiles& files)
{
    for (const auto& [group, errors] : TessivoBench::textLayerErrors(pdf, files.sheets)) {
        if (group == QStringLiteral("blank")) {
            state.counters["blank_chars"] = double(errors.edits);
            continue;
        }
        state.counters["cer_" + group.toStdString()] =
            100.0 * double(errors.edits) / double(std::max<long long>(errors.length, 1));
    }
}

void runDegradedJob(benchmark::State& state, const std::vector<std::string>& argv,
                    const std::string& output, const TessivoBench::DegradedFiles& files,
                    bool ocrStats)
{
    for (auto _ : state) {
        std::filesystem::remove(output);
        const std::string log = output + ".log";
        const ProcessTreeRun run = TessivoBench::runProcessTree(argv, log);
        if (run.exitCode != 0) {
            workFolder().setAutoRemove(false);
            state.SkipWithError(
                ("exit code " + std::to_string(run.exitCode) + ", see " + log).c_str());
            return;
        }
        report(state, run, output, int(files.sheets.size()));
        reportTextErrors(state, output, files);
        if (ocrStats) state.counters["slowest_ocr_s"] = slowestOcrSeconds(log);
    }
}

// The neural engine's options, or an empty list when its runtime or models are missing.
std::vector<std::string> neuralEngine()
{
    if (qEnvironmentVariableIsEmpty("TESSIVO_ORT_DIR") &&
        !qEnvironmentVariableIsEmpty("TESSIVO_ORT_LIB_DIR"))
        qputenv("TESSIVO_ORT_DIR", qgetenv("TESSIVO_ORT_LIB_DIR"));
    const QString models = qEnvironmentVariable("TESSIVO_TEST_MODELS_DIR");
    if (qEnvironmentVariableIsEmpty("TESSIVO_ORT_DIR") || models.isEmpty()) return {};
    return {"--ocr-engine", "neural", "--models-dir", models.toStdString()};
}

void runTessivoDegraded(benchmark::State& state, const std::string& name,
                        const std::vector<std::string>& options, int pages = kDegradedPages)
{
    const TessivoBench::DegradedFiles& files =
        TessivoBench::degradedFiles(workFolder().path(), pages);
    const std::string output = work(QString::fromStdString(name + ".pdf"));
    runDegradedJob(state, cli(joined(joined({files.pdf, "-o", output}, options), {"--ocr-stats"})),
                   output, files, true);
}

void Degraded_Default_TessivoCli(benchmark::State& state)
{
    const int pages = int(state.range(0));
    runTessivoDegraded(state, "degraded-default-" + std::to_string(pages), kDefaultJob, pages);
}

void Degraded_FullCleanup_TessivoCli(benchmark::State& state)
{
    runTessivoDegraded(state, "degraded-full", joined(kDefaultJob, kCleanups));
}

void Degraded_Default_Neural(benchmark::State& state)
{
    const std::vector<std::string> engine = neuralEngine();
    if (engine.empty()) return state.SkipWithError("no ONNX Runtime or models");
    runTessivoDegraded(state, "degraded-default-neural", joined(kDefaultJob, engine));
}

void Degraded_FullCleanup_Neural(benchmark::State& state)
{
    const std::vector<std::string> engine = neuralEngine();
    if (engine.empty()) return state.SkipWithError("no ONNX Runtime or models");
    const int pages = int(state.range(0));
    runTessivoDegraded(state, "degraded-full-neural-" + std::to_string(pages),
                       joined(joined(kDefaultJob, kCleanups), engine), pages);
}

void Degraded_Ocrmypdf(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const TessivoBench::DegradedFiles& files =
        TessivoBench::degradedFiles(workFolder().path(), pages);
    const std::string output = work(QStringLiteral("degraded-ocrmypdf-%1.pdf").arg(pages));
    runDegradedJob(state, ocrmypdfJob(files.pdf, output), output, files, false);
}

enum class NoOcrInput { files, pdf, tiff };

void runDegradedNoOcr(benchmark::State& state, NoOcrInput from)
{
    const int pages = int(state.range(0));
    const TessivoBench::DegradedFiles& files =
        TessivoBench::degradedFiles(workFolder().path(), pages);
    const std::string input = from == NoOcrInput::pdf ? files.pdf
                              : from == NoOcrInput::tiff
                                  ? TessivoBench::degradedGreyTiff(workFolder().path(), pages)
                                  : files.folder;
    if (input.empty()) return state.SkipWithError("the input could not be made");
    static const char* const names[] = {"files", "pdf", "tiff"};
    const std::string output =
        work(QStringLiteral("degraded-noocr-%1-%2.pdf").arg(names[int(from)]).arg(pages));
    for (auto _ : state) {
        std::filesystem::remove(output);
        const ProcessTreeRun run = TessivoBench::runProcessTree(
            cli({input, "-o", output, "--format", "pdfa", "--deskew"}), output + ".log");
        if (run.exitCode != 0) return state.SkipWithError("tessivo-cli failed");
        report(state, run, output, pages);
    }
}

void Degraded_NoOcr_TessivoCli(benchmark::State& state)
{
    runDegradedNoOcr(state, NoOcrInput::files);
}

void Degraded_NoOcrPdf_TessivoCli(benchmark::State& state)
{
    runDegradedNoOcr(state, NoOcrInput::pdf);
}

void Degraded_NoOcrTiff_TessivoCli(benchmark::State& state)
{
    runDegradedNoOcr(state, NoOcrInput::tiff);
}

// Each blank sheet alone: exit code 0 means it was kept, 1 ("0 pages remained") dropped.
void Degraded_SkipBlank(benchmark::State& state)
{
    const TessivoBench::DegradedFiles& files =
        TessivoBench::degradedFiles(workFolder().path(), kDegradedPages);
    const QDir folder(QString::fromStdString(files.folder));
    for (auto _ : state) {
        for (const bool cleanups : {false, true}) {
            for (const QString& file : folder.entryList({QStringLiteral("*-blank-*.jpg")})) {
                const std::string output = work(QStringLiteral("skip-%1.pdf").arg(file));
                std::vector<std::string> arguments = {folder.filePath(file).toStdString(), "-o",
                                                      output, "--deskew", "--skip-blank"};
                if (cleanups) arguments = joined(arguments, kCleanups);
                const std::vector<std::string> argv = cli(arguments);
                const int exitCode = TessivoBench::runProcessTree(argv, output + ".log").exitCode;
                const QString kind = file.mid(file.indexOf(QLatin1Char('-')) + 1).chopped(4);
                state.counters[(kind +
                                (cleanups ? QStringLiteral("_cleaned") : QStringLiteral("_kept")))
                                   .toStdString()] = exitCode == 0 ? 1 : 0;
            }
        }
    }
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

BENCHMARK(Degraded_Default_TessivoCli)
    ->Arg(10)
    ->Arg(kDegradedPages)
    ->Arg(132)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_FullCleanup_TessivoCli)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_Ocrmypdf)
    ->Arg(10)
    ->Arg(kDegradedPages)
    ->Arg(132)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_Default_Neural)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(Degraded_FullCleanup_Neural)
    ->Arg(10)
    ->Arg(kDegradedPages)
    ->Arg(132)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_NoOcr_TessivoCli)
    ->Arg(10)
    ->Arg(kDegradedPages)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_NoOcrPdf_TessivoCli)
    ->Arg(kDegradedPages)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_NoOcrTiff_TessivoCli)
    ->Arg(kDegradedPages)
    ->Arg(500)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK(Degraded_SkipBlank)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // TESSIVO_BENCH_KEEP keeps the scans, outputs and logs for a look after the run.
    if (qEnvironmentVariableIsSet("TESSIVO_BENCH_KEEP")) {
        workFolder().setAutoRemove(false);
        std::fprintf(stderr, "cli_bench: work folder %s\n", qPrintable(workFolder().path()));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
