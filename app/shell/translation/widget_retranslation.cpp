/*
 * Finds the text each widget, action and menu shows and replaces it in place with its translation.
 * A pass goes from the tree to single widgets to their actions, and each slot it visits ends in
 * retranslateText, which compares the shown text with the remembered one to tell its own output
 * from a text set since. setTranslatedText and showStatusMessage write the same properties
 * directly, so a later pass carries on from their record. Ampersand and title adjustments run
 * after the lookup, which leaves the recorded source as the program wrote it.
 */
#include "app/shell/translation/widget_retranslation.h"

#include "app/shell/translation/ui_text_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace Tessivo {
namespace {

const char kNoTranslate[] = "_tq_no_translate";
const QString kProductName = QStringLiteral("Tessivo® Razizizode");

bool isExempt(const QObject* object)
{
    // A missing property reads as false, so an object is translated unless it is marked.
    return object->property(kNoTranslate).toBool();
}

// The version suffix of the main window's title, in English too.
QString withVersion(const QString& english, QString translated)
{
    const QString version = QCoreApplication::applicationVersion();
    // Both texts must begin with the product name, because the suffix goes in at exactly that
    // length; an unset version adds nothing.
    if (version.isEmpty() || !english.startsWith(kProductName) ||
        !translated.startsWith(kProductName))
        return translated;
    const QString suffix = QStringLiteral(" v") + version;
    // A title that already has the suffix is left as it is, so " v2.1" cannot appear twice.
    if (!translated.contains(suffix)) translated.insert(kProductName.size(), suffix);
    return translated;
}

// A dock's title bar shows its title as written (no mnemonic): a phrase's "&&", escaped for
// the dock's show/hide action, is shown as a single "&".
QString showsAmpersands(const QString&, QString translated)
{
    return translated.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Buttons, group boxes, tabs, menus and labels with a buddy read "&" as a mnemonic.
QString keepsAmpersands(const QString&, const QString& translated)
{
    return mnemonicSafeText(translated);
}

// One text slot. `adjust` may change the translation before it is shown (window titles).
void retranslateText(QObject* object, const QByteArray& enProperty, const QByteArray& lastProperty,
                     const QString& current, const std::function<void(const QString&)>& setter,
                     const std::function<QString(const QString&, QString)>& adjust = {})
{
    // An empty slot keeps its old record; a different text set later is then taken as a new
    // source.
    if (!object || current.isEmpty()) return;
    QString en = object->property(enProperty.constData()).toString();
    // Example: with source "Open" and last text "Mở", a shown "Mở" keeps "Open" as the source,
    // while a shown "Save" replaces it.
    const QString last = object->property(lastProperty.constData()).toString();
    // A shown text that is not the one this pass left behind was set by the program since:
    // it is the new English source.
    if (en.isEmpty() || (!last.isEmpty() && last != current)) {
        en = current;
        object->setProperty(enProperty.constData(), en);
    }
    // The lookup starts from the English source, not the shown text, since a text in one language
    // is no key for the next.
    QString translated = translateUiText(en);
    if (adjust) translated = adjust(en, translated);
    // An unchanged text is not set again; for a status bar this means that its running timeout is
    // not restarted.
    if (translated != current) setter(translated);
    // Stored after `adjust`, in the form the getter will return, or the next pass would take its
    // own output for a new source.
    object->setProperty(lastProperty.constData(), translated);
}

// The record belongs to the position: prefix "_tq_en_cb_" with index 2 gives "_tq_en_cb_2".
QByteArray indexedProperty(const char* prefix, int index)
{
    return (QLatin1String(prefix) + QString::number(index)).toLatin1();
}

// Records `english` as the text slot's source and shows it translated, as a pass would.
void showTranslated(QObject* object, const QString& english,
                    const std::function<void(const QString&)>& setter, bool mnemonics)
{
    if (!object) return;
    if (isExempt(object)) {
        // Nothing is recorded here, so the object carries no source for a later pass.
        setter(english);
        return;
    }
    QString translated = translateUiText(english);
    if (mnemonics) translated = mnemonicSafeText(translated);
    // These are the names the passes use for label and button texts; both must be written
    // together, or the next pass misjudges the shown text.
    object->setProperty("_tq_en_text", english);
    object->setProperty("_tq_last_text", translated);
    setter(translated);
}

}  // namespace

// Examples: "Save & Exit" becomes "Save && Exit", while "&File" and "R&&D" stay. Applying it to
// its own result changes nothing.
QString mnemonicSafeText(const QString& text)
{
    QString safe;
    safe.reserve(text.size() + 4);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        safe.append(c);
        if (c != QLatin1Char('&')) continue;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            // Steps over the second "&" of a pair; otherwise it would be judged alone and, before
            // a space, doubled again.
            safe.append(text.at(++i));
        } else if (i + 1 == text.size() || text.at(i + 1).isSpace()) {
            safe.append(c);
        }
    }
    return safe;
}

void setTranslatedText(QLabel* label, const QString& english)
{
    // The buddy test needs its own null check, as it runs before showTranslated is entered. The
    // buddy must be set before this call for "&" to be treated as a mnemonic.
    showTranslated(
        label, english, [label](const QString& text) { label->setText(text); },
        label && label->buddy());
}

