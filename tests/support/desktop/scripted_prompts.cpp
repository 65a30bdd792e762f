/*
 * Answers prompts from queues that a test fills beforehand. The scripting calls append to a queue
 * for their kind of prompt and the overridden prompt methods take from its front, so order counts
 * within a kind but not between kinds. Message boxes, save dialogs, menus and shown paths are also
 * recorded for the test to inspect. A prompt that finds its queue empty adds a test failure and
 * returns as if dismissed, so the calling code runs on instead of blocking.
 */
#include "tests/support/desktop/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMetaEnum>

namespace TessivoTest {
namespace {

// A button with no standard value goes by its own text; otherwise the enum key serves, so
// QMessageBox::Ok gives "Ok".
QString buttonName(const Tessivo::PromptButton& button)
{
    if (button.standard == QMessageBox::NoButton) return button.text;
    return QString::fromLatin1(
        QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKey(button.standard));
}

// The failure is non-fatal, so an empty queue still yields a value: a default T, which is an empty
// path, list or function depending on the caller.
template <typename T>
T takeNext(QList<T>& queue, const char* kind, const QString& caption)
{
    if (queue.isEmpty()) {
        ADD_FAILURE() << "unanswered " << kind << ": " << caption.toStdString();
        return T();
    }
    return queue.takeFirst();
}

}  // namespace

ScriptedPrompts::ScriptedPrompts() : previous(Tessivo::installPrompts(this))
{
}

ScriptedPrompts::~ScriptedPrompts()
{
    // Nested objects must end in reverse order of creation, since each puts back the prompts it
    // found at its start.
    Tessivo::installPrompts(previous);
    EXPECT_TRUE(answers.isEmpty()) << answers.size() << " scripted answers were never asked for";
    EXPECT_TRUE(fileLists.isEmpty() && files.isEmpty() && saveFiles.isEmpty() && folders.isEmpty())
        << "scripted file choices were never asked for";
    EXPECT_TRUE(menuChoices.isEmpty()) << "scripted menu choices were never asked for";
    EXPECT_TRUE(dialogHandlers.isEmpty()) << "scripted dialogs were never opened";
}

void ScriptedPrompts::answer(const QString& buttonText, bool tickCheckBox)
{
    answers.append({false, buttonText, tickCheckBox});
}

void ScriptedPrompts::dismiss()
{
    answers.append({true, {}, false});
}

void ScriptedPrompts::chooseFiles(const QStringList& paths)
{
    fileLists.append(paths);
}

void ScriptedPrompts::chooseFile(const QString& path)
{
    files.append(path);
}

void ScriptedPrompts::chooseSaveFile(const QString& path)
{
    chooseSaveFile(path, QString());
}

void ScriptedPrompts::chooseSaveFile(const QString& path, const QString& filter)
{
    // Both lists grow together, an empty filter holding the place, so that saveFileName can take
    // one from each and keep path and filter paired.
    saveFiles.append(path);
    saveFilters.append(filter);
}

void ScriptedPrompts::handleDialog(std::function<int(QDialog&)> handler)
{
    dialogHandlers.append(std::move(handler));
}

void ScriptedPrompts::chooseFolder(const QString& path)
{
    folders.append(path);
}

void ScriptedPrompts::chooseMenuEntry(const QString& text)
{
    menuChoices.append(text);
}

QStringList ScriptedPrompts::ShownMenu::texts() const
{
    QStringList result;
    for (const MenuEntry& e : entries) result.append(e.separator ? QStringLiteral("-") : e.text);
    return result;
}

ScriptedPrompts::MenuEntry ScriptedPrompts::ShownMenu::entry(const QString& text) const
{
    for (const MenuEntry& e : entries)
        if (!e.separator && e.text == text) return e;
    ADD_FAILURE() << "no menu entry \"" << text.toStdString() << "\"";
    return {};
}

Tessivo::PromptReply ScriptedPrompts::ask(const Tessivo::MessagePrompt& prompt)
{
    // Recorded before an answer is looked for, so that asked() also holds the boxes that went
    // unanswered.
    askedPrompts.append(prompt);
    Tessivo::PromptReply reply;
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unanswered message box: " << prompt.title.toStdString() << " / "
                      << prompt.text.toStdString();
        return reply;
    }
    const Answer answer = answers.takeFirst();
    if (answer.dismiss) return reply;

