#include "core/analysis/understanding/text/stop_words.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(StopWords, SetHoldsEveryDistinctEntry)
{
    // 232 entries, five of them in two languages.
    EXPECT_EQ(stop_words().size(), 227u);
}

TEST(StopWords, Membership)
{
    struct Case {
        const char* token;
        bool stop;
    };
    const Case cases[] = {
        {"a", true},
        {"x", true},  // any single byte
        {"", true},
        {"the", true},
        {"p\xC3\xA1gina", true},
        {"des", true},
        {"seite", true},
        {"trang", true},
        {"\xC4\x91\xC6\xB0\xE1\xBB\xA3\x63", true},  // "được", precomposed
        {"The", false},                              // not lowered here
        {"invoice", false},
        {"\xE8\xAB\x8B\xE6\xB1\x82\xE6\x9B\xB8", false},
        {"\xE7\x9A\x84", false},       // Chinese has no stop words
        {"p\x61\xCC\x81gina", false},  // decomposed á is another byte string
    };
    for (const Case& c : cases) EXPECT_EQ(is_stop_word(c.token), c.stop) << c.token;
}

}  // namespace
}  // namespace TessivoCore
