/*
 * Keeps the chosen interface language in one process-wide cache and resolves it to the language in
 * force. The setting is read on first use; setting a language updates cache and store together.
 * The list of codes and the enum must keep the same order, since one is converted to the other by
 * position.
 */
#include "app/shell/translation/ui_language.h"

#include "app/shell/settings_stores.h"

#include <QStringList>

namespace Tessivo {
namespace {

// The flag tells "not read yet" from a stored choice of Auto, which has the same language value.
struct LanguageCache {
    UiLanguage language = UiLanguage::Auto;
    bool loaded = false;
};

LanguageCache& languageCache()
{
    static LanguageCache cache;
    return cache;
}

// Codes of English..Chinese, in UiLanguage order.
const QStringList& languageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("vi"), QStringLiteral("fr"),
                                   QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("ja"),
                                   QStringLiteral("zh")};
    return codes;
}

bool isConcreteLanguage(UiLanguage language)
{
    return language >= UiLanguage::English && language <= UiLanguage::Chinese;
}

}  // namespace

UiLanguage configuredLanguage()
{
    LanguageCache& cache = languageCache();
    if (!cache.loaded) cache = {storedUiLanguage(), true};
    return cache.language;
}

void setConfiguredLanguage(UiLanguage language)
{
    // Normalising first keeps the code lookup below in range: a value such as 9 is cached and
    // stored as Auto.
    if (!isConcreteLanguage(language)) language = UiLanguage::Auto;
    languageCache() = {language, true};
    const QString code = language == UiLanguage::Auto
                             ? QStringLiteral("auto")
                             : languageCodes().at(static_cast<int>(language) - 1);
    ProgramSettings().setValue(QStringLiteral("UI/Language"), code);
}

UiLanguage storedUiLanguage()
{
    const QString code = ProgramSettings()
                             .value(QStringLiteral("UI/Language"), QStringLiteral("auto"))
                             .toString()
                             .trimmed()
                             .toLower();
    // indexOf gives -1 for an unknown code, which becomes 0, Auto; "de" is at index 3 and becomes
    // 4, German.
    return static_cast<UiLanguage>(languageCodes().indexOf(code) + 1);
}

UiLanguage effectiveLanguage()
{
    const UiLanguage configured = configuredLanguage();
    if (configured != UiLanguage::Auto) return configured;
    return uiLanguageOfLocale(QLocale::system().language());
}

UiLanguage uiLanguageOfLocale(QLocale::Language language)
{
    switch (language) {
        case QLocale::Chinese:
            return UiLanguage::Chinese;
        case QLocale::French:
            return UiLanguage::French;
        case QLocale::German:
            return UiLanguage::German;
        case QLocale::Japanese:
            return UiLanguage::Japanese;
        case QLocale::Spanish:
            return UiLanguage::Spanish;
        case QLocale::Vietnamese:
            return UiLanguage::Vietnamese;
        default:
            return UiLanguage::English;
    }
}

QString languageCode()
{
    // The effective language is never Auto, so subtracting 1 gives an index from 0 to 6.
    return languageCodes().at(static_cast<int>(effectiveLanguage()) - 1);
}

}  // namespace Tessivo
