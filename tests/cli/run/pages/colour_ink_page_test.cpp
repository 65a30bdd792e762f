#include "cli/run/pages/colour_ink_page.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

namespace Tessivo {
namespace {

// A 300 x 200 page at 150 dpi (tiles of 50 px): white paper, a green panel over the lower
// half, and a 6 x 6 spot of `ink` on the white and another on the panel.
QImage spottedPage(QColor spotOnWhite, QColor spotOnPanel)
{
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(0, 100, 300, 100, QColor(20, 150, 30));
    painter.fillRect(60, 40, 6, 6, spotOnWhite);
    painter.fillRect(60, 150, 6, 6, spotOnPanel);
    return page;
}

TEST(ColourInkPage, InkIsWhatDepartsFromTheLocalPaperWhateverItsGray)
{
    struct Case {
        const char* name;
        QColor onWhite, onPanel;
        int inkOnWhite, inkOnPanel;  // expected gray at the spots
    };
    const Case cases[] = {
        {"black print is ink everywhere", Qt::black, Qt::black, 0, 0},
        {"yellow on white, red on green of the same gray", QColor(255, 225, 0), QColor(220, 50, 50),
         0, 0},
        {"scanner noise is paper", QColor(240, 244, 236), QColor(36, 140, 40), 255, 255},
        {"pale ink is gray", QColor(255, 255, 195), QColor(20, 150, 90), 128, 128},
    };
    for (const Case& c : cases) {
        const QImage ink = colourInkPage(spottedPage(c.onWhite, c.onPanel), QSize(300, 200), 150);
        ASSERT_EQ(ink.format(), QImage::Format_Grayscale8) << c.name;
        EXPECT_EQ(ink.pixelColor(62, 42).red(), c.inkOnWhite) << c.name;
        EXPECT_EQ(ink.pixelColor(62, 152).red(), c.inkOnPanel) << c.name;
        // The paper of each part, panel included, is white.
        EXPECT_EQ(ink.pixelColor(200, 40).red(), 255) << c.name;
        EXPECT_EQ(ink.pixelColor(200, 160).red(), 255) << c.name;
    }
}

TEST(ColourInkPage, AColourPlaneOfAnotherSizeIsScaledToThePage)
{
    QImage half(150, 100, QImage::Format_RGB32);
    half.fill(Qt::white);
    QPainter(&half).fillRect(30, 20, 10, 10, QColor(255, 225, 0));
    const QImage ink = colourInkPage(half, QSize(300, 200), 150);
    ASSERT_EQ(ink.size(), QSize(300, 200));
    EXPECT_EQ(ink.pixelColor(70, 50).red(), 0);
    EXPECT_EQ(ink.pixelColor(150, 150).red(), 255);

    EXPECT_TRUE(colourInkPage(QImage(), QSize(300, 200), 150).isNull());
    EXPECT_TRUE(colourInkPage(half, QSize(0, 200), 150).isNull());
}

}  // namespace
}  // namespace Tessivo
