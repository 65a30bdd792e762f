// The colour set of each theme: style-sheet colours as "#rrggbb" text (lower-case hex) and
// painting colours as QColor. Every window, dialog and icon of the program takes its
// colours from here, apart from fixed literals.
//
// Builds on app_theme_id.h; used by the style sheets, the icons, the page canvas and every
// dialog.
#pragma once

#include "app/shell/theme/app_theme_id.h"

#include <QColor>
#include <QString>

namespace Tessivo {

struct ThemePalette {
    int themeId = 0;  // the AppThemeId the palette was built for, as passed

    QString windowBackground;     // main window; non-Dark value of deepBackground
    QString chromeBackground;     // menus, toolbar, dock titles, status bar, disabled controls
    QString panelBackground;      // inspector cards, group boxes, progress dialogs
    QString controlBackground;    // buttons, combo boxes, inputs, slider groove
    QString controlBorder;        // control and menu borders; non-Dark value of frameBorder
    QString hoverBackground;      // hover, selected menu item
    QString selectionBackground;  // selected list or combo item
    QString selectionText;        // text of a selected item
    QString textPrimary;
    QString textSecondary;  // labels, menu bar, radio buttons, check boxes
    QString textMuted;      // disabled and status texts, dock titles
    QString accent;         // focus and hover borders, slider, card headers
    QString primaryButton;  // primary actions, checked push buttons, progress chunk
    QString primaryButtonHover;

    QColor canvasBackground;  // page canvas brush, read-only document browsers
    QColor backdropCenter;    // radial backdrop of the canvas
    QColor backdropEdge;
    QColor iconPrimary;  // icon lines and accents per icon mode (themed_icon.h)
    QColor iconAccent;
    QColor iconDisabled;
    QColor iconActivePrimary;
    QColor iconActiveAccent;
};

// A new palette for `theme`: Middle for 1, Light for 2, Dark for any other value;
// themeId holds the value passed.
ThemePalette themePalette(AppThemeId theme);

// Colours the style sheets derive from a palette: "#0b1120" and "#1e293b" in Dark,
// windowBackground and controlBorder in the other themes.
QString deepBackground(const ThemePalette& palette);
QString frameBorder(const ThemePalette& palette);

}  // namespace Tessivo
