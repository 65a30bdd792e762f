// The streaming PDF writer against the usual command-line route to a G4 PDF.
//
// Workload: A4 pages at 300 dpi (2480 x 3508) of synthetic text from grey planes, with an
// invisible layer of 300 words per page for our writer.
//   TessivoG4Pdf/N      grey planes -> threshold -> G4 -> PDF with text layer, N pages
//   TiffcpTiff2pdf/100  tiffcp -c g4 (1-bit TIFF -> G4 TIFF) then tiff2pdf: encode + assemble
//   Img2pdf/100         img2pdf on the G4 TIFF: assembly only
// The peers start from an uncompressed 1-bit TIFF written beforehand (untimed), so their
// thresholding is free; they write no text layer.
// peak_rss_MB: our process's peak resident memory during the write (reset before it), or
// the peer processes' peak; TessivoG4Pdf/10 and /100 show whether it grows with pages.
#include "bench/support/scratch_folder.h"
#include "core/writers/pdf_writer.h"
#include "tests/support/synthetic_text_page.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace TessivoCore::Export;

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kDpi = 300;
constexpr int kPeerPages = 100;
constexpr int kDistinctPages = 4;
constexpr int kWordsPerPage = 300;

struct Workload {
    std::filesystem::path folder;
    std::vector<TessivoCore::GrayBuffer> pages;  // cycled through
    std::vector<std::vector<PdfTextWord>> words;
    std::filesystem::path bilevelTiff;  // peers' input: kPeerPages uncompressed 1-bit pages
    std::filesystem::path group4Tiff;   // img2pdf's input
};

std::vector<PdfTextWord> make_words(int page)
{
    static const char* const kVocabulary[] = {"Invoice",
                                              "total",
                                              "(copy)",
                                              "na\xC3\xAFve",
                                              "\xE2\x82\xAC"
                                              "12.50",
                                              "\xCE\xA9mega",
                                              "payment",
                                              "account",
                                              "Stra\xC3\x9F"
                                              "e",
                                              "reference"};
    std::vector<PdfTextWord> words;
    for (int i = 0; i < kWordsPerPage; ++i) {
        const float x = 240.0f + 200.0f * static_cast<float>(i % 10);
        const float y = 240.0f + 100.0f * static_cast<float>(i / 10);
        words.push_back({kVocabulary[(i + page) % 10], x, y, 180.0f, 40.0f});
    }
    return words;
}

bool write_bilevel_tiff(const std::filesystem::path& path, const Workload& work)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>((kWidth + 7) / 8));
    bool ok = true;
    for (int p = 0; p < kPeerPages && ok; ++p) {
        const auto& page = work.pages[static_cast<std::size_t>(p % kDistinctPages)];
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(kDpi));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(kDpi));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, p, kPeerPages);
        for (int y = 0; y < kHeight && ok; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const std::uint8_t* grey = page.data.data() + static_cast<std::size_t>(y) * kWidth;
            for (int x = 0; x < kWidth; ++x)
                if (grey[x] < 128)
                    row[static_cast<std::size_t>(x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
            ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

// Runs a program and waits; the exit code, or -1. `peakKb` gets the child's peak RSS.
int run_program(const std::vector<std::string>& argv, long& peakKb)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    peakKb = std::max(peakKb, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long read_status_kb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::char_traits<char>::length(field));
    return 0;
}

Workload& workload()
{
    static Workload work = [] {
        Workload w;
        w.folder = TessivoBench::scratch_folder("pdf_bench");
        for (int p = 0; p < kDistinctPages; ++p) {
            TessivoTest::TextPageStyle style;
            style.ink = static_cast<std::uint8_t>(20 + 10 * p);  // grey ink
            style.paper = static_cast<std::uint8_t>(235 + 5 * p);
            w.pages.push_back(TessivoTest::make_text_page(kWidth, kHeight, 0.2 * p, style));
        }
        for (int p = 0; p < kDistinctPages; ++p) w.words.push_back(make_words(p));
        w.bilevelTiff = w.folder / "bilevel.tif";
        w.group4Tiff = w.folder / "group4.tif";
        long ignored = 0;
        if (!write_bilevel_tiff(w.bilevelTiff, w) ||
            run_program({"tiffcp", "-c", "g4", w.bilevelTiff.string(), w.group4Tiff.string()},
                        ignored) != 0)
            w.group4Tiff.clear();
        return w;
    }();
    return work;
}

void set_common_counters(benchmark::State& state, int pages, std::uintmax_t fileBytes, long peakKb)
{
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void TessivoG4Pdf(benchmark::State& state)
{
    Workload& work = workload();
    const int pages = static_cast<int>(state.range(0));
    const std::string path = (work.folder / "tessivo.pdf").string();
    long peakKb = 0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak RSS count
        const bool ok = PdfWriter::write_streaming_1bit_pdf(
            path, pages,
            [&](int i, PdfStreamedPage& page) {
                const auto& plane = work.pages[static_cast<std::size_t>(i % kDistinctPages)];
                page.pixels = plane.data.data();
                page.width = kWidth;
                page.height = kHeight;
                page.dpi = kDpi;
                page.words = work.words[static_cast<std::size_t>(i % kDistinctPages)];
                return true;
            },
            PdfExportOptions());
        if (!ok) {
            state.SkipWithError("the writer failed");
            return;
        }
        peakKb = std::max(peakKb, read_status_kb("VmHWM:"));
    }
    set_common_counters(state, pages, std::filesystem::file_size(path), peakKb);
}

void TiffcpTiff2pdf(benchmark::State& state)
{
    Workload& work = workload();
    const std::string g4 = (work.folder / "peer_g4.tif").string();
    const std::string pdf = (work.folder / "tiff2pdf.pdf").string();
    long peakKb = 0;
    for (auto _ : state) {
        if (run_program({"tiffcp", "-c", "g4", work.bilevelTiff.string(), g4}, peakKb) != 0 ||
            run_program({"tiff2pdf", "-o", pdf, g4}, peakKb) != 0) {
            state.SkipWithError("tiffcp or tiff2pdf failed (libtiff-tools installed?)");
            return;
        }
    }
    set_common_counters(state, kPeerPages, std::filesystem::file_size(pdf), peakKb);
}

void Img2pdf(benchmark::State& state)
{
    Workload& work = workload();
    const std::string pdf = (work.folder / "img2pdf.pdf").string();
    long peakKb = 0;
    if (work.group4Tiff.empty()) {
        state.SkipWithError("could not prepare the G4 TIFF with tiffcp");
        return;
    }
    for (auto _ : state) {
        if (run_program({"img2pdf", "-o", pdf, work.group4Tiff.string()}, peakKb) != 0) {
            state.SkipWithError("img2pdf failed (img2pdf installed?)");
            return;
        }
    }
    set_common_counters(state, kPeerPages, std::filesystem::file_size(pdf), peakKb);
}

BENCHMARK(TessivoG4Pdf)
    ->Arg(10)
    ->Arg(kPeerPages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(TiffcpTiff2pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Img2pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
