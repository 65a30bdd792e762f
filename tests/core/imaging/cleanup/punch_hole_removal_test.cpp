#include "core/imaging/cleanup/punch_hole_removal.h"

#include "tests/support/gui_application.h"
#include "tests/support/padded_plane.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace TessivoCore {
namespace {

// A4 at 300 dpi: holes 36 .. 144 pixels, side bands 248 pixels, top band 350 pixels.
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

struct Shape {
    const char* name;
    int left, top, width, height;                   // bounding box
    std::function<bool(double dx, double dy)> ink;  // offsets from the box's top-left
    bool filled;
};

bool in_ellipse(double dx, double dy, double w, double h)
{
    const double u = (dx - (w - 1) / 2) / (w / 2);
    const double v = (dy - (h - 1) / 2) / (h / 2);
    return u * u + v * v <= 1.0;
}

void draw(GrayBuffer& page, const Shape& s)
{
    for (int y = s.top; y < s.top + s.height; ++y)
        for (int x = s.left; x < s.left + s.width; ++x)
            if (s.ink(x - s.left, y - s.top))
                page.data[static_cast<std::size_t>(y) * page.width + x] = 0;
}

bool any_dark(const GrayBuffer& page, const Shape& s)
{
    for (int y = s.top; y < s.top + s.height; ++y)
        for (int x = s.left; x < s.left + s.width; ++x)
            if (page.data[static_cast<std::size_t>(y) * page.width + x] < 150) return true;
    return false;
}

TEST(PunchHoles, FillsRoundHolesInTheMarginBandsOnly)
{
    auto disc = [](double dx, double dy) { return in_ellipse(dx, dy, 71, 71); };
    auto ring = [](double dx, double dy) {
        const double r = std::hypot(dx - 35, dy - 35);
        return r <= 35.5 && r >= 32.5;
    };
    // Right half of a 40 x 40 disc: flat side on the left of its box.
    auto halfDisc = [](double dx, double dy) { return std::hypot(dx + 0.5, dy - 19.5) <= 20.0; };
    const Shape shapes[] = {
        {"disc 118 pixels from the left edge", 118, 400, 71, 71, disc, true},
        {"disc in the right band", kA4Width - 200, 900, 71, 71, disc, true},
        {"disc in the top band", 1200, 120, 71, 71, disc, true},
        {"disc in the middle of the page", 1200, 1700, 71, 71, disc, false},
        {"disc 118 pixels above the bottom, middle columns", 1200, kA4Height - 118 - 71, 71, 71,
         disc, false},
        {"ellipse 120 x 40 (aspect 3)", 60, 800, 120, 40,
         [](double dx, double dy) { return in_ellipse(dx, dy, 120, 40); }, false},
        {"square 60 x 60 (fill 1.0)", 100, 1100, 60, 60, [](double, double) { return true; },
         false},
        {"circle outline (thin fill)", 118, 1400, 71, 71, ring, false},
        {"half disc on the left edge", 0, 2000, 20, 40, halfDisc, true},
        {"half disc 10 pixels in", 10, 2300, 20, 40, halfDisc, false},
    };

    GrayBuffer page = GrayBuffer::zeros(kA4Width, kA4Height);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{255});
    int expectedHoles = 0;
    for (const Shape& s : shapes) {
        draw(page, s);
        expectedHoles += s.filled;
    }

    int holes = -1;
    const GrayBuffer out = remove_punch_holes_gray(page.view(), 300, &holes);
    EXPECT_EQ(holes, expectedHoles);
    for (const Shape& s : shapes) EXPECT_EQ(any_dark(out, s), !s.filled) << s.name;

    // Filled in place, on rows with a stride of their own: the same pixels.
    TessivoTest::PaddedPlane inPlace(page);
    EXPECT_EQ(fill_punch_holes_gray(inPlace.view(), 300), expectedHoles);
    EXPECT_EQ(inPlace.packed().data, out.data);
    EXPECT_TRUE(inPlace.padding_intact());
}

