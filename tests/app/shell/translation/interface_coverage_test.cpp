// Every English text the desktop program shows has a translation in each language: the
// main window with its menus and docks, then every command of the window run on an empty
// batch and on a batch of two pages, with each message box, file dialog, pop-up menu,
// dialog, progress window and status message it shows gathered on the way. New windows and
// commands are walked as they arrive; the failure lists each phrase a table lacks.
#include "app/desktop/desktop_window.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/phrase_tables.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/tools/export/export_dialog.h"
#include "tests/app/shell/translation/interface_texts.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/app/workspace/batch_fixture.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QMenu>
#include <QMetaMethod>
#include <QPrintPreviewDialog>
#include <QStatusBar>

namespace {

using Tessivo::UiLanguage;
using TessivoTest::ShownText;

// The words Qt shows on the standard buttons the program asks for.
QString standardButtonWord(QMessageBox::StandardButton button)
{
    switch (button) {
        case QMessageBox::Ok:
            return QStringLiteral("OK");
        case QMessageBox::Cancel:
            return QStringLiteral("Cancel");
        case QMessageBox::Yes:
            return QStringLiteral("Yes");
        case QMessageBox::No:
            return QStringLiteral("No");
        case QMessageBox::Close:
            return QStringLiteral("Close");
        case QMessageBox::Save:
            return QStringLiteral("Save");
        case QMessageBox::Open:
            return QStringLiteral("Open");
        case QMessageBox::Apply:
            return QStringLiteral("Apply");
        case QMessageBox::Reset:
            return QStringLiteral("Reset");
        case QMessageBox::Discard:
            return QStringLiteral("Discard");
        default:
            return QString();
    }
}

// Answers nothing (every question dismissed, every file dialog cancelled, every dialog
// rejected) and keeps the texts each one would have shown.
class GatheringPrompts : public Tessivo::Prompts {
public:
    explicit GatheringPrompts(QList<ShownText>& texts)
        : texts(texts), previous(Tessivo::installPrompts(this))
    {
    }
    ~GatheringPrompts() override { Tessivo::installPrompts(previous); }

    Tessivo::PromptReply ask(const Tessivo::MessagePrompt& prompt) override
    {
        for (const QString& text :
             {prompt.title, prompt.text, prompt.informativeText, prompt.checkBoxText})
            keep(QStringLiteral("message box"), text);
        for (const Tessivo::PromptButton& button : Tessivo::promptButtons(prompt))
            keep(QStringLiteral("message box button"), button.standard == QMessageBox::NoButton
                                                           ? button.text
                                                           : standardButtonWord(button.standard));
        return {};
    }
    QStringList openFileNames(QWidget*, const QString& caption, const QString&,
                              const QString& filter) override
    {
        keepFileDialog(caption, filter);
        return {};
    }
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override
    {
        keepFileDialog(caption, filter);
        return {};
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString& filter,
                         QString*) override
    {
        keepFileDialog(caption, filter);
        return {};
    }
    QString existingFolder(QWidget*, const QString& caption, const QString&) override
    {
        keepFileDialog(caption, QString());
        return {};
    }
    QAction* popUpMenu(QMenu& menu, const QPoint&) override
    {
        keep(QStringLiteral("pop-up menu"), menu.title());
        for (QAction* action : menu.actions()) texts.append(TessivoTest::actionTexts(action));
        return nullptr;
    }
    int runDialog(QDialog& dialog) override
    {
        // Qt's own print dialogs speak Qt's words; only their titles are the program's.
        if (qobject_cast<QAbstractPrintDialog*>(&dialog) ||
            qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            keep(QStringLiteral("print dialog"), dialog.windowTitle());
            return QDialog::Rejected;
        }
        texts.append(TessivoTest::interfaceTexts(&dialog));
        return QDialog::Rejected;
    }
    void showPath(const QString&, bool) override {}

private:
    void keep(const QString& where, const QString& text)
    {
        if (!text.isEmpty()) texts.append({where, text, false});
    }
    void keepFileDialog(const QString& caption, const QString& filter)
    {
        keep(QStringLiteral("file dialog"), caption);
        keep(QStringLiteral("file dialog filter"), filter);
    }

