/*
 * Gathers the texts of a widget tree into a flat list that tests can compare. interfaceTexts()
 * hands the root and then its descendants to gatherWidget(), which reads the texts that suit the
 * widget's class and passes its actions to gatherAction(), which recurses through their menus. One
 * `seen` set lives for the length of a call, so an action reached from a menu, a tool button and a
 * widget is recorded once, where it is met first. translatedSlotTexts() runs the same walk and
 * filters out the tool tips.
 */
#include "tests/app/shell/translation/interface_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace TessivoTest {
namespace {

bool exempt(const QObject* object)
{
    // A property that was never set reads as an invalid QVariant, whose toBool() is false, so
    // unmarked objects are gathered.
    return object->property("_tq_no_translate").toBool();
}

QString describe(const QObject* object)
{
    // An object without a name keeps the blank: an unnamed label reads "QLabel ".
    return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
           object->objectName();
}

void add(QList<ShownText>& texts, const QObject* object, const QString& text, bool toolTip = false)
{
    // Empty texts are dropped here, so callers pass whatever a widget returns without testing it
    // first.
    if (!text.isEmpty()) texts.append({describe(object), text, toolTip});
}

// The tool tip Qt derives from an action's text: without "...", each "&" dropping the
// character that follows it from the count ("&&" leaves one "&"), trimmed.
QString qtToolTipOf(QString text)
{
    text.remove(QStringLiteral("..."));
    for (int i = 0; i < text.size(); ++i) {
        // The removal shifts the next character into place i and ++i then steps over it: "A && B"
        // loses the first "&", skips the second and ends as "A & B".
        if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
    }
    return text.trimmed();
}

void gatherAction(QList<ShownText>& texts, QAction* action, QSet<const QObject*>& seen)
{
    // Returning on a seen action also ends the recursion should a menu lead back to itself. An
    // exempt action takes its whole menu with it.
    if (!action || action->isSeparator() || seen.contains(action) || exempt(action)) return;
    seen.insert(action);
    add(texts, action, action->text());
    // Qt makes a tool tip from the text when none is set, so it follows the translated text;
    // only a tool tip of the program's own is an interface text.
    if (action->toolTip() != qtToolTipOf(action->text()))
        add(texts, action, action->toolTip(), true);
    if (QMenu* menu = action->menu()) {
        // An exempt menu loses its title alone; its entries are still visited and judged one by
        // one.
        if (!exempt(menu)) add(texts, menu, menu->title());
        for (QAction* child : menu->actions()) gatherAction(texts, child, seen);
    }
}

void gatherWidget(QList<ShownText>& texts, QWidget* widget, QSet<const QObject*>& seen)
{
    if (!exempt(widget)) {
        if (widget->isWindow()) add(texts, widget, widget->windowTitle());
        add(texts, widget, widget->toolTip(), true);
        if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
            // A dock's title bar shows the phrase's "&&" as "&".
            add(texts, dock, QString(dock->windowTitle()).replace(QLatin1Char('&'), "&&"));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            add(texts, group, group->title());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(texts, label, label->text());
        } else if (auto* toolButton = qobject_cast<QToolButton*>(widget)) {
            // The default action supplies the button's text, so it is gathered as an action and
            // not a second time from the button.
            if (toolButton->defaultAction())
                gatherAction(texts, toolButton->defaultAction(), seen);
            else
                add(texts, toolButton, toolButton->text());
            if (toolButton->menu()) {
                for (QAction* action : toolButton->menu()->actions())
                    gatherAction(texts, action, seen);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // QToolButton is a QAbstractButton too, so this branch has to stay after the tool
            // button's.
            add(texts, button, button->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add(texts, edit, edit->placeholderText());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) add(texts, combo, combo->itemText(i));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) add(texts, tabs, tabs->tabText(i));
        } else if (auto* status = qobject_cast<QStatusBar*>(widget)) {
            // This is the temporary message; with none showing it is empty and add() drops it.
            add(texts, status, status->currentMessage());
        }
        for (QAction* action : widget->actions()) gatherAction(texts, action, seen);
    }
}

}  // namespace

QList<ShownText> interfaceTexts(QWidget* root)
{
    QList<ShownText> texts;
    if (!root) return texts;
    QSet<const QObject*> seen;
    gatherWidget(texts, root, seen);
    // findChildren() searches recursively but leaves out the root itself, hence the separate call
    // before it.
    for (QWidget* child : root->findChildren<QWidget*>()) gatherWidget(texts, child, seen);
    return texts;
}

QList<ShownText> actionTexts(QAction* action)
{
    QList<ShownText> texts;
    // A fresh set for each call: the same action can be gathered again by a later call.
    QSet<const QObject*> seen;
    gatherAction(texts, action, seen);
    return texts;
}

QStringList translatedSlotTexts(QWidget* root)
{
    QStringList texts;
    for (const ShownText& shown : interfaceTexts(root)) {
        if (!shown.toolTip) texts.append(shown.where + QStringLiteral(": ") + shown.text);
    }
    return texts;
}

}  // namespace TessivoTest
