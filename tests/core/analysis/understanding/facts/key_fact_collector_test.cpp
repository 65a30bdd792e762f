/*
 * Offers values straight to add_key_fact and checks what the collector keeps. A value is cleaned
 * first and is dropped if it is then too short, already stored in its category or over the
 * category's limit. Duplicates and the limit are judged within one category, so a full category or
 * an equal value elsewhere does not matter.
 */
#include "core/analysis/understanding/facts/key_fact_collector.h"

#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

TEST(KeyFactCollector, CleansValuesAndDropsShortOnes)
{
    struct Case {
        const char* offered;
        const char* stored;  // null: dropped
    };
    // Spaces are trimmed and runs joined before the closing punctuation goes, and no second trim
    // follows, so "abc ;" becomes "abc ". Two bytes are the minimum after cleaning: "12:" leaves
    // "12" and stays, "x." leaves "x" and is dropped.
    const Case cases[] = {
        {"  Acme   Corp.,", "Acme Corp"},
        {"12:", "12"},
        {"abc ;", "abc "},  // the space uncovered by the removal stays
        {"a\r\nb", "a b"},
        {"x", nullptr},
        {".", nullptr},
        {";;", nullptr},
        {" \t ", nullptr},
        {"x.", nullptr},
        {"\xC4\x91", "\xC4\x91"},  // two bytes are enough, whatever they encode
    };
    for (const Case& c : cases) {
        // A new collector for each case, so that values stored earlier cannot fill the limit.
        KeyFactCollector collector;
        add_key_fact(collector, "party", "Vendor", c.offered, 2);
        if (!c.stored) {
            EXPECT_TRUE(collector.facts.empty()) << "'" << c.offered << "'";
            continue;
        }
        // ASSERT rather than EXPECT, as facts[0] below would be read out of range on an empty
        // list.
        ASSERT_EQ(collector.facts.size(), 1u) << "'" << c.offered << "'";
        EXPECT_EQ(collector.facts[0], (DocumentKeyFact{"party", "Vendor", c.stored, 2}));
    }
}

TEST(KeyFactCollector, FirstOfferOfACategoryAndValueWins)
{
    KeyFactCollector collector;
    add_key_fact(collector, "amount", "Total", "$108", 0);
    add_key_fact(collector, "amount", "Amount", "$108", 1);  // same value, other label and page
    add_key_fact(collector, "amount", "Total", "$108.", 0);  // same after cleaning
    add_key_fact(collector, "contact", "Email", "A@X.COM", 0);
    add_key_fact(collector, "contact", "Email", "a@x.com", 0);     // differs only in ASCII case
    add_key_fact(collector, "reference", "Invoice #", "$108", 0);  // same value, other category
    const std::vector<DocumentKeyFact> expected = {
        {"amount", "Total", "$108", 0},
        {"contact", "Email", "A@X.COM", 0},
        {"reference", "Invoice #", "$108", 0},
    };
    EXPECT_EQ(collector.facts, expected);
}

TEST(KeyFactCollector, LimitCountsPerCategory)
{
    KeyFactCollector collector;
    ASSERT_EQ(collector.limit, 6);
    // Seven different values, since equal ones would be dropped as duplicates and never reach the
    // limit; "$7" is the one too many.
    for (int i = 1; i <= 7; ++i)
        add_key_fact(collector, "amount", "Amount", "$" + std::to_string(i), 0);
    add_key_fact(collector, "date", "Date", "2024-01-01", 0);
    // Six amounts and one date; the indexes 5 and 6 below rely on this size.
    ASSERT_EQ(collector.facts.size(), 7u);
    EXPECT_EQ(collector.facts[5].value, "$6");
    EXPECT_EQ(collector.facts[6].category, "date") << "a full category leaves the others open";

    // A dropped fact leaves no key behind: once the limit rises it is accepted.
    collector.limit = 7;
    add_key_fact(collector, "amount", "Amount", "$7", 0);
    EXPECT_EQ(collector.facts.back().value, "$7");

    KeyFactCollector none;
    none.limit = 0;
    add_key_fact(none, "amount", "Amount", "$1", 0);
    EXPECT_TRUE(none.facts.empty()) << "a limit of 0 accepts nothing";
}

}  // namespace
}  // namespace TessivoCore
