// Swap page files at disk speed: an A4 page at 300 dpi (2480 x 3508) written and read back
// in each page format, next to plain writes and reads of the same number of bytes, the
// dd-style peers: open, write, close (page cache speed), and the same with fdatasync
// before close (disk speed; the store's save file syncs before it replaces the target).
// Rates are taken over wall time. The store's folders live in a private folder.
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr std::int64_t kPixels = std::int64_t{kWidth} * kHeight;
constexpr std::int64_t kPackedBytes = std::int64_t{(kWidth + 7) / 8} * kHeight;

Tessivo::PageSwapStore& store()
{
    static Tessivo::PageSwapStore instance;
    return instance;
}

// A scanned-looking page: light paper with dark text rows.
const QImage& gray_page()
{
    static const QImage page = [] {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.scanLine(y)[x] =
                    uchar(((y / 40) % 2 && (x / 9) % 3) ? 30 : 235 - (x + y) % 16);
        return image;
    }();
    return page;
}

const std::vector<uint8_t>& bitonal_page()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(static_cast<size_t>(kPixels));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                b[size_t(y) * kWidth + x] = gray_page().constScanLine(y)[x] >= 128 ? 255 : 0;
        return b;
    }();
    return bytes;
}

const QImage& colour_page()
{
    static const QImage page = [] {
        QImage image = gray_page().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < kHeight; y += 2) image.setPixel(y % kWidth, y, qRgb(200, 40, 30));
        return image;
    }();
    return page;
}

void set_rate(benchmark::State& state, std::int64_t bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_RawGrayWrite(benchmark::State& state)
{
    const QString path = store().pristinePath(1);
    for (auto _ : state) benchmark::DoNotOptimize(Tessivo::writeRawGray(path, gray_page()));
    set_rate(state, 12 + kPixels);
}

void BM_RawGrayRead(benchmark::State& state)
{
    const QString path = store().pristinePath(2);
    Tessivo::writeRawGray(path, gray_page());
    for (auto _ : state) benchmark::DoNotOptimize(Tessivo::readRawGray(path));
    set_rate(state, 12 + kPixels);
}

void BM_DesktopStateWrite(benchmark::State& state)
{
    const std::vector<uint8_t> scanMap(static_cast<size_t>(kPixels), 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(store().savePageState(3, gray_page(), scanMap, bitonal_page()));
    set_rate(state, 16 + 2 * kPixels + kPackedBytes);
}

void BM_DesktopStateRead(benchmark::State& state)
{
    const std::vector<uint8_t> scanMap(static_cast<size_t>(kPixels), 7);
    store().savePageState(4, gray_page(), scanMap, bitonal_page());
    for (auto _ : state) {
        Tessivo::SwapPageState page;
        benchmark::DoNotOptimize(store().loadPageState(4, page));
    }
    set_rate(state, 16 + 2 * kPixels + kPackedBytes);
}

void BM_BatchStateWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(store().saveBitonalState(5, bitonal_page(), kWidth, kHeight));
    set_rate(state, 16 + kPackedBytes);
}

void BM_BatchStateRead(benchmark::State& state)
{
    store().saveBitonalState(6, bitonal_page(), kWidth, kHeight);
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        benchmark::DoNotOptimize(store().loadBitonalBytes(6, bytes));
    }
    set_rate(state, 16 + kPackedBytes);
}

void BM_OriginalJpegWrite(benchmark::State& state)
{
    store().saveOriginalJpeg(7, colour_page());
    const std::int64_t bytes = store().originalJpegBytes(7).size();
    for (auto _ : state) benchmark::DoNotOptimize(store().saveOriginalJpeg(7, colour_page()));
    set_rate(state, bytes);
    state.counters["Mpix/s"] =
        benchmark::Counter(double(kPixels) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_OriginalJpegRead(benchmark::State& state)
{
    store().saveOriginalJpeg(8, colour_page());
    std::int64_t bytes = 0;
    for (auto _ : state) bytes = store().originalJpegBytes(8).size();
    set_rate(state, bytes);
}

// The disk's own speed for a file of the given size: open, write or read, close.
void BM_PlainWrite(benchmark::State& state)
{
    const std::vector<char> data(static_cast<size_t>(state.range(0)), 'x');
    const std::string path = QDir(store().sessionFolder()).filePath("plain.bin").toStdString();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
        ::close(fd);
    }
    set_rate(state, state.range(0));
}

void BM_PlainWriteSynced(benchmark::State& state)
{
    const std::vector<char> data(static_cast<size_t>(state.range(0)), 'x');
    const std::string path =
        QDir(store().sessionFolder()).filePath("plain_synced.bin").toStdString();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
        ::fdatasync(fd);
        ::close(fd);
    }
    set_rate(state, state.range(0));
}

void BM_PlainRead(benchmark::State& state)
{
    std::vector<char> data(static_cast<size_t>(state.range(0)), 'x');
    const std::string path = QDir(store().sessionFolder()).filePath("plain_read.bin").toStdString();
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(out, data.data(), data.size()));
    ::close(out);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, data.data(), data.size()));
        ::close(fd);
    }
    set_rate(state, state.range(0));
}

const std::int64_t kRawBytes = 12 + kPixels;
const std::int64_t kDesktopBytes = 16 + 2 * kPixels + kPackedBytes;
const std::int64_t kBatchBytes = 16 + kPackedBytes;

}  // namespace

BENCHMARK(BM_RawGrayWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Arg(kRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteSynced)->Arg(kRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGrayRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Arg(kRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesktopStateWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Arg(kDesktopBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteSynced)->Arg(kDesktopBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesktopStateRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Arg(kDesktopBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchStateWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Arg(kBatchBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWriteSynced)->Arg(kBatchBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchStateRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Arg(kBatchBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OriginalJpegWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OriginalJpegRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Keep the sweep and the session folder away from the user's own folders.
    QTemporaryDir home(QDir(QDir::tempPath()).filePath("tessivo-swap-bench-XXXXXX"));
    if (!home.isValid()) return 1;
    setenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit().constData(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
