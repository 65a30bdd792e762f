// The program's own prompts: modal Qt message boxes and file dialogs (prompts.h).
#pragma once

#include "app/shell/prompts.h"

#include <memory>

namespace Tessivo {

class DialogPrompts : public Prompts {
public:
    // Builds the box (buildMessageBox), runs it modally and reads it (readMessageBoxReply).
    PromptReply ask(const MessagePrompt& prompt) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                         const QString& filter, QString* selectedFilter) override;
    QString existingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    QAction* popUpMenu(QMenu& menu, const QPoint& globalPos) override;
    int runDialog(QDialog& dialog) override;
    // Opening goes through QDesktopServices. Revealing asks the session's file manager
    // (org.freedesktop.FileManager1 over D-Bus) to show the file selected, and opens the
    // containing folder when no file manager answers.
    void showPath(const QString& path, bool reveal) override;
};

// The message box of `prompt`, child of prompt.parent, not shown: icon, title, texts, the
// check box when checkBoxText is set, the buttons in order with their roles (one OK button
// when none is given) and the default button.
std::unique_ptr<QMessageBox> buildMessageBox(const MessagePrompt& prompt);

// What the user chose in a box made by buildMessageBox, once it has closed.
PromptReply readMessageBoxReply(const QMessageBox& box);

}  // namespace Tessivo
