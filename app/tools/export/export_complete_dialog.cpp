/*
 * Builds the two dialogs that report the end of an export and runs both through prompts(). The
 * success dialog is put together from top to bottom in the theme current at the call, and its
 * buttons both act on the path and close it. The failure box only fills a MessagePrompt. Neither
 * function tells the caller which button was pressed.
 */
#include "app/tools/export/export_complete_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessivo {

void showExportCompleteDialog(QWidget* parent, const QString& headline, const QString& details,
                              const QString& path, bool isFolder)
{
    const AppThemeId theme = currentThemeId();
    const ThemePalette palette = themePalette(theme);
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Export Complete"));
    dialog.setMinimumWidth(480);
    // Child widgets inherit this style sheet; the labels below add their own on top of it.
    dialog.setStyleSheet(dialogStyleSheet(theme));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);

    auto* headlineLabel = new QLabel(headline, &dialog);
    headlineLabel->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(palette.accent));
    layout->addWidget(headlineLabel);
    // No label is made for empty details, since an empty one would still take up a row and its
    // spacing.
    if (!details.isEmpty()) {
        auto* detailsLabel = new QLabel(details, &dialog);
        detailsLabel->setWordWrap(true);
        detailsLabel->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(palette.textSecondary));
        layout->addWidget(detailsLabel);
    }
    auto* pathLabel = new QLabel(QDir::toNativeSeparators(path), &dialog);
    pathLabel->setWordWrap(true);
    // Lets the user mark the path with the mouse and copy it.
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathLabel->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; border: 1px solid %3; border-radius: "
                       "6px; padding: 8px 10px; font-family: Consolas, monospace; font-size: 11px;")
            .arg(palette.panelBackground, palette.textMuted, palette.controlBorder));
    layout->addWidget(pathLabel);

    // Has no parent yet; addLayout below hands it to the dialog's layout, which then owns it.
    auto* buttons = new QHBoxLayout;
    auto* openButton = new QPushButton(
        isFolder ? QStringLiteral("Open Folder") : QStringLiteral("Open Exported File"), &dialog);
    openButton->setObjectName(QStringLiteral("openBtn"));
    // Capturing the dialog by reference works because it lives on this function's stack and the
    // button can only be clicked while it runs. The flag passed to showPath is what sets the two
    // buttons apart: false opens the path, true shows it in the file manager.
    QObject::connect(openButton, &QPushButton::clicked, &dialog, [&dialog, path] {
        prompts().showPath(path, false);
        dialog.accept();
    });
    buttons->addWidget(openButton);
    // For a folder the first button already opens the file manager, so a second one would add
    // nothing.
    if (!isFolder) {
        auto* revealButton = new QPushButton(QStringLiteral("Show in Explorer"), &dialog);
        QObject::connect(revealButton, &QPushButton::clicked, &dialog, [&dialog, path] {
            prompts().showPath(path, true);
            dialog.accept();
        });
        buttons->addWidget(revealButton);
    }
    buttons->addStretch(1);
    auto* doneButton = new QPushButton(QStringLiteral("Done"), &dialog);
    // Enter presses Done unless another button has the focus, so the result is not opened by
    // accident.
    doneButton->setDefault(true);
    QObject::connect(doneButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(doneButton);
    layout->addLayout(buttons);

    prompts().runDialog(dialog);
}

void showFailureBox(QWidget* parent, const QString& title, const QString& text,
                    const QString& cause)
{
    // The buttons are left at MessagePrompt's defaults.
    MessagePrompt box;
    box.parent = parent;
    box.icon = QMessageBox::Critical;
    box.title = title;
    box.text = text;
    box.informativeText = cause;
    prompts().ask(box);
}

}  // namespace Tessivo
