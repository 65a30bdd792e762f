/*
 * Builds a palette in two stages: one of three builders fills in the colours, then themePalette
 * stamps the id it was given. Colours meant for style sheets stay text, because they are pasted
 * into the sheets as they are, while painting colours are QColor values. No field is computed from
 * another, so a shade that two fields share has to be changed in both. deepBackground and
 * frameBorder work on the finished palette and choose by its id.
 */
#include "app/shell/theme/theme_palette.h"

namespace Tessivo {
namespace {

// Every text colour reaches a contrast of 4.5:1 on the backgrounds it is drawn on: white on
// both primary blues, the accent on hovered menu items, muted labels on cards and dialogs.

ThemePalette darkPalette()
{
    ThemePalette p;
    p.windowBackground = QStringLiteral("#090d16");
    p.chromeBackground = QStringLiteral("#0f172a");
    p.panelBackground = QStringLiteral("#0f172a");
    p.controlBackground = QStringLiteral("#1e293b");
    p.controlBorder = QStringLiteral("#334155");
    p.hoverBackground = QStringLiteral("#283756");
    p.selectionBackground = QStringLiteral("#172554");
    p.selectionText = QStringLiteral("#f8fafc");
    p.textPrimary = QStringLiteral("#f8fafc");
    p.textSecondary = QStringLiteral("#cbd5e1");
    p.textMuted = QStringLiteral("#94a3b8");
    p.accent = QStringLiteral("#38bdf8");
    // The style sheets put literal #ffffff text on this blue and on the hover blue, in Light too,
    // so neither can be made pale in any theme.
    p.primaryButton = QStringLiteral("#0369a1");
    p.primaryButtonHover = QStringLiteral("#075985");
    // The same colour as windowBackground, in decimal: 9, 13, 22 is #090d16. Middle pairs the two
    // likewise.
    p.canvasBackground = QColor(9, 13, 22);
    p.backdropCenter = QColor(17, 25, 42);
    p.backdropEdge = QColor(9, 13, 22);
    p.iconPrimary = QColor(0xe2, 0xe8, 0xf0);
    p.iconAccent = QColor(0x38, 0xbd, 0xf8);
    p.iconDisabled = QColor(0x47, 0x55, 0x69);
    p.iconActivePrimary = QColor(0xff, 0xff, 0xff);
    p.iconActiveAccent = QColor(0x22, 0xd3, 0xee);
    return p;
}

ThemePalette middlePalette()
{
    ThemePalette p;
    p.windowBackground = QStringLiteral("#2b303b");
    p.chromeBackground = QStringLiteral("#343a46");
    p.panelBackground = QStringLiteral("#3c4352");
    p.controlBackground = QStringLiteral("#262b35");
    p.controlBorder = QStringLiteral("#4f586b");
    p.hoverBackground = QStringLiteral("#464f61");
    p.selectionBackground = QStringLiteral("#1d4ed8");
    p.selectionText = QStringLiteral("#ffffff");
    p.textPrimary = QStringLiteral("#f1f5f9");
    p.textSecondary = QStringLiteral("#d8dee9");
    p.textMuted = QStringLiteral("#a7b3c4");
    p.accent = QStringLiteral("#67d0fb");
    p.primaryButton = QStringLiteral("#0369a1");
    p.primaryButtonHover = QStringLiteral("#075985");
    p.canvasBackground = QColor(43, 48, 59);
    p.backdropCenter = QColor(52, 58, 70);
    p.backdropEdge = QColor(40, 44, 54);
    p.iconPrimary = QColor(0xe5, 0xe9, 0xf0);
    p.iconAccent = QColor(0x38, 0xbd, 0xf8);
    p.iconDisabled = QColor(0x6b, 0x72, 0x80);
    p.iconActivePrimary = QColor(0xff, 0xff, 0xff);
    p.iconActiveAccent = QColor(0x7d, 0xd3, 0xfc);
    return p;
}

ThemePalette lightPalette()
{
    ThemePalette p;
    p.windowBackground = QStringLiteral("#eef2f6");
    p.chromeBackground = QStringLiteral("#f8fafc");
    p.panelBackground = QStringLiteral("#ffffff");
    p.controlBackground = QStringLiteral("#ffffff");
    p.controlBorder = QStringLiteral("#cbd5e1");
    p.hoverBackground = QStringLiteral("#e2e8f0");
    p.selectionBackground = QStringLiteral("#dbeafe");
    p.selectionText = QStringLiteral("#0f172a");
    p.textPrimary = QStringLiteral("#0f172a");
    p.textSecondary = QStringLiteral("#334155");
    p.textMuted = QStringLiteral("#57667c");
    p.accent = QStringLiteral("#0369a1");
    p.primaryButton = QStringLiteral("#0369a1");
    p.primaryButtonHover = QStringLiteral("#075985");
    // 226, 232, 240 is #e2e8f0, the hoverBackground shade and not windowBackground: in Light the
    // canvas is a little darker than the window around it.
    p.canvasBackground = QColor(226, 232, 240);
    p.backdropCenter = QColor(241, 245, 249);
    p.backdropEdge = QColor(226, 232, 240);
    p.iconPrimary = QColor(0x1e, 0x29, 0x3b);
    p.iconAccent = QColor(0x02, 0x84, 0xc7);
    p.iconDisabled = QColor(0x94, 0xa3, 0xb8);
    p.iconActivePrimary = QColor(0x0f, 0x17, 0x2a);
    p.iconActiveAccent = QColor(0x03, 0x69, 0xa1);
    return p;
}

}  // namespace

ThemePalette themePalette(AppThemeId theme)
{
    ThemePalette palette;
    switch (theme) {
        case AppThemeId::Middle:
            palette = middlePalette();
            break;
        case AppThemeId::Light:
            palette = lightPalette();
            break;
        default:
            palette = darkPalette();
            break;
    }
    // The builders leave themeId at its default 0, which deepBackground and frameBorder take for
    // Dark. Without this line a Light palette would get #0b1120 behind its lists and #1e293b as
    // its frame lines.
    palette.themeId = static_cast<int>(theme);
    return palette;
}

// The Dark literal lies between windowBackground #090d16 and panelBackground #0f172a, so cards
// still stand out from the area behind them.
QString deepBackground(const ThemePalette& palette)
{
    return palette.themeId == 0 ? QStringLiteral("#0b1120") : palette.windowBackground;
}

// Dark frames are fainter than control borders, #1e293b against #334155; in Middle and Light the
// two are equal.
QString frameBorder(const ThemePalette& palette)
{
    return palette.themeId == 0 ? QStringLiteral("#1e293b") : palette.controlBorder;
}

}  // namespace Tessivo
