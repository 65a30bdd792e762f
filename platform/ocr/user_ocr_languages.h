// The user's languages as the OCR engine names them.
//
// Linux has no per-user language profile; the locale stands in for it, read the way
// gettext does: LANGUAGE (a colon-separated list, consulted only when the locale is not
// "C" or "POSIX"), then the first of LC_ALL, LC_MESSAGES and LANG that is set. Used by
// SystemOcrEngine to pick the engine's language.
#pragma once

#include <string>
#include <vector>

namespace TessivoCore {

// The OCR engine's three-letter code for one locale name such as "de_DE.UTF-8",
// "pt_BR", "zh_TW", "sr@latin" or "fr"; empty for "C", "POSIX", an empty name and
// languages the table does not know.
std::string ocr_language_for_locale(const std::string& locale);

// The engine codes of the user's languages in order of preference, without repeats;
// empty when the locale names none the table knows.
std::vector<std::string> user_ocr_languages();

}  // namespace TessivoCore
