#include "core/recognition/qt/ocr_orientation.h"

#include "tests/support/gui_application.h"
#include "tests/support/text_page.h"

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
    TessivoTest::ensure_gui_application();
    const auto page = TessivoTest::draw_text_page(QSize(1240, 1754), TessivoTest::sample_lines(10),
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

TEST(OcrOrientationVerdict, AnotherTurnMustClearlyBeatThePageAsItStands)
{
    struct Case {
        const char* name;
        std::vector<OrientationCandidate> candidates;
        int answer;
    };
    const Case cases[] = {
        {"tie keeps the earlier candidate", {{90, 20}, {270, 20}}, 90},
        {"180 at 40 is not above 6 + 1.2 x 30", {{0, 30}, {180, 40}}, 0},
        {"180 at 43 is", {{0, 30}, {180, 43}}, 180},
        {"180 at exactly the bar of 42", {{0, 30}, {180, 42}}, 0},
        {"four candidates, bar 18", {{0, 10}, {90, 25}, {180, 3}, {270, 24}}, 90},
        {"below the floor of 16", {{90, 15}, {270, 2}}, 0},
        {"at the floor of 16", {{90, 16}, {270, 2}}, 90},
        {"nothing readable anywhere", {{0, 0}, {90, 0}, {180, 0}, {270, 0}}, 0},
        {"upright wins outright", {{0, 50}, {180, 49}}, 0},
        {"no candidates", {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pickOrientation(c.candidates), c.answer) << c.name;
    }
}

}  // namespace
}  // namespace Tessivo
