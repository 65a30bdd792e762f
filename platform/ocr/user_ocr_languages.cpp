/*
 * Works out which OCR languages to try from the locale variables. user_ocr_languages gathers
 * locale names in order of preference, has ocr_language_for_locale turn each into an engine code,
 * and drops unknown names and repeats. The environment is read afresh on each call and nothing is
 * kept between calls.
 */
#include "platform/ocr/user_ocr_languages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace TessivoCore {
namespace {

struct LanguageCode {
    std::string_view iso639_1;
    std::string_view engine;
};

// ISO 639-1 to the engine's ISO 639-2/T based names, for the languages it is trained on
// that people most often scan in; Chinese and Serbian depend on the script (below).
constexpr LanguageCode kLanguageCodes[] = {
    {"af", "afr"}, {"ar", "ara"}, {"be", "bel"}, {"bg", "bul"}, {"bn", "ben"}, {"ca", "cat"},
    {"cs", "ces"}, {"cy", "cym"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"},
    {"eo", "epo"}, {"es", "spa"}, {"et", "est"}, {"eu", "eus"}, {"fa", "fas"}, {"fi", "fin"},
    {"fr", "fra"}, {"ga", "gle"}, {"gl", "glg"}, {"he", "heb"}, {"hi", "hin"}, {"hr", "hrv"},
    {"hu", "hun"}, {"id", "ind"}, {"is", "isl"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
    {"la", "lat"}, {"lt", "lit"}, {"lv", "lav"}, {"mk", "mkd"}, {"ms", "msa"}, {"mt", "mlt"},
    {"nb", "nor"}, {"nl", "nld"}, {"nn", "nor"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"},
    {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sl", "slv"}, {"sq", "sqi"}, {"sv", "swe"},
    {"th", "tha"}, {"tr", "tur"}, {"uk", "ukr"}, {"vi", "vie"},
};

// Unset and empty look the same to the caller, so an empty LC_ALL lets LC_MESSAGES decide.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string ocr_language_for_locale(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]
    std::string_view name = locale;
    std::string_view modifier;
    // Parts are cut from the end forwards: "sr_RS.UTF-8@latin" gives modifier "latin", then
    // "sr_RS", then territory "RS" and language "sr".
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    name = name.substr(0, name.find('.'));
    std::string_view territory;
    if (const auto sep = name.find_first_of("_-"); sep != std::string_view::npos) {
        territory = name.substr(sep + 1);
        name = name.substr(0, sep);
    }
    std::string language(name);
    // Only the language is lowered; territory and modifier are compared as written. The unsigned
    // char parameter matters because tolower is undefined for negative values.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    if (language == "zh") {
        const bool traditional =
            territory == "TW" || territory == "HK" || territory == "MO" || territory == "Hant";
        return traditional ? "chi_tra" : "chi_sim";
    }
    if (language == "sr") {
        return modifier == "latin" || territory == "Latn" ? "srp_latn" : "srp";
    }
    for (const auto& code : kLanguageCodes) {
        if (code.iso639_1 == language) return std::string(code.engine);
    }
    // "C" and "POSIX" end here too, as "c" and "posix" are not in the table.
    return {};
}

std::vector<std::string> user_ocr_languages()
{
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment(variable);
        if (!locale.empty()) break;
    }
    std::vector<std::string> names;
    // The "C." test covers names such as "C.UTF-8".
    if (!locale.empty() && locale != "C" && locale != "POSIX" && locale.rfind("C.", 0) != 0) {
        const std::string list = environment("LANGUAGE");
        std::size_t start = 0;
        // For "de:en" the names are cut at 0 to 2 and 3 to 5, then start is 6, past the size of 5,
        // and the loop ends. Without a further colon, find gives npos and min turns it into the
        // list's end.
        while (start <= list.size() && !list.empty()) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            names.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // The locale comes last, as a fallback behind LANGUAGE. It may be empty, which yields no code
    // below.
    names.push_back(locale);

    std::vector<std::string> languages;
    for (const auto& name : names) {
        const std::string code = ocr_language_for_locale(name);
        // Different locales can share a code: "de_AT:de:en" with locale "de_DE" gives deu, eng.
        if (!code.empty() && std::find(languages.begin(), languages.end(), code) == languages.end())
            languages.push_back(code);
    }
    return languages;
}

}  // namespace TessivoCore
