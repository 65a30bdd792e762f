// PDF import speed and memory: 50-page A4 files, one of vector text and one of scanned
// colour pages, decoded to grey pages at 300 dpi by PDF import with one render thread and
// with every hardware thread, side by side with poppler's pdftoppm (-gray -r 300) on the
// same file.
//
// Every run is a child process, timed from start to exit, so that start-up counts on both
// sides and the peak resident memory of the whole run can be read (wait4). Each iteration
// runs the three programs back to back, so a busy shared machine slows the pair alike; the
// counters are medians over the iterations:
//   *_s             seconds per run            *_peak_MB   peak resident memory
//   *_cpu_s         processor seconds per run (user and system; on a busy machine the
//                   wall time of the threaded run says less than these)
//   one_thread_x    pdftoppm's time / ours with one render thread (above 1: we are faster)
//   all_threads_x   pdftoppm's time / ours with every render thread
// BM_PdfImportPeakMemory runs the decoder alone on 10, 50 and 100 pages with every thread:
// bounded by the render queue and the raster budget, its peak must not grow with the pages.
#include "bench/support/scratch_folder.h"
#include "core/imaging/qt/decoder/pdf_page_loader.h"
#include "core/writers/internal/jpeg_encoder.h"
#include "tests/support/minimal_pdf.h"
#include "tests/support/synthetic_text_page.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDpi = 300;
constexpr int kComparedPages = 50;
constexpr const char* kImportChildFlag = "--import-child";
constexpr const char* kMakeDocumentFlag = "--make-document";

enum class Kind { Text, Scan };

// An A4 page of running text in the standard Helvetica (not embedded: both renderers take
// the same system substitute), with ruled lines and a tinted box, as office pages have.
std::string textPageContent(int page)
{
    std::string content = "0.85 g 60 700 475 80 re f 0 g 0.5 w\n";
    for (int rule = 0; rule < 8; ++rule)
        content += "60 " + std::to_string(120 + rule * 20) + " m 535 " +
                   std::to_string(120 + rule * 20) + " l S\n";
    content += "BT /F1 10 Tf 12 TL 60 760 Td\n";
    for (int line = 0; line < 52; ++line) {
        content += "(Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
                   ": the quick brown fox jumps over the lazy dog 0123456789 ABCDEFGH) '\n";
    }
    return content + "ET\n";
}

// A colour scan of a printed page at 300 dpi: tinted paper, grey ink, slightly turned,
// with sensor noise; a JPEG as scanners write them into PDF files.
std::string scannedPageJpeg(int variant)
{
    constexpr int width = 2480;
    constexpr int height = 3508;
    TessivoTest::TextPageStyle style;
    style.paper = 236;
    style.ink = 45;
    const TessivoCore::GrayBuffer page =
        TessivoTest::make_text_page(width, height, 0.3 + 0.2 * variant, style);
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    std::uint32_t noise = 17u + std::uint32_t(variant);
    for (std::size_t i = 0; i < page.data.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const int grey = page.data[i] + int(noise >> 29) - 4;
        rgb[3 * i] = std::uint8_t(std::clamp(grey + 4, 0, 255));
        rgb[3 * i + 1] = std::uint8_t(std::clamp(grey + 2, 0, 255));
        rgb[3 * i + 2] = std::uint8_t(std::clamp(grey - 6, 0, 255));
    }
    const std::vector<std::uint8_t> jpeg =
        TessivoCore::Export::encode_jpeg(rgb.data(), width, height, 75);
    return std::string(jpeg.begin(), jpeg.end());
}

// Objects 1 catalog, 2 page tree, 3 font; then per page its page object and its content
// stream, and for scans the image.
std::string makeDocument(Kind kind, int pages)
{
    std::vector<std::string> scans;
    if (kind == Kind::Scan)
        for (int variant = 0; variant < 3; ++variant) scans.push_back(scannedPageJpeg(variant));
    const int perPage = kind == Kind::Scan ? 3 : 2;

    TessivoTest::MinimalPdf pdf;
    std::string kids;
    for (int i = 0; i < pages; ++i) kids += std::to_string(4 + perPage * i) + " 0 R ";
    const int catalog = pdf.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    pdf.add_object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        const int first = 4 + perPage * i;
        const std::string resources =
            kind == Kind::Scan ? "/XObject << /Im0 " + std::to_string(first + 2) + " 0 R >>"
                               : "/Font << /F1 3 0 R >>";
        pdf.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << " +
                       resources + " >> /Contents " + std::to_string(first + 1) + " 0 R >>");
        pdf.add_stream(
            "", kind == Kind::Scan ? "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q\n" : textPageContent(i));
        if (kind == Kind::Scan)
            pdf.add_stream(
                "/Type /XObject /Subtype /Image /Width 2480 /Height 3508 /ColorSpace /DeviceRGB "
                "/BitsPerComponent 8 /Filter /DCTDecode",
                scans[std::size_t(i) % scans.size()]);
    }
    return pdf.finish(catalog);
}

