/*
 * Checks two rules behind commands: whether a page count and selection meet a command's need, and
 * which key sequences its keys yield. The need cases run from a table through one loop as a plain
 * test, while the key cases use the desktop fixture.
 */
#include "app/shell/commands/command.h"

#include "tests/support/desktop/desktop_test.h"

namespace {

using Tessivo::CommandKeys;
using Tessivo::Need;

// Rows in `selected` count from 0, and `name` labels the failing case in the loop's output.
struct NeedRow {
    const char* name;
    Need need;
    int pageCount;
    QList<int> selected;
    bool met;
};

// With 3 pages, {0, 2} can move neither way: row 0 is already first and row 2 is already last. An
// empty selection fails each selection need.
const NeedRow kNeeds[] = {
    {"nothing, empty batch", Need::Nothing, 0, {}, true},
    {"pages, empty batch", Need::Pages, 0, {}, false},
    {"pages, one page", Need::Pages, 1, {}, true},
    {"several pages, one page", Need::SeveralPages, 1, {0}, false},
    {"several pages, two pages", Need::SeveralPages, 2, {}, true},
    {"split before, first page alone", Need::SelectionAfterFirst, 3, {0}, false},
    {"split before, first and second", Need::SelectionAfterFirst, 3, {0, 1}, true},
    {"split before, no selection", Need::SelectionAfterFirst, 3, {}, false},
    {"move up, first page in selection", Need::SelectionCanMoveUp, 3, {0, 2}, false},
    {"move up, later pages", Need::SelectionCanMoveUp, 3, {1, 2}, true},
    {"move up, no selection", Need::SelectionCanMoveUp, 3, {}, false},
    {"move down, last page in selection", Need::SelectionCanMoveDown, 3, {0, 2}, false},
    {"move down, earlier pages", Need::SelectionCanMoveDown, 3, {0, 1}, true},
    {"move down, no selection", Need::SelectionCanMoveDown, 3, {}, false},
};

TEST(CommandNeed, HoldsForTheBatchAndSelectionItNames)
{
    for (const NeedRow& row : kNeeds)
        EXPECT_EQ(Tessivo::needMet(row.need, row.pageCount, row.selected), row.met) << row.name;
}

// The standard keys need the application: the platform gives their bindings.
class CommandKeysTest : public TessivoTest::DesktopTest {};

TEST_F(CommandKeysTest, GiveThePlatformsBindingsOrOnePortableSequence)
{
    EXPECT_TRUE(CommandKeys{}.sequences().isEmpty());
    EXPECT_EQ(CommandKeys{QKeySequence::Open}.sequences(),
              QKeySequence::keyBindings(QKeySequence::Open));
    // Two empty lists would also compare equal above, so this proves there is a binding to
    // compare.
    EXPECT_FALSE(CommandKeys{QKeySequence::Open}.sequences().isEmpty());
    // UnknownKey stands for no standard key, so the result has to come from the text.
    const CommandKeys portable{QKeySequence::UnknownKey, "Ctrl+Alt+S"};
    EXPECT_EQ(portable.sequences(),
              (QList<QKeySequence>{
                  QKeySequence(QStringLiteral("Ctrl+Alt+S"), QKeySequence::PortableText)}));
}

}  // namespace
