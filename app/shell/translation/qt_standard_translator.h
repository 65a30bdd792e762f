// The translator main installs on the application for Qt's own standard button words
// ("OK", "Cancel", "Yes", ...). Until the program has phrase tables every language shows
// the English words: like an unloaded QTranslator it is empty and Qt skips it.
#pragma once

#include <QTranslator>

namespace Tessivo {

class QtStandardTranslator : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;
};

}  // namespace Tessivo
