#include "core/imaging/cleanup/border_cleanup.h"

#include "tests/support/gui_application.h"
#include "tests/support/padded_plane.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cstring>
#include <vector>

namespace TessivoCore {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

// White page with a mid-gray mark in every row and column just inside the borders, and a
// black band of `depth` lines along one side.
enum class Side { Left, Right, Top, Bottom };

GrayBuffer banded_page(Side side, int depth)
{
    GrayBuffer page = GrayBuffer::zeros(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool band = false;
            switch (side) {
                case Side::Left:
                    band = x < depth;
                    break;
                case Side::Right:
                    band = x >= kWidth - depth;
                    break;
                case Side::Top:
                    band = y < depth;
                    break;
                case Side::Bottom:
                    band = y >= kHeight - depth;
                    break;
            }
            page.data[static_cast<std::size_t>(y * kWidth + x)] = band               ? 0
                                                                  : (x + y) % 7 == 0 ? 128
                                                                                     : 255;
        }
    }
    return page;
}

std::uint8_t at(const GrayBuffer& b, int x, int y)
{
    return b.data[static_cast<std::size_t>(y * b.width + x)];
}

TEST(CleanBorders, FortyPixelLeftBandIsWhitenedOverFortyTwoColumnsOrCropped)
{
    const GrayBuffer page = banded_page(Side::Left, 40);
    PixelBox content{-1, -1, -1, -1};
    const GrayBuffer whitened = clean_borders_gray(page.view(), false, &content);
    ASSERT_EQ(whitened.width, kWidth);
    ASSERT_EQ(whitened.height, kHeight);
    EXPECT_EQ(content, (PixelBox{0, 0, kWidth, kHeight}));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t expected = x <= 41 ? 255 : at(page, x, y);
            ASSERT_EQ(at(whitened, x, y), expected) << x << "," << y;
        }
    }

    const GrayBuffer cropped = clean_borders_gray(page.view(), true, &content);
    EXPECT_EQ(content, (PixelBox{42, 0, 958, kHeight}));
    ASSERT_EQ(cropped.width, 958);
    ASSERT_EQ(cropped.height, kHeight);
    EXPECT_EQ(at(cropped, 0, 5), at(page, 42, 5));
    EXPECT_EQ(at(cropped, 957, 799), at(page, 999, 799));
}

TEST(CleanBorders, EachSideIsFoundAndWidenedByTwo)
{
    struct Case {
        const char* name;
        Side side;
        int depth;
        PixelBox content;
    };
    const Case cases[] = {
        {"left", Side::Left, 40, {42, 0, 958, kHeight}},
        {"right", Side::Right, 40, {0, 0, 958, kHeight}},
        {"top", Side::Top, 30, {0, 32, kWidth, 768}},
        {"bottom", Side::Bottom, 30, {0, 0, kWidth, 768}},
        {"widening stops at the 1/8 limit", Side::Top, 99, {0, 100, kWidth, 700}},
    };
    for (const Case& c : cases) {
        PixelBox content;
        const GrayBuffer cropped =
            clean_borders_gray(banded_page(c.side, c.depth).view(), true, &content);
        EXPECT_EQ(content, c.content) << c.name;
        EXPECT_EQ(cropped.width, c.content.width) << c.name;
        EXPECT_EQ(cropped.height, c.content.height) << c.name;
    }
}

TEST(CleanBorders, WideBandIsWhitenedOnlyUpToAnEighthOfThePage)
{
    const GrayBuffer page = banded_page(Side::Left, 200);
    const GrayBuffer whitened = clean_borders_gray(page.view(), false);
    for (int x = 0; x < 200; ++x) EXPECT_EQ(at(whitened, x, 400), x < 125 ? 255 : 0) << x;
}

// A sheet laid short of the scanner bed's edge, drawn with its band on the left: the band
// (40 columns) has a ragged inner edge, teeth of 0 to 12 more columns, so the last column
// dark over more than half its height is 44; a punch hole the band cuts into reaches column 75;
// words stand 8 pixels from the teeth and 6 from the hole, inside the reach of the band's edge.
// Debris and ink are drawn apart so that each pixel's part is known.
struct RaggedSheet {
    QImage debris;  // band, teeth and hole on white
    QImage ink;     // the words on white
};

