/*
 * Exercises the pass that translates the texts of a live widget tree in place and can bring the
 * English back. The pass notes the English source and the text it last showed in dynamic
 * properties on the object; comparing the current text with the last one tells it whether the
 * program has written something new. Tests set the configured language, run the pass on a root and
 * read the widgets' own getters. Later tests leave out the explicit call and rely on showing a
 * window or on choosing a language in the main window. Qt's own button words take a separate
 * route, through a QTranslator.
 */
#include "app/shell/translation/widget_retranslation.h"

#include "app/desktop/desktop_window.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/translation/qt_standard_translator.h"
#include "app/shell/translation/ui_text_translation.h"
#include "tests/app/shell/translation/interface_texts.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using Tessivo::retranslateWidgetTree;
using Tessivo::UiLanguage;

class WidgetRetranslation : public TessivoTest::LanguageTest {
protected:
    // The order matters: the pass is given only the root and works in whatever language is
    // configured when it runs.
    void switchTo(UiLanguage language, QWidget& root)
    {
        Tessivo::setConfiguredLanguage(language);
        retranslateWidgetTree(&root);
    }
};

TEST_F(WidgetRetranslation, ALabelFollowsTheProgramsTextsAcrossLanguages)
{
    // The root is on the stack and owns the label, as the roots in the other tests own their
    // widgets.
    QWidget root;
    auto* label = new QLabel(QStringLiteral("0 Pages"), &root);

    switchTo(UiLanguage::French, root);
    EXPECT_EQ(label->text(), QStringLiteral("0 page(s)"));

    // The program writes English while French is shown: the next pass takes it as the source.
    label->setText(QStringLiteral("3 Pages"));
    retranslateWidgetTree(&root);
    EXPECT_EQ(label->text(), QStringLiteral("3 page(s)"));
    // Repeated passes keep the English source although the label shows French.
    retranslateWidgetTree(&root);
    // Had the source been overwritten with "3 page(s)", later languages would have a French text
    // to look up and English could not come back.
    EXPECT_EQ(label->property("_tq_en_text").toString(), QStringLiteral("3 Pages"));

    // Set to the very text last shown: treated as unchanged.
    label->setText(QStringLiteral("3 page(s)"));
    // The label's text equals the one last shown, so the source stays "3 Pages" and German gives
    // "3 Seite(n)". Taken as a new source, "3 page(s)" would have been looked up as if it were
    // English.
    switchTo(UiLanguage::German, root);
    EXPECT_EQ(label->text(), QStringLiteral("3 Seite(n)"));

    switchTo(UiLanguage::English, root);
    EXPECT_EQ(label->text(), QStringLiteral("3 Pages"));
}

