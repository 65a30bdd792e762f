/*
 * Checks the size and position arithmetic for a window on plain rectangles, without a real screen.
 * The expected sizes keep 16 pixels of width and 40 of height free for the frame: 1280 x 720
 * leaves 1264 x 680. Each direction shrinks on its own, never below 1, and an empty screen
 * rectangle leaves the preferred size alone.
 */
#include "app/shell/startup/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand where QSize
// does, also in a Qt built with a namespace of its own.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}
QT_END_NAMESPACE

namespace {

using Tessivo::fittedWindowSize;

TEST(WindowFit, ThePreferredSizeStaysWhereItFitsAndShrinksToTheScreenElsewhere)
{
    const QSize preferred(1500, 930);
    const struct {
        const char* name;
        QRect available;
        QSize expected;
    } rows[] = {
        {"full HD", QRect(0, 0, 1920, 1080), preferred},
        {"exactly the preferred size and its frame", QRect(0, 0, 1516, 970), preferred},
        {"1280 x 720", QRect(0, 0, 1280, 720), QSize(1264, 680)},
        {"wide but low, below a panel", QRect(0, 32, 1920, 868), QSize(1500, 828)},
        {"narrow but tall, second screen", QRect(1920, 0, 1024, 1280), QSize(1008, 930)},
        {"smaller than the frame", QRect(0, 0, 10, 30), QSize(1, 1)},
        {"no screen geometry", QRect(), preferred},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fittedWindowSize(preferred, row.available), row.expected) << row.name;
}

TEST(WindowFit, TheWindowIsCentredButNeverStartsOffTheScreen)
{
    // The spare room is halved: (1280 - 1264) / 2 = 8 gives x = 1928, and (688 - 648) / 2 = 20
    // gives y = 52. A window of 1500 x 930 would start at a negative offset, so it is held at the
    // screen's corner.
    const QRect screen(1920, 32, 1280, 688);
    EXPECT_EQ(Tessivo::centredWindowRect(QSize(1264, 648), screen), QRect(1928, 52, 1264, 648));
    EXPECT_EQ(Tessivo::centredWindowRect(QSize(1500, 930), screen).topLeft(), QPoint(1920, 32));
}

}  // namespace
