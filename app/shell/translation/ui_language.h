// The user-interface language the user chose ("UI/Language" in the program's store, no
// fallback to the older store), held in a process-wide cache after the first read.
// GUI thread only; the cache is not guarded.
#pragma once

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

// "UI/Language" (default "auto"), trimmed and lower-cased, as a language; any text that is
// not one of the seven codes, "auto" included, gives Auto. Never cached.
UiLanguage storedUiLanguage();

}  // namespace Tessivo
