/*
 * Shows the program's prompts as modal Qt dialogs and turns what the user did into plain values.
 * For a message, ask() builds the box, runs it and reads the reply; the building and reading steps
 * are linked by an index stored on each button, so they work without ask() as well. The file, menu
 * and dialog calls pass straight to Qt and block until the user has answered, while showPath hands
 * a path to another program.
 */
#include "app/shell/dialog_prompts.h"

#include "app/shell/reveal_in_explorer.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

namespace Tessivo {
namespace {

// Where a box's button sits in MessagePrompt::buttons; Qt's own order of buttons follows
// their roles, not the order they were added.
constexpr char kButtonIndexProperty[] = "promptButtonIndex";

}  // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const MessagePrompt& prompt)
{
    auto box = std::make_unique<QMessageBox>(prompt.parent);
    box->setIcon(prompt.icon);
    box->setWindowTitle(prompt.title);
    box->setText(prompt.text);
    box->setInformativeText(prompt.informativeText);
    // setCheckBox gives the box ownership of the check box. Without a text there is none, and the
    // reply keeps its default for it.
    if (!prompt.checkBoxText.isEmpty()) box->setCheckBox(new QCheckBox(prompt.checkBoxText));

    const QList<PromptButton> buttons = promptButtons(prompt);
    for (int i = 0; i < buttons.size(); ++i) {
        const PromptButton& choice = buttons[i];
        // A standard button brings its own text and role from Qt, so choice.text and choice.role
        // count only for NoButton.
        QPushButton* button = choice.standard != QMessageBox::NoButton
                                  ? box->addButton(choice.standard)
                                  : box->addButton(choice.text, choice.role);
        button->setProperty(kButtonIndexProperty, i);
        // A defaultButton outside the list's indexes matches no button, which leaves the choice of
        // default to Qt.
        if (i == prompt.defaultButton) box->setDefaultButton(button);
    }
    return box;
}

PromptReply readMessageBoxReply(const QMessageBox& box)
{
    PromptReply reply;
    // No clicked button leaves reply.button at the default PromptReply gives it.
    if (const QAbstractButton* clicked = box.clickedButton())
        reply.button = clicked->property(kButtonIndexProperty).toInt();
    if (const QCheckBox* checkBox = box.checkBox()) reply.checkBoxChecked = checkBox->isChecked();
    return reply;
}

PromptReply DialogPrompts::ask(const MessagePrompt& prompt)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(prompt);
    // The result of exec() is not used: for buttons with custom text it is an opaque value, so the
    // reply is read from the clicked button instead.
    box->exec();
    return readMessageBoxReply(*box);
}

QStringList DialogPrompts::openFileNames(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter)
{
    // Cancelling gives an empty list; the single-path calls below give an empty string.
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString DialogPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString DialogPrompts::saveFileName(QWidget* parent, const QString& caption,
                                    const QString& proposedPath, const QString& filter,
                                    QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, selectedFilter);
}

QString DialogPrompts::existingFolder(QWidget* parent, const QString& caption,
                                      const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QAction* DialogPrompts::popUpMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}

int DialogPrompts::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

void DialogPrompts::showPath(const QString& path, bool reveal)
{
    // fromLocalFile keeps characters such as "#" as part of the path; parsed as a URL, "a#1.pdf"
    // would lose everything after the "a".
    if (reveal)
        revealInExplorer(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace Tessivo
