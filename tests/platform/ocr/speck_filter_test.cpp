// A page of specks never reaches the OCR engine's page layout, and pages with text are read
// exactly as before: the engine alone on the unfiltered page is the reference.
#include "platform/ocr/speck_filter.h"

#include "core/imaging/binarisation/scanner.h"
#include "platform/ocr/system_ocr_bitmap.h"
#include "platform/ocr/system_ocr_engine.h"
#include "platform/ocr/system_ocr_page.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <QBuffer>

#include <memory>
#include <string>
#include <vector>

namespace TessivoCore {
namespace {

// The sheet binarised as the command line does (crisp style, medium threshold), or cut at
// a fixed gray `threshold` when one is given, packed into a 1-bit BMP with the sheet's
// resolution.
QByteArray bitonalBmp(const TessivoTest::DegradedSheet& sheet, int threshold = -1)
{
    const QImage gray =
        TessivoTest::drawDegradedSheet(sheet).convertToFormat(QImage::Format_Grayscale8);
    ScanParameters parameters;
    parameters.edgeMode = 1;
    Pipeline::Scanner scanner(4);
    const Pipeline::ScanOutput scan = scanner.scan(
        GrayView{gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine())},
        sheet.dpi, parameters);
    std::vector<std::uint8_t> bytes = scan.to_binary(std::uint8_t(scan.tMedium));
    if (threshold >= 0)
        for (int y = 0; y < scan.height; ++y)
            for (int x = 0; x < scan.width; ++x)
                bytes[std::size_t(y) * scan.width + x] =
                    gray.constScanLine(y)[x] < threshold ? 0 : 255;
    QImage mono(scan.width, scan.height, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    for (int y = 0; y < scan.height; ++y)
        for (int x = 0; x < scan.width; ++x)
            if (bytes[std::size_t(y) * scan.width + x] == 0) mono.setPixel(x, y, 1);
    const int dotsPerMeter = int(sheet.dpi / 0.0254 + 0.5);
    mono.setDotsPerMeterX(dotsPerMeter);
    mono.setDotsPerMeterY(dotsPerMeter);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    mono.save(&buffer, "BMP");
    return bmp;
}

std::vector<std::string> words(const std::vector<SystemOcrLine>& lines)
{
    std::vector<std::string> all;
    for (const SystemOcrLine& line : lines)
        for (const auto& word : line.words) all.push_back(word.text);
    return all;
}

// The half of a degraded set sheet of `kind` (top 4.5 inches: a third of its text lines).
TessivoTest::DegradedSheet sheetOfKind(const QString& kind)
{
    for (TessivoTest::DegradedSheet sheet : TessivoTest::degradedOfficeSet()) {
        if (sheet.kind != kind) continue;
        sheet.heightInches = 4.5;
        return sheet;
    }
    ADD_FAILURE() << kind.toStdString();
    return {};
}

TEST(SpeckFilter, SpeckedSheetsAreNotReadAndTextSheetsReadAsBefore)
{
    TessivoTest::ensure_gui_application();
    struct Case {
        const char* kind;
        bool text;
    };
    const Case cases[] = {
        {"noise", true},        {"jpeg", true},        {"borders-punched", true},
        {"blank-noise", false}, {"blank-dust", false},
    };
    const auto engine = SystemOcrEngine::try_create_from_language("eng");
    ASSERT_TRUE(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray bmp = bitonalBmp(sheetOfKind(QString::fromLatin1(c.kind)));
        const auto* bytes = reinterpret_cast<const unsigned char*>(bmp.constData());
        const SystemOcrPage page = read_system_ocr_page(bytes, std::size_t(bmp.size()));
        ASSERT_EQ(page.outcome, SystemOcrOutcome::read) << page.reason;
        if (!c.text) {
            EXPECT_TRUE(page.lines.empty());
            continue;
        }
        std::string error;
        const auto bitmap = SystemOcrBitmap::decode_bmp(bytes, std::size_t(bmp.size()), error);
        ASSERT_TRUE(bitmap) << error;
        std::vector<SystemOcrLine> unfiltered;
        ASSERT_TRUE(engine->recognize(*bitmap, unfiltered, error)) << error;
        EXPECT_GT(words(unfiltered).size(), 50u);
        EXPECT_EQ(words(page.lines), words(unfiltered));
    }
}

// The noisy white sheet is tens of thousands of specks and nothing of a glyph's height: the
// engine is spared the whole page.
TEST(SpeckFilter, ANoisyWhiteSheetHasNothingLeftToRead)
{
    TessivoTest::ensure_gui_application();
    // The engine keeps such a sheet white; a fixed threshold near the paper, as a scanner's
    // own 1-bit mode has, turns its noise into specks.
    const QByteArray bmp = bitonalBmp(sheetOfKind(QStringLiteral("blank-noise")), 220);
    std::string error;
    const auto bitmap = SystemOcrBitmap::decode_bmp(
        reinterpret_cast<const unsigned char*>(bmp.constData()), std::size_t(bmp.size()), error);
    ASSERT_TRUE(bitmap) << error;
    ASSERT_EQ(bitmap->depth(), 1);
    SpeckSurvey survey;
    const auto cleaned = bitmap->without_isolated_specks(survey);
    ASSERT_TRUE(cleaned);
    EXPECT_GT(survey.specksRemoved, 10 * kSpeckedPageMinimum);
    EXPECT_EQ(survey.textLikeParts, 0);
}

// Drawn at 300 dpi: 1 marks ink. Word-sized blocks with a full stop and an i-dot beside
// them, and specks of `side` x `height` pixels in the open paper.
struct SpeckPage {
    explicit SpeckPage(int specks, int side = 2, int height = 2) : pix(pixCreate(1200, 1600, 1))
    {
        pixSetResolution(pix, 300, 300);
        for (int word = 0; word < 10; ++word) {
            const int x = 100 + word * 90, y = 200;
            pixRasterop(pix, x, y, 60, 30, PIX_SET, nullptr, 0, 0);  // a word 30 px high
            pixSetPixel(pix, x + 64, y + 28, 1);                     // its full stop
            pixSetPixel(pix, x + 65, y + 28, 1);
            pixSetPixel(pix, x + 10, y - 6, 1);  // an i-dot above it
        }
        for (int i = 0; i < specks; ++i)
            pixRasterop(pix, 40 + (i % 70) * 16, 400 + (i / 70) * 16, side, height, PIX_SET,
                        nullptr, 0, 0);
    }
    ~SpeckPage() { pixDestroy(&pix); }
    int inkAt(int x, int y) const
    {
        l_uint32 value = 0;
        pixGetPixel(pix, x, y, &value);
        return int(value);
    }
    Pix* pix;
};

TEST(SpeckFilter, RemovesOnlySpecksAwayFromGlyphsAndOnlyOnSpeckedPages)
{
    struct Case {
        const char* name;
        int specks;
        int side, height;
        bool copied;
    };
    const Case cases[] = {
        {"a few specks stay", kSpeckedPageMinimum, 2, 2, false},
        {"many specks go", kSpeckedPageMinimum + 1, 2, 2, true},
        {"blobs below a glyph's height go too", kSpeckedPageMinimum + 1, 11, 11, true},
        {"dashes as wide as a glyph is high stay", kSpeckedPageMinimum + 1, 12, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeckPage page(c.specks, c.side, c.height);
        SpeckSurvey survey;
        Pix* copy = copy_without_isolated_specks(page.pix, survey);
        EXPECT_EQ(survey.textLikeParts, 10);
        ASSERT_EQ(copy != nullptr, c.copied);
        if (!copy) continue;
        EXPECT_EQ(survey.specksRemoved, c.specks);
        SpeckPage expected(0);
        l_int32 same = 0;
        pixEqual(copy, expected.pix, &same);
        EXPECT_TRUE(same);
        EXPECT_EQ(page.inkAt(40, 400), 1);  // the page itself is untouched
        pixDestroy(&copy);
    }
}

TEST(SpeckFilter, LeavesGreyPagesAndNoPageAlone)
{
    Pix* grey = pixCreate(100, 100, 8);
    SpeckSurvey survey;
    survey.specksRemoved = 7;
    EXPECT_EQ(copy_without_isolated_specks(grey, survey), nullptr);
    EXPECT_EQ(survey.specksRemoved, 0);
    EXPECT_EQ(copy_without_isolated_specks(nullptr, survey), nullptr);
    pixDestroy(&grey);
}

}  // namespace
}  // namespace TessivoCore
