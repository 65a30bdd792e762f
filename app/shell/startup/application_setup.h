// What main does to the application object before the main window exists: fonts on the
// offscreen platform, the program's identity, the saved interface language, the
// translation hooks, the fitting of dialogs to the screen, the Fusion style and the dark
// application palette.
//
// The palette is the same in every theme; the themes colour the program through style
// sheets (theme_style_sheets.h).
#pragma once

class QApplication;

namespace Tessivo {

// Runs the steps in this order on the GUI thread:
//  1. On a platform whose name contains "offscreen" (any case): registers the Liberation,
//     DejaVu and Noto Sans CJK font files, because that platform sees no system fonts, and
//     makes 9 pt "Segoe UI" the application font, falling back to "Liberation Sans", then
//     "DejaVu Sans", then "Noto Sans CJK JP". Font files that are missing are skipped.
//  2. Identity: application "Tessivo Razizizode", organisation "Orvane Labs" (domain
//     "orvanelabs.com"), version "7.9.0", window icon ":/icons/app_icon.png".
//  3. Loads the configured interface language (ui_language.h).
//  4. Creates and installs one QtStandardTranslator, one DialogScreenFit
//     (dialog_screen_fit.h) and one AutoTranslateEventFilter, children of `app`, unless they
//     exist already: calling this twice installs nothing more. The translation filter is
//     installed last, so that it sees a dialog's show before the fit does.
//  5. Style "Fusion" and the program's palette.
void prepareApplication(QApplication& app);

}  // namespace Tessivo