TEST_F(WidgetRetranslation, EmptyTextsAndExemptObjectsAreLeftAlone)
{
    QWidget root;
    auto* empty = new QLabel(&root);
    auto* combo = new QComboBox(&root);
    // Combo box sources are kept per item, with the index in the property name. The empty item at
    // 0 leaves no property, and the item at 1 is still translated.
    combo->addItems({QString(), QStringLiteral("Bold")});
    auto* exempt = new QPushButton(QStringLiteral("Delete"), &root);
    // The mark covers the button's own text and the actions added to it, but does not pass down to
    // child widgets: the label inside it still becomes "Tema".
    exempt->setProperty("_tq_no_translate", true);
    auto* exemptAction = new QAction(QStringLiteral("Undo"), exempt);
    // Being the action's parent is not enough to list it among the button's actions; addAction()
    // does that, and so puts the action in the pass's way.
    exempt->addAction(exemptAction);
    auto* childOfExempt = new QLabel(QStringLiteral("Theme"), exempt);
    auto* language = new QAction(QStringLiteral("Deutsch"), &root);
    language->setProperty("_tq_no_translate", true);
    // Not a child widget of the tree: a child menu would be translated by its own call.
    const auto submenu = std::make_unique<QMenu>(QStringLiteral("Theme"));
    submenu->addAction(QStringLiteral("Zoom In"));
    // QAction::setMenu() does not take ownership, so the unique_ptr keeps the menu alive and
    // deletes it.
    language->setMenu(submenu.get());
    root.addAction(language);

    switchTo(UiLanguage::Spanish, root);

    EXPECT_TRUE(empty->text().isEmpty());
    // An empty text leaves no bookkeeping behind, neither a source nor a last shown text.
    EXPECT_FALSE(empty->property("_tq_en_text").isValid());
    EXPECT_FALSE(empty->property("_tq_last_text").isValid());
    EXPECT_FALSE(combo->property("_tq_en_cb_0").isValid());
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Negrita"));
    EXPECT_EQ(exempt->text(), QStringLiteral("Delete"));
    EXPECT_EQ(exemptAction->text(), QStringLiteral("Undo"));
    EXPECT_EQ(childOfExempt->text(), QStringLiteral("Tema"));
    // An exempt action skips its submenu too.
    EXPECT_EQ(language->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(submenu->actions().first()->text(), QStringLiteral("Zoom In"));
}

TEST_F(WidgetRetranslation, EveryKindOfTextSlotIsTranslatedAndRestored)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export Complete"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(QStringLiteral("3. Destination"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setPlaceholderText(QStringLiteral("Document Title"));
    edit->setText(QStringLiteral("Delete"));
    auto* combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("Light"), QStringLiteral("Medium"), QStringLiteral("Dark")});
    auto* tabs = new QTabWidget(&dialog);
    tabs->addTab(new QWidget, QStringLiteral("Key Facts"));
    tabs->addTab(new QWidget, QStringLiteral("Key Highlights"));
    auto* toolButton = new QToolButton(&dialog);
    // A tool button with a default action takes its text from that action, so the action is the
    // slot to translate. The button below has no action and carries its text itself.
    toolButton->setDefaultAction(new QAction(QStringLiteral("Print"), toolButton));
    auto* toolMenu = new QMenu(toolButton);
    toolMenu->addAction(QStringLiteral("Print Preview..."));
    toolButton->setMenu(toolMenu);
    auto* plainToolButton = new QToolButton(&dialog);
    plainToolButton->setText(QStringLiteral("Fit"));
    auto* menu = new QMenu(QStringLiteral("&View"), &dialog);
    // A separator is an action without text, so the pass has to step over it to reach "Zoom In".
    menu->addSeparator();
    auto* zoom = menu->addAction(QStringLiteral("Zoom In"));
    dialog.addAction(menu->menuAction());
    // The casts give the braced list one element type; without them the different widget pointers
    // would not form a list to loop over.
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(edit),
                       static_cast<QWidget*>(combo), static_cast<QWidget*>(tabs),
                       static_cast<QWidget*>(toolButton), static_cast<QWidget*>(plainToolButton)})
        layout->addWidget(w);
    // Taken before the first pass, while each slot still holds the text the program wrote; the
    // last check compares against it.
    const QStringList english = TessivoTest::translatedSlotTexts(&dialog);

    switchTo(UiLanguage::Japanese, dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("エクスポート完了"));
    EXPECT_EQ(group->title(), QStringLiteral("3. 保存先"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("文書のタイトル"));
    EXPECT_EQ(edit->text(), QStringLiteral("Delete"));  // what the user typed
    EXPECT_EQ(combo->itemText(2), QStringLiteral("濃い"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("主なハイライト"));
    EXPECT_EQ(toolButton->defaultAction()->text(), QStringLiteral("印刷"));
    EXPECT_EQ(toolMenu->actions().first()->text(), QStringLiteral("印刷プレビュー..."));
    EXPECT_EQ(plainToolButton->text(), QStringLiteral("全体"));
    EXPECT_EQ(menu->title(), QStringLiteral("表示(&V)"));
    EXPECT_EQ(zoom->text(), QStringLiteral("拡大"));

    // Going from Japanese to Vietnamese before returning to English shows that a switch starts
    // from the kept source and not from the text on screen.
    switchTo(UiLanguage::Vietnamese, dialog);
    switchTo(UiLanguage::English, dialog);
    EXPECT_EQ(TessivoTest::translatedSlotTexts(&dialog), english);
}

TEST_F(WidgetRetranslation, TheStatusMessageIsShownAgainTranslated)
{
    QMainWindow window;
    window.statusBar()->showMessage(QStringLiteral("Batch cleared • Ready"));
    // The message is reached from the window, although it is neither a label nor an action; the
    // status bar hands it out through currentMessage().
    switchTo(UiLanguage::German, window);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Stapel geleert • Bereit"));
    // The English message has to be remembered too, since the bar itself now holds only the German
    // one.
    switchTo(UiLanguage::English, window);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Batch cleared • Ready"));
}

TEST_F(WidgetRetranslation, TheProductTitleCarriesTheVersionOnce)
{
    QWidget window;
    // The program's title has no version. The pass inserts "v7.9.0" after the product name, in
    // English as well, and translates the part behind the dash.
    window.setWindowTitle(
        QStringLiteral("Tessivo® Razizizode - Cognitive Document Imaging Studio"));
    struct Row {
        UiLanguage language;
        const char* expected;
    };
    const Row rows[] = {
        {UiLanguage::English, "Tessivo® Razizizode v7.9.0 - Cognitive Document Imaging Studio"},
        {UiLanguage::French,
         "Tessivo® Razizizode v7.9.0 - Studio cognitif d'imagerie documentaire"},
        {UiLanguage::Chinese, "Tessivo® Razizizode v7.9.0 - 智能文档影像工作室"},
        {UiLanguage::English, "Tessivo® Razizizode v7.9.0 - Cognitive Document Imaging Studio"},
    };
    for (const Row& row : rows) {
        switchTo(row.language, window);
        // A second pass in the same language meets a title that already has the version, and must
        // not insert it again as "v7.9.0 v7.9.0".
        retranslateWidgetTree(&window);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(row.expected));
    }
}

