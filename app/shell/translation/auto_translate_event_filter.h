// The event filter main installs on the application object, where it sees the events of
// every object: each window and menu is translated (retranslateWidgetTree) as it is shown,
// so dialogs, message boxes and pop-up menus appear in the language in force and a dialog
// shown again picks up texts that changed meanwhile. Stateless; GUI thread.
#pragma once

#include <QObject>

namespace Tessivo {

class AutoTranslateEventFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Never consumes the event.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace Tessivo
