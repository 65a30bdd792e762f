/*
 * Answers Qt's requests for standard button words from the same phrase table as the rest of the
 * interface. The language is asked for on each call, so a switch needs no reload here.
 */
#include "app/shell/translation/qt_standard_translator.h"

#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/ui_text_translation.h"

#include <QStringList>

namespace Tessivo {

QString QtStandardTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (!sourceText || effectiveLanguage() == UiLanguage::English) return QString();
    static const QStringList words{QStringLiteral("OK"),    QStringLiteral("Cancel"),
                                   QStringLiteral("Yes"),   QStringLiteral("No"),
                                   QStringLiteral("Close"), QStringLiteral("Save"),
                                   QStringLiteral("Open"),  QStringLiteral("Apply"),
                                   QStringLiteral("Reset"), QStringLiteral("Discard")};
    const QString word = QString::fromUtf8(sourceText).remove(QLatin1Char('&'));
    // The whole word must match, case included: "&Save" is looked up as "Save", while "Save All"
    // is left to Qt.
    if (!words.contains(word)) return QString();
    const QString translated = translateUiText(word);
    return translated == word ? QString() : translated;
}

bool QtStandardTranslator::isEmpty() const
{
    return effectiveLanguage() == UiLanguage::English;
}

}  // namespace Tessivo
