// In-place translation of widgets, actions and menus into the language in force. Each text
// slot remembers its English source and the text last shown in dynamic properties
// ("_tq_en_*" and "_tq_last_*"), so that the language can be switched back and forth
// without loss and a text the program sets later (in English) becomes the new source at the
// next pass. An object whose "_tq_no_translate" property is true keeps its texts.
//
// Slots and properties: window title "_tq_en_wtitle"; dock, group box and menu title
// "_tq_en_title"; label, button and action text "_tq_en_text"; line edit placeholder
// "_tq_en_ph"; combo item i "_tq_en_cb_<i>"; tab i "_tq_en_tab_<i>"; status bar message
// "_tq_en_sb" (each with its "_tq_last_*" twin). Tool tips, item views, table headers, spin
// box suffixes, edited text and rich-text documents are left alone: code that shows them
// calls translateUiText where it wants a translation.
//
// Buttons, group boxes, tabs, menus, actions and labels with a buddy read "&" as a mnemonic:
// the passes show their texts through mnemonicSafeText, so that a literal "&" stays visible.
//
// GUI thread only.
#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QStatusBar;
class QWidget;

namespace Tessivo {

// `text` as a widget that reads "&" as a mnemonic must get it for every literal ampersand to
// show: an "&" before white space or at the end (which would underline a blank) is doubled;
// "&&" and a mnemonic "&" before a letter stay as they are.
QString mnemonicSafeText(const QString& text);

// For texts the program changes after the window is shown: shows `english` translated into
// the language in force and records it as the slot's English source, so that later passes
// and language switches keep following it. An exempt object gets `english` unchanged. Null
// does nothing.
void setTranslatedText(QLabel* label, const QString& english);
void setTranslatedText(QAbstractButton* button, const QString& english);

// The same for a status bar message: shows `english` translated for `timeoutMs`
// milliseconds (0: until the next message) and records it as the bar's source, so that a
// language switch shows it in the new language. Every status message of the program goes
// through here. Null does nothing.
void showStatusMessage(QStatusBar* bar, const QString& english, int timeoutMs = 0);

// The action's text, then its submenu's title and, recursively, the submenu's actions.
// Nothing for null, a separator or an exempt action (its submenu is skipped too); an exempt
// submenu keeps its title while its actions are still handled.
void retranslateAction(QAction* action);

// The widget's own texts (window title, then the texts of its kind) and its own actions,
// not its children. Nothing for null or an exempt widget. A window title that begins with
// "Tessivo® Razizizode" gets " v<application version>" after those words, once. A status
// bar's message is shown again, translated, for 3500 ms.
void retranslateSingleWidget(QWidget* widget);

// retranslateSingleWidget on the widget and every descendant widget (exempt ones skip only
// themselves), then a repaint is scheduled. Nothing for null.
void retranslateWidgetTree(QWidget* widget);

}  // namespace Tessivo
