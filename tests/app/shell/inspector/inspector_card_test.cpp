/*
 * Builds one inspector card and checks its parent, object names, vertical layout, margins and
 * spacing, and that the title label is the layout's first item.
 */
#include "app/shell/inspector/inspector_card.h"

#include "tests/support/desktop/desktop_test.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace {

class InspectorCard : public TessivoTest::DesktopTest {};

TEST_F(InspectorCard, IsAStyledFrameWithItsTitleFirst)
{
    QWidget parent;
    QBoxLayout* layout = nullptr;
    QFrame* card = Tessivo::makeInspectorCard(QStringLiteral("Enhancement"), &parent, &layout);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parent(), &parent);
    EXPECT_EQ(card->objectName(), QStringLiteral("inspectorCard"));
    ASSERT_NE(layout, nullptr);
    // The layout handed back must be the card's own, so that rows a caller appends to it land
    // below the title.
    EXPECT_EQ(card->layout(), layout);
    EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(layout->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(layout->spacing(), 7);
    auto* title = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->objectName(), QStringLiteral("inspectorCardHeader"));
    EXPECT_EQ(title->text(), QStringLiteral("Enhancement"));

    // The layout argument may be left out; the card must still be built.
    EXPECT_NE(Tessivo::makeInspectorCard(QStringLiteral("No layout wanted"), &parent), nullptr);
}

}  // namespace