RaggedSheet ragged_sheet()
{
    TessivoTest::ensure_gui_application();
    RaggedSheet sheet{QImage(kWidth, kHeight, QImage::Format_Grayscale8),
                      QImage(kWidth, kHeight, QImage::Format_Grayscale8)};
    sheet.debris.fill(255);
    sheet.ink.fill(255);
    QPainter debris(&sheet.debris);
    for (int y = 0; y < kHeight; ++y) debris.fillRect(0, y, 40 + (y * 37) % 13, 1, Qt::black);
    debris.setRenderHint(QPainter::Antialiasing);
    debris.setPen(Qt::NoPen);
    debris.setBrush(QColor(22, 22, 24));
    debris.drawEllipse(QPointF(55, 300), 20, 20);
    QPainter ink(&sheet.ink);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(30);
    ink.setFont(font);
    ink.drawText(81, 310, QStringLiteral("Illinois"));
    ink.drawText(60, 520, QStringLiteral("llama ledger"));
    return sheet;
}

GrayBuffer gray_buffer(const QImage& image)
{
    GrayBuffer buffer = GrayBuffer::zeros(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(buffer.data.data() + static_cast<std::size_t>(y) * image.width(),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()));
    return buffer;
}

// The band's ragged edge and the hole it cuts go with it on every side and in both modes;
// the words beside them keep every pixel.
TEST(CleanBorders, RaggedEdgeAndCutHoleGoWithTheBandWordsBesideThemStay)
{
    struct Case {
        const char* name;
        int quarterTurns;  // the left-band sheet turned clockwise
        bool crop;
    };
    const Case cases[] = {
        {"left, whitened", 0, false},   {"top, whitened", 1, false}, {"right, whitened", 2, false},
        {"bottom, whitened", 3, false}, {"left, cropped", 0, true},  {"bottom, cropped", 3, true},
    };
    const RaggedSheet drawn = ragged_sheet();
    for (const Case& c : cases) {
        const QTransform turn = QTransform().rotate(90.0 * c.quarterTurns);
        const QImage debris = drawn.debris.transformed(turn);
        const QImage ink = drawn.ink.transformed(turn);
        QImage page = debris.copy();
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.scanLine(y)[x] = std::min(debris.constScanLine(y)[x], ink.constScanLine(y)[x]);

        PixelBox content;
        const GrayBuffer out = clean_borders_gray(gray_buffer(page).view(), c.crop, &content);
        ASSERT_EQ(out.width, content.width) << c.name;
        ASSERT_EQ(out.height, content.height) << c.name;
        EXPECT_EQ(out.width * out.height < page.width() * page.height(), c.crop) << c.name;
        int debrisLeft = 0;
        int inkChanged = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const int px = x + content.x, py = y + content.y;
                const std::uint8_t value = at(out, x, y);
                if (ink.constScanLine(py)[px] < 255)
                    inkChanged += value != page.constScanLine(py)[px];
                else if (debris.constScanLine(py)[px] < 255)
                    debrisLeft += value < 245;  // the faintest edge pixels pass for paper
            }
        EXPECT_EQ(debrisLeft, 0) << c.name;
        EXPECT_EQ(inkChanged, 0) << c.name;

        if (c.crop) continue;
        // Whitened in place, on rows with a stride of their own: the same pixels.
        TessivoTest::PaddedPlane inPlace(gray_buffer(page));
        EXPECT_TRUE(whiten_borders_gray(inPlace.view())) << c.name;
        EXPECT_EQ(inPlace.packed().data, out.data) << c.name;
        EXPECT_TRUE(inPlace.padding_intact()) << c.name;
    }
}

TEST(CleanBorders, SmallOrRejectedPages)
{
    std::vector<std::uint8_t> narrow(31 * 500, 0);
    PixelBox content;
    const GrayBuffer same = clean_borders_gray({narrow.data(), 31, 500, 0}, true, &content);
    EXPECT_EQ(same.data, narrow);
    EXPECT_EQ(content, (PixelBox{0, 0, 31, 500}));

    EXPECT_TRUE(clean_borders_gray({nullptr, 100, 80, 0}, true, &content).empty());
    EXPECT_EQ(content, (PixelBox{0, 0, 100, 80}));
    EXPECT_TRUE(clean_borders_gray({narrow.data(), -5, 80, 0}, true, &content).empty());
    EXPECT_EQ(content, (PixelBox{0, 0, 0, 80}));

    std::vector<std::uint8_t> inPlace = narrow;
    EXPECT_TRUE(whiten_borders_gray({inPlace.data(), 31, 500, 0}));
    EXPECT_EQ(inPlace, narrow);
    EXPECT_FALSE(whiten_borders_gray({nullptr, 100, 80, 0}));
    EXPECT_FALSE(whiten_borders_gray({inPlace.data(), 31, 500, 30}));
}

}  // namespace
}  // namespace TessivoCore
