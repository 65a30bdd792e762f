// Base fixture of the translation tests: the language a test sets is taken back afterwards,
// so that the tests after it in the same process see the interface a fresh process shows;
// the languages, and a run of every command of the window, for the tests of every dialog.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/shell/commands/main_window_commands.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/widget_retranslation.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QCoreApplication>
#include <QDialog>
#include <QList>
#include <QMetaMethod>
#include <QSize>
#include <QString>

#include <functional>
#include <set>
#include <utility>

namespace TessivoTest {

class LanguageTest : public DesktopTest {
protected:
    void TearDown() override { Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto); }
};

// The six languages that have phrase tables, with a name for failure messages.
struct TranslatedLanguage {
    Tessivo::UiLanguage language;
    const char* name;
};
inline constexpr TranslatedLanguage kTranslatedLanguages[] = {
    {Tessivo::UiLanguage::Vietnamese, "vi"}, {Tessivo::UiLanguage::French, "fr"},
    {Tessivo::UiLanguage::German, "de"},     {Tessivo::UiLanguage::Spanish, "es"},
    {Tessivo::UiLanguage::Japanese, "ja"},   {Tessivo::UiLanguage::Chinese, "zh"},
};

// English first, then the six translated languages, each with its name.
inline QList<std::pair<Tessivo::UiLanguage, QString>> everyLanguage()
{
    QList<std::pair<Tessivo::UiLanguage, QString>> languages{
        {Tessivo::UiLanguage::English, QStringLiteral("en")}};
    for (const TranslatedLanguage& language : kTranslatedLanguages)
        languages.append({language.language, QLatin1String(language.name)});
    return languages;
}

// Shows `dialog`, made in English, as it opens in `language`: its texts are English again
// and its size is `programSize` when the program sized it, else none of its own, as when it
// was made; then it is shown, to be translated and fitted to the screen by the
// application's filters, with the events of showing it processed.
inline void showDialogInLanguage(QDialog& dialog, Tessivo::UiLanguage language, bool sizedByProgram,
                                 const QSize& programSize)
{
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::English);
    Tessivo::retranslateWidgetTree(&dialog);
    if (sizedByProgram)
        dialog.resize(programSize);
    else
        dialog.setAttribute(Qt::WA_Resized, false);
    Tessivo::setConfiguredLanguage(language);
    dialog.show();
    QCoreApplication::processEvents();
}

// Runs each slot of MainWindow that takes no argument once, in declaration order, then each
// feature command of the command table once, as its item runs it, with the events each leaves
// processed; `beforeEach` runs before each (to keep a batch there). The dialogs they open
// reach the installed prompts.
inline void runEveryWindowSlot(Tessivo::DesktopWindow& window,
                               const std::function<void()>& beforeEach)
{
    const QMetaObject& meta = Tessivo::MainWindow::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod slot = meta.method(i);
        if (slot.methodType() != QMetaMethod::Slot || slot.parameterCount() != 0) continue;
        beforeEach();
        slot.invoke(&window, Qt::DirectConnection);
        QCoreApplication::processEvents();
    }
    // The quick scans open no dialog: the acquisition they start would keep the window busy
    // through the commands after them.
    std::set<Tessivo::CommandId> run{Tessivo::CommandId::QuickScanSimplex,
                                     Tessivo::CommandId::QuickScanDuplex,
                                     Tessivo::CommandId::QuickScanFlatbed};
    for (const Tessivo::Command& row : Tessivo::MainWindowCommands::table()) {
        if (!row.command || !run.insert(*row.command).second) continue;
        beforeEach();
        Tessivo::MainWindowTestAccess::bindings(window).run(*row.command);
        QCoreApplication::processEvents();
    }
}

}  // namespace TessivoTest
