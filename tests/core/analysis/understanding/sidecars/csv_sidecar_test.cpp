/*
 * Checks the CSV table written for a list of document records, first byte by byte and then by
 * having Python read it back. The exact tests fix the quoting, the byte order mark, the CRLF line
 * ends and the column order. The round trip writes records to a temporary file and compares the
 * rows Python returns with those expected_rows builds straight from the fields, without using the
 * writer's quoting. The last test damages a good table on purpose to show that this comparison can
 * fail.
 */
#include "core/analysis/understanding/sidecars/csv_sidecar.h"

#include "tests/core/analysis/understanding/sidecars/python_readers.h"
#include "tests/core/analysis/understanding/sidecars/sidecar_records.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

// Nineteen columns: thirteen for the document, five for the line item, and the page count last.
const std::string kHeader =
    "SourceFile,DocType,Vendor,Customer,DocumentDate,DueDate,InvoiceNumber,PONumber,TaxID,Currency,"
    "Subtotal,Tax,"
    "Total,LineIndex,ItemDescription,ItemQty,ItemUnitPrice,ItemAmount,PageCount";

TEST(CsvSidecar, Quoting)
{
    struct Case {
        const char* name;
        std::string field;
        std::string expected;
    };
    // Only a comma, a double quote, a line feed or a carriage return brings quotes here; tabs,
    // semicolons and outer spaces pass through as they are.
    const Case cases[] = {
        {"plain", "Acme Corp", "Acme Corp"},
        {"comma", "Smith, Jones", "\"Smith, Jones\""},
        {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"carriage return", "a\rb", "\"a\rb\""},
        {"semicolon alone", ";", ";"},
        {"spaces around", "  a  ", "  a  "},
        {"tab", "a\tb", "a\tb"},
        {"empty", "", ""},
        {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv_quote(c.field), c.expected) << c.name;
}

TEST(CsvSidecar, ExactBytes)
{
    EXPECT_EQ(document_fields_to_csv({}), "\xEF\xBB\xBF" + kHeader + "\r\n") << "empty list";

    DocumentFields first = TessivoTest::two_item_invoice();
    first.vendor = "Acme, Inc.";
    // The item's own page, 1, has no column in the table. The last cell of its row is the page
    // count of the document, 2.
    first.lineItems.push_back({"Bolt \"hex\"", "10", "", "$0.00", 1});
    // A record without line items still gets one row, with its five item cells empty, so that the
    // document is not lost from the table.
    DocumentFields second;
    second.sourceFile = "b.pdf";
    second.docTypeName = "Receipt";
    second.pageCount = 1;
    // The document's cells are repeated in front of each of its items, so the same prefix is
    // expected three times.
    const std::string columns = "inv.pdf,Invoice,\"Acme, Inc.\",,,,,,,USD,,,$12.00,";
    EXPECT_EQ(document_fields_to_csv({first, second}),
              "\xEF\xBB\xBF" + kHeader + "\r\n" + columns + "1,Widget,2,$3.00,$6.00,2\r\n" +
                  columns + "2,Gadget,,,$6.00,2\r\n" + columns +
                  "3,\"Bolt \"\"hex\"\"\",10,,$0.00,2\r\n" + "b.pdf,Receipt,,,,,,,,,,,,,,,,,1\r\n");

    std::string row;
    // Writes the document columns alone, without the item cells and the page count.
    write_csv_document_columns(row, second);
    EXPECT_EQ(row, "b.pdf,Receipt,,,,,,,,,,,,");
}

// The rows Python should read for a list of records.
std::vector<std::vector<std::string>> expected_rows(const std::vector<DocumentFields>& documents)
{
    // The first cell is expected without the byte order mark, so the reader has to take the mark
    // off.
    std::vector<std::vector<std::string>> rows = {
        {"SourceFile", "DocType", "Vendor", "Customer", "DocumentDate", "DueDate", "InvoiceNumber",
         "PONumber", "TaxID", "Currency", "Subtotal", "Tax", "Total", "LineIndex",
         "ItemDescription", "ItemQty", "ItemUnitPrice", "ItemAmount", "PageCount"}};
    for (const DocumentFields& f : documents) {
        // These must stand in the same order as the header, since rows are compared by position.
        const std::vector<std::string> columns = {
            f.sourceFile, f.docTypeName,   f.vendor,   f.customer, f.documentDate,
            f.dueDate,    f.invoiceNumber, f.poNumber, f.taxId,    f.currency,
            f.subtotal,   f.tax,           f.total};
        if (f.lineItems.empty()) {
            rows.push_back(columns);
            rows.back().insert(rows.back().end(),
                               {"", "", "", "", "", std::to_string(f.pageCount)});
        }
        for (std::size_t i = 0; i < f.lineItems.size(); ++i) {
            const DocumentLineItem& item = f.lineItems[i];
            rows.push_back(columns);
            // LineIndex counts from 1, so the item at index 0 is written as "1".
            rows.back().insert(rows.back().end(),
                               {std::to_string(i + 1), item.description, item.quantity,
                                item.unitPrice, item.amount, std::to_string(f.pageCount)});
        }
    }
    return rows;
}

TEST(CsvSidecar, PythonReadsEveryRecordBack)
{
    const auto folder = TessivoTest::make_temp_dir("csv");
    std::vector<DocumentFields> all;
    for (const TessivoTest::NamedRecord& record : TessivoTest::hostile_records())
        all.push_back(record.fields);
    // The bound is <= on purpose: the extra pass, with n equal to the size, writes the whole list.
    for (std::size_t n = 0; n <= all.size(); ++n) {
        // Each record alone, then all of them in one table.
        const std::vector<DocumentFields> documents =
            n < all.size() ? std::vector<DocumentFields>{all[n]} : all;
        const std::string path = (folder / "fields.csv").string();
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, document_fields_to_csv(documents)));
        std::vector<std::vector<std::string>> rows;
        std::string error;
        ASSERT_TRUE(TessivoTest::read_csv_rows(path, rows, error)) << error;
        EXPECT_EQ(rows, expected_rows(documents))
            << (n < all.size() ? TessivoTest::hostile_records()[n].name : "all");
    }
}

TEST(CsvSidecar, OracleSeesAnUnquotedComma)
{
    // Python's reader rarely fails; a quoting fault shows as rows that differ.
    const auto folder = TessivoTest::make_temp_dir("csv_broken");
    DocumentFields f = TessivoTest::two_item_invoice();
    f.vendor = "Smith, Jones";
    std::string broken = document_fields_to_csv({f});
    // The quoted name is 14 bytes, 12 for the name and 2 for its quotes. Only the first match is
    // replaced, which is enough: that row now splits into 20 cells instead of 19.
    broken.replace(broken.find("\"Smith, Jones\""), 14, "Smith, Jones");
    const std::string path = (folder / "broken.csv").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, broken));
    std::vector<std::vector<std::string>> rows;
    std::string error;
    // Reading has to succeed first; otherwise an empty result would also differ from the expected
    // rows and the check below would prove nothing.
    ASSERT_TRUE(TessivoTest::read_csv_rows(path, rows, error)) << error;
    EXPECT_NE(rows, expected_rows({f}));
}

}  // namespace
}  // namespace TessivoCore
