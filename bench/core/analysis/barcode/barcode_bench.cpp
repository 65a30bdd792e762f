// The page-level barcode reader on separator sheets, beside ZXingReader (zxing-cpp) and
// zbarimg (zbar) on the same files.
//
// Workload (made once, untimed): 128 A4 separator sheets (Code 128, Code 39, QR Code,
// PDF417; 150, 200, 250 and 300 dpi; turned 0, 90, 180, 270 degrees; clean, noise, blur,
// fading, JPEG, worn = blur + fading + noise + JPEG) and 40 text pages without codes, as
// PNG or JPEG files in a temporary folder.
//
// Quality (printed before the timings): per symbology the sheets read, misread (any
// result with another text or symbology) and the false hits on the text pages; the peers
// are limited to the four symbologies.
//
// Speed, one thread, A4 at 300 dpi (2481 x 3507):
//   DetectBarcodes/S        detect_barcodes on decoded planes of symbology S (0 = text pages)
//   DetectQrCodes/S, LinearPass/S, DetectPdf417/S   the reader's stages on the same planes
//   LoadAndDetect/S         image file decoded (QImage) and read, as the peers work
//   ZXingReader/S, Zbarimg/S  the peer run on each file, its start-up (median of runs on a
//                           1 x 1 image) subtracted
#include "bench/core/analysis/barcode/separator_sheets.h"
#include "core/analysis/barcode/barcode_detector.h"
#include "core/analysis/barcode/pdf417_detector.h"
#include "core/analysis/barcode/qr_detector.h"
#include "core/imaging/image_buffer.h"
#include "tests/support/run_command.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TessivoBench::Sheet;
using TessivoCore::BarcodeResult;
using TessivoCore::GrayBuffer;

struct Found {
    int symbology = 0;
    std::string text;
};

std::vector<Sheet>& sheets()
{
    static std::vector<Sheet> all;
    return all;
}

std::filesystem::path& tiny_image()
{
    static std::filesystem::path path;
    return path;
}

GrayBuffer load(const std::filesystem::path& file)
{
    const QImage image =
        QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_Grayscale8);
    GrayBuffer page = GrayBuffer::zeros(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), image.width(),
                    page.data.begin() + static_cast<std::ptrdiff_t>(y) * page.width);
    return page;
}

std::vector<Found> ours(const std::filesystem::path& file)
{
    const GrayBuffer page = load(file);
    std::vector<Found> found;
    for (const BarcodeResult& r :
         TessivoCore::detect_barcodes(page.data.data(), page.width, page.height, page.width))
        found.push_back({r.symbology, r.text});
    return found;
}

const std::vector<std::string> kZxingArguments = {"ZXingReader", "-1", "-format",
                                                  "Code128,Code39,QRCode,PDF417"};
const std::vector<std::string> kZbarArguments = {
    "zbarimg",        "-q", "--nodbus", "-Sdisable", "-Scode128.enable", "-Scode39.enable",
    "-Sqrcode.enable"};

std::vector<std::string> with_file(std::vector<std::string> arguments,
                                   const std::filesystem::path& file)
{
    arguments.push_back(file.string());
    return arguments;
}

// "<file> <Format> "<text>"" per symbol; other lines report nothing found.
std::vector<Found> zxing(const std::filesystem::path& file)
{
    const auto run = TessivoTest::run_command(with_file(kZxingArguments, file));
    const std::map<std::string, int> formats = {
        {"Code128", 1}, {"Code39", 2}, {"QRCode", 3}, {"PDF417", 4}};
    std::vector<Found> found;
    std::istringstream lines(run.output);
    std::string line;
    const std::string prefix = file.string() + " ";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string rest = line.substr(prefix.size());
        const auto space = rest.find(' ');
        if (space == std::string::npos) continue;
        const auto format = formats.find(rest.substr(0, space));
        const std::string quoted = rest.substr(space + 1);
        if (format == formats.end() || quoted.size() < 2 || quoted.front() != '"') continue;
        found.push_back({format->second, quoted.substr(1, quoted.size() - 2)});
    }
    return found;
}

std::vector<Found> zbar(const std::filesystem::path& file)
{
    const auto run = TessivoTest::run_command(with_file(kZbarArguments, file));
    const std::map<std::string, int> formats = {
        {"CODE-128", 1}, {"CODE-39", 2}, {"QR-Code", 3}, {"PDF417", 4}};
    std::vector<Found> found;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto format = formats.find(line.substr(0, colon));
        found.push_back({format == formats.end() ? -1 : format->second, line.substr(colon + 1)});
    }
    return found;
}

struct Tally {
    int sheets = 0;
    int read = 0;
    int misread = 0;
};

