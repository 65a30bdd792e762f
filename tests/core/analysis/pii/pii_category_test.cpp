#include "core/analysis/pii/pii_category.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(ParsePiiCategories, AcceptsWordsListsAndShorthands)
{
    struct Case {
        const char* text;
        int mask;
        bool ok;
    };
    const Case cases[] = {
        {"SSN, Email", 5, true},   {"all", 15, true},
        {" ALL ", 15, true},       {"default", 15, true},
        {"1", 15, true},           {"", 0, true},
        {"none", 0, true},         {"Off", 0, true},
        {"ssn,,phone", 9, true},   {"tax,mail,tel", 13, true},
        {"cc,acct,card", 2, true}, {"\xC2\xA0phone\xE3\x80\x80", 8, true},
        {"ssn, ,phone", 0, false}, {"ssn,fax", 0, false},
        {"all,ssn", 0, false},     {",,,", 0, false},
        {"2", 0, false},           {"ss n", 0, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parsePiiCategories(c.text, &ok), c.mask) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(parsePiiCategories("email", nullptr), 4);
    EXPECT_EQ(parsePiiCategories("fax", nullptr), 0);
}

}  // namespace
}  // namespace TessivoCore
