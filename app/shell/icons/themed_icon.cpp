#include "app/shell/icons/themed_icon.h"

#include "app/shell/icons/glyph_painter.h"
#include "app/shell/theme/theme_palette.h"

#include <QPainter>
#include <QPixmap>

namespace Tessivo {

QIcon makeIcon(int glyph, int size)
{
    const ThemePalette palette = themePalette(currentThemeId());
    struct Variant {
        QIcon::Mode mode;
        QIcon::State state;
        QColor primary;
        QColor accent;
    };
    // On-state colours are fixed: checked tool buttons sit on the theme's
    // primaryButtonHover, which is the same blue in every theme.
    const Variant variants[] = {
        {QIcon::Normal, QIcon::Off, palette.iconPrimary, palette.iconAccent},
        {QIcon::Normal, QIcon::On, QColor(0xff, 0xff, 0xff), QColor(0xba, 0xe6, 0xfd)},
        {QIcon::Active, QIcon::Off, palette.iconActivePrimary, palette.iconActiveAccent},
        {QIcon::Active, QIcon::On, QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff)},
        {QIcon::Disabled, QIcon::Off, palette.iconDisabled, palette.iconDisabled},
    };
    QIcon icon;
    for (const int ratio : {1, 2}) {
        for (const Variant& variant : variants) {
            QPixmap pixmap(size * ratio, size * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(size / 24.0, size / 24.0);
            paintGlyph(painter, glyph, variant.primary, variant.accent);
            painter.end();
            icon.addPixmap(pixmap, variant.mode, variant.state);
        }
    }
    return icon;
}

}  // namespace Tessivo
