/*
 * Checks the colours of the three themes as plain values, without widgets. A palette holds strings
 * for style sheets, which styleColours gathers, and QColor values for painting. Two helpers derive
 * a deep background and a frame colour from a finished palette. An unknown theme value gets the
 * dark colours.
 */
#include "app/shell/theme/theme_palette.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace {

using Tessivo::AppThemeId;
using Tessivo::ThemePalette;
using Tessivo::themePalette;

// Lists the style sheet strings by hand, so a colour added to the palette is covered by the tests
// only once it is added here too.
std::vector<QString> styleColours(const ThemePalette& p)
{
    return {p.windowBackground, p.chromeBackground,  p.panelBackground,     p.controlBackground,
            p.controlBorder,    p.hoverBackground,   p.selectionBackground, p.selectionText,
            p.textPrimary,      p.textSecondary,     p.textMuted,           p.accent,
            p.primaryButton,    p.primaryButtonHover};
}

TEST(ThemePalette, EveryThemeGivesStyleSheetColoursAsLowerCaseHexAndValidPaintColours)
{
    // Anchored at both ends: short forms such as #fff, upper-case digits, colour names and values
    // with an alpha part all fail.
    const QRegularExpression hex(QStringLiteral("^#[0-9a-f]{6}$"));
    for (const AppThemeId theme : {AppThemeId::Dark, AppThemeId::Middle, AppThemeId::Light}) {
        const ThemePalette p = themePalette(theme);
        EXPECT_EQ(p.themeId, static_cast<int>(theme));
        for (const QString& colour : styleColours(p))
            EXPECT_TRUE(hex.match(colour).hasMatch()) << colour.toStdString();
        for (const QColor& colour :
             {p.canvasBackground, p.backdropCenter, p.backdropEdge, p.iconPrimary, p.iconAccent,
              p.iconDisabled, p.iconActivePrimary, p.iconActiveAccent}) {
            EXPECT_TRUE(colour.isValid());
            // Paint colours must be fully opaque.
            EXPECT_EQ(colour.alpha(), 255);
        }
    }
}

TEST(ThemePalette, ThemesDifferButShareThePrimaryButtonBlues)
{
    const ThemePalette dark = themePalette(AppThemeId::Dark);
    const ThemePalette middle = themePalette(AppThemeId::Middle);
    const ThemePalette light = themePalette(AppThemeId::Light);
    EXPECT_NE(dark.windowBackground, middle.windowBackground);
    EXPECT_NE(middle.windowBackground, light.windowBackground);
    EXPECT_NE(dark.canvasBackground, light.canvasBackground);
    // Dark is the reference, so equality with it for both others makes all three the same.
    for (const ThemePalette* p : {&middle, &light}) {
        EXPECT_EQ(p->primaryButton, dark.primaryButton);
        EXPECT_EQ(p->primaryButtonHover, dark.primaryButtonHover);
    }
}

TEST(ThemePalette, ValuesOutsideTheThreeThemesGiveDarkColoursAndKeepTheValue)
{
    const ThemePalette dark = themePalette(AppThemeId::Dark);
    for (const int value : {-1, 3, 7}) {
        const ThemePalette p = themePalette(static_cast<AppThemeId>(value));
        // The palette keeps the number it was asked for: 7 gives dark colours with themeId 7. Code
        // that reads themeId therefore cannot assume one of the three themes.
        EXPECT_EQ(p.themeId, value);
        EXPECT_EQ(styleColours(p), styleColours(dark));
        EXPECT_EQ(p.iconPrimary, dark.iconPrimary);
    }
}

TEST(ThemePalette, DarkDerivesItsOwnDeepBackgroundAndFrameOthersReuseTheirColours)
{
    const ThemePalette dark = themePalette(AppThemeId::Dark);
    EXPECT_EQ(Tessivo::deepBackground(dark), QStringLiteral("#0b1120"));
    EXPECT_EQ(Tessivo::frameBorder(dark), QStringLiteral("#1e293b"));
    // Outside dark, the two helpers hand back existing fields, so a change to windowBackground or
    // controlBorder also changes what they return.
    for (const AppThemeId theme : {AppThemeId::Middle, AppThemeId::Light}) {
        const ThemePalette p = themePalette(theme);
        EXPECT_EQ(Tessivo::deepBackground(p), p.windowBackground);
        EXPECT_EQ(Tessivo::frameBorder(p), p.controlBorder);
    }
}

}  // namespace
