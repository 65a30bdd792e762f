#include "app/shell/theme/themed_progress_dialog.h"

#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QProgressDialog>

#include <algorithm>

namespace Tessivo {

QProgressDialog* makeThemedProgressDialog(const QString& title, const QString& labelText,
                                          int maximum, QWidget* parent)
{
    auto* dialog = new QProgressDialog(labelText, QStringLiteral("Cancel"), 0, std::max(maximum, 1),
                                       parent, Qt::WindowFlags());
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(420);
    const AppThemeId theme = currentThemeId();
    const ThemePalette palette = themePalette(theme);
    dialog->setStyleSheet(dialogStyleSheet(theme) +
                          QStringLiteral("\nQProgressDialog { background-color: %1; color: %2; }"
                                         "\nQLabel { color: %2; font-weight: 600; }\n")
                              .arg(palette.panelBackground, palette.textPrimary));
    return dialog;
}

}  // namespace Tessivo
