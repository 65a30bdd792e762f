/*
 * Feeds small invented pages to extract_invoice_header_fields and compares six of the fields it
 * fills in. Each page is one string with its lines parted by line feeds, so a case can test both
 * the order of lines and the order of pages. The first table covers values found by a label, the
 * second the vendor taken from the opening lines when no label names one. Both go through
 * header_of, which reduces the result to a Header that can be compared and printed whole.
 */
#include "core/analysis/understanding/fields/invoice_header_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

// The member order matters: the expected values in the tables are given by position, as vendor,
// customer, PO number, subtotal, tax, total.
struct Header {
    std::string vendor, customer, poNumber, subtotal, tax, total;
    bool operator==(const Header&) const = default;
};

// gtest finds this by argument lookup and uses it when a comparison fails. The quotes make empty
// fields and stray spaces visible.
void PrintTo(const Header& h, std::ostream* out)
{
    *out << "{vendor '" << h.vendor << "', customer '" << h.customer << "', po '" << h.poNumber
         << "', subtotal '" << h.subtotal << "', tax '" << h.tax << "', total '" << h.total << "'}";
}

Header header_of(const std::vector<std::string>& pages)
{
    // A new record for each call, so a value found in one case cannot show up in the next.
    DocumentFields fields;
    extract_invoice_header_fields(pages, fields);
    return {fields.vendor,   fields.customer, fields.poNumber,
            fields.subtotal, fields.tax,      fields.total};
}

TEST(InvoiceHeaderFields, LabelledLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        Header expected;
    };
    // An empty string in the expected header is a check too: the field must stay unset. In
    // "Subtotal $50.00 Total $55.00" the subtotal is the last amount on the line, $55.00, and the
    // total stays empty.
    const Case cases[] = {
        {"every field once",
         {"Vendor: Acme Supply Co.\nBill To:   Riverside   Clinic\nPO #: 4500012 (open)\nSubtotal: "
          "$100.00\n"
          "Tax: $8.00\nTotal: $108.00"},
         {"Acme Supply Co.", "Riverside Clinic", "4500012", "$100.00", "$8.00", "$108.00"}},
        {"the last total line with money wins, across pages",
         {"Acme\nTotal: $100.00", "Amount due: $90.00\nTotal due: see the attached statement"},
         {"Acme", "", "", "", "", "$90.00"}},
        {"a subtotal line never gives the total",
         {"Acme\nSubtotal $50.00 Total $55.00"},
         {"Acme", "", "", "$55.00", "", ""}},
        {"first subtotal with money",
         {"Acme\nSubtotal: pending\nSub-total: 12.00\nsubtotal 13.00"},
         {"Acme", "", "", "12.00", "", ""}},
        {"tax id lines never give the tax",
         {"Acme\nTax ID: 12-3456789 $5.00\nM\xC3\xA3 s\xE1\xBB\x91 thu\xE1\xBA\xBF: 0312345678 "
          "1.000,00"},
         {"Acme", "", "", "", "", ""}},
        {"one line, two fields",
         {"Acme\nTotal tax: 12.00"},
         {"Acme", "", "", "", "12.00", "12.00"}},
        {"iva needs a space before it",
         {"Acme\nIVA 21% 52,29\nBase iva 21% 60,00"},
         {"Acme", "", "", "", "60,00", ""}},
        {"only the first word of a PO",
         {"Acme\nPurchase order: PO-77 dated today"},
         {"Acme", "", "PO-77", "", "", ""}},
        {"labels need a value after the colon",
         {"Vendor:\nBill to:\nAcme Corp"},
         {"Vendor:", "", "", "", "", ""}},
        {"Vietnamese customer and total",
         {"C\xC3\xB4ng ty ABC\nKh\xC3\xA1"
          "ch h\xC3\xA0ng: Minh An\nT\xE1\xBB\x95ng c\xE1\xBB\x99ng: 1.705.000"},
         {"C\xC3\xB4ng ty ABC", "Minh An", "", "", "", "1.705.000"}},
        {"fullwidth colon gives no value",
         {"\xE9\x94\x80\xE5\x94\xAE\xE6\x96\xB9\xEF\xBC\x9A\xE5\x8C\x97\xE4\xBA\xAC"},
         {"\xE9\x94\x80\xE5\x94\xAE\xE6\x96\xB9\xEF\xBC\x9A\xE5\x8C\x97\xE4\xBA\xAC", "", "", "",
          "", ""}},
        {"carriage returns are trimmed",
         {"Acme\r\nTotal: $5.00\r\n"},
         {"Acme", "", "", "", "", "$5.00"}},
    };
    for (const Case& c : cases) EXPECT_EQ(header_of(c.pages), c.expected) << c.name;
}

TEST(InvoiceHeaderFields, VendorFromTheFirstLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        const char* vendor;
    };
    // The 8-line case has exactly eight lines that count but give no vendor, from "INVOICE" to "1
    // 2 3", so "Acme Corp" is the ninth and is not reached. In the 80-byte case the first line has
    // 81 bytes, one too many, and the search goes on to "Acme".
    const Case cases[] = {
        {"title line skipped", {"INVOICE\nAcme Supply Co\nTotal: $5.00"}, "Acme Supply Co"},
        {"short lines not counted", {"ab\nx\n\nAcme"}, "Acme"},
        {"numbers have too few letters", {"12345\n2024-01-05\nAcme Supply"}, "Acme Supply"},
        {"excluded prefixes", {"Invoice # 12\nDate: 2024\nPage 1 of 2\nAcme"}, "Acme"},
        {"only 8 counted lines",
         {"INVOICE\nDate: 2024\nPage 1\nReceipt\n12345\nBill\nName\n1 2 3\nAcme Corp"},
         ""},
        {"a line over 80 bytes is not counted", {std::string(81, 'a') + "\nAcme"}, "Acme"},
        {"only the first page", {"12345", "Acme Corp"}, ""},
        {"no pages", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(header_of(c.pages).vendor, c.vendor) << c.name;
}

}  // namespace
}  // namespace TessivoCore
