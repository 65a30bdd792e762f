#include "core/analysis/understanding/fields/document_fields.h"

#include "tests/core/analysis/understanding/document_texts.h"
#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

struct Header {
    std::string vendor, customer, documentDate, dueDate, invoiceNumber, poNumber, taxId, currency,
        subtotal, tax, total;
    bool operator==(const Header&) const = default;
};

void PrintTo(const Header& h, std::ostream* out)
{
    *out << "{" << h.vendor << " | " << h.customer << " | " << h.documentDate << " | " << h.dueDate
         << " | " << h.invoiceNumber << " | " << h.poNumber << " | " << h.taxId << " | "
         << h.currency << " | " << h.subtotal << " | " << h.tax << " | " << h.total << "}";
}

Header header_of(const DocumentFields& f)
{
    return {f.vendor, f.customer, f.documentDate, f.dueDate, f.invoiceNumber, f.poNumber,
            f.taxId,  f.currency, f.subtotal,     f.tax,     f.total};
}

struct Item {
    std::string description, quantity, unitPrice, amount;
    std::int32_t page;
    bool operator==(const Item&) const = default;
};

void PrintTo(const Item& i, std::ostream* out)
{
    *out << "{" << i.description << " | " << i.quantity << " | " << i.unitPrice << " | " << i.amount
         << " | p" << i.page << "}";
}

std::vector<Item> items_of(const DocumentFields& f)
{
    std::vector<Item> items;
    for (const DocumentLineItem& i : f.lineItems)
        items.push_back({i.description, i.quantity, i.unitPrice, i.amount, i.page});
    return items;
}

TEST(DocumentFields, EmptyDocument)
{
    const DocumentFields fields = extract_document_fields({}, "scan_0001.pdf", {});
    EXPECT_EQ(fields.sourceFile, "scan_0001.pdf");
    EXPECT_EQ(fields.docType, DocumentType::GeneralDocument);
    EXPECT_EQ(fields.docTypeName, "General Document");
    EXPECT_EQ(fields.title, "General Document");
    EXPECT_EQ(fields.pageCount, 0);
    EXPECT_EQ(header_of(fields), Header{});
    EXPECT_TRUE(fields.lineItems.empty());
    EXPECT_TRUE(fields.keyFacts.empty());
    EXPECT_TRUE(fields.highlights.empty());
}

TEST(DocumentFields, EnglishAnalysisAndCallersLanguage)
{
    // Nine amounts: the English analysis keeps 8 per category, a German one 6.
    std::string page = "Rechnung for the spring delivery of office chairs\n";
    for (int i = 1; i <= 9; ++i)
        page += "Chair model " + std::to_string(i) + " $" + std::to_string(i) + "0.00\n";
    const std::vector<std::string> pages = {page};

    struct Case {
        const char* name;
        const char* language;
        bool vietnamese;
        const char* typeName;
        std::size_t amounts;
        const char* firstAmountLabel;
    };
    const Case cases[] = {
        {"command-line options: one English analysis", "", false, "Invoice", 8, "Amount"},
        {"German", "de", false, "Rechnung", 6, "Betrag"},
        {"Vietnamese switch", "", true,
         "H\xC3\xB3"
         "a \xC4\x91\xC6\xA1n (Invoice)",
         6, "S\xE1\xBB\x91 ti\xE1\xBB\x81n"},
    };
    for (const Case& c : cases) {
        SummaryOptions options;
        options.language = c.language;
        options.vietnamese = c.vietnamese;
        const DocumentFields fields = extract_document_fields(pages, "chairs.pdf", options);
        EXPECT_EQ(fields.docType, DocumentType::Invoice) << c.name;
        EXPECT_EQ(fields.title, "Rechnung for the spring delivery of office chairs") << c.name;
        EXPECT_EQ(fields.docTypeName, c.typeName) << c.name;
        std::size_t amounts = 0;
        for (const DocumentKeyFact& fact : fields.keyFacts)
            amounts += fact.category == "amount" ? 1 : 0;
        EXPECT_EQ(amounts, c.amounts) << c.name;
        ASSERT_FALSE(fields.keyFacts.empty()) << c.name;
        EXPECT_EQ(fields.keyFacts[0].label, c.firstAmountLabel) << c.name;
        // The field mapping always reads the English facts: the first plain amount is the total.
        EXPECT_EQ(fields.total, "$10.00") << c.name;
        EXPECT_EQ(fields.highlights.empty(), false) << c.name;
    }
}

