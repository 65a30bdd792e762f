// MainWindow's "User Guide..." command: the Markdown guide in a themed dialog.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/user_guide_text.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace Tessivo {

// The dialog lives on the stack and owns its child widgets, so runDialog must not return while the
// dialog is still open.
void MainWindow::onUserGuideDialog()
{
    // An empty text means that no guide was found; the dialog still opens and shows a message in
    // its place.
    const QString guide = userGuideText(QCoreApplication::applicationDirPath());

    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Tessivo® Razizizode — User Guide"));
    dialog.resize(840, 660);
    const AppThemeId theme = currentThemeId();
    const ThemePalette palette = themePalette(theme);
    // arg() binds tighter than +, so the three colours go into the browser rule alone and the
    // dialog's own style sheet is not searched for place markers.
    dialog.setStyleSheet(
        dialogStyleSheet(theme) +
        QStringLiteral(" QTextBrowser { background-color: %1; color: %2; border: "
                       "1px solid %3; border-radius: 8px; padding: 12px; "
                       "font-size: 13px; }")
            .arg(palette.panelBackground, palette.textPrimary, palette.controlBorder));

    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto* browser = new QTextBrowser(&dialog);
    // A clicked web link opens in the system's browser instead of being loaded into this widget.
    browser->setOpenExternalLinks(true);
    // The window's translation pass does not reach a browser's document.
    browser->setMarkdown(guide.isEmpty() ? translateUiText(QStringLiteral("User Guide not found."))
                                         : guide);
    layout->addWidget(browser, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch comes before the button and so pushes it to the right edge.
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    prompts().runDialog(dialog);
}

}  // namespace Tessivo
