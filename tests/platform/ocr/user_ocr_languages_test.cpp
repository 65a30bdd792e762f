#include "platform/ocr/user_ocr_languages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace TessivoCore {
namespace {

TEST(UserOcrLanguages, MapsLocaleNamesToEngineCodes)
{
    struct Case {
        const char* locale;
        const char* code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "deu"},
        {"en_GB", "eng"},
        {"fr", "fra"},
        {"pt_BR.utf8", "por"},
        {"nb_NO", "nor"},
        {"zh_CN.UTF-8", "chi_sim"},
        {"zh_TW", "chi_tra"},
        {"sr_RS@latin", "srp_latn"},
        {"sr_RS", "srp"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"xx_YY", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ocr_language_for_locale(c.locale), c.code) << c.locale;
    }
}

TEST(UserOcrLanguages, ReadsTheLocaleLikeGettext)
{
    struct Case {
        const char* name;
        const char* language;  // LANGUAGE
        const char* all;       // LC_ALL
        const char* messages;  // LC_MESSAGES
        const char* lang;      // LANG
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"LANG alone", nullptr, nullptr, nullptr, "it_IT.UTF-8", {"ita"}},
        {"LC_ALL wins", nullptr, "es_ES", "de_DE", "it_IT", {"spa"}},
        {"LC_MESSAGES before LANG", nullptr, nullptr, "de_DE", "it_IT", {"deu"}},
        {"LANGUAGE list first, no repeats",
         "nl:fr:de",
         nullptr,
         nullptr,
         "de_DE.UTF-8",
         {"nld", "fra", "deu"}},
        {"LANGUAGE ignored in the C locale", "nl:fr", nullptr, nullptr, "C.UTF-8", {}},
        {"nothing set", "nl", nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        const std::pair<const char*, const char*> variables[] = {{"LANGUAGE", c.language},
                                                                 {"LC_ALL", c.all},
                                                                 {"LC_MESSAGES", c.messages},
                                                                 {"LANG", c.lang}};
        for (const auto& [name, value] : variables) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(user_ocr_languages(), c.codes) << c.name;
    }
}

}  // namespace
}  // namespace TessivoCore
