#include "core/pipeline/qt/redaction_readings.h"

#include "core/imaging/bit_packing.h"
#include "core/recognition/qt/text_layer_words.h"
#include "tests/support/gui_application.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Tessivo {
namespace {

constexpr int kDpi = 150;

const PageOfFile kPlace{QStringLiteral("letter.png"), 1};

OcrSettings settingsAt150()
{
    OcrSettings settings;
    settings.dpiX = kDpi;
    return settings;
}

bool threshold(const QImage& gray, TessivoCore::BitonalPage& page, std::string&)
{
    page = bitonalPageOfImage(gray, kDpi);
    return true;
}

// Every word holding a digit or an at sign (the values the letter below holds), padded by 2 px
// as the command line pads what the operating system's OCR finds.
QList<QRect> valueWords(const OcrPageResult& reading)
{
    QList<QRect> found;
    for (const OcrWordBox& word : reading.words)
        if (word.text.contains(QLatin1Char('@')) ||
            std::any_of(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isDigit(); }))
            found.append(wordRect(word).adjusted(-2, -2, 2, 2));
    return found;
}

// An A4-wide letter of dark text above a dark bar that holds two values written light:
// `ground` and `ink` their gray levels.
struct BandLetter {
    QImage gray;
    QRect bar;
    QList<QRect> values;  // where the values are drawn, page pixels
};

BandLetter bandLetter(int ground = 0, int ink = 255)
{
    TessivoTest::ensure_gui_application();
    BandLetter letter;
    QImage canvas(int(8.27 * kDpi), 4 * kDpi, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(12 * kDpi / 72);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0.8 * kDpi, 0.8 * kDpi),
                     QStringLiteral("Board meeting shipping agreement committee member"));
    painter.drawText(QPointF(0.8 * kDpi, 1.1 * kDpi),
                     QStringLiteral("Request department enclosed further second office"));
    letter.bar = QRect(int(0.5 * kDpi), int(2.6 * kDpi), int(7.27 * kDpi), int(0.9 * kDpi));
    painter.fillRect(letter.bar, QColor(ground, ground, ground));
    painter.setPen(QColor(ink, ink, ink));
    const QStringList labels{QStringLiteral("Card"), QStringLiteral("Mail")};
    const QStringList values{QStringLiteral("4539 1488 0343 6467"),
                             QStringLiteral("john.doe@example.com")};
    for (int i = 0; i < 2; ++i) {
        const QPoint baseline(int(0.8 * kDpi), int((2.95 + 0.35 * i) * kDpi));
        painter.drawText(baseline, labels[i]);
        const QPoint at = baseline + QPoint(int(0.6 * kDpi), 0);
        painter.drawText(at, values[i]);
        letter.values.append(metrics.boundingRect(values[i]).translated(at));
    }
    painter.end();
    letter.gray = canvas.convertToFormat(QImage::Format_Grayscale8);
    return letter;
}

// Light pixels of `gray` inside both `value` and `bar` that no rectangle of `found` covers.
int uncoveredText(const QImage& gray, const QRect& value, const QRect& bar,
                  const QList<QRect>& found)
{
    QRegion burnt;
    for (const QRect& rect : found) burnt += rect;
    int left = 0;
    const QRect text = value.intersected(bar);
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (gray.constScanLine(y)[x] >= 128 && !burnt.contains(QPoint(x, y))) ++left;
    return left;
}

struct BarTones {
    const char* name;
    int ground;
    int ink;
};

// The letter above and its copies for redaction, the bar among them.
class ReadingsForRedaction : public testing::TestWithParam<BarTones> {
protected:
    void SetUp() override
    {
        letter = bandLetter(GetParam().ground, GetParam().ink);
        std::string failure;
        ASSERT_TRUE(makeRedactionCopies(letter.gray, kDpi, true, threshold, copies, failure));
        ASSERT_EQ(copies.darkBands.bands.size(), 1u);
    }

