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

TEST(PageCleanupAdapters, PunchHolesAndBleedThroughGiveGrayscalePages)
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(30, 300, 30, 30));
    painter.end();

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

}  // namespace
}  // namespace Tessivo
