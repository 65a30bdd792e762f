#include "core/imaging/qt/adapters/page_geometry_adapters.h"

#include "core/imaging/geometry/deskew_kernels.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/support/synthetic_text_page.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>

namespace Tessivo {
namespace {

// A Grayscale8 page of width 3 (bytes per line 4) with distinct pixels.
QImage smallGrayPage()
{
    QImage page(3, 2, QImage::Format_Grayscale8);
    const uchar values[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) page.scanLine(y)[x] = values[y][x];
    return page;
}

QImage textPage(double angle, QImage::Format format, int dpi = 150)
{
    const TessivoCore::GrayBuffer gray =
        TessivoTest::make_text_page(dpi * 17 / 2, dpi * 11, angle, {dpi});
    return imageFromGrayBuffer(gray).convertToFormat(format);
}

TEST(PageRotation, GrayPagesTurnLikeTheKernelsWhateverTheirPadding)
{
    const QImage page = smallGrayPage();
    ASSERT_GT(page.bytesPerLine(), page.width());

    const QImage right = rotatePageRight(page);
    ASSERT_EQ(right.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(right.size(), QSize(2, 3));
    EXPECT_EQ(right.scanLine(0)[1], 1);  // top-left ends at the top-right
    EXPECT_EQ(right.scanLine(2)[0], 6);

    EXPECT_EQ(rotatePageLeft(right), page);
    EXPECT_EQ(rotatePage180(rotatePage180(page)), page);
    EXPECT_EQ(rotatePageRight(rotatePageRight(rotatePageRight(right))), page);
    EXPECT_EQ(rotatePageLeft(rotatePage180(page)), right);  // 90 == -270
}

TEST(PageRotation, OtherFormatsTurnThroughQt)
{
    QImage page(3, 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixelColor(0, 0, Qt::red);
    const struct {
        const char* name;
        QImage turned;
        QSize size;
        QPoint red;
    } cases[] = {
        {"right", rotatePageRight(page), {2, 3}, {1, 0}},
        {"left", rotatePageLeft(page), {2, 3}, {0, 2}},
        {"half turn", rotatePage180(page), {3, 2}, {2, 1}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.turned.size(), c.size) << c.name;
        EXPECT_EQ(c.turned.pixelColor(c.red), QColor(Qt::red)) << c.name;
    }
    EXPECT_TRUE(rotatePageRight(QImage()).isNull());
}

TEST(PageDeskew, GrayPagesUseTheKernel)
{
    double angle = 0.0;
    const QImage page = textPage(3.0, QImage::Format_Grayscale8);
    const QImage straight = deskewPage(page, &angle);
    EXPECT_NEAR(angle, 3.0, 0.05);
    EXPECT_EQ(straight.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(straight.size(), page.size());
    EXPECT_EQ(straight, imageFromGrayBuffer(TessivoCore::deskew_gray(grayViewOf(page))));

    // Too slight to act on: the page itself, not a copy of it.
    const QImage level = textPage(0.1, QImage::Format_Grayscale8, 75);
    const QImage same = deskewPage(level, &angle);
    EXPECT_GT(angle, 0.0);
    EXPECT_LT(angle, 0.15);
    EXPECT_EQ(same.constBits(), level.constBits());

    angle = 5.0;
    EXPECT_TRUE(deskewPage(QImage(), &angle).isNull());
    EXPECT_EQ(angle, 0.0);
}

TEST(PageDeskew, OtherFormatsTurnOnAWhiteCanvasOrStayAsTheyAre)
{
    double angle = 0.0;
    QImage page = textPage(2.0, QImage::Format_RGB32);
    const QRgb paper = qRgb(190, 190, 190);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 255, 255)) page.setPixel(x, y, paper);
    const QImage straight = deskewPage(page, &angle);
    EXPECT_NEAR(angle, 2.0, 0.05);
    EXPECT_EQ(straight.format(), QImage::Format_RGB32);
    EXPECT_EQ(straight.size(), page.size());
    EXPECT_EQ(straight.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(straight.pixel(page.width() - 1, page.height() - 1), qRgb(255, 255, 255));

    // At 75 dpi a 0.1 degree tilt reads 0.05: reported, too small to act on.
    const QImage slight = textPage(0.1, QImage::Format_ARGB32, 75);
    const QImage same = deskewPage(slight, &angle);
    EXPECT_GT(angle, 0.0);
    EXPECT_LT(angle, 0.15);
    EXPECT_EQ(same, slight);
    EXPECT_EQ(same.format(), QImage::Format_ARGB32);
}

TEST(RectsForDeskew, DropInvalidRectsAndKeepOrder)
{
    const QList<QRect> rects{QRect(10, 10, 5, 5), QRect(QPoint(5, 5), QPoint(4, 9)),
                             QRect(-3, 0, 10, 10)};
    EXPECT_EQ(rotateRectsForDeskew(rects, 100, 100, 0.0),
              (QList<QRect>{QRect(10, 10, 5, 5), QRect(0, 0, 7, 10)}));
    EXPECT_TRUE(rotateRectsForDeskew(rects, 100, 0, 3.0).isEmpty());
    EXPECT_TRUE(rotateRectsForDeskew({}, 100, 100, 3.0).isEmpty());
    EXPECT_EQ(rotateRectsForDeskew({QRect(0, 0, 200, 100)}, 200, 100, 4.0),
              (QList<QRect>{QRect(0, 0, 200, 100)}));
}

}  // namespace
}  // namespace Tessivo
