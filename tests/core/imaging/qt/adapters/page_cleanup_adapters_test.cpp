#include "core/imaging/qt/adapters/page_cleanup_adapters.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace Tessivo {
namespace {

// A white page of odd width (bytes per line padded) with a 40-pixel black band down its
// left edge and a gray mark, drawn with QPainter.
QImage bandedPage(QImage::Format format)
{
    QImage page(1001, 700, format);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(0, 0, 40, 700, Qt::black);
    painter.fillRect(300, 300, 50, 20, QColor(128, 128, 128));
    painter.end();
    return page;
}

TEST(PageCleanupAdapters, BordersAreWhitenedOrCroppedWithTheContentRect)
{
    const QImage page = bandedPage(QImage::Format_Grayscale8);
    ASSERT_GT(page.bytesPerLine(), page.width());

    QRect content;
    const QImage whitened = cleanPageBorders(page, false, &content);
    EXPECT_EQ(whitened.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(whitened.size(), page.size());
    EXPECT_EQ(content, QRect(0, 0, 1001, 700));
    EXPECT_EQ(qGray(whitened.pixel(41, 10)), 255);
    EXPECT_EQ(qGray(whitened.pixel(310, 310)), 128);

    const QImage cropped = cleanPageBorders(page, true, &content);
    EXPECT_EQ(content, QRect(42, 0, 959, 700));
    EXPECT_EQ(cropped.size(), QSize(959, 700));
    EXPECT_EQ(qGray(cropped.pixel(310 - 42, 310)), 128);

    // Other formats are converted first and clean the same way.
    EXPECT_EQ(cleanPageBorders(bandedPage(QImage::Format_RGB32), true, &content), cropped);

    content = QRect(1, 2, 3, 4);
    EXPECT_TRUE(cleanPageBorders(QImage(), true, &content).isNull());
    EXPECT_TRUE(content.isNull());
    EXPECT_EQ(content, QRect());
}

// A white letter page at 100 dpi with one punch hole centred at (45, 315).
QImage punchedPage()
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(30, 300, 30, 30));
    painter.end();
    return page;
}

TEST(PageCleanupAdapters, PunchHolesAndBleedThroughGiveGrayscalePages)
{
    const QImage page = punchedPage();

    int holes = -1;
    const QImage filled = removePunchHoles(page, 100, &holes);
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(filled.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(filled.pixel(45, 315)), 255);

    EXPECT_EQ(removePunchHoles(page, 10, &holes), filled);  // clamped to 100 dpi
    EXPECT_EQ(holes, 1);

    holes = -1;
    EXPECT_TRUE(removePunchHoles(QImage(), 300, &holes).isNull());
    EXPECT_EQ(holes, 0);

    const QImage light = suppressBleedThrough(page);
    EXPECT_EQ(light.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(light.size(), page.size());
    EXPECT_TRUE(suppressBleedThrough(QImage()).isNull());
}

// In place, a page comes out as the copying adapters make it, without a copy of its own
// pixels; a page shared with another QImage is copied first, so the other keeps its pixels.
TEST(PageCleanupAdapters, CleaningInPlaceMatchesTheCopyAndSparesASharedPage)
{
    const QImage banded = bandedPage(QImage::Format_Grayscale8);
    const QImage whitened = cleanPageBorders(banded, false);
    QImage page = banded.copy();
    const uchar* pixels = page.constBits();
    EXPECT_TRUE(whitenPageBorders(page));
    EXPECT_EQ(page, whitened);
    EXPECT_EQ(page.constBits(), pixels);

    QImage shared = banded;
    EXPECT_TRUE(whitenPageBorders(shared));
    EXPECT_EQ(shared, whitened);
    EXPECT_EQ(qGray(banded.pixel(10, 10)), 0);

    QImage colour = bandedPage(QImage::Format_RGB32);
    EXPECT_TRUE(whitenPageBorders(colour));
    EXPECT_EQ(colour, whitened);

    const QImage punched = punchedPage().convertToFormat(QImage::Format_Grayscale8);
    const QImage filled = removePunchHoles(punched, 100);
    QImage holed = punched.copy();
    pixels = holed.constBits();
    EXPECT_EQ(fillPunchHoles(holed, 10), 1);  // clamped to 100 dpi
    EXPECT_EQ(holed, filled);
    EXPECT_EQ(holed.constBits(), pixels);
    shared = punched;
    EXPECT_EQ(fillPunchHoles(shared, 100), 1);
    EXPECT_LT(qGray(punched.pixel(45, 315)), 150);

    const QImage showing = suppressBleedThrough(punched);
    QImage lightened = punched.copy();
    pixels = lightened.constBits();
    EXPECT_TRUE(clearBleedThrough(lightened));
    EXPECT_EQ(lightened, showing);
    EXPECT_EQ(lightened.constBits(), pixels);

    QImage null;
    EXPECT_FALSE(whitenPageBorders(null));
    EXPECT_FALSE(clearBleedThrough(null));
    EXPECT_EQ(fillPunchHoles(null, 300), 0);
    EXPECT_TRUE(null.isNull());
}

}  // namespace
}  // namespace Tessivo
