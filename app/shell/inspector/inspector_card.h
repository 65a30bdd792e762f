// The card frame that groups the controls of the inspector panel. Its look comes from the
// main window's style sheet ("inspectorCard", "inspectorCardHeader"). GUI thread only.
#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QWidget;

namespace Tessivo {

// A new frame, child of `parent`, with a vertical layout (margins 10, spacing 7) whose first
// widget is the title label. `layout`, when not null, receives that layout for the card's
// controls.
QFrame* makeInspectorCard(const QString& title, QWidget* parent, QBoxLayout** layout = nullptr);

}  // namespace Tessivo
