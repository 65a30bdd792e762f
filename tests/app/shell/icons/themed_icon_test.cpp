/*
 * Renders the themed icons to images and judges them by their pixels. The icon tests set the
 * current theme, make an icon, fetch its pixmap for a size, ratio, mode and state, and search it
 * for the colours expected there. The last test skips icons and paints glyphs straight onto a
 * canvas, to check where the shapes lie rather than how they are coloured. The current theme is
 * shared state that icon making reads, so it has to be set before the icon is made.
 */
#include "app/shell/icons/themed_icon.h"

#include "app/shell/icons/glyph_painter.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/theme/theme_palette.h"
#include "tests/app/shell/each_theme.h"
#include "tests/app/shell/icon_pixels.h"
#include "tests/support/desktop/desktop_test.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

using Tessivo::AppThemeId;
using TessivoTest::showsColour;
namespace IconGlyph = Tessivo::IconGlyph;

// Glyphs drawn in one pen only.
bool usesPrimary(int glyph)
{
    // These three have no primary line, so the theme test looks for their accent colour wherever
    // it would otherwise look for the primary one.
    return glyph != IconGlyph::WatchFolder && glyph != IconGlyph::MoveUp &&
           glyph != IconGlyph::MoveDown;
}
// Undo is drawn without an accent, so a search for that colour would fail on it.
bool usesAccent(int glyph)
{
    return glyph != IconGlyph::Undo;
}

