/*
 * Renders glyphs into multi-state icons and keeps enough on each owner to render them again.
 * setThemedIcon sets the icon made by makeIcon and writes its glyph, size and ground onto the
 * action or button as dynamic properties, so the object itself carries the record. After a theme
 * switch redrawThemedIcons walks the object tree, reads those properties back through remadeIcon
 * and sets the new icon. makeIcon looks the palette up when called, so the new theme must be
 * current before the walk starts.
 */
#include "app/shell/icons/themed_icon.h"

#include "app/shell/icons/glyph_painter.h"
#include "app/shell/theme/theme_palette.h"

#include <QAbstractButton>
#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace Tessivo {

namespace {

constexpr char kGlyphProperty[] = "_tessivo_icon_glyph";
constexpr char kSizeProperty[] = "_tessivo_icon_size";
constexpr char kGroundProperty[] = "_tessivo_icon_ground";

void recordThemedIcon(QObject* owner, int glyph, int size, IconGround ground)
{
    owner->setProperty(kGlyphProperty, glyph);
    owner->setProperty(kSizeProperty, size);
    owner->setProperty(kGroundProperty, static_cast<int>(ground));
}

// The icon recorded on `owner` in the current theme, or a null icon when none is recorded.
QIcon remadeIcon(const QObject* owner)
{
    const QVariant glyph = owner->property(kGlyphProperty);
    // Validity is tested, not the value, because glyph 0 is a real id. recordThemedIcon writes the
    // three properties together, so a valid glyph means that size and ground are there too.
    if (!glyph.isValid()) return QIcon();
    return makeIcon(glyph.toInt(), owner->property(kSizeProperty).toInt(),
                    static_cast<IconGround>(owner->property(kGroundProperty).toInt()));
}

}  // namespace

QIcon makeIcon(int glyph, int size, IconGround ground)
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
    const QColor white(0xff, 0xff, 0xff);
    const QColor paleBlue(0xba, 0xe6, 0xfd);
    const bool onPrimary = ground == IconGround::PrimaryButton;
    const Variant variants[] = {
        {QIcon::Normal, QIcon::Off, onPrimary ? white : palette.iconPrimary,
         onPrimary ? paleBlue : palette.iconAccent},
        {QIcon::Normal, QIcon::On, white, paleBlue},
        {QIcon::Active, QIcon::Off, onPrimary ? white : palette.iconActivePrimary,
         onPrimary ? white : palette.iconActiveAccent},
        {QIcon::Active, QIcon::On, white, white},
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
            // Only the logical size is scaled here; the painter applies the pixmap's device pixel
            // ratio itself. At size 15 the factor is 0.625, so 24 units span 15 logical pixels,
            // which are 30 real ones at ratio 2.
            painter.scale(size / 24.0, size / 24.0);
            paintGlyph(painter, glyph, variant.primary, variant.accent);
            painter.end();
            icon.addPixmap(pixmap, variant.mode, variant.state);
        }
    }
    return icon;
}

void setThemedIcon(QAction* action, int glyph, int size)
{
    action->setIcon(makeIcon(glyph, size));
    recordThemedIcon(action, glyph, size, IconGround::Theme);
}

void setThemedIcon(QAbstractButton* button, int glyph, int size, IconGround ground)
{
    button->setIcon(makeIcon(glyph, size, ground));
    recordThemedIcon(button, glyph, size, ground);
}

void redrawThemedIcons(QObject* root)
{
    for (QAction* action : root->findChildren<QAction*>()) {
        const QIcon icon = remadeIcon(action);
        // An object without a record yields a null icon and keeps the one it has.
        if (!icon.isNull()) action->setIcon(icon);
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        const QIcon icon = remadeIcon(button);
        if (!icon.isNull()) button->setIcon(icon);
    }
}

}  // namespace Tessivo
