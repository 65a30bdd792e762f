#include "app/shell/main_window.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "tests/app/shell/icon_pixels.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

using Tessivo::AppThemeId;
using Tessivo::MainWindow;
using Tessivo::MainWindowTestAccess;
using TessivoTest::iconShows;

class MainWindowTheme : public TessivoTest::DesktopTest {};

TEST_F(MainWindowTheme, SwitchRestylesTheWindowLabelsActionsAndBoundIcons)
{
    MainWindow window;
    QAction* themeActions[3];
    for (int i = 0; i < 3; ++i) {
        themeActions[i] = new QAction(&window);
        themeActions[i]->setCheckable(true);
        MainWindowTestAccess::themeAction(window, i) = themeActions[i];
    }
    auto* pageCount = new QLabel(&window);
    auto* header = new QLabel(&window);
    MainWindowTestAccess::pageCountLabel(window) = pageCount;
    MainWindowTestAccess::inspectorHeaderLabel(window) = header;
    auto* boundAction = new QAction(&window);
    auto* boundButton = new QPushButton(&window);
    auto* unboundAction = new QAction(&window);
    MainWindowTestAccess::iconBindings(window).append(
        {boundAction, boundButton, Tessivo::IconGlyph::Scanner, 18});
    unboundAction->setIcon(QIcon());

    window.applyTheme(AppThemeId::Light);
    const Tessivo::ThemePalette light = Tessivo::themePalette(AppThemeId::Light);

    EXPECT_EQ(Tessivo::currentThemeId(), AppThemeId::Light);
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("ui/theme")).toInt(), 2);
    EXPECT_EQ(window.styleSheet(), Tessivo::mainWindowStyleSheet(AppThemeId::Light));
    EXPECT_FALSE(themeActions[0]->isChecked());
    EXPECT_FALSE(themeActions[1]->isChecked());
    EXPECT_TRUE(themeActions[2]->isChecked());
    EXPECT_EQ(pageCount->styleSheet(),
              QStringLiteral("color: #64748b; font-size: 11px; font-weight: 700;"));
    EXPECT_TRUE(header->styleSheet().startsWith(
        QStringLiteral("background-color: #ffffff; border: 1px solid #cbd5e1;")));
    EXPECT_TRUE(iconShows(boundAction->icon(), 18, light.iconPrimary));
    EXPECT_TRUE(iconShows(boundButton->icon(), 18, light.iconAccent));
    EXPECT_TRUE(unboundAction->icon().isNull()) << "only bound icons are re-made";

    window.applyTheme(AppThemeId::Dark);
    EXPECT_TRUE(
        iconShows(boundAction->icon(), 18, Tessivo::themePalette(AppThemeId::Dark).iconPrimary));
    EXPECT_FALSE(iconShows(boundAction->icon(), 18, light.iconPrimary));
    EXPECT_TRUE(themeActions[0]->isChecked());
    EXPECT_FALSE(themeActions[2]->isChecked());
}

TEST_F(MainWindowTheme, SelectingAThemeNamesItInTheStatusBarEachTime)
{
    MainWindow window;
    struct Row {
        int theme;
        const char* message;
    };
    const Row rows[] = {
        {1, "Theme switched to Middle (Slate Gray)"},
        {1, "Theme switched to Middle (Slate Gray)"},
        {2, "Theme switched to Light (Daylight)"},
        {0, "Theme switched to Dark (Midnight)"},
    };
    for (const Row& row : rows) {
        window.statusBar()->clearMessage();
        MainWindowTestAccess::onThemeSelected(window, static_cast<AppThemeId>(row.theme));
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromUtf8(row.message));
        EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("ui/theme")).toInt(), row.theme);
    }
    EXPECT_EQ(Tessivo::OlderProgramSettings().allKeys(), QStringList());
}

}  // namespace
