// The texts a widget tree shows, gathered the way the translation passes see them: window,
// dock, group and menu titles, label, button and action texts, placeholders, combo items,
// tabs and the status message, with tool tips besides. Objects marked "_tq_no_translate"
// are left out with their own actions; their child widgets are still read.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

namespace TessivoTest {

struct ShownText {
    QString where;  // object class and name, for messages
    QString text;
    bool toolTip = false;
};

// Texts of `root` and every descendant widget, with their actions and menus.
QList<ShownText> interfaceTexts(QWidget* root);
// Texts of `action` and, recursively, its menu.
QList<ShownText> actionTexts(QAction* action);

// Only the texts the passes translate (no tool tips), in gathering order.
QStringList translatedSlotTexts(QWidget* root);

}  // namespace TessivoTest
