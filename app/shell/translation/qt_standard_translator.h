// The translator main installs on the application for Qt's own standard button words
// ("OK", "Cancel", "Yes", "No", "Close", "Save", "Open", "Apply", "Reset", "Discard"), which
// Qt asks for before the widget passes see the buttons. Stateless; GUI thread.
#pragma once

#include <QTranslator>

namespace Tessivo {

class QtStandardTranslator : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    // The word of `sourceText` (UTF-8, "&" mnemonics removed) in the language in force,
    // without a mnemonic; an empty QString, so that Qt keeps its own text, for English, a
    // null source, any other text, or a word the table leaves unchanged. Only the source
    // text is looked at.
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    // True while the language in force is English.
    bool isEmpty() const override;
};

}  // namespace Tessivo
