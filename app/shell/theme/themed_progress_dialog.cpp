/*
 * Creates the modal progress dialog in the current theme's colours and moves it forward without
 * running the event loop. The theme is read once at construction, so a dialog already open keeps
 * its colours when the theme changes.
 */
#include "app/shell/theme/themed_progress_dialog.h"

#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>

namespace Tessivo {

QProgressDialog* makeThemedProgressDialog(const QString& title, const QString& labelText,
                                          int maximum, QWidget* parent)
{
    // A range of 0..0 would make Qt draw a busy indicator, so a maximum of 0 becomes 1.
    auto* dialog = new QProgressDialog(labelText, QStringLiteral("Cancel"), 0, std::max(maximum, 1),
                                       parent, Qt::WindowFlags());
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(420);
    const AppThemeId theme = currentThemeId();
    const ThemePalette palette = themePalette(theme);
    // The extra rules follow the shared sheet because, at equal specificity, the later rule wins.
    dialog->setStyleSheet(dialogStyleSheet(theme) +
                          QStringLiteral("\nQProgressDialog { background-color: %1; color: %2; }"
                                         "\nQLabel { color: %2; font-weight: 600; }\n")
                              .arg(palette.panelBackground, palette.textPrimary));
    return dialog;
}

void showProgressQuietly(QProgressDialog& dialog, const QString& label, int value)
{
    dialog.setLabelText(label);
    // The dialog's value is its bar's: setting the bar skips setValue's event processing.
    if (auto* bar = dialog.findChild<QProgressBar*>()) bar->setValue(value);
    // setValue would have shown the dialog; bypassing it leaves that to this call.
    if (!dialog.isVisible()) dialog.show();
}

}  // namespace Tessivo
