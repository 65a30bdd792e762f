// PDF import speed and memory: an A4 text document decoded to grey pages at 300 dpi by
// loadDocumentPages, side by side with poppler's pdftoppm (-gray -r 300) on the same file.
//
// Both run as child processes, timed from start to exit, so that the peak resident memory
// of each whole run can be read (wait4) and start-up costs count on both sides. The
// decoder runs on 10, 50 and 100 pages: bounded by the render queue, its peak must not
// grow with the page count.
//
// Every run is made twice: as the process starts by default, and with glibc asked to
// back large blocks with transparent huge pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1).
// The renderer allocates a fresh 35 MB raster for every page; glibc maps blocks that
// large with mmap and unmaps them on free, so each page pays ~8500 page faults on fresh
// memory, which a virtual machine makes expensive. pdftoppm keeps one raster for the
// whole document.
#include "core/imaging/decoder/document_decoder.h"
#include "tests/support/minimal_pdf.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDpi = 300;
constexpr const char* kDecodeChildFlag = "--decode-child";
constexpr const char* kHugePages = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";

// An A4 page of running text in the standard Helvetica (not embedded: both renderers take
// the same system substitute), with ruled lines and a tinted box, as office pages have.
std::string pageContent(int page)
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

std::string makeDocument(int pages)
{
    TessivoTest::MinimalPdf pdf;
    std::string kids;
    for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    const int catalog = pdf.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    pdf.add_object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        pdf.add_object(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font "
            "<< /F1 3 0 R >> >> /Contents " +
            std::to_string(5 + 2 * i) + " 0 R >>");
        pdf.add_stream("", pageContent(i));
    }
    return pdf.finish(catalog);
}

std::string documentPath(int pages)
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/tessivo-decoder-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::filesystem::path(made != nullptr ? made : "/tmp");
    }();
    const std::filesystem::path path = folder / ("a4-" + std::to_string(pages) + ".pdf");
    if (!std::filesystem::exists(path))
        std::ofstream(path, std::ios::binary) << makeDocument(pages);
    return path.string();
}

// The child's work: decodes the whole file; exit status 0 when every page came.
int decodeChild(const std::string& path, int expectedPages)
{
    long checksum = 0;
    const int pages = Tessivo::loadDocumentPages(
        QString::fromStdString(path), kDpi,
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
    double peakMb = 0;
};

// Runs argv (standard output thrown away), with huge pages asked for when `hugePages`.
ChildRun runChild(const std::vector<std::string>& argv, bool hugePages)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) env.push_back(*e);
    if (hugePages) env.push_back(const_cast<char*>(kHugePages));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void reportRuns(benchmark::State& state, const std::vector<std::string>& argv, int pages)
{
    double peakMb = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(argv, state.range(1) != 0);
        if (!run.ok) {
            state.SkipWithError((argv[0] + " failed or is missing").c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peakMb = std::max(peakMb, run.peakMb);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMb;
}

void BM_DecoderGreyPages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    reportRuns(state, {self, kDecodeChildFlag, documentPath(pages), std::to_string(pages)}, pages);
}

void BM_PdftoppmGreyPages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    reportRuns(state, {"pdftoppm", "-gray", "-r", std::to_string(kDpi), documentPath(pages)},
               pages);
}

}  // namespace

BENCHMARK(BM_DecoderGreyPages)
    ->ArgNames({"pages", "huge_pages"})
    ->ArgsProduct({{10, 50, 100}, {0, 1}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PdftoppmGreyPages)
    ->ArgNames({"pages", "huge_pages"})
    ->ArgsProduct({{50}, {0, 1}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kDecodeChildFlag) == 0)
        return decodeChild(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