TEST_F(WidgetRetranslation, QtsStandardButtonWordsComeFromTheTables)
{
    // One object serves all the rows, so it has to look up the configured language on each call
    // instead of fixing it when constructed.
    const Tessivo::QtStandardTranslator translator;
    struct Row {
        UiLanguage language;
        const char* source;
        const char* expected;  // empty: Qt keeps its own word
    };
    // Qt's source words may contain a mnemonic, as in "&Yes", yet the result is the plain "Ja".
    // "Undo" has a German entry, but only standard button words are answered, so Qt's wording
    // elsewhere is left to Qt.
    const Row rows[] = {
        {UiLanguage::German, "Cancel", "Abbrechen"},
        {UiLanguage::German, "&Yes", "Ja"},
        {UiLanguage::Chinese, "OK", "确定"},
        {UiLanguage::French, "OK", ""},  // the same word in French
        {UiLanguage::Japanese, "&Discard", "破棄"},
        {UiLanguage::German, "Open File", ""},
        {UiLanguage::German, "Undo", ""},  // a table word, not a standard button word
        {UiLanguage::English, "Cancel", ""},
    };
    for (const Row& row : rows) {
        Tessivo::setConfiguredLanguage(row.language);
        EXPECT_EQ(translator.translate("QPlatformTheme", row.source, nullptr, -1),
                  QString::fromUtf8(row.expected))
            << row.source;
        // The translator reports itself empty exactly when English is configured, since it then
        // has nothing to offer.
        EXPECT_EQ(translator.isEmpty(), row.language == UiLanguage::English);
    }
    EXPECT_TRUE(translator.translate("QPlatformTheme", nullptr, nullptr, -1).isNull());

    Tessivo::setConfiguredLanguage(UiLanguage::German);
    // This asks the application and not the object above, so it holds only if a translator with
    // these words is installed there.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST_F(WidgetRetranslation, WindowsAndMenusAreTranslatedAsTheyAreShown)
{
    // The language is configured before anything is shown, and no pass is run by hand: showing the
    // dialog and the menu has to trigger it.
    Tessivo::setConfiguredLanguage(UiLanguage::Spanish);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Save Custom Job Profile"));
    auto* label = new QLabel(QStringLiteral("Profile Name:"), &dialog);
    QMenu menu;
    menu.addAction(QStringLiteral("Select All Pages"));

    dialog.show();
    menu.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Guardar perfil de trabajo personalizado"));
    EXPECT_EQ(label->text(), QStringLiteral("Nombre del perfil:"));
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Seleccionar todas las páginas"));

    // Shown again after the program changed a text: the new text is picked up.
    dialog.hide();
    label->setText(QStringLiteral("Title:"));
    dialog.show();
    EXPECT_EQ(label->text(), QStringLiteral("Título:"));
}

TEST_F(WidgetRetranslation, SwitchingTheMainWindowsLanguageIsLossless)
{
    Tessivo::DesktopWindow window;
    window.show();
    const QStringList english = TessivoTest::translatedSlotTexts(&window);
    // Comparing two empty lists would succeed without checking anything.
    ASSERT_FALSE(english.isEmpty());

    TessivoTest::chooseLanguage(window, static_cast<int>(UiLanguage::French));
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("UI/Language")).toString(),
              QStringLiteral("fr"));
    const QStringList french = TessivoTest::translatedSlotTexts(&window);
    // The loop below reads both lists by the same index, so a different number of slots has to
    // stop the test here.
    ASSERT_EQ(french.size(), english.size());
    int changed = 0;
    for (int i = 0; i < english.size(); ++i) changed += english[i] != french[i] ? 1 : 0;
    // Not every slot has to differ, as some texts may read the same in both languages; more than
    // half must, which rules out a switch that reached only a few widgets.
    EXPECT_GT(changed, english.size() / 2) << french.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TessivoTest::windowPart<QDockWidget>(window, "batchDock")->windowTitle(),
              QStringLiteral("File du lot"));

    // These are Chinese, Japanese, Vietnamese and finally English, so the texts go through several
    // languages before they are compared with the first snapshot.
    for (const int language : {7, 6, 2, 1}) {
        TessivoTest::chooseLanguage(window, language);
    }
    const QStringList back = TessivoTest::translatedSlotTexts(&window);
    ASSERT_EQ(back.size(), english.size());
    QStringList differing;
    // Differences are gathered before the check, so that one failure lists each text that did not
    // come back, next to what it became.
    for (int i = 0; i < english.size(); ++i) {
        if (back[i] != english[i]) differing << english[i] + QStringLiteral(" -> ") + back[i];
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QLatin1Char('\n')).toStdString();
}

