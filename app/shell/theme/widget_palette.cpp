/*
 * Translates a theme's colours into the roles of a QPalette. One text colour serves windows,
 * fields, buttons and tool tips, while bright text and highlighted text are fixed, whatever the
 * theme.
 */
#include "app/shell/theme/widget_palette.h"

#include "app/shell/theme/theme_palette.h"

namespace Tessivo {

QPalette widgetPalette(AppThemeId theme)
{
    const ThemePalette p = themePalette(theme);
    const QColor text(p.textPrimary);
    // Setting a role without naming a colour group sets it for active, inactive and disabled
    // widgets alike, so disabled text gets no dimmer colour from here.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(deepBackground(p)));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(p.controlBackground));
    palette.setColor(QPalette::AlternateBase, QColor(p.panelBackground));
    palette.setColor(QPalette::ToolTipBase, QColor(p.panelBackground));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(p.textMuted));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(p.controlBackground));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(p.accent));
    palette.setColor(QPalette::Highlight, QColor(p.primaryButton));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

}  // namespace Tessivo