    BandLetter letter;
    RedactionCopies copies;
};

// The page as a program binarises it outlines or blackens the light text, which the page's
// own reading misreads; the bar read inverted gives the values where they are written.
TEST_P(ReadingsForRedaction, ValuesWrittenLightOnADarkBarAreFoundWhereTheyStand)
{
    // The bar to within a cell of the finder's grid.
    const QRect found = copies.darkBands.bands[0].region;
    EXPECT_TRUE(letter.bar.contains(found) && found.contains(letter.bar.adjusted(3, 3, -3, -3)));

    const TessivoCore::BitonalPage page = bitonalPageOfImage(letter.gray, kDpi);
    const OcrPageResult own = recognisePageOfFile(page, settingsAt150(), {}, kPlace);
    ASSERT_TRUE(own.ok) << own.warning.toStdString();
    const RedactionReadings readings =
        readPageForRedaction(page, own, copies, settingsAt150(), kPlace, false, valueWords);
    EXPECT_EQ(readings.inkLeftUnread, 0);
    for (const QRect& value : letter.values)
        EXPECT_EQ(uncoveredText(letter.gray, value, letter.bar, readings.found), 0)
            << "value at " << value.x() << "," << value.y() << " left readable";
}

// A 1-bit A4-wide page at 150 dpi: lines of glyph-sized blots across it, and one written down
// its left margin.
TessivoCore::BitonalPage sidewaysNote()
{
    const int width = int(8.27 * kDpi);
    const int height = 4 * kDpi;
    std::vector<std::uint8_t> bytes(std::size_t(width) * height, 255);
    for (int glyph = 0; glyph < 20; ++glyph)
        for (int y = 60 + glyph * 14; y < 60 + glyph * 14 + 10; ++y)
            for (int x = 40; x < 54; ++x) bytes[std::size_t(y) * width + x] = 0;
    for (int line = 0; line < 3; ++line)
        for (int glyph = 0; glyph < 60; ++glyph)
            for (int y = 120 + line * 30; y < 134 + line * 30; ++y)
                for (int x = 150 + glyph * 16; x < 160 + glyph * 16; ++x)
                    bytes[std::size_t(y) * width + x] = 0;
    return TessivoCore::pack_bitonal_page(bytes.data(), width, height, 128, kDpi);
}

// Every region is read through the one OCR road: an engine that fails on it (here by
// throwing) makes a failed reading of that region, counted as left unread, and the page's
// other readings go on.
TEST_P(ReadingsForRedaction, RegionsAndBandsTheEngineFailsOnAreCountedLeftUnread)
{
    const TessivoCore::BitonalPage page = sidewaysNote();

    int regionReadings = 0;
    const BitonalPageEngine engine = [&](const TessivoCore::BitonalPage& seen, const OcrSettings&,
                                         const QList<QRect>&) {
        OcrPageResult result;
        result.ok = true;
        if (seen.width == page.width && seen.height == page.height) return result;
        ++regionReadings;
        throw std::runtime_error("engine gave up");
    };
    OcrPageResult own;
    own.ok = true;
    RedactionReadings readings;
    EXPECT_NO_THROW(readings = readPageForRedaction(page, own, copies, settingsAt150(), kPlace,
                                                    false, valueWords, engine));
    EXPECT_EQ(regionReadings, 3);  // the note turned both ways, and the band
    EXPECT_EQ(readings.inkLeftUnread, 2);
}

// A gray bar with pale text inverts to a ground darker than paper: a threshold pulled up by
// the paper around the copy made that ground ink, and nothing could be read.
INSTANTIATE_TEST_SUITE_P(Bars, ReadingsForRedaction,
                         testing::Values(BarTones{"BlackBarWhiteText", 0, 255},
                                         BarTones{"GrayBarPaleText", 90, 225}),
                         [](const testing::TestParamInfo<BarTones>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace Tessivo