// A letterhead in bold capitals across the top band, a logo ring and a bold word in the
// left band, with real holes beside them: only the holes go.
TEST(PunchHoles, LettersAndLogosInTheMarginBandsStay)
{
    TessivoTest::ensure_gui_application();
    QImage drawn(kA4Width, kA4Height, QImage::Format_Grayscale8);
    drawn.fill(255);
    {
        QPainter painter(&drawn);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(110);
        painter.setFont(font);
        painter.drawText(400, 200, QStringLiteral("ORVANE LABS DOCUMENT"));
        font.setPixelSize(70);
        painter.setFont(font);
        painter.drawText(20, 1800, QStringLiteral("ODE"));
        painter.setPen(QPen(Qt::black, 16));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPoint(150, 1000), 48, 48);  // a logo ring, 112 pixels across
    }
    GrayBuffer page = GrayBuffer::zeros(kA4Width, kA4Height);
    for (int y = 0; y < kA4Height; ++y)
        std::memcpy(page.data.data() + static_cast<std::size_t>(y) * kA4Width,
                    drawn.constScanLine(y), kA4Width);
    auto disc = [](double dx, double dy) { return in_ellipse(dx, dy, 71, 71); };
    const Shape holes[] = {
        {"hole beside the ring", 118, 600, 71, 71, disc, true},
        {"hole below the word", 118, 2400, 71, 71, disc, true},
        {"hole in the right band", kA4Width - 200, 1800, 71, 71, disc, true},
    };
    for (const Shape& hole : holes) draw(page, hole);

    int filled = -1;
    const GrayBuffer out = remove_punch_holes_gray(page.view(), 300, &filled);
    EXPECT_EQ(filled, 3);
    for (const Shape& hole : holes) EXPECT_FALSE(any_dark(out, hole)) << hole.name;
    // Everything drawn with the painter is untouched.
    for (int y = 0; y < kA4Height; ++y)
        for (int x = 0; x < kA4Width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * kA4Width + x;
            if (drawn.constScanLine(y)[x] < 255) {
                ASSERT_EQ(out.data[at], page.data[at]) << "ink erased at " << x << ", " << y;
            }
        }
}

TEST(PunchHoles, FillsTheGrayFringeAroundAHole)
{
    GrayBuffer page = GrayBuffer::zeros(850, 1100);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{255});
    const Shape hole{"hole", 40, 300,
                     30,     30, [](double dx, double dy) { return in_ellipse(dx, dy, 30, 30); },
                     true};
    draw(page, hole);
    const std::size_t fringe = static_cast<std::size_t>(299) * 850 + 55;  // just above the disc
    page.data[fringe] = 200;
    const std::size_t far = static_cast<std::size_t>(290) * 850 + 55;  // beyond the 3-pixel grow
    page.data[far] = 200;

    int holes = 0;
    const GrayBuffer out = remove_punch_holes_gray(page.view(), 100, &holes);
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(out.data[fringe], 255);
    EXPECT_EQ(out.data[far], 200);
}

TEST(PunchHoles, ResolutionIsClampedTo100To1200)
{
    GrayBuffer page = GrayBuffer::zeros(850, 1100);
    std::fill(page.data.begin(), page.data.end(), std::uint8_t{255});
    // 12 pixels across: a hole at 100 dpi (minimum 12), too small at 110 dpi (minimum 13).
    draw(page, {"small", 30, 300, 12, 12,
                [](double dx, double dy) { return in_ellipse(dx, dy, 12, 12); }, true});
    // 110 pixels: above the 100 dpi maximum (48); at 1200 dpi it reaches the interior.
    draw(page, {"large", 30, 600, 110, 110,
                [](double dx, double dy) { return in_ellipse(dx, dy, 110, 110); }, true});

    struct Case {
        int dpi;
        int sameAs;
    };
    for (const Case c : {Case{50, 100}, Case{2400, 1200}, Case{-7, 100}}) {
        int holes = -1;
        int reference = -2;
        const GrayBuffer out = remove_punch_holes_gray(page.view(), c.dpi, &holes);
        const GrayBuffer expected = remove_punch_holes_gray(page.view(), c.sameAs, &reference);
        EXPECT_EQ(holes, reference) << c.dpi;
        EXPECT_EQ(out.data, expected.data) << c.dpi;
    }
    int holes = -1;
    remove_punch_holes_gray(page.view(), 100, &holes);
    EXPECT_EQ(holes, 1);
    remove_punch_holes_gray(page.view(), 110, &holes);
    EXPECT_EQ(holes, 0);
}

TEST(PunchHoles, SmallOrRejectedPages)
{
    const std::vector<std::uint8_t> narrow(63 * 500, 0);
    int holes = -1;
    EXPECT_EQ(remove_punch_holes_gray({narrow.data(), 63, 500, 0}, 300, &holes).data, narrow);
    EXPECT_EQ(holes, 0);
    holes = -1;
    EXPECT_TRUE(remove_punch_holes_gray({narrow.data(), 63, 500, 62}, 300, &holes).empty());
    EXPECT_EQ(holes, 0);

    std::vector<std::uint8_t> inPlace = narrow;
    EXPECT_EQ(fill_punch_holes_gray({inPlace.data(), 63, 500, 0}, 300), 0);
    EXPECT_EQ(inPlace, narrow);
    EXPECT_EQ(fill_punch_holes_gray({inPlace.data(), 63, 500, 62}, 300), 0);
}

}  // namespace
}  // namespace TessivoCore