void setTranslatedText(QAbstractButton* button, const QString& english)
{
    showTranslated(
        button, english, [button](const QString& text) { button->setText(text); }, true);
}

void showStatusMessage(QStatusBar* bar, const QString& english, int timeoutMs)
{
    if (!bar) return;
    if (isExempt(bar)) {
        bar->showMessage(english, timeoutMs);
        return;
    }
    const QString translated = translateUiText(english);
    // Same slot as the status bar branch of retranslateSingleWidget. Once the message has timed
    // out, the current message is empty and a pass leaves the bar alone.
    bar->setProperty("_tq_en_sb", english);
    bar->setProperty("_tq_last_sb", translated);
    bar->showMessage(translated, timeoutMs);
}

void retranslateAction(QAction* action)
{
    if (!action || action->isSeparator() || isExempt(action)) return;
    retranslateText(
        action, "_tq_en_text", "_tq_last_text", action->text(),
        [action](const QString& text) { action->setText(text); }, keepsAmpersands);
    QMenu* menu = action->menu();
    if (!menu) return;
    if (!isExempt(menu)) {
        retranslateText(
            menu, "_tq_en_title", "_tq_last_title", menu->title(),
            [menu](const QString& text) { menu->setTitle(text); }, keepsAmpersands);
    }
    // Reaching a menu by two routes is harmless: the second visit finds the text it left and sets
    // nothing.
    for (QAction* child : menu->actions()) retranslateAction(child);
}

void retranslateSingleWidget(QWidget* widget)
{
    if (!widget || isExempt(widget)) return;

    if (widget->isWindow()) {
        retranslateText(
            widget, "_tq_en_wtitle", "_tq_last_wtitle", widget->windowTitle(),
            [widget](const QString& text) { widget->setWindowTitle(text); }, withVersion);
    }

    // The order of the casts matters: QToolButton is also a QAbstractButton, so it must be tested
    // first, or its default action and menu would not be reached here.
    if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
        retranslateText(
            dock, "_tq_en_title", "_tq_last_title", dock->windowTitle(),
            [dock](const QString& text) { dock->setWindowTitle(text); }, showsAmpersands);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        retranslateText(
            group, "_tq_en_title", "_tq_last_title", group->title(),
            [group](const QString& text) { group->setTitle(text); }, keepsAmpersands);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        retranslateText(
            label, "_tq_en_text", "_tq_last_text", label->text(),
            [label](const QString& text) { label->setText(text); },
            label->buddy() ? keepsAmpersands : std::function<QString(const QString&, QString)>());
    } else if (auto* toolButton = qobject_cast<QToolButton*>(widget)) {
        if (toolButton->defaultAction()) {
            // The button takes its text from its default action, so translating the action updates
            // the button as well.
            retranslateAction(toolButton->defaultAction());
        } else {
            retranslateText(
                toolButton, "_tq_en_text", "_tq_last_text", toolButton->text(),
                [toolButton](const QString& text) { toolButton->setText(text); }, keepsAmpersands);
        }
        if (QMenu* menu = toolButton->menu()) {
            for (QAction* action : menu->actions()) retranslateAction(action);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        retranslateText(
            button, "_tq_en_text", "_tq_last_text", button->text(),
            [button](const QString& text) { button->setText(text); }, keepsAmpersands);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        retranslateText(edit, "_tq_en_ph", "_tq_last_ph", edit->placeholderText(),
                        [edit](const QString& text) { edit->setPlaceholderText(text); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Items are renamed in place, so the selection and the item data survive.
        for (int i = 0; i < combo->count(); ++i) {
            retranslateText(combo, indexedProperty("_tq_en_cb_", i),
                            indexedProperty("_tq_last_cb_", i), combo->itemText(i),
                            [combo, i](const QString& text) { combo->setItemText(i, text); });
        }
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            retranslateText(
                tabs, indexedProperty("_tq_en_tab_", i), indexedProperty("_tq_last_tab_", i),
                tabs->tabText(i), [tabs, i](const QString& text) { tabs->setTabText(i, text); },
                keepsAmpersands);
        }
    } else if (auto* statusBar = qobject_cast<QStatusBar*>(widget)) {
        // QStatusBar does not tell how long a message has left, so the translated one gets a fixed
        // time, also when it had no limit before.
        retranslateText(statusBar, "_tq_en_sb", "_tq_last_sb", statusBar->currentMessage(),
                        [statusBar](const QString& text) { statusBar->showMessage(text, 3500); });
    }
    // QMenuBar and QMenu carry their texts in their actions only.

    for (QAction* action : widget->actions()) retranslateAction(action);
}

void retranslateWidgetTree(QWidget* widget)
{
    if (!widget) return;
    retranslateSingleWidget(widget);
    // findChildren searches all depths by default, so retranslateSingleWidget must not descend by
    // itself.
    for (QWidget* child : widget->findChildren<QWidget*>()) retranslateSingleWidget(child);
    widget->update();
}

}  // namespace Tessivo
