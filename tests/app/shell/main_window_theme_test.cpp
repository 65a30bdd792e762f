/*
 * Switches the window between its themes and checks that style sheets, stored number, menu ticks,
 * icons, canvas and painted pixels follow. The MainWindowTheme tests change the theme on a live
 * window, by applyTheme or a menu item, and compare its objects with the palette. The
 * MainWindowThemeLook tests run once for each theme: SetUp applies the theme, shows the window and
 * takes one picture, and areaOf then maps a widget to its place in that picture. Colours are
 * judged by contrast ratio, where 1 means equal and 21 is black against white. Searches over many
 * widgets also count what they examined, so that finding nothing fails.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/viewer/document_viewer.h"
#include "tests/app/shell/each_theme.h"
#include "tests/app/shell/icon_pixels.h"
#include "tests/app/shell/screen_colours.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::AppThemeId;
using Tessivo::DesktopWindow;
using Tessivo::MainWindowTestAccess;
using TessivoTest::contrast;
using TessivoTest::dominantColour;
using TessivoTest::iconShows;

class MainWindowTheme : public TessivoTest::DesktopTest {};

TEST_F(MainWindowTheme, SwitchRestylesTheWindowLabelsActionsAndBoundIcons)
{
    DesktopWindow window;
    // The View menu's theme items, by AppThemeId.
    const QAction* themeActions[] = {
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Dark (Midnight)")),
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Middle (Slate Gray)")),
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Light (Daylight)"))};
    const QLabel* pageCount = TessivoTest::windowPart<QLabel>(window, "batchPageCount");
    QLabel* header = Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(window));
    // The window is the parent of all three objects and deletes them, so the test must not.
    auto* boundAction = new QAction(&window);
    auto* boundButton = new QPushButton(&window);
    auto* unboundAction = new QAction(&window);
    // One binding serves both targets at size 18, but with different inks: the checks below expect
    // iconPrimary on the action and iconAccent on the button.
    MainWindowTestAccess::iconBindings(window).append(
        {boundAction, boundButton, Tessivo::IconGlyph::Scanner, 18});
    // It starts with a null icon, so any icon found on it later must have come from the theme
    // switch.
    unboundAction->setIcon(QIcon());

    window.applyTheme(AppThemeId::Light);
    const Tessivo::ThemePalette light = Tessivo::themePalette(AppThemeId::Light);

    EXPECT_EQ(Tessivo::currentThemeId(), AppThemeId::Light);
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("ui/theme")).toInt(), 2);
    EXPECT_EQ(window.styleSheet(), Tessivo::mainWindowStyleSheet(AppThemeId::Light));
    EXPECT_FALSE(themeActions[0]->isChecked());
    EXPECT_FALSE(themeActions[1]->isChecked());
    EXPECT_TRUE(themeActions[2]->isChecked());
    // The expected sheet is spelled out and not built from the palette, so a change to the Light
    // colours or the font here needs this text changed as well.
    EXPECT_EQ(pageCount->styleSheet(),
              QStringLiteral("color: #57667c; font-size: 11px; font-weight: 700;"));
    EXPECT_TRUE(header->styleSheet().startsWith(
        QStringLiteral("background-color: #ffffff; border: 1px solid #cbd5e1;")));
    EXPECT_TRUE(iconShows(boundAction->icon(), 18, light.iconPrimary));
    EXPECT_TRUE(iconShows(boundButton->icon(), 18, light.iconAccent));
    EXPECT_TRUE(unboundAction->icon().isNull()) << "only bound icons are re-made";

    // A second switch shows that the binding outlives its first use. The old Light ink must also
    // be gone, not merely joined by the Dark one.
    window.applyTheme(AppThemeId::Dark);
    EXPECT_TRUE(
        iconShows(boundAction->icon(), 18, Tessivo::themePalette(AppThemeId::Dark).iconPrimary));
    EXPECT_FALSE(iconShows(boundAction->icon(), 18, light.iconPrimary));
    EXPECT_TRUE(themeActions[0]->isChecked());
    EXPECT_FALSE(themeActions[2]->isChecked());
}

TEST_F(MainWindowTheme, SelectingAThemeNamesItInTheStatusBarEachTime)
{
    DesktopWindow window;
    struct Row {
        int theme;
        const char* message;
    };
    // Middle is chosen twice in a row; the second time the theme does not change, yet the message
    // is still due.
    const Row rows[] = {
        {1, "Theme switched to Middle (Slate Gray)"},
        {1, "Theme switched to Middle (Slate Gray)"},
        {2, "Theme switched to Light (Daylight)"},
        {0, "Theme switched to Dark (Midnight)"},
    };
    // The View menu's theme items, by AppThemeId; choosing the checked one again also counts.
    QAction* const themeItems[] = {
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Dark (Midnight)")),
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Middle (Slate Gray)")),
        TessivoTest::menuItem(window, QStringLiteral("&View|Theme|Light (Daylight)"))};
    for (const Row& row : rows) {
        // Without this, the second Middle row would pass on the message left by the first.
        window.statusBar()->clearMessage();
        // Triggering an item that is already checked still emits triggered but not toggled, so a
        // handler moved to toggled would miss the repeated row.
        themeItems[row.theme]->trigger();
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromUtf8(row.message));
        EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("ui/theme")).toInt(), row.theme);
    }
    // Switching must leave the older settings store without a single key.
    EXPECT_EQ(Tessivo::OlderProgramSettings().allKeys(), QStringList());
}

TEST_F(MainWindowTheme, SwitchRedrawsEveryIconOfTheWindowAndRepaintsTheCanvas)
{
    DesktopWindow window;
    // Dark is applied first so that every icon has had the chance to take Dark colours; one that
    // the second switch misses then still shows them.
    window.applyTheme(AppThemeId::Dark);
    window.applyTheme(AppThemeId::Light);
    const Tessivo::ThemePalette dark = Tessivo::themePalette(AppThemeId::Dark);
    const Tessivo::ThemePalette light = Tessivo::themePalette(AppThemeId::Light);

    // Menus, toolbar, inspector and batch panel: no icon keeps a Dark line or accent colour.
    int icons = 0;
    const auto check = [&](const QIcon& icon, const QString& name) {
        if (icon.isNull()) return;
        ++icons;
        // The icon is examined at the first size it offers, to avoid colours blended by scaling.
        // An icon that lists no sizes is drawn at 16 pixels.
        const int size = icon.availableSizes().value(0, QSize(16, 16)).width();
        EXPECT_FALSE(iconShows(icon, size, dark.iconPrimary)) << name.toStdString();
        EXPECT_FALSE(iconShows(icon, size, dark.iconAccent)) << name.toStdString();
    };
    for (const QAction* action : window.findChildren<QAction*>())
        check(action->icon(), action->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        check(button->icon(), button->text());
    // The loops pass trivially when they meet only null icons, so a minimum number of real ones is
    // required.
    EXPECT_GT(icons, 40);

    QPushButton* rotate = nullptr;
    for (QPushButton* button : Panel::body(*TessivoTest::windowPart<Tessivo::PageInspector>(window))
                                   ->findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("Rotate"))) rotate = button;
    ASSERT_NE(rotate, nullptr);
    // The loops only prove that Dark is gone; this one button proves that the Light ink has taken
    // its place.
    EXPECT_TRUE(iconShows(rotate->icon(), 15, light.iconPrimary));

    const QGraphicsView* canvas =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(window, "pageCanvas");
    EXPECT_EQ(canvas->backgroundBrush().color(), light.canvasBackground);
    // A brush can hold the right colour and still paint nothing when its style is NoBrush, so the
    // style is checked too.
    EXPECT_EQ(canvas->backgroundBrush().style(), Qt::SolidPattern);
}

// Parameterized by theme. Tests read the picture taken in SetUp, so a change made to the window
// afterwards does not show in shot.
class MainWindowThemeLook : public TessivoTest::DesktopTest,
                            public testing::WithParamInterface<AppThemeId> {
protected:
    // The window at 1280 x 720 in the theme, and its picture.
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
        window->applyTheme(GetParam());
        window->resize(1280, 720);
        // The window must be shown, because the tests skip widgets for which isVisible is false.
        window->show();
        shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // From here the picture is addressed in its own pixels, and areaOf does the scaling.
        shot.setDevicePixelRatio(1);
        // The ratio is read from a fresh grab because the line above has just overwritten the one
        // in shot.
        scale = window->grab().devicePixelRatio();
    }
    // Converts from window coordinates to picture pixels. At scale 2, a widget at (10, 20) of 100
    // x 30 becomes (20, 40) of 200 x 60. The result is not clipped, so it can reach beyond the
    // picture.
    QRect areaOf(const QWidget* widget) const
    {
        const QRect r(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return QRect((r.topLeft() * scale), r.size() * scale);
    }

    std::unique_ptr<DesktopWindow> window;
    QImage shot;
    qreal scale = 1;
    // Initialized when the fixture is constructed, which works because GoogleTest sets the
    // parameter before that.
    const Tessivo::ThemePalette palette = Tessivo::themePalette(GetParam());
};

TEST_P(MainWindowThemeLook, EveryShownTextReachesFourAndAHalfToOne)
{
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool texted = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget);
        // A checked button takes its ink from the sheet's :checked rule, not its palette.
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!texted || !widget->isVisible() || !widget->isEnabled() ||
            (button && button->isChecked()))
            continue;
        const QString text = qobject_cast<QLabel*>(widget)
                                 ? qobject_cast<QLabel*>(widget)->text()
                                 : qobject_cast<QAbstractButton*>(widget)->text();
        // Clipping to the picture leaves an empty area for widgets wholly outside it, and those
        // are skipped.
        const QRect area = areaOf(widget) & shot.rect();
        if (text.trimmed().isEmpty() || area.isEmpty()) continue;
        ++checked;
        // The ink is taken from the widget's palette, since thin glyphs in the picture are mostly
        // blended edge pixels. The ground is taken from the picture, so a background painted by a
        // parent counts as well.
        const QColor ink = widget->palette().color(widget->foregroundRole());
        const QColor ground = dominantColour(shot, area);
        EXPECT_GE(contrast(ink, ground), 4.5)
            << text.toStdString() << ": " << ink.name().toStdString() << " on "
            << ground.name().toStdString();
    }
    EXPECT_GT(checked, 30);
}

TEST_P(MainWindowThemeLook, GrooveSeparatorsAndScanArrowStayInTheTheme)
{
    const QColor chrome(palette.chromeBackground);

    // The groove right of the handle stands off its card.
    QSlider* slider =
        Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(*window));
    const QRect sliderArea = areaOf(slider);
    // The area is widened by 8 pixels above and below so that the card outweighs the groove and
    // the handle.
    const QColor card = dominantColour(shot, sliderArea.adjusted(0, -8, 0, 8));
    double groove = 1;
    // Nine tenths along the slider: with left 100 and width 200 this is column 280. The handle
    // must not reach that column, or its colour would be measured instead.
    const int x = sliderArea.left() + sliderArea.width() * 9 / 10;
    // Walks down the column and keeps the strongest contrast, so the groove's exact height need
    // not be known. The starting value 1 is the lowest ratio possible.
    for (int y = sliderArea.top(); y <= sliderArea.bottom(); ++y)
        groove = std::max(groove, contrast(shot.pixelColor(x, y), card));
    EXPECT_GE(groove, 1.35);

    // Separators are thin lines of the border colour, never black bars.
    const double border = contrast(QColor(palette.controlBorder), chrome);
    int separators = 0;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // QToolBarSeparator is internal to Qt and has no public header, so it is recognized by its
        // class name and not by a cast.
        if (qstrcmp(child->metaObject()->className(), "QToolBarSeparator") != 0 ||
            !child->isVisible())
            continue;
        ++separators;
        const QRect area = areaOf(child) & shot.rect();
        // Every pixel must be about as close to the toolbar colour as the border is, with 0.2 to
        // spare. ASSERT ends the test at the first bad pixel instead of reporting each one.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x2 = area.left(); x2 <= area.right(); ++x2)
                ASSERT_LE(contrast(shot.pixelColor(x2, y), chrome), border + 0.2);
    }
    EXPECT_GT(separators, 0);

    // The Scan button's menu arrow sits on the toolbar's own colour.
    QToolButton* scan = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Scan")) scan = button;
    ASSERT_NE(scan, nullptr);
    const QRect arrow = areaOf(scan);
    // Covers the right end of the button, where the arrow is drawn. At scale 1 with the right edge
    // at 199, it spans columns 185 to 196 and leaves out the last three.
    const QRect strip(arrow.right() - int(14 * scale), arrow.top(), int(12 * scale),
                      arrow.height());
    EXPECT_LT(contrast(dominantColour(shot, strip), chrome), 1.2);
}

// The Save As button is filled with the primary blue: its icon's ink, arrow included, stands
// off that fill as the button's white text does, at rest and under the pointer.
TEST_P(MainWindowThemeLook, ThePrimaryButtonsIconStandsOffItsFill)
{
    const QToolButton* save =
        TessivoTest::windowPart<QToolButton>(*window, "primaryToolbarExportBtn");
    ASSERT_NE(save, nullptr);
    const QColor fill(palette.primaryButton);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
        SCOPED_TRACE(mode == QIcon::Normal ? "at rest" : "under the pointer");
        // The fixed ratio of 1.0 keeps the image the same on any screen. The mode is passed
        // explicitly because an icon can hold a separate picture for the pointer state.
        const QImage icon = save->icon().pixmap(save->iconSize(), 1.0, mode, QIcon::Off).toImage();
        // Starts at the highest possible ratio so that the first solid pixel replaces it. With no
        // solid pixel it would stay at 21 and pass, which is why ink is counted and checked.
        double worst = 21;
        int ink = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                // A translucent pixel's stored colour is not what is seen once it blends with the
                // fill, so only nearly opaque ones are compared.
                if (pixel.alpha() < 250) continue;  // the glyph's anti-aliased edges
                ++ink;
                worst = std::min(worst, contrast(pixel, fill));
            }
        EXPECT_GT(ink, 10);
        EXPECT_GE(worst, 3.0);
    }
}

// Runs each TEST_P above once for every value from eachTheme; themeName supplies the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(EachTheme, MainWindowThemeLook, TessivoTest::eachTheme(),
                         TessivoTest::themeName);

}  // namespace
