/*
 * Checks how extract_line_items turns the text of a page into items with a description, quantity,
 * unit price and amount. One table gives single lines with the items they should yield, or none.
 * The other test passes two pages into the same list, since the function appends to the list it is
 * given and its limit counts what is already there.
 */
#include "core/analysis/understanding/fields/line_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {

// Found by argument lookup from the comparisons inside gtest and std::equal.
bool operator==(const DocumentLineItem& a, const DocumentLineItem& b)
{
    // The page is compared as well, so an item with the right text but the wrong page fails.
    return a.description == b.description && a.quantity == b.quantity &&
           a.unitPrice == b.unitPrice && a.amount == b.amount && a.page == b.page;
}

void PrintTo(const DocumentLineItem& item, std::ostream* out)
{
    *out << "{'" << item.description << "', '" << item.quantity << "', '" << item.unitPrice
         << "', '" << item.amount << "', p" << item.page << "}";
}

namespace {

using Items = std::vector<DocumentLineItem>;

TEST(LineItems, TableLines)
{
    struct Case {
        const char* name;
        std::string line;
        Items expected;
    };
    // The page number 3 in each expected item is just the argument passed below. The length limits
    // are met exactly: 212 letters, a space and the 7 bytes of "1000.00" make 220, and one more
    // letter makes 221 and gives no item.
    const Case cases[] = {
        {"quantity first, unit price and amount",
         "2 Widget, blue 5.00 10.00",
         {{"Widget, blue", "2", "5.00", "10.00", 3}}},
        {"quantity before the amount",
         "Widget blue 2x 10.00",
         {{"Widget blue", "2", "", "10.00", 3}}},
        {"quantity before the unit price",
         "Coffee beans 3X $4.00 $12.00",
         {{"Coffee beans", "3", "$4.00", "$12.00", 3}}},
        {"amount only",
         "  Delivery   and assembly  $45.00 ",
         {{"Delivery and assembly", "", "", "$45.00", 3}}},
        {"currency code kept as written",
         "Widget 5.00 10.00 Eur",
         {{"Widget", "", "5.00", "10.00 Eur", 3}}},
        {"code after a non-amount", "Widget blue 10 EUR", {}},
        {"only an amount and a code", "12.00 USD", {}},
        {"no money at the end", "Widget blue 10", {}},
        {"currency sign as its own token", "Lampe de bureau 89,00 \xE2\x82\xAC", {}},
        {"skip phrase", "Subtotal 10.00", {}},
        {"skip phrase anywhere", "Delivery charge (shipping) 5.00", {}},
        {"skip phrase needs its space",
         "Itemised charge 5.00",
         {{"Itemised charge", "", "", "5.00", 3}}},
        {"too few letters", "ab 10.00", {}},
        {"accented letters count", "Caf\xC3\xA9 3,20", {{"Caf\xC3\xA9", "", "", "3,20", 3}}},
        {"five bytes", "a 1.0", {}},
        {"220 bytes",
         std::string(212, 'w') + " 1000.00",
         {{std::string(212, 'w'), "", "", "1000.00", 3}}},
        {"221 bytes", std::string(213, 'w') + " 1000.00", {}},
    };
    for (const Case& c : cases) {
        // The list must be new for each case, because items are added to it and not replaced.
        Items items;
        extract_line_items(c.line, 3, items);
        EXPECT_EQ(items, c.expected) << c.name;
    }
}

TEST(LineItems, AtMost64PerDocument)
{
    std::string page;
    // The running number stands just before the amount, so it is read as the quantity and leaves
    // "Widget number" as the description.
    for (int i = 0; i < 40; ++i) page += "Widget number " + std::to_string(i) + " 1.00\n";
    Items items;
    extract_line_items(page, 0, items);
    extract_line_items(page, 1, items);
    // Stops the test on a short list, as the indexes below would otherwise run past its end. Of
    // the 80 lines offered, 40 come from page 0 and 24 from page 1, so the last item is number 63
    // - 40 = 23 of the second page.
    ASSERT_EQ(items.size(), 64u);
    EXPECT_EQ(items[39].page, 0);
    EXPECT_EQ(items[40].page, 1);
    EXPECT_EQ(items[63].description, "Widget number");
    EXPECT_EQ(items[63].quantity, "23");
}

}  // namespace
}  // namespace TessivoCore
