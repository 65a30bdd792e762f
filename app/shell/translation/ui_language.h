// The user-interface language: the one the user chose ("UI/Language" in the program's store,
// no fallback to the older store), held in a process-wide cache after the first read, and
// the one in force, which for Auto follows the system locale on every query.
// GUI thread only; the cache is not guarded.
#pragma once

#include <QLocale>
#include <QString>

namespace Tessivo {

// 0 follows the system locale; "UI/Language" codes: "auto", "en", "vi", "fr", "de", "es",
// "ja", "zh".
enum class UiLanguage : int {
    Auto = 0,
    English = 1,
    Vietnamese = 2,
    French = 3,
    German = 4,
    Spanish = 5,
    Japanese = 6,
    Chinese = 7,
};

// The configured language; the first call reads it with storedUiLanguage and caches it.
UiLanguage configuredLanguage();

// Caches `language` (marking it loaded) and writes its code to "UI/Language": "auto" for
// Auto and for any value outside English..Chinese. A failed write is not reported.
void setConfiguredLanguage(UiLanguage language);

// "UI/Language" (default "auto"), trimmed and lower-cased, as a language; any text that is
// not one of the seven codes, "auto" included, gives Auto. Never cached.
UiLanguage storedUiLanguage();

// The language in force, never Auto: the configured one, or for Auto the language of the
// system locale (uiLanguageOfLocale), asked anew on every call.
UiLanguage effectiveLanguage();

// The interface language for a locale language: Chinese, French, German, Japanese, Spanish
// and Vietnamese map to their own; every other language, English.
UiLanguage uiLanguageOfLocale(QLocale::Language language);

// The two-letter code of the effective language: "en", "vi", "fr", "de", "es", "ja", "zh".
QString languageCode();

}  // namespace Tessivo