TEST(DocumentFields, FactsFillWhatTheHeaderLeftEmpty)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        Header expected;
    };
    const Case cases[] = {
        {"a total-like fact replaces an earlier plain amount, once",
         {"Acme Supply\nDeposit $50.00\nBalance: $40.00\nBalance forward: $35.00"},
         {"Acme Supply", "", "", "", "", "", "", "USD", "", "", "$40.00"}},
        {"a header total is never replaced by a fact",
         {"Acme Supply\nBalance: $40.00\nAmount due: $38.00"},
         {"Acme Supply", "", "", "", "", "", "", "USD", "", "", "$38.00"}},
        {"subtotal fact (t\xE1\xBA\xA1m t\xC3\xADnh is no header label)",
         {"C\xC3\xB4ng ty ABC\nT\xE1\xBA\xA1m t\xC3\xADnh: 50.000 vnd"},
         {"C\xC3\xB4ng ty ABC", "", "", "", "", "", "", "VND", "50.000 vnd", "", ""}},
        {"po inside a longer label",
         {"Acme Supply\nPolicy # P-12345"},
         {"Acme Supply", "", "", "", "", "P-12345", "", "", "", "", ""}},
        {"tax id is a reference, not the tax",
         {"Acme Supply\nTax ID: 12-3456789"},
         {"Acme Supply", "", "", "", "", "", "12-3456789", "", "", "", ""}},
        {"dates by label",
         {"Acme Supply\nDate of birth: 01/02/1990\nDue: 2024-05-01\nDate: 2024-04-01"},
         {"Acme Supply", "", "01/02/1990", "2024-05-01", "", "", "", "", "", "", ""}},
        {"a bill-to party the header misses is the customer",
         {"Vendor: Acme Supply\nFactur\xC3\xA9 \xC3\xA0: Boulangerie Martin\nSold To: Riverside "
          "Clinic"},
         {"Acme Supply", "Boulangerie Martin", "", "", "", "", "", "", "", "", ""}},
        // Eight title lines leave the vendor fallback empty; any party that is not a customer
        // is then taken for the vendor.
        {"other parties are vendors",
         {"INVOICE\nINVOICE\nINVOICE\nINVOICE\nINVOICE\nINVOICE\nINVOICE\nINVOICE",
          "Ship To: Harbor Warehouse"},
         {"Harbor Warehouse", "", "", "", "", "", "", "", "", "", ""}},
        {"currency from the first page that has one",
         {"Acme Supply", "Total: 5,00 \xE2\x82\xAC", "Total: $5.00"},
         {"Acme Supply", "", "", "", "", "", "", "EUR", "", "", "$5.00"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(header_of(extract_document_fields(c.pages, "x.pdf", {})), c.expected) << c.name;
}

struct DocumentCase {
    const char* file;
    Header header;
    std::vector<Item> items;
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.file;
}

class InventedDocumentFields : public testing::TestWithParam<DocumentCase> {};

TEST_P(InventedDocumentFields, HeaderAndLineItems)
{
    const DocumentCase& c = GetParam();
    const std::vector<std::string> pages = TessivoTest::load_document_pages(c.file);
    ASSERT_FALSE(pages.empty());
    const DocumentFields fields = extract_document_fields(pages, c.file, {});
    EXPECT_EQ(header_of(fields), c.header);
    EXPECT_EQ(items_of(fields), c.items);
}

// clang-format off
const DocumentCase kDocuments[] = {
    {"en_invoice.txt",
     {"Northwind Office Supplies Ltd.", "Riverside Dental Clinic", "03/15/2024", "April 14, 2024", "NW-2024-0117", "PO-88213", "", "USD", "$685.49", "$54.84", "$740.33"},
     {{"Copy paper A4, 10 reams", "3", "$42.50", "$127.50", 0},
      {"Toner cartridge black", "2", "$89.00", "$178.00", 0},
      {"Desk organiser set", "1", "$24.99", "$24.99", 0},
      {"Ergonomic chair, mesh", "1", "$310.00", "$310.00", 1},
      {"Delivery and assembly", "", "", "$45.00", 1},
      }},
    // OCR noise; "TAX 8%" is an item: the skip phrases hold "tax:" but not "tax ".
    {"en_receipt.txt",
     {"GREENLEAF MARKET", "", "03/02/2024", "", "", "", "", "USD", "22.72", "1.82", "$24.54"},
     {{"Organic bananas", "2", "1.29", "2.58", 0},
      {"Whole milk 2L", "", "", "3.49", 0},
      {"Sourdough bread", "", "", "4.75", 0},
      {"Coffee beans 5OOg", "", "", "11.90", 0},
      {"TAX 8%", "", "", "1.82", 0},
      }},
    // "VND" in capitals names no currency.
    {"vi_invoice.txt",
     {"CÔNG TY TNHH THƯƠNG MẠI SAO VIỆT", "Công ty Cổ phần Minh An", "ngày 15 tháng 3 năm 2024", "14/04/2024", "0001523", "", "0312345678", "", "1.550.000", "155.000", "1.705.000"},
     {{"Giấy in A4", "10", "65.000", "650.000", 0},
      {"Mực in laser đen", "2", "450.000", "900.000", 0},
      }},
    // The euro sign after each price is a token of its own, so no line ends in money;
    // "Échéance" keeps its capital É and its date is no due date.
    {"fr_invoice.txt",
     {"Atelier Lumière SARL", "Boulangerie Martin", "02/05/2024", "", "F-2024-031", "", "", "EUR", "276,00", "55,20", "331,20"},
     {}},
    // The position number is taken for the quantity and the quantity joins the description.
    {"de_invoice.txt",
     {"Müller & Söhne GmbH", "Bäckerei Schneider", "12.04.2024", "26.04.2024", "RE-2024-0815", "", "", "", "251,00", "47,69", "298,69"},
     {{"Schrauben M6 (100 Stk) 5", "1", "12,40", "62,00 EUR", 0},
      {"Bohrmaschine BX-200 1", "2", "189,00", "189,00 EUR", 0},
      }},
    // "Summe" is no total label: the total comes from the amount fact, and the sum, the cash
    // given and the change are items.
    {"de_receipt.txt",
     {"Café am Markt", "", "09.03.2024", "", "", "", "", "", "", "", "EUR 13,00"},
     {{"Cappuccino", "2", "3,20", "6,40", 0},
      {"Apfelkuchen", "", "", "4,10", 0},
      {"Mineralwasser", "", "", "2,50", 0},
      {"Summe EUR", "", "", "13,00", 0},
      {"Gegeben bar", "", "", "20,00", 0},
      {"Wechselgeld", "", "", "7,00", 0},
      }},
    // "IVA 21%" is no tax line (" iva " needs a space before it); the tax comes from the first
    // fact labelled Tax, which is the olive oil line ("oliva" holds "iva").
    {"es_invoice.txt",
     {"Distribuciones Sol y Mar S.L.", "Restaurante El Puerto", "18/06/2024", "18/07/2024", "", "", "", "EUR", "249,00", "192,00 €", "301,29"},
     {}},
    // The title line is taken for the vendor; "ご請求金額" is no skip phrase.
    {"ja_invoice.txt",
     {"請求書", "株式会社ミドリ工業", "2024年4月30日", "2024年5月31日", "INV-2024-0042", "", "", "JPY", "¥7,400", "¥740", "¥8,140"},
     {{"コピー用紙", "10", "¥500", "¥5,000", 0},
      {"ボールペン", "20", "¥120", "¥2,400", 0},
      {"ご請求金額", "", "", "¥8,140", 0},
      }},
    // The fullwidth colon gives no header values; "合计" (simplified) is no subtotal label; the
    // "元" after each price is a token of its own.
    {"zh_invoice.txt",
     {"增值税普通发票", "", "2024年6月18日", "", "", "", "", "CNY", "", "158.60", "1,378.60"},
     {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Documents, InventedDocumentFields, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace TessivoCore