// The dock's title bar takes no mnemonic: the phrase's "&&" is shown as one "&" in every
// language, while the phrase is still found and the show/hide action keeps its short text.
TEST_F(WidgetRetranslation, TheInspectorDockShowsOneAmpersandInEveryLanguage)
{
    Tessivo::DesktopWindow window;
    window.show();
    QDockWidget* dock = &*TessivoTest::windowPart<Tessivo::PageInspector>(window);
    ASSERT_NE(dock, nullptr);
    struct Row {
        UiLanguage language;
        const char* title;
    };
    // The phrase is stored with "&&", but the title is expected with one "&". French to German
    // shows that the shortened title does not spoil the next lookup, and the last row that English
    // returns in the same form.
    const Row rows[] = {
        {UiLanguage::English, "Enhancement & Cleanup Inspector"},
        {UiLanguage::French, "Inspecteur d'amélioration & nettoyage"},
        {UiLanguage::German, "Verbesserungs- & Bereinigungsinspektor"},
        {UiLanguage::English, "Enhancement & Cleanup Inspector"},
    };
    for (const Row& row : rows) {
        TessivoTest::chooseLanguage(window, static_cast<int>(row.language));
        EXPECT_EQ(dock->windowTitle(), QString::fromUtf8(row.title));
        // By default Qt gives the show/hide action the dock's window title, so the short text has
        // to hold after each title change. The expected text is looked up in the language just
        // chosen.
        EXPECT_EQ(dock->toggleViewAction()->text(),
                  Tessivo::translateUiText(QStringLiteral("Inspector")));
    }
}

}  // namespace
