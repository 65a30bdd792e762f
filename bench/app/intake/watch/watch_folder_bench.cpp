// Watch-folder throughput and memory: 5-page A4 PDF files of running text dropped into the
// intake folder of a BatchWorker with the settings users start from (borders, punch holes,
// deskew, blank pages), timed from the first drop to the end of the job that wrote the last
// page, with and without the text layer (operating-system OCR of every written page).
//
// Each run is a child process (this program with --watch-child), so that its peak resident
// memory can be read (wait4) and compared between 2 and 10 files: a job keeps one page at a
// time, so the peak must not grow with the number of files. The child gets its own
// settings and data folders, so no user's settings or swap sessions are touched.
#include "app/intake/watch/batch_worker.h"
#include "tests/support/minimal_pdf.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--watch-child";
constexpr int kPagesPerFile = 5;

// An A4 page of a business letter in the standard Times (not embedded), with a heading.
std::string letterPage(int file, int page)
{
    std::string content = "BT /F1 16 Tf 72 770 Td (Quarterly statement " + std::to_string(file) +
                          "-" + std::to_string(page + 1) +
                          ") Tj ET\nBT /F1 11 Tf 14 TL 72 730 Td\n";
    for (int line = 0; line < 44; ++line) {
        content += "(Item " + std::to_string(line + 1) +
                   ": delivery of office supplies as agreed, invoiced at 42.50 per unit) '\n";
    }
    return content + "ET\n";
}

std::string letterDocument(int file)
{
    TessivoTest::MinimalPdf pdf;
    std::string kids;
    for (int i = 0; i < kPagesPerFile; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    const int catalog = pdf.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPagesPerFile) +
                   " >>");
    pdf.add_object("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
    for (int i = 0; i < kPagesPerFile; ++i) {
        pdf.add_object(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font "
            "<< /F1 3 0 R >> >> /Contents " +
            std::to_string(5 + 2 * i) + " 0 R >>");
        pdf.add_stream("", letterPage(file, i));
    }
    return pdf.finish(catalog);
}

// The child: watches `root`/intake, drops `files` documents into it and writes "<seconds>
// <pages written>" to `root`/result. Exit status 0 when every page was written.
int watchChild(int files, bool ocr, const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const fs::path intake = root / "intake";
    const fs::path staging = root / "staging";
    fs::create_directories(intake);
    fs::create_directories(staging);
    for (int i = 0; i < files; ++i)
        std::ofstream(staging / ("statement" + std::to_string(i) + ".pdf"), std::ios::binary)
            << letterDocument(i);

    int argc = 1;
    char name[] = "watch_folder_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    Tessivo::BatchWorker worker;
    Tessivo::WatchFolderSettings settings;
    settings.inputFolder = QString::fromStdString(intake.string());
    settings.outputFolder = QString::fromStdString((root / "output").string());
    settings.ocrTextLayer = ocr;
    if (!worker.configureWatchFolder(settings)) return 1;
    worker.setWatching(true);
    worker.scanWatchFolder();

    int started = 0;
    int finished = 0;
    int pages = 0;
    QObject::connect(&worker, &Tessivo::BatchWorker::jobStarted, &app, [&](int) { ++started; });
    QObject::connect(&worker, &Tessivo::BatchWorker::jobFinished, &app,
                     [&](int written, double, double) {
                         ++finished;
                         pages += written;
                         if (pages >= files * kPagesPerFile && finished == started) app.quit();
                     });

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files; ++i) {
        const std::string file = "statement" + std::to_string(i) + ".pdf";
        fs::rename(staging / file, intake / file);
    }
    app.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::ofstream(root / "result") << seconds << ' ' << pages << '\n';
    return pages == files * kPagesPerFile ? 0 : 1;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

ChildRun runChild(int files, bool ocr)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/tessivo-watch-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return {};
    const fs::path root(made);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> argv = {self, kChildFlag, std::to_string(files), ocr ? "1" : "0",
                                           root.string()};
    std::vector<std::string> own = {"QT_QPA_PLATFORM=offscreen", "HOME=" + (root / "home").string(),
                                    "XDG_CONFIG_HOME=" + (root / "config").string(),
                                    "XDG_DATA_HOME=" + (root / "data").string(),
                                    "XDG_CACHE_HOME=" + (root / "cache").string()};
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& mine : own)
            replaced |= entry.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
        if (!replaced) env.push_back(*e);
    }
    for (std::string& mine : own) env.push_back(mine.data());
    env.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            int pages = 0;
            std::ifstream(root / "result") >> run.seconds >> pages;
            run.peakMb = double(usage.ru_maxrss) / 1024.0;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return run;
}

void BM_WatchFolderDrop(benchmark::State& state)
{
    const int files = int(state.range(0));
    const bool ocr = state.range(1) != 0;
    double peakMb = 0;
    double seconds = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(files, ocr);
        if (!run.ok) {
            state.SkipWithError("the watch-folder child failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        peakMb = std::max(peakMb, run.peakMb);
    }
    const double pages = double(files * kPagesPerFile) * double(state.iterations());
    state.counters["pages_per_s"] = seconds > 0 ? pages / seconds : 0.0;
    state.counters["peak_MB"] = peakMb;
}

}  // namespace

BENCHMARK(BM_WatchFolderDrop)
    ->ArgNames({"files", "ocr"})
    ->Args({2, 0})
    ->Args({10, 0})
    ->Args({2, 1})
    ->Args({10, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0)
        return watchChild(std::atoi(argv[2]), std::strcmp(argv[3], "1") == 0, argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
