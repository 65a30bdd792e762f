// The event filter main installs on the application object, where it sees the events of
// every object, so that windows and menus can be translated as they are shown. Until the
// program has phrase tables there is nothing to translate and every event passes untouched.
#pragma once

#include <QObject>

namespace Tessivo {

class AutoTranslateEventFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};

}  // namespace Tessivo
