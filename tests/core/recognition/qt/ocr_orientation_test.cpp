/*
 * Checks how the orientation of a page is found from its text. The answer is the clockwise turn,
 * 0, 90, 180 or 270, that makes the page upright. Drawn and degraded pages go through
 * detectOrientationByOcr as a whole, and tables test two decisions on their own: turnsToRead names
 * the turns that the line votes leave open, and pickOrientation chooses among turns by their
 * reading scores. Upright and blank pages must be settled without starting an OCR worker.
 */
#include "core/recognition/qt/ocr_orientation.h"

#include "platform/ocr/worker/system_ocr_worker_pool.h"
#include "tests/support/gui_application.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/text_page.h"

#include <gtest/gtest.h>

#include <QTransform>

namespace Tessivo {
namespace {

// The two angles add up to 0 or 360: a page turned 90 degrees clockwise needs another 270.
struct Turn {
    const char* name;
    int degreesClockwise;  // how the page was turned
    int answer;            // the turn that makes it upright again
};

// GoogleTest finds this overload through the type's namespace and prints the name where it would
// otherwise dump the bytes of the struct.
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
    // Image coordinates have y pointing down, so a positive angle in QTransform turns the page
    // clockwise.
    const QImage turned = page.image.transformed(QTransform().rotate(GetParam().degreesClockwise));

    EXPECT_EQ(detectOrientationByOcr(turned), GetParam().answer);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(RenderedPages, OcrOrientation,
                         testing::Values(Turn{"Upright", 0, 0}, Turn{"TurnedRight", 90, 270},
                                         Turn{"UpsideDown", 180, 180}, Turn{"TurnedLeft", 270, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UprightSheet {
    const char* name;
    int index;  // in degradedOfficeSet(); -1: the letter of the rows above
};

void PrintTo(const UprightSheet& sheet, std::ostream* out)
{
    *out << sheet.name;
}

class OcrOrientationOfUprightPages : public testing::TestWithParam<UprightSheet> {};

// Reading is nearly all the detector costs; an upright page whose lines show it upright,
// and a page without text lines, are answered without starting the OCR: the process (ctest
// runs each test in one of its own) never starts an OCR worker.
TEST_P(OcrOrientationOfUprightPages, AreAnsweredWithoutReading)
{
    TessivoTest::ensure_gui_application();
    QImage page;
    if (GetParam().index < 0) {
        page = TessivoTest::draw_text_page(QSize(1240, 1754), TessivoTest::sample_lines(10),
                                           QPoint(100, 200), 25, 45)
                   .image;
    } else {
        // A copy, so that changing the resolution leaves the shared set as it is.
        TessivoTest::DegradedSheet sheet = TessivoTest::degradedOfficeSet().at(GetParam().index);
        sheet.dpi = 100;  // the reading is at 813 x 1150 whatever the scan's resolution
        page = QImage::fromData(TessivoTest::degradedSheetJpeg(sheet), "JPEG");
    }
    // A null image is also answered with 0, so a JPEG that failed to decode would otherwise pass
    // unnoticed.
    ASSERT_FALSE(page.isNull());

    EXPECT_EQ(detectOrientationByOcr(page), 0);
    // The pool is shared by the whole process, so a test that reads a page earlier in the same
    // process can spoil this count.
    EXPECT_EQ(TessivoCore::SystemOcrWorkerPool::shared().workers(), 0);
}

INSTANTIATE_TEST_SUITE_P(UprightAndBlank, OcrOrientationOfUprightPages,
                         testing::Values(UprightSheet{"Letter", -1},
                                         UprightSheet{"Skewed8Degrees", 0},
                                         UprightSheet{"Faded", 3}, UprightSheet{"NoisySkewed", 11},
                                         UprightSheet{"ShadowBand", 40},
                                         UprightSheet{"BleedJpegShaded", 41},
                                         UprightSheet{"BlankNoise", 42}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OcrOrientationWithoutText, PagesTooSmallOrBlankStayAsTheyAre)
{
    QImage narrow(63, 2000, QImage::Format_Grayscale8);
    narrow.fill(0);
    QImage blank(400, 560, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The answer 0 also covers input that gives nothing to judge, not only pages found upright.
    EXPECT_EQ(detectOrientationByOcr(QImage()), 0);
    EXPECT_EQ(detectOrientationByOcr(narrow), 0);
    EXPECT_EQ(detectOrientationByOcr(blank), 0);
}

// In each set of votes the second number counts for upright and the third for upside down. An
// empty result means that the page is taken as upright and nothing needs reading.
TEST(OcrOrientationReadings, TheLinesLeaveOnlyTheTurnsInDoubt)
{
    using Votes = TessivoCore::TextLineVotes;
    const std::vector<int> all{0, 90, 180, 270};
    const std::vector<int> level{0, 180};
    const std::vector<int> sideways{90, 270};
    struct Case {
        const char* name;
        std::vector<int> candidates;
        Votes level;
        Votes sideways;
        std::vector<int> read;
    };
    // With 24 votes against 8 the ratio is exactly 3 to 1 and settles the page; 24 against 9
    // leaves 0 and 180 to be read. Decisive sideways lines still need a reading of 90 and 270.
    // Where both ways compete, as with 11 against 21, which is above half of 21, all four turns
    // are read.
    const Case cases[] = {
        {"level lines upright", level, {30, 24, 2}, {}, {}},
        {"at 3 to 1", level, {30, 24, 8}, {}, {}},
        {"below 3 to 1", level, {30, 24, 9}, {3, 1, 1}, level},
        {"7 upright lines are too few", level, {7, 7, 0}, {2, 1, 1}, level},
        {"8 are enough", level, {8, 8, 0}, {}, {}},
        {"upside down is read", level, {30, 2, 24}, {}, level},
        {"sideways pages are read", sideways, {3, 1, 2}, {30, 24, 2}, sideways},
        {"a profile taken for sideways yields to upright lines",
         sideways,
         {34, 19, 1},
         {4, 2, 1},
         {}},
        {"no lines either way", all, {}, {}, {}},
        {"no lines either way, profile clear", level, {}, {}, {}},
        {"level alone decisive", all, {34, 21, 1}, {6, 2, 2}, {}},
        {"level upside down alone decisive", all, {34, 1, 21}, {6, 2, 2}, level},
        {"sideways alone decisive", all, {3, 1, 2}, {35, 5, 25}, sideways},
        {"both ways decisive", all, {34, 23, 4}, {42, 2, 23}, all},
        {"show-through across the lines", all, {34, 23, 4}, {42, 10, 23}, all},
        {"a way at more than half the other's vote", all, {34, 21, 1}, {12, 11, 1}, all},
        {"neither decisive", all, {10, 4, 3}, {10, 3, 4}, all},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(turnsToRead(c.candidates, c.level, c.sideways), c.read) << c.name;
    }
}

TEST(OcrOrientationVerdict, AnotherTurnMustClearlyBeatThePageAsItStands)
{
    struct Case {
        const char* name;
        std::vector<OrientationCandidate> candidates;
        int answer;
    };
    // Each candidate is a turn and its score. Another turn must score above 6 + 1.2 times the
    // score at 0: for 30 the bar is 42, so 42 keeps the page as it stands and 43 turns it. It must
    // also reach 16, which decides when the score at 0 is low or absent.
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
