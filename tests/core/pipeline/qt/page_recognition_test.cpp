/*
 * Hands drawn 1-bit pages to recognisePageOfFile with a callback in place of a real engine, so the
 * tests see exactly which page the engine is given and control what it answers. The first test
 * counts ink pixels on both sides of the call to show when isolated specks are removed and that
 * the caller's page is left alone. The second feeds back failures, a time-out, an exception and a
 * plain warning, and checks the message that comes out.
 */
#include "core/pipeline/qt/page_recognition.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/cleanup/isolated_specks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1600;

// A 300 dpi 1-bit page: `specks` single ink pixels scattered over the paper, and, when
// `withText`, a row of glyph-sized blocks (text-like parts) across its top.
TessivoCore::BitonalPage speckledPage(int specks, bool withText)
{
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight, 255);
    // The fixed seed gives the same specks on every run.
    std::mt19937 random(7);
    // Specks start at row 400, well below the glyph blocks in rows 100 to 129, so the two never
    // touch and the glyph ink can be counted exactly.
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(400, kHeight - 1);
    // Two specks may land on the same pixel, so the page can hold less ink than `specks`; the
    // tests count it instead of assuming it.
    for (int i = 0; i < specks; ++i) bytes[std::size_t(y(random)) * kWidth + x(random)] = 0;
    if (withText)
        for (int glyph = 0; glyph < 20; ++glyph)
            for (int row = 100; row < 130; ++row)
                for (int column = 0; column < 20; ++column)
                    bytes[std::size_t(row) * kWidth + 100 + glyph * 40 + column] = 0;
    return TessivoCore::pack_bitonal_page(bytes.data(), kWidth, kHeight, 128, 300);
}

int inkPixels(const TessivoCore::BitonalPage& page)
{
    const std::vector<std::uint8_t> bytes = TessivoCore::unpack_bitonal_page(page);
    // Unpacked pages hold 0 for ink, as in the bytes speckledPage packs.
    return int(std::count(bytes.begin(), bytes.end(), std::uint8_t(0)));
}

OcrSettings settingsAt300()
{
    OcrSettings settings;
    settings.dpiX = 300;
    return settings;
}

// What the engine is handed, whichever engine the settings choose.
TEST(PageRecognition, EveryEngineReadsThePageWithoutItsIsolatedSpecks)
{
    struct Row {
        const char* name;
        int specks;
        bool withText;
        bool cleaned;  // the engine reads the page without its specks, else as given
    };
    // 20 glyphs of 30 rows by 20 columns, 12000 pixels. It must follow the blocks drawn in
    // speckledPage.
    constexpr int kGlyphInk = 20 * 30 * 20;
    constexpr int kMany = 40000;  // a noisy blank sheet: some 2 % of its pixels
    // The last row sits at the limit itself: that many specks are still left alone.
    const Row rows[] = {
        {"a noisy blank sheet reaches the engine clean", kMany, false, true},
        {"the specks of a page with text go, its glyphs stay", kMany, true, true},
        {"a few specks stay", TessivoCore::kIsolatedSpecksWorthRemoving, false, false},
    };
    for (const Row& row : rows) {
        // Only the setting changes; the same callback does the reading each time, so the cleaning
        // must not depend on the engine chosen.
        for (const int engine : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << row.name << ", engine " << engine);
            const TessivoCore::BitonalPage page = speckledPage(row.specks, row.withText);
            const int given = inkPixels(page);
            // No page has -1 ink pixels, so a callback that was never called cannot pass for a
            // clean blank sheet, which reads 0.
            int read = -1;
            OcrSettings settings = settingsAt300();
            settings.engine = engine;
            const OcrPageResult result =
                recognisePageOfFile(page, settings, {}, PageOfFile{QStringLiteral("sheet.png"), 1},
                                    [&read](const TessivoCore::BitonalPage& seen,
                                            const OcrSettings&, const QList<QRect>&) {
                                        read = inkPixels(seen);
                                        OcrPageResult ok;
                                        ok.ok = true;
                                        return ok;
                                    });
            EXPECT_TRUE(result.ok);
            // Cleaned, the noisy sheet with text must read exactly 12000 and the blank one 0; the
            // page with few specks must read the count it was given.
            EXPECT_EQ(read, !row.cleaned ? given : (row.withText ? kGlyphInk : 0));
            EXPECT_EQ(inkPixels(page), given) << "the caller's page changed";
        }
    }
}

// A page that cannot be read is named with its file, and one past the time limit says what
// to do; the warnings of a page that was read stay as the engine gave them.
TEST(PageRecognition, NamesThePageAndFileOfAFailedReading)
{
    struct Row {
        const char* name;
        bool ok;
        QString warning;
        bool timedOut;
        bool throws;
        QString expected;
    };
    const QString fallback = QStringLiteral("Neural ICR unavailable: no models - used Windows OCR");
    // A failed reading's warning is wrapped with page and file and ends in one full stop, whether
    // or not the engine wrote it. A time-out adds the advice, an exception's text takes the
    // warning's place, and a failure without a warning stays without one.
    const Row rows[] = {
        {"time limit", false,
         QStringLiteral("Windows OCR failed: the page took longer than the 120 s time limit"), true,
         false,
         QStringLiteral("Page 3 of '/in/scan.pdf' could not be read: Windows OCR failed: the page "
                        "took longer than the 120 s time limit. Despeckle it, or leave it out if "
                        "it is blank, and read it again.")},
        {"engine failure ending in a full stop", false,
         QStringLiteral("Neural ICR inference failed (unknown error)."), false, false,
         QStringLiteral("Page 3 of '/in/scan.pdf' could not be read: Neural ICR inference failed "
                        "(unknown error).")},
        {"engine throws", false, QString(), false, true,
         QStringLiteral("Page 3 of '/in/scan.pdf' could not be read: out of pages.")},
        {"fallback warning of a page read", true, fallback, false, false, fallback},
        {"failure without a warning (a page too small)", false, QString(), false, false, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const OcrPageResult result = recognisePageOfFile(
            speckledPage(0, true), settingsAt300(), {},
            PageOfFile{QStringLiteral("/in/scan.pdf"), 3},
            [&row](const TessivoCore::BitonalPage&, const OcrSettings&, const QList<QRect>&) {
                // Thrown before any result exists, so the message can come only from the
                // exception, while ok must still come back false.
                if (row.throws) throw std::runtime_error("out of pages");
                OcrPageResult engine;
                engine.ok = row.ok;
                engine.warning = row.warning;
                engine.timedOut = row.timedOut;
                return engine;
            });
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(result.warning, row.expected);
    }
}

}  // namespace
}  // namespace Tessivo
