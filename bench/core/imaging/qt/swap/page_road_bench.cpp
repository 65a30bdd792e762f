// One kept A4 page at 300 dpi (2480 x 3508) from its hand-off to recognition to its page
// in a PDF, the two ways a page can travel: as bytes (packed for recognition and unpacked
// again, packed by the store and unpacked on reading, thresholded and packed by the writer)
// and packed (packed once, stored, read and coded as it is). Beside it the colour plane of a
// mixed-raster page: kept as a JPEG 90 original, decoded and coded into the writer's layers
// at export, against coded into the layers once and kept as they are.
// Counters: page_MB is the largest page plane (or the coded layers) a step hands to the
// next; pages/s over wall time. The store's folder lives in a private folder.
#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/writers/pdf_writer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TessivoCore::BitonalPage;
using TessivoCore::Export::MrcLayers;
using TessivoCore::Export::PdfExportOptions;
using TessivoCore::Export::PdfStreamedPage;
using TessivoCore::Export::PdfWriter;

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr double kPixels = double(kWidth) * kHeight;

Tessivo::PageSwapStore& road_store()
{
    static Tessivo::PageSwapStore instance;
    return instance;
}

// Text rows of dark words on paper, as a binarised letter.
const std::vector<std::uint8_t>& page_bytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(std::size_t(kWidth) * kHeight, 255);
        for (int y = 300; y < kHeight - 300; ++y)
            for (int x = 250; x < kWidth - 250; ++x)
                if ((y / 25) % 3 == 0 && (x / 11) % 7 != 0 && (x * 7 + y * 3) % 5 != 0)
                    b[std::size_t(y) * kWidth + x] = 0;
        return b;
    }();
    return bytes;
}

const QImage& colour_plane()
{
    static const QImage image = [] {
        QImage colour(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y) {
            uchar* row = colour.scanLine(y);
            const std::uint8_t* ink = page_bytes().data() + std::size_t(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = ink[x] ? uchar(240 - y % 9) : uchar(30 + x % 120);
                row[3 * x + 1] = ink[x] ? uchar(236) : uchar(20);
                row[3 * x + 2] = ink[x] ? uchar(228 + x % 11) : uchar(90);
            }
        }
        return colour;
    }();
    return image;
}

std::string pdf_path()
{
    return QDir(road_store().sessionFolder()).filePath("road.pdf").toStdString();
}

void finish(benchmark::State& state, double pageBytes)
{
    state.counters["page_MB"] = pageBytes / 1e6;
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Arg 0: as bytes; arg 1: packed.
void BM_BitonalPageRoad(benchmark::State& state)
{
    const bool packedRoad = state.range(0) == 1;
    PdfExportOptions options;
    options.encoding = PdfExportOptions::kEncodingGroup4;
    for (auto _ : state) {
        BitonalPage handOff =
            TessivoCore::pack_bitonal_page(page_bytes().data(), kWidth, kHeight, 128, 300);
        bool stored = false;
        if (packedRoad) {
            stored = road_store().saveBitonalState(1, handOff);
        } else {
            const std::vector<std::uint8_t> committed = TessivoCore::unpack_bitonal_page(handOff);
            stored = road_store().saveBitonalState(1, committed, kWidth, kHeight);
        }
        handOff = BitonalPage();
        std::string error;
        const bool written = PdfWriter::write_streaming_1bit_pdf(
            pdf_path(), 1,
            [&](int, PdfStreamedPage& page) {
                page.dpi = 300;
                if (packedRoad) return road_store().loadBitonalPage(1, page.packed);
                page.width = kWidth;
                page.height = kHeight;
                return road_store().loadBitonalBytes(1, page.storage);
            },
            options, error);
        if (!stored || !written) state.SkipWithError(error.c_str());
    }
    finish(state, packedRoad ? kPixels / 8 : kPixels);
}

std::vector<std::uint8_t> rgb_rows(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> rows(std::size_t(kWidth) * 3 * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(rows.data() + std::size_t(y) * kWidth * 3, rgb.constScanLine(y),
                    std::size_t(kWidth) * 3);
    return rows;
}

// Arg 0: a JPEG 90 original decoded at export; arg 1: layers coded once at commit.
void BM_ColourPlaneRoad(benchmark::State& state)
{
    const bool codedOnce = state.range(0) == 1;
    const BitonalPage mask =
        TessivoCore::pack_bitonal_page(page_bytes().data(), kWidth, kHeight, 128, 300);
    road_store().saveBitonalState(2, mask);
    PdfExportOptions options;
    options.encoding = PdfExportOptions::kEncodingMrc;
    double handed = kPixels * 3;  // the decoded plane the export hands the writer
    for (auto _ : state) {
        bool kept = false;
        if (codedOnce) {
            MrcLayers layers;
            kept = PdfWriter::code_mrc_layers(rgb_rows(colour_plane()).data(), mask, options,
                                              layers) &&
                   road_store().saveColourLayers(2, layers.backgroundJpeg, layers.foregroundJpeg);
            handed = double(layers.backgroundJpeg.size() + layers.foregroundJpeg.size());
        } else {
            kept = road_store().saveOriginalJpeg(2, colour_plane());
        }
        std::string error;
        const bool written = PdfWriter::write_streaming_1bit_pdf(
            pdf_path(), 1,
            [&](int, PdfStreamedPage& page) {
                page.dpi = 300;
                if (!road_store().loadBitonalPage(2, page.packed)) return false;
                if (!codedOnce) {
                    page.rgb = rgb_rows(QImage(road_store().originalJpegPath(2)));
                    return true;
                }
                page.layers.layerWidth = (kWidth + 2) / 3;
                page.layers.layerHeight = (kHeight + 2) / 3;
                return road_store().loadColourLayers(2, page.layers.backgroundJpeg,
                                                     page.layers.foregroundJpeg);
            },
            options, error);
        if (!kept || !written) state.SkipWithError(error.c_str());
    }
    finish(state, handed);
}

BENCHMARK(BM_BitonalPageRoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColourPlaneRoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