    QList<ShownText>& texts;
    Tessivo::Prompts* previous;
};

// Windows the program shows by itself (progress dialogs, boxes it runs directly): their
// texts are kept and a modal one is rejected as soon as the event loop turns, so that no
// command waits for a user.
class ShownWindowGatherer : public QObject {
public:
    explicit ShownWindowGatherer(QList<ShownText>& texts, QWidget* mainWindow)
        : texts(texts), mainWindow(mainWindow)
    {
        qApp->installEventFilter(this);
    }
    ~ShownWindowGatherer() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == mainWindow || !(widget->isWindow() || qobject_cast<QMenu*>(widget)))
            return false;
        texts.append(TessivoTest::interfaceTexts(widget));
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isModal())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }

private:
    QList<ShownText>& texts;
    QWidget* mainWindow;
};

bool hasLetters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// The English texts a shown text stands for: the title without the version the passes put
// after the product name, and each filter of a file dialog on its own.
QStringList englishSources(QString text)
{
    const QString versioned =
        QStringLiteral("Tessivo® Razizizode v") + QCoreApplication::applicationVersion();
    if (text.startsWith(versioned))
        text.remove(QStringLiteral("Tessivo® Razizizode").size(),
                    versioned.size() - QStringLiteral("Tessivo® Razizizode").size());
    return text.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

bool hasTranslation(const QString& text, UiLanguage language)
{
    const Tessivo::PhraseTable& table = language == UiLanguage::Vietnamese
                                            ? Tessivo::vietnamesePhraseTable()
                                            : Tessivo::phraseTable(language);
    if (table.contains(text) || Tessivo::translatePattern(text, language) != text) return true;
    // A widget that reads "&" as a mnemonic shows a phrase's literal "& " escaped as "&& ".
    QString phrase = text;
    phrase.replace(QStringLiteral("&& "), QStringLiteral("& "));
    return phrase != text && hasTranslation(phrase, language);
}

class InterfaceCoverage : public TessivoTest::BatchWindowTest {
protected:
    void SetUp() override
    {
        Tessivo::setConfiguredLanguage(UiLanguage::English);
        BatchWindowTest::SetUp();
    }
    void TearDown() override { Tessivo::setConfiguredLanguage(UiLanguage::Auto); }

    // Runs every slot of the window that takes no argument, gathering what it shows.
    void runEveryCommand(int pageCount)
    {
        const QMetaObject& meta = Tessivo::MainWindow::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod slot = meta.method(i);
            if (slot.methodType() != QMetaMethod::Slot || slot.parameterCount() != 0) continue;
            if (records().size() < pageCount)
                addPages(pageCount - static_cast<int>(records().size()));
            slot.invoke(window.get(), Qt::DirectConnection);
            QCoreApplication::processEvents();
            texts.append({QStringLiteral("status bar after ") + QString::fromLatin1(slot.name()),
                          window->statusBar()->currentMessage(), false});
            window->statusBar()->clearMessage();
            texts.append(TessivoTest::interfaceTexts(window.get()));
        }
    }

    QList<ShownText> texts;
};

TEST_F(InterfaceCoverage, EveryShownEnglishTextHasATranslation)
{
    window->show();
    texts.append(TessivoTest::interfaceTexts(window.get()));
    {
        GatheringPrompts gathering(texts);
        ShownWindowGatherer shown(texts, window.get());
        runEveryCommand(0);
        runEveryCommand(2);
        for (int format = 0; format < 4; ++format) {
            Tessivo::ExportDialog dialog(3, 1, QStringLiteral("Doc"), format, true, window.get(), 2,
                                         false);
            texts.append(TessivoTest::interfaceTexts(&dialog));
        }
    }
    ASSERT_GT(texts.size(), 50);

    // One line per phrase a table lacks, with where it was seen first and the languages.
    QMap<QString, QString> seenAt;
    QMap<QString, QStringList> lacking;
    for (const ShownText& shown : texts) {
        for (const QString& text : englishSources(shown.text)) {
            if (!hasLetters(text) || lacking.contains(text) || seenAt.contains(text)) continue;
            seenAt[text] = shown.where + (shown.toolTip ? QStringLiteral(", tool tip") : QString());
            for (const TessivoTest::TranslatedLanguage& language :
                 TessivoTest::kTranslatedLanguages) {
                if (!hasTranslation(text, language.language))
                    lacking[text].append(QLatin1String(language.name));
            }
        }
    }
    QStringList lines;
    for (auto it = lacking.cbegin(); it != lacking.cend(); ++it) {
        lines << QStringLiteral("\"%1\" (%2) lacks: %3")
                     .arg(it.key(), seenAt.value(it.key()), it.value().join(QLatin1Char(' ')));
    }
    EXPECT_TRUE(lines.isEmpty()) << lines.size() << " phrases without translation:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
