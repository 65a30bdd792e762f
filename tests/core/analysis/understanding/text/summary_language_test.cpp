#include "core/analysis/understanding/text/summary_language.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(SummaryLanguage, ParseCodes)
{
    struct Case {
        const char* code;
        bool vietnamese;
        SummaryLanguage expected;
    };
    using L = SummaryLanguage;
    const Case cases[] = {
        {"", true, L::Vietnamese},
        {"", false, L::English},
        {" ", true, L::English},
        {"VI", false, L::Vietnamese},
        {"v", false, L::English},
        {"JP", false, L::Japanese},
        {"cn", false, L::Chinese},
        {"pt-BR", false, L::English},
        {"vi-VN", false, L::Vietnamese},
        {"zh_TW", false, L::Chinese},
        {"es-419", false, L::Spanish},
        {"french", false, L::French},
        {"deutsch", false, L::German},
        {"japanese", false, L::Japanese},
        {"espa\xC3\xB1ol", false, L::Spanish},
        {"en", true, L::English},
        {"english", false, L::English},
        {"german", false, L::English},
        {"chinese", false, L::English},
        {"  Fr  ", false, L::French},
        {"fr", true, L::French},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_summary_language(c.code, c.vietnamese), c.expected)
            << "'" << c.code << "' " << c.vietnamese;
}

TEST(SummaryLanguage, OutOfRangeSelectsEnglish)
{
    const LocalizedText texts = {"en", "vi", "fr", "de", "es", "ja", "zh"};
    EXPECT_EQ(localized(texts, SummaryLanguage::Chinese), "zh");
    EXPECT_EQ(localized(texts, static_cast<SummaryLanguage>(7)), "en");
    EXPECT_EQ(localized(texts, static_cast<SummaryLanguage>(-1)), "en");
}

}  // namespace
}  // namespace TessivoCore
