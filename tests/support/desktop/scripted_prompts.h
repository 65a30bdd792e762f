// Prompts (app/shell/prompts.h) that tests answer: each question, message box or file
// dialog or pop-up menu takes the next scripted answer of its kind. One with no answer left fails
// the test and is dismissed (no button, no file); answers left over when the object goes fail the
// test too. Installed for the object's life.
#pragma once

#include "app/shell/prompts.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

namespace TessivoTest {

class ScriptedPrompts : public Tessivo::Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The next message box is answered with the button of this text; a standard button is
    // named as QMessageBox names it ("Ok", "Cancel", "Yes", any letter case).
    void answer(const QString& buttonText, bool tickCheckBox = false);
    // The next message box is closed without a button.
    void dismiss();
    // The next file dialog of each kind returns this (empty: cancelled).
    void chooseFiles(const QStringList& paths);
    void chooseFile(const QString& path);
    void chooseSaveFile(const QString& path);
    void chooseFolder(const QString& path);
    // The next save dialog returns `path` with `filter` as the chosen filter (empty: the
    // proposed filter stays).
    void chooseSaveFile(const QString& path, const QString& filter);
    // The next modal dialog is handed to `handler` instead of being shown; its return value
    // is the dialog's result.
    void handleDialog(std::function<int(QDialog&)> handler);

    // A save dialog as it was opened.
    struct SaveDialog {
        QString caption;
        QString proposedPath;
        QString filter;
        QString proposedFilter;
    };
    const QList<SaveDialog>& saveDialogs() const { return savedDialogs; }
    // Every path handed to the desktop, in order, with its reveal flag.
    const QList<QPair<QString, bool>>& shownPaths() const { return shown; }

    // The next pop-up menu triggers its entry of this text (empty: closed without a choice).
    void chooseMenuEntry(const QString& text);

    // Every message box asked so far, in order.
    const QList<Tessivo::MessagePrompt>& asked() const { return askedPrompts; }

    // One entry of a menu that was popped up, as it was shown.
    struct MenuEntry {
        QString text;  // empty for a separator
        bool separator = false;
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
        bool hasIcon = false;
    };
    struct ShownMenu {
        QPoint globalPos;
        QList<MenuEntry> entries;
        // Texts of the entries, separators as "-".
        QStringList texts() const;
        // The entry of this text; fails the test and gives a default entry when there is none.
        MenuEntry entry(const QString& text) const;
    };
    // Every menu popped up so far, in order.
    const QList<ShownMenu>& menus() const { return shownMenus; }

    Tessivo::PromptReply ask(const Tessivo::MessagePrompt& prompt) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                         const QString& filter, QString* selectedFilter) override;
    QString existingFolder(QWidget* parent, const QString& caption, const QString& folder) override;
    QAction* popUpMenu(QMenu& menu, const QPoint& globalPos) override;
    int runDialog(QDialog& dialog) override;
    void showPath(const QString& path, bool reveal) override;

private:
    struct Answer {
        bool dismiss = false;
        QString buttonText;
        bool tickCheckBox = false;
    };

    Tessivo::Prompts* previous = nullptr;
    QList<Answer> answers;
    QList<QStringList> fileLists;
    QStringList files;
    QStringList saveFiles;
    QStringList saveFilters;
    QList<SaveDialog> savedDialogs;
    QList<std::function<int(QDialog&)>> dialogHandlers;
    QList<QPair<QString, bool>> shown;
    QStringList folders;
    QStringList menuChoices;
    QList<ShownMenu> shownMenus;
    QList<Tessivo::MessagePrompt> askedPrompts;
};

}  // namespace TessivoTest
