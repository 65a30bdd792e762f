// The prompts seam: every message box, question, file dialog and pop-up menu of the desktop program
// goes through prompts(), so that tests can answer them (by installing their own Prompts)
// while the program shows the modal Qt dialogs (dialog_prompts.h).
//
// GUI thread only. A prompt blocks its caller until it is answered.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPoint;
class QDialog;
class QWidget;

namespace Tessivo {

struct PromptButton {
    QString text;  // empty for a standard button, which Qt names
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    QMessageBox::StandardButton standard = QMessageBox::NoButton;
};

// A message box or question.
struct MessagePrompt {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QString informativeText;
    QString checkBoxText;         // empty: no check box
    QList<PromptButton> buttons;  // empty: one standard OK button
    int defaultButton = -1;       // index into buttons; -1 leaves Qt's choice
};

// The buttons a box shows: prompt.buttons, or one standard OK button when that is empty.
QList<PromptButton> promptButtons(const MessagePrompt& prompt);

struct PromptReply {
    // Index of the chosen button (into MessagePrompt::buttons, 0 for the implicit OK);
    // -1 when the box was closed without one.
    int button = -1;
    bool checkBoxChecked = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual PromptReply ask(const MessagePrompt& prompt) = 0;

    // Chosen files in the dialog's order; empty when cancelled. `filter` as QFileDialog
    // takes it ("PDF (*.pdf);;All files (*)").
    virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) = 0;
    // One chosen file; empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    // The path to write; empty when cancelled. `selectedFilter`, when given, holds the
    // proposed filter on entry and the chosen one on return.
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& proposedPath, const QString& filter,
                                 QString* selectedFilter) = 0;
    // A chosen folder; empty when cancelled.
    virtual QString existingFolder(QWidget* parent, const QString& caption,
                                   const QString& folder) = 0;
    // Pops `menu` up at `globalPos` (screen coordinates) and triggers the entry chosen;
    // returns it, or null when the menu was closed without a choice.
    virtual QAction* popUpMenu(QMenu& menu, const QPoint& globalPos) = 0;
    // Runs `dialog` modally; returns its result code (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog& dialog) = 0;
    // Hands `path` to the desktop: opened with its default handler, or shown selected in
    // the file manager when `reveal` is set. Failures are not reported.
    virtual void showPath(const QString& path, bool reveal) = 0;
};

// The process's prompts: the modal dialogs unless replaced.
Prompts& prompts();

// Asks prompts() a message box of `icon`, `title` and `text` with one OK button, child of
// `parent`; returns when it is closed.
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                 const QString& text);

// Makes `replacement` the process's prompts and returns the one it replaces; null puts the
// modal dialogs back. The caller keeps ownership and must restore the earlier prompts before
// `replacement` is destroyed.
Prompts* installPrompts(Prompts* replacement);

}  // namespace Tessivo