// One pixel with any alpha at all is enough to return false. An image without pixels also counts
// as transparent, which is why the size checks in iconImage matter to the callers.
bool fullyTransparent(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

// The pixmap the icon holds for this mode, state and device-pixel ratio.
QImage iconImage(const QIcon& icon, int size, int ratio, QIcon::Mode mode, QIcon::State state)
{
    // The size is in logical pixels and the ratio multiplies it: 16 at ratio 2 must give 32 x 32
    // pixels. The checks are EXPECT ones because ASSERT cannot be used in a function that returns
    // a value.
    const QPixmap pixmap = icon.pixmap(QSize(size, size), ratio, mode, state);
    EXPECT_EQ(pixmap.width(), size * ratio);
    EXPECT_EQ(pixmap.height(), size * ratio);
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
    return pixmap.toImage();
}

class ThemedIconInEachTheme : public TessivoTest::DesktopTest,
                              public testing::WithParamInterface<AppThemeId> {};

TEST_P(ThemedIconInEachTheme, EveryGlyphAtEverySizeDrawsInTheThemeColours)
{
    // makeIcon is given no theme, so this call decides its colours; the palette below must come
    // from the same id.
    Tessivo::setCurrentThemeId(GetParam());
    const Tessivo::ThemePalette p = Tessivo::themePalette(GetParam());
    for (int glyph = 0; glyph < IconGlyph::kCount; ++glyph) {
        for (int size = 14; size <= 48; ++size) {
            SCOPED_TRACE(testing::Message() << "glyph " << glyph << " at " << size << " px");
            const QIcon icon = Tessivo::makeIcon(glyph, size);
            for (const int ratio : {1, 2}) {
                const QImage normal = iconImage(icon, size, ratio, QIcon::Normal, QIcon::Off);
                EXPECT_FALSE(fullyTransparent(normal));
                if (usesPrimary(glyph)) {
                    EXPECT_TRUE(showsColour(normal, p.iconPrimary));
                }
                if (usesAccent(glyph)) {
                    EXPECT_TRUE(showsColour(normal, p.iconAccent));
                }
            }
            // Both pens of the disabled pixmap, the active and the checked ones have their
            // own colours in every theme.
            const QImage disabled = iconImage(icon, size, 1, QIcon::Disabled, QIcon::Off);
            EXPECT_TRUE(showsColour(disabled, p.iconDisabled));
            // The normal colour must be gone, not merely joined by the disabled one. For a glyph
            // with both pens only the primary colour is checked for absence.
            EXPECT_FALSE(showsColour(disabled, usesPrimary(glyph) ? p.iconPrimary : p.iconAccent));
            const QImage active = iconImage(icon, size, 1, QIcon::Active, QIcon::Off);
            EXPECT_TRUE(
                showsColour(active, usesPrimary(glyph) ? p.iconActivePrimary : p.iconActiveAccent));
            // Checked is a state, not a mode, so it is asked for as Normal and On. Its two
            // expected colours are written out here because they are the same in every theme.
            const QImage checked = iconImage(icon, size, 1, QIcon::Normal, QIcon::On);
            EXPECT_TRUE(showsColour(
                checked, usesPrimary(glyph) ? QColor(Qt::white) : QColor(0xba, 0xe6, 0xfd)));
        }
    }
}

// Each theme becomes a test of its own, with the theme's name as suffix, so a failure names its
// theme.
INSTANTIATE_TEST_SUITE_P(EachTheme, ThemedIconInEachTheme, TessivoTest::eachTheme(),
                         TessivoTest::themeName);

class ThemedIcon : public TessivoTest::DesktopTest {};

// An unknown number must still give pixmaps of the full size asked for, since iconImage checks the
// dimensions before the transparency is judged.
TEST_F(ThemedIcon, UnknownGlyphsGiveTransparentPixmaps)
{
    for (const int glyph : {-1, 40, 1000}) {
        const QIcon icon = Tessivo::makeIcon(glyph, 16);
        for (const int ratio : {1, 2})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
                EXPECT_TRUE(fullyTransparent(iconImage(icon, 16, ratio, mode, QIcon::Off)))
                    << "glyph " << glyph;
    }
}

TEST_F(ThemedIcon, HighDensityPixmapIsTheGlyphAtTwiceTheSize)
{
    // The ratio-2 pixmap of a 16 px icon spans the same 24-unit grid over 32 pixels as the
    // ratio-1 pixmap of a 32 px icon.
    for (int glyph = 0; glyph < IconGlyph::kCount; ++glyph) {
        // Both images are 32 pixels wide, so a grid unit is 32 / 24, about 1.33 pixels, in each.
        const QImage dense =
            iconImage(Tessivo::makeIcon(glyph, 16), 16, 2, QIcon::Normal, QIcon::Off);
        const QImage plain =
            iconImage(Tessivo::makeIcon(glyph, 32), 32, 1, QIcon::Normal, QIcon::Off);
        // Images in different formats compare as unequal, so both are brought to one format first
        // and only the pixels decide.
        EXPECT_EQ(dense.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  plain.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << "glyph " << glyph;
    }
}

TEST_F(ThemedIcon, AnIconMadeAfterAThemeSwitchTakesTheNewColours)
{
    Tessivo::setCurrentThemeId(AppThemeId::Dark);
    const QIcon dark = Tessivo::makeIcon(IconGlyph::Scanner, 18);
    Tessivo::setCurrentThemeId(AppThemeId::Light);
    const QIcon light = Tessivo::makeIcon(IconGlyph::Scanner, 18);

    // This pixmap is fetched after the switch to Light and must still be dark-theme coloured: an
    // icon keeps the colours it was made with.
    const QImage darkNormal = iconImage(dark, 18, 1, QIcon::Normal, QIcon::Off);
    EXPECT_TRUE(showsColour(darkNormal, QColor(0xe2, 0xe8, 0xf0)));
    const QImage lightNormal = iconImage(light, 18, 1, QIcon::Normal, QIcon::Off);
    EXPECT_TRUE(showsColour(lightNormal, QColor(0x1e, 0x29, 0x3b)));
    EXPECT_TRUE(showsColour(lightNormal, QColor(0x02, 0x84, 0xc7)));
    // The dark theme's primary colour must not linger in the new icon.
    EXPECT_FALSE(showsColour(lightNormal, QColor(0xe2, 0xe8, 0xf0)));
    EXPECT_TRUE(showsColour(iconImage(light, 18, 1, QIcon::Disabled, QIcon::Off),
                            QColor(0x94, 0xa3, 0xb8)));
}

// Where the glyph table puts lines and fills, probed on a 48-unit canvas (2 px per unit) in
// two colours that cannot be confused: red lines, blue accents.
TEST_F(ThemedIcon, GlyphsDrawTheirShapesWhereTheTableSays)
{
    // Empty demands an alpha of exactly 0, so such a probe has to stay clear of the soft edges of
    // nearby lines.
    enum Expect { Primary, Accent, Empty };
    struct Probe {
        const char* name;
        int glyph;
        double x, y;  // grid units
        Expect expect;
    };
    const Probe probes[] = {
        {"scanner glass line is accent", IconGlyph::Scanner, 12, 14.5, Accent},
        {"scanner lid outline is primary", IconGlyph::Scanner, 12, 2.5, Primary},
        {"scanner inside is empty", IconGlyph::Scanner, 12, 6, Empty},
        {"open file fold", IconGlyph::OpenFile, 16.5, 8, Primary},
        {"watch bolt is accent only", IconGlyph::WatchFolder, 6.8, 13, Accent},
        {"undo arc reaches its right side", IconGlyph::Undo, 19.5, 13.75, Primary},
        {"reset arc passes the left", IconGlyph::Reset, 4.5, 12, Primary},
        {"reset arc leaves the right open", IconGlyph::Reset, 19.5, 12.5, Empty},
        {"zoom out has no vertical bar", IconGlyph::ZoomOut, 10.5, 8.2, Empty},
        {"zoom in has its vertical bar", IconGlyph::ZoomIn, 10.5, 8.2, Accent},
        {"redact upper bar is an accent fill", IconGlyph::Redact, 12, 10.2, Accent},
        {"redact lower bar is a primary fill", IconGlyph::Redact, 10.5, 14.6, Primary},
        {"rotate left arc passes the top", IconGlyph::RotateLeft, 12, 5, Primary},
        {"rotate left arc leaves the bottom open", IconGlyph::RotateLeft, 12, 19, Empty},
        {"rotate right arc passes the bottom", IconGlyph::RotateRight, 12, 19, Primary},
        {"rotate right arc leaves the top right open", IconGlyph::RotateRight, 17, 7, Empty},
        {"bleed-through fills the right half", IconGlyph::BleedThrough, 16, 12, Accent},
        {"bleed-through leaves the left half", IconGlyph::BleedThrough, 8, 12, Empty},
        {"deskew page leans: its left edge stands out at the top", IconGlyph::Deskew, 5, 7.5,
         Accent},
        {"deskew base line is dashed primary", IconGlyph::Deskew, 4.5, 19.5, Primary},
        {"clean borders inner frame", IconGlyph::CleanBorders, 7, 12, Primary},
        {"split document cut line", IconGlyph::SplitDocument, 4, 12, Accent},
        {"search bar is an accent fill", IconGlyph::Search, 10.5, 10.5, Accent},
        {"move up arrow", IconGlyph::MoveUp, 12, 12, Accent},
        {"print paper tray", IconGlyph::Print, 7, 18, Accent},
    };
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    for (const Probe& probe : probes) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        Tessivo::paintGlyph(painter, probe.glyph, red, blue);
        // Painting ends before the pixels are read, so that everything drawn has reached the
        // image.
        painter.end();
        // Grid units are doubled and cut to whole pixels: the undo probe at (19.5, 13.75) reads
        // pixel (39, 27).
        const QColor c = image.pixelColor(int(probe.x * 2), int(probe.y * 2));
        switch (probe.expect) {
            case Primary:
                // Antialiasing can leave a line's pixel partly covered, so it need only be fairly
                // opaque and lean towards the right colour.
                EXPECT_TRUE(c.alpha() > 100 && c.red() > c.blue()) << probe.name;
                break;
            case Accent:
                EXPECT_TRUE(c.alpha() > 100 && c.blue() > c.red()) << probe.name;
                break;
            case Empty:
                EXPECT_EQ(c.alpha(), 0) << probe.name;
                break;
        }
    }
}

}  // namespace
