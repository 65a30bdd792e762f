#include "core/recognition/ocr_orientation.h"

#include "tests/core/recognition/rendered_text_page.h"

#include <gtest/gtest.h>

#include <QTransform>

namespace Tessivo {
namespace {

struct Turn {
    const char* name;
    int degreesClockwise;  // how the page was turned
    int answer;            // the turn that makes it upright again
};

void PrintTo(const Turn& turn, std::ostream* out)
{
    *out << turn.name;
}

class OcrOrientation : public testing::TestWithParam<Turn> {};

// An A4 letter at 150 dpi, turned as the row says; the detector reads it at 813 x 1150.
TEST_P(OcrOrientation, AnswersTheTurnThatMakesTheTextUpright)
{
    const auto page = TestPages::drawTextPage(QSize(1240, 1754), TestPages::sampleLines(10),
                                              QPoint(100, 200), 25, 45);
    const QImage turned = page.image.transformed(QTransform().rotate(GetParam().degreesClockwise));

    EXPECT_EQ(detectOrientationByOcr(turned), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(RenderedPages, OcrOrientation,
                         testing::Values(Turn{"Upright", 0, 0}, Turn{"TurnedRight", 90, 270},
                                         Turn{"UpsideDown", 180, 180}, Turn{"TurnedLeft", 270, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OcrOrientationWithoutText, PagesTooSmallOrBlankStayAsTheyAre)
{
    QImage narrow(63, 2000, QImage::Format_Grayscale8);
    narrow.fill(0);
    QImage blank(400, 560, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(detectOrientationByOcr(QImage()), 0);
    EXPECT_EQ(detectOrientationByOcr(narrow), 0);
    EXPECT_EQ(detectOrientationByOcr(blank), 0);
}

}  // namespace
}  // namespace Tessivo