void quality_report()
{
    using Reader = std::vector<Found> (*)(const std::filesystem::path&);
    const std::pair<const char*, Reader> readers[] = {
        {"Tessivo", ours}, {"ZXingReader", zxing}, {"zbarimg", zbar}};
    const char* names[] = {"text pages", "Code 128", "Code 39", "QR Code", "PDF417"};
    const auto uptime = TessivoTest::run_command({"uptime"});
    std::printf("\nRead rate on %zu files; machine: %s", sheets().size(), uptime.output.c_str());
    std::printf("%-12s %-12s %7s %6s %8s %10s\n", "reader", "symbology", "sheets", "read",
                "misread", "false hits");
    for (const auto& [name, reader] : readers) {
        std::map<int, Tally> tallies;
        std::map<std::string, int> missedByDefect;
        for (const Sheet& sheet : sheets()) {
            const std::vector<Found> found = reader(sheet.file);
            Tally& t = tallies[sheet.symbology];
            ++t.sheets;
            if (sheet.symbology == 0) {
                t.misread += found.empty() ? 0 : 1;
                continue;
            }
            const bool read = std::any_of(found.begin(), found.end(), [&](const Found& f) {
                return f.symbology == sheet.symbology && f.text == sheet.text;
            });
            const bool wrong = std::any_of(found.begin(), found.end(), [&](const Found& f) {
                return f.symbology != sheet.symbology || f.text != sheet.text;
            });
            t.read += read ? 1 : 0;
            t.misread += wrong ? 1 : 0;
            if (!read) ++missedByDefect[std::to_string(sheet.dpi) + "dpi/" + sheet.defect];
        }
        Tally total;
        for (int s = 1; s <= 4; ++s) {
            const Tally& t = tallies[s];
            std::printf("%-12s %-12s %7d %6d %8d %10s\n", name, names[s], t.sheets, t.read,
                        t.misread, "");
            total.sheets += t.sheets;
            total.read += t.read;
            total.misread += t.misread;
        }
        std::printf("%-12s %-12s %7d %6d %8d %10d\n", name, "all", total.sheets, total.read,
                    total.misread, tallies[0].misread);
        std::printf("%-12s missed:", name);
        for (const auto& [where, count] : missedByDefect)
            std::printf(" %s x%d", where.c_str(), count);
        std::printf("\n");
    }
    std::printf("\n");
}

// The 300 dpi files of one symbology (0: text pages).
std::vector<std::filesystem::path> files_of(int symbology)
{
    std::vector<std::filesystem::path> files;
    for (const Sheet& sheet : sheets()) {
        if (sheet.symbology == symbology && sheet.dpi == 300) files.push_back(sheet.file);
    }
    return files;
}

std::vector<GrayBuffer> planes_of(int symbology)
{
    std::vector<GrayBuffer> planes;
    for (const auto& file : files_of(symbology)) planes.push_back(load(file));
    return planes;
}

template <typename Read>
void run_on_planes(benchmark::State& state, Read read)
{
    const std::vector<GrayBuffer> planes = planes_of(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const GrayBuffer& page = planes[i++ % planes.size()];
        benchmark::DoNotOptimize(read(page));
    }
}

void DetectBarcodes(benchmark::State& state)
{
    run_on_planes(state, [](const GrayBuffer& p) {
        return TessivoCore::detect_barcodes(p.data.data(), p.width, p.height, p.width);
    });
}

void DetectQrCodes(benchmark::State& state)
{
    run_on_planes(state, [](const GrayBuffer& p) {
        return TessivoCore::detect_qr_codes(p.data.data(), p.width, p.height, p.width);
    });
}

void DetectPdf417(benchmark::State& state)
{
    run_on_planes(state, [](const GrayBuffer& p) {
        return TessivoCore::detect_pdf417_codes(p.data.data(), p.width, p.height, p.width);
    });
}

// The Code 128 and Code 39 passes of detect_barcodes: its rows and columns, merged.
void LinearPass(benchmark::State& state)
{
    run_on_planes(state, [](const GrayBuffer& p) {
        std::vector<BarcodeResult> results;
        std::vector<TessivoCore::BarcodeLineHit> hits;
        for (const int r : TessivoCore::barcode_scan_rows(p.height))
            TessivoCore::scan_barcode_line(p.data.data() + static_cast<std::ptrdiff_t>(r) * p.width,
                                           p.width, r, hits);
        TessivoCore::merge_line_candidates(hits, false, 2, std::max(48, p.height / 6), results);
        hits.clear();
        std::vector<std::uint8_t> column(static_cast<std::size_t>(p.height));
        for (const int c : TessivoCore::barcode_scan_columns(p.width)) {
            for (int y = 0; y < p.height; ++y)
                column[static_cast<std::size_t>(y)] =
                    p.data[static_cast<std::size_t>(y) * p.width + c];
            TessivoCore::scan_barcode_line(column.data(), p.height, c, hits);
        }
        TessivoCore::merge_line_candidates(hits, true, 2, std::max(48, p.width / 6), results);
        return results;
    });
}

void LoadAndDetect(benchmark::State& state)
{
    const std::vector<std::filesystem::path> files = files_of(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ours(files[i++ % files.size()]));
}

double seconds_of(const std::vector<std::string>& argv)
{
    const auto start = std::chrono::steady_clock::now();
    TessivoTest::run_command(argv);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double startup_seconds(const std::vector<std::string>& arguments)
{
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) runs.push_back(seconds_of(with_file(arguments, tiny_image())));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void run_peer(benchmark::State& state, const std::vector<std::string>& arguments)
{
    const std::vector<std::filesystem::path> files = files_of(static_cast<int>(state.range(0)));
    const double startup = startup_seconds(arguments);
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(
            std::max(0.0, seconds_of(with_file(arguments, files[i++ % files.size()])) - startup));
    state.counters["startup_ms"] = startup * 1e3;
}

void ZXingReader(benchmark::State& state)
{
    run_peer(state, kZxingArguments);
}
void Zbarimg(benchmark::State& state)
{
    run_peer(state, kZbarArguments);
}

BENCHMARK(DetectBarcodes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectQrCodes)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectPdf417)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndDetect)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(ZXingReader)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(16);
BENCHMARK(Zbarimg)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(16);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tessivo_barcode_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    sheets() = TessivoBench::write_sheets(folder, 2, 40);
    tiny_image() = folder / "tiny.png";
    QImage tiny(1, 1, QImage::Format_Grayscale8);
    tiny.fill(255);
    if (sheets().empty() || !tiny.save(QString::fromStdString(tiny_image().string()))) {
        std::fprintf(stderr, "could not write the benchmark pages into %s\n", folder.c_str());
        return 1;
    }
    quality_report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