// The child's work: imports the whole file; exit status 0 when every page came.
int importChild(const std::string& path, int expectedPages, int renderThreads)
{
    long checksum = 0;
    const int pages = Tessivo::loadPdfPagesWith(
        Tessivo::startPdfRenderWorker, renderThreads, QString::fromStdString(path), kDpi,
        [&checksum](Tessivo::LoadedPage&& page, int, int) {
            checksum += page.image.constScanLine(page.image.height() / 2)[page.image.width() / 2];
            return true;
        },
        nullptr, false);
    return pages == expectedPages && checksum > 0 ? 0 : 1;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    double peakMb = 0;
};

// Runs argv with its standard output thrown away.
ChildRun runChild(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The file is made by a child process, so that this process stays small: a child started
// from it counts this process's resident memory in its own peak.
std::string documentPath(Kind kind, int pages)
{
    static std::map<std::pair<Kind, int>, std::string> made;
    std::string& path = made[{kind, pages}];
    if (path.empty()) {
        const std::string kindName = kind == Kind::Scan ? "scan" : "text";
        const std::string file = (TessivoBench::scratch_folder("decoder_bench") /
                                  (kindName + "-" + std::to_string(pages) + ".pdf"))
                                     .string();
        if (runChild({selfPath(), kMakeDocumentFlag, kindName, std::to_string(pages), file}).ok)
            path = file;
    }
    return path;
}

std::vector<std::string> importArgv(Kind kind, int pages, int renderThreads)
{
    return {selfPath(), kImportChildFlag, documentPath(kind, pages), std::to_string(pages),
            std::to_string(renderThreads)};
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_PdfImportBesidePdftoppm(benchmark::State& state, Kind kind)
{
    const int pages = kComparedPages;
    const std::vector<std::vector<std::string>> argvs = {
        {"pdftoppm", "-gray", "-r", std::to_string(kDpi), documentPath(kind, pages)},
        importArgv(kind, pages, 1),
        importArgv(kind, pages, Tessivo::pdfRenderThreads()),
    };
    const char* names[] = {"pdftoppm", "one_thread", "all_threads"};
    std::vector<double> seconds[3];
    std::vector<double> cpuSeconds[3];
    std::vector<double> peaks[3];
    for (auto _ : state) {
        double total = 0;
        for (std::size_t k = 0; k < argvs.size(); ++k) {
            const ChildRun run = runChild(argvs[k]);
            if (!run.ok) {
                state.SkipWithError((std::string(names[k]) + " failed or is missing").c_str());
                return;
            }
            seconds[k].push_back(run.seconds);
            cpuSeconds[k].push_back(run.cpuSeconds);
            peaks[k].push_back(run.peakMb);
            total += run.seconds;
        }
        state.SetIterationTime(total);
    }
    for (std::size_t k = 0; k < argvs.size(); ++k) {
        state.counters[std::string(names[k]) + "_s"] = median(seconds[k]);
        state.counters[std::string(names[k]) + "_cpu_s"] = median(cpuSeconds[k]);
        state.counters[std::string(names[k]) + "_peak_MB"] = median(peaks[k]);
    }
    state.counters["one_thread_x"] = median(seconds[0]) / median(seconds[1]);
    state.counters["all_threads_x"] = median(seconds[0]) / median(seconds[2]);
    // Every page is A4 at 300 dpi: 2480 x 3508 pixels.
    state.counters["workers"] =
        Tessivo::pdfRenderWorkers(Tessivo::pdfRenderThreads(),
                                  std::vector<QSize>(std::size_t(pages), QSize(2480, 3508)), false);
}

void BM_PdfImportPeakMemory(benchmark::State& state, Kind kind)
{
    const int pages = int(state.range(0));
    const std::vector<std::string> argv = importArgv(kind, pages, Tessivo::pdfRenderThreads());
    std::vector<double> peaks;
    for (auto _ : state) {
        const ChildRun run = runChild(argv);
        if (!run.ok) {
            state.SkipWithError("the import failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peaks.push_back(run.peakMb);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
}

BENCHMARK_CAPTURE(BM_PdfImportBesidePdftoppm, text, Kind::Text)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_PdfImportBesidePdftoppm, scan, Kind::Scan)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_PdfImportPeakMemory, text, Kind::Text)
    ->ArgName("pages")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_PdfImportPeakMemory, scan, Kind::Scan)
    ->ArgName("pages")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kImportChildFlag) == 0)
        return importChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 5 && std::strcmp(argv[1], kMakeDocumentFlag) == 0) {
        const Kind kind = std::strcmp(argv[2], "scan") == 0 ? Kind::Scan : Kind::Text;
        std::ofstream file(argv[4], std::ios::binary);
        file << makeDocument(kind, std::atoi(argv[3]));
        return file.good() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