    const QList<Tessivo::PromptButton> buttons = Tessivo::promptButtons(prompt);
    for (int i = 0; i < buttons.size(); ++i) {
        // The reply carries the position in promptButtons, and the first match wins: with Yes then
        // No, the answer "no" gives 1.
        if (buttonName(buttons[i]).compare(answer.buttonText, Qt::CaseInsensitive) == 0) {
            reply.button = i;
            break;
        }
    }
    EXPECT_GE(reply.button, 0) << "no button \"" << answer.buttonText.toStdString()
                               << "\" in: " << prompt.title.toStdString();
    EXPECT_TRUE(!answer.tickCheckBox || !prompt.checkBoxText.isEmpty())
        << "no check box to tick in: " << prompt.title.toStdString();
    // A tick scripted for a box without a check box fails above and is not passed on to the
    // caller.
    reply.checkBoxChecked = answer.tickCheckBox && !prompt.checkBoxText.isEmpty();
    return reply;
}

QStringList ScriptedPrompts::openFileNames(QWidget*, const QString& caption, const QString&,
                                           const QString&)
{
    return takeNext(fileLists, "file chooser", caption);
}

QString ScriptedPrompts::openFileName(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    return takeNext(files, "file chooser", caption);
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString& caption, const QString& proposedPath,
                                      const QString& filter, QString* selectedFilter)
{
    // The proposed filter is copied here, before the chosen one overwrites it below.
    savedDialogs.append(
        {caption, proposedPath, filter, selectedFilter ? *selectedFilter : QString()});
    const QString chosenFilter = saveFilters.isEmpty() ? QString() : saveFilters.takeFirst();
    if (selectedFilter && !chosenFilter.isEmpty()) *selectedFilter = chosenFilter;
    return takeNext(saveFiles, "save dialog", caption);
}

QString ScriptedPrompts::existingFolder(QWidget*, const QString& caption, const QString&)
{
    return takeNext(folders, "folder chooser", caption);
}

QAction* ScriptedPrompts::popUpMenu(QMenu& menu, const QPoint& globalPos)
{
    ShownMenu shown{globalPos, {}};
    // The entries are copied before one is triggered, because triggering can flip a checkable
    // action's state.
    for (const QAction* action : menu.actions()) {
        shown.entries.append({action->text(), action->isSeparator(), action->isEnabled(),
                              action->isCheckable(), action->isChecked(),
                              !action->icon().isNull()});
    }
    shownMenus.append(shown);
    // The whole menu serves as the caption, so an unanswered one is reported with its entries,
    // such as Copy|-|Delete.
    const QString choice = takeNext(menuChoices, "menu", shown.texts().join(QLatin1Char('|')));
    // Empty for a scripted close and for an unanswered menu alike; takeNext has already reported
    // the latter.
    if (choice.isEmpty()) return nullptr;
    for (QAction* action : menu.actions()) {
        // The match is exact, including letter case and any & mnemonic, unlike the button match in
        // ask.
        if (action->isSeparator() || action->text() != choice) continue;
        EXPECT_TRUE(action->isEnabled()) << "disabled menu entry chosen: " << choice.toStdString();
        if (!action->isEnabled()) return nullptr;
        action->trigger();
        return action;
    }
    ADD_FAILURE() << "no menu entry \"" << choice.toStdString() << "\"";
    return nullptr;
}

int ScriptedPrompts::runDialog(QDialog& dialog)
{
    const auto handler = takeNext(dialogHandlers, "dialog", dialog.windowTitle());
    // An unanswered dialog gives an empty handler, and calling that would throw.
    return handler ? handler(dialog) : QDialog::Rejected;
}

void ScriptedPrompts::showPath(const QString& path, bool reveal)
{
    shown.append({path, reveal});
}

}  // namespace TessivoTest
