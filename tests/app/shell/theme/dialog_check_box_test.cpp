// Check boxes of themed dialogs, drawn for real: the empty box stands off the dialog and the
// tick off the box, in every theme.

#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/theme/widget_palette.h"
#include "tests/app/shell/each_theme.h"
#include "tests/app/shell/screen_colours.h"
#include "tests/support/desktop/desktop_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Tessivo::AppThemeId;
using TessivoTest::contrast;
using TessivoTest::dominantColour;

class DialogCheckBox : public TessivoTest::DesktopTest,
                       public testing::WithParamInterface<AppThemeId> {};

// The box's indicator in dialog pixels.
QRect indicatorOf(const QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()
        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)
        .translated(box.pos());
}

// The largest contrast between a pixel of `area` and `against`.
double strongestEdge(const QImage& shot, const QRect& area, const QColor& against)
{
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrast(shot.pixelColor(x, y), against));
    return strongest;
}

TEST_P(DialogCheckBox, EmptyBoxAndTickStandOut)
{
    QApplication::setPalette(Tessivo::widgetPalette(GetParam()));
    QDialog dialog;
    dialog.setStyleSheet(Tessivo::dialogStyleSheet(GetParam()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* empty = new QCheckBox(QStringLiteral("Empty"), &dialog);
    auto* ticked = new QCheckBox(QStringLiteral("Ticked"), &dialog);
    ticked->setChecked(true);
    layout->addWidget(empty);
    layout->addWidget(ticked);
    dialog.show();
    QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.setDevicePixelRatio(1);
    ASSERT_EQ(shot.size(), dialog.size()) << "the checks below read device pixels";

    const QColor ground(Tessivo::deepBackground(Tessivo::themePalette(GetParam())));
    EXPECT_GE(strongestEdge(shot, indicatorOf(*empty), ground), 3.0);
    // Inside the border: the tick against the box's own fill.
    const QRect inside = indicatorOf(*ticked).adjusted(3, 3, -3, -3);
    EXPECT_GE(strongestEdge(shot, inside, dominantColour(shot, inside)), 3.0);
}

INSTANTIATE_TEST_SUITE_P(EachTheme, DialogCheckBox, TessivoTest::eachTheme(),
                         TessivoTest::themeName);

}  // namespace
