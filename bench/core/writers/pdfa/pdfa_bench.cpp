// PDF/A-3b archives: writing 100 pages, each with its JPEG original embedded, and reading the
// originals back with their digests checked, against the command-line route to the same check.
//
// Workload: A4 pages at 300 dpi (2480 x 3508) of synthetic text (G4), and per page a colour
// original of 1240 x 1754 (A4 at 150 dpi) as a JPEG of our encoder, four distinct ones cycled
// (made once, untimed, as a scanner would have delivered them).
//   TessivoWritePdfA3b/100     grey planes -> G4 pages + 100 embedded JPEGs -> PDF/A-3b
//   TessivoReadArchive/100     inspect_pdfa3_archive: every original read, hashed, compared
//   PdfdetachSha256sum/100     pdfdetach -saveall into a folder, then sha256sum over the files
#include "bench/support/scratch_folder.h"
#include "core/writers/internal/jpeg_encoder.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/pdfa3_archive_reader.h"
#include "tests/support/synthetic_text_page.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace TessivoCore::Export;

constexpr int kPages = 100;
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kOriginalWidth = 1240;
constexpr int kOriginalHeight = 1754;
constexpr int kDistinct = 4;

struct Workload {
    std::filesystem::path folder;
    std::filesystem::path archive;
    std::vector<TessivoCore::GrayBuffer> pages;
    std::vector<std::vector<std::uint8_t>> originals;
};

std::vector<std::uint8_t> colour_original(const TessivoCore::GrayBuffer& page, int seed)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kOriginalWidth) * kOriginalHeight * 3);
    for (int y = 0; y < kOriginalHeight; ++y) {
        for (int x = 0; x < kOriginalWidth; ++x) {
            const int grey = page.data[static_cast<std::size_t>(2 * y) * kWidth + 2 * x];
            std::uint8_t* pixel =
                rgb.data() + (static_cast<std::size_t>(y) * kOriginalWidth + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(grey * 245 / 255);
            pixel[1] = static_cast<std::uint8_t>(grey * (235 - seed * 5) / 255);
            pixel[2] = static_cast<std::uint8_t>(grey * (210 + seed * 10) / 255);
        }
    }
    return encode_jpeg(rgb.data(), kOriginalWidth, kOriginalHeight, 85);
}

bool write_archive(const Workload& work)
{
    PdfExportOptions options;
    options.attachmentCount = kPages;
    options.attachmentProvider = [&work](int k, PdfEmbeddedAttachment& attachment) {
        attachment.data = work.originals[static_cast<std::size_t>(k % kDistinct)];
        return true;
    };
    return PdfWriter::write_streaming_1bit_pdf(
        work.archive.string(), kPages,
        [&work](int i, PdfStreamedPage& page) {
            const auto& plane = work.pages[static_cast<std::size_t>(i % kDistinct)];
            page.pixels = plane.data.data();
            page.width = kWidth;
            page.height = kHeight;
            return true;
        },
        options);
}

Workload& workload()
{
    static Workload work = [] {
        Workload w;
        w.folder = TessivoBench::scratch_folder("pdfa_bench");
        w.archive = w.folder / "archive.pdf";
        for (int p = 0; p < kDistinct; ++p) {
            TessivoTest::TextPageStyle style;
            style.ink = static_cast<std::uint8_t>(20 + 10 * p);
            w.pages.push_back(TessivoTest::make_text_page(kWidth, kHeight, 0.2 * p, style));
            w.originals.push_back(colour_original(w.pages.back(), p));
        }
        write_archive(w);
        return w;
    }();
    return work;
}

int run_shell(const std::string& command)
{
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, "sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double archive_megabytes(const Workload& work)
{
    return static_cast<double>(std::filesystem::file_size(work.archive)) / 1e6;
}

void TessivoWritePdfA3b(benchmark::State& state)
{
    Workload& work = workload();
    for (auto _ : state) {
        if (!write_archive(work)) state.SkipWithError("the archive could not be written");
    }
    state.counters["pages/s"] =
        benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = archive_megabytes(work);
}

void TessivoReadArchive(benchmark::State& state)
{
    Workload& work = workload();
    std::size_t matched = 0;
    for (auto _ : state) {
        const PdfA3Inspection inspection = inspect_pdfa3_archive(work.archive.string());
        matched = 0;
        for (const PdfA3Attachment& attachment : inspection.attachments)
            matched += attachment.digestMatches ? 1 : 0;
        if (inspection.attachments.size() != static_cast<std::size_t>(kPages))
            state.SkipWithError("not every original was found");
    }
    state.counters["matched"] = static_cast<double>(matched);
    state.counters["file_MB"] = archive_megabytes(work);
}

void PdfdetachSha256sum(benchmark::State& state)
{
    Workload& work = workload();
    const std::filesystem::path out = work.folder / "detached";
    const std::string command = "pdfdetach -saveall -o '" + out.string() + "' '" +
                                work.archive.string() + "' && sha256sum '" + out.string() + "'/*";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        state.ResumeTiming();
        if (run_shell(command) != 0) state.SkipWithError("pdfdetach or sha256sum failed");
    }
    state.counters["file_MB"] = archive_megabytes(work);
}

BENCHMARK(TessivoWritePdfA3b)->Arg(kPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TessivoReadArchive)->Arg(kPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PdfdetachSha256sum)->Arg(kPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
