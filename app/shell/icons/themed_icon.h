// Icons drawn from the glyphs of icon_glyph.h in the colours of the current theme.
//
// Nothing is cached: every call renders fresh pixmaps from the palette in force, so an
// icon keeps the colours of the theme it was made in. The main window re-makes the icons
// it has bound (MainWindow::iconBindings) and those given by setThemedIcon after a theme
// switch. GUI thread only.
#pragma once

#include <QIcon>

class QAbstractButton;
class QAction;
class QObject;

namespace Tessivo {

// Where an icon is shown: on the theme's own surfaces, or on a primary button filled with
// the accent blue, where every enabled state takes the checked (white) colours.
enum class IconGround { Theme, PrimaryButton };

// A new icon of glyph `glyph` (0..39; any other id gives fully transparent pixmaps) at
// `size` device-independent pixels. Holds ten pixmaps, for device-pixel ratios 1 and 2
// (size x ratio pixels square): Normal/Off in the palette's iconPrimary and iconAccent,
// Normal/On white with a pale blue accent, Active/Off in iconActivePrimary and
// iconActiveAccent, Active/On all white, Disabled/Off both in iconDisabled; on a primary
// button, Normal/Off and Active/Off as their On states. Qt derives the Selected mode and
// Disabled/On from these.
QIcon makeIcon(int glyph, int size, IconGround ground = IconGround::Theme);

// Gives `action` or `button` makeIcon(glyph, size, ground) and records glyph, size and ground
// on it, so that redrawThemedIcons can make the icon again in another theme's colours.
void setThemedIcon(QAction* action, int glyph, int size);
void setThemedIcon(QAbstractButton* button, int glyph, int size,
                   IconGround ground = IconGround::Theme);
// Re-makes, in the current theme's colours, the icon of every action and button among the
// Qt descendants of `root` that was given one by setThemedIcon.
void redrawThemedIcons(QObject* root);

}  // namespace Tessivo
