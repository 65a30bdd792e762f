/*
 * Checks the JSON written for document records, first as exact text and then through Python. The
 * exact tests cover the escapes, the order of the keys and the indentation, both for a single
 * object and for one placed inside an array. The round trip flattens each record into a list of
 * keys and values with expected_values and compares it with what Python reads from a temporary
 * file. Because those checks depend on the reader noticing faults, the last test gives it damaged
 * files and expects them to be refused.
 */
#include "core/analysis/understanding/sidecars/json_sidecar.h"

#include "tests/core/analysis/understanding/sidecars/python_readers.h"
#include "tests/core/analysis/understanding/sidecars/sidecar_records.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

TEST(JsonSidecar, Escapes)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The row of control bytes passes its length, 4, to the string constructor, because the
    // literal begins with a zero byte and would otherwise be taken as empty.
    const Case cases[] = {
        {"quote and backslash", "a\"b\\c", "a\\\"b\\\\c"},
        {"named controls", "\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {"other controls in lower-case hex", std::string("\0\x01\x1B\x1F", 4),
         "\\u0000\\u0001\\u001b\\u001f"},
        {"vertical tab has no short form", "\v", "\\u000b"},
        {"slash, DEL and UTF-8 unchanged", "a/b\x7F\xC3\xA9\xE8\xAB\x8B\xF0\x9F\x93\x84",
         "a/b\x7F\xC3\xA9\xE8\xAB\x8B\xF0\x9F\x93\x84"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(json_escape(c.text), c.expected) << c.name;
}

TEST(JsonSidecar, ExactBytes)
{
    // Fields that were never set are still written, as empty strings, a zero or empty arrays, so
    // the set of keys is the same for a bare record as for a full one. The single object ends with
    // a line feed.
    DocumentFields empty;
    empty.sourceFile = "a.pdf";
    empty.docTypeName = "General Document";
    EXPECT_EQ(document_fields_to_json(empty),
              "{\n"
              "  \"source_file\": \"a.pdf\",\n"
              "  \"doc_type\": \"General Document\",\n"
              "  \"title\": \"\",\n"
              "  \"page_count\": 0,\n"
              "  \"vendor\": \"\",\n"
              "  \"customer\": \"\",\n"
              "  \"document_date\": \"\",\n"
              "  \"due_date\": \"\",\n"
              "  \"invoice_number\": \"\",\n"
              "  \"po_number\": \"\",\n"
              "  \"tax_id\": \"\",\n"
              "  \"currency\": \"\",\n"
              "  \"subtotal\": \"\",\n"
              "  \"tax\": \"\",\n"
              "  \"total\": \"\",\n"
              "  \"line_items\": [],\n"
              "  \"key_facts\": []\n"
              "}\n");

    // Inside the command line's array: everything two spaces further in, no final line end.
    DocumentFields invoice = TessivoTest::two_item_invoice();
    // Holds a quote, a tab and a control byte without a short form, so escaping is also checked
    // inside a whole object and not just in json_escape.
    invoice.title = "Acme \"Invoice\"\t\x01";
    std::string out = "[\n";
    // The prefix applies to the opening brace too, and the text is added after what the string
    // already holds. Leaving out the final line end lets the caller put a comma straight after the
    // closing brace.
    write_document_fields_json(out, invoice, "  ");
    EXPECT_EQ(out,
              "[\n"
              "  {\n"
              "    \"source_file\": \"inv.pdf\",\n"
              "    \"doc_type\": \"Invoice\",\n"
              "    \"title\": \"Acme \\\"Invoice\\\"\\t\\u0001\",\n"
              "    \"page_count\": 2,\n"
              "    \"vendor\": \"Acme\",\n"
              "    \"customer\": \"\",\n"
              "    \"document_date\": \"\",\n"
              "    \"due_date\": \"\",\n"
              "    \"invoice_number\": \"\",\n"
              "    \"po_number\": \"\",\n"
              "    \"tax_id\": \"\",\n"
              "    \"currency\": \"USD\",\n"
              "    \"subtotal\": \"\",\n"
              "    \"tax\": \"\",\n"
              "    \"total\": \"$12.00\",\n"
              "    \"line_items\": [\n"
              "      {\"description\": \"Widget\", \"quantity\": \"2\", \"unit_price\": \"$3.00\", "
              "\"amount\": \"$6.00\", \"page\": 1},\n"
              "      {\"description\": \"Gadget\", \"quantity\": \"\", \"unit_price\": \"\", "
              "\"amount\": \"$6.00\", \"page\": 2}\n"
              "    ],\n"
              "    \"key_facts\": [\n"
              "      {\"category\": \"amount\", \"label\": \"Total\", \"value\": \"$12.00\", "
              "\"page\": 2},\n"
              "      {\"category\": \"date\", \"label\": \"Date\", \"value\": \"2024-04-01\", "
              "\"page\": 1}\n"
              "    ]\n"
              "  }");
}

// What Python reads back, value by value, for one record.
std::vector<std::string> expected_values(const DocumentFields& f)
{
    // Keys and values follow each other in one flat list, and numbers are given as decimal text.
    // The order has to match the order in which the keys are written, since the lists are compared
    // by position.
    std::vector<std::string> v = {
        "source_file", f.sourceFile, "doc_type",   f.docTypeName,
        "title",       f.title,      "page_count", std::to_string(f.pageCount)};
    // Pointers save copying the strings; they stay valid because f outlives this array.
    const std::pair<const char*, const std::string*> members[] = {
        {"vendor", &f.vendor},
        {"customer", &f.customer},
        {"document_date", &f.documentDate},
        {"due_date", &f.dueDate},
        {"invoice_number", &f.invoiceNumber},
        {"po_number", &f.poNumber},
        {"tax_id", &f.taxId},
        {"currency", &f.currency},
        {"subtotal", &f.subtotal},
        {"tax", &f.tax},
        {"total", &f.total}};
    for (const auto& [key, value] : members) v.insert(v.end(), {key, *value});
    // An array adds just its key here, followed by the pairs of its entries. With no entries,
    // "line_items" is followed directly by "key_facts".
    v.push_back("line_items");
    // Pages are stored counting from 0 and written counting from 1, so page 0 is expected as "1".
    // The page count above is a number of pages and is not shifted.
    for (const DocumentLineItem& i : f.lineItems)
        v.insert(v.end(), {"description", i.description, "quantity", i.quantity, "unit_price",
                           i.unitPrice, "amount", i.amount, "page", std::to_string(i.page + 1)});
    v.push_back("key_facts");
    for (const DocumentKeyFact& k : f.keyFacts)
        v.insert(v.end(), {"category", k.category, "label", k.label, "value", k.value, "page",
                           std::to_string(k.page + 1)});
    return v;
}

TEST(JsonSidecar, PythonReadsEveryRecordBack)
{
    const auto folder = TessivoTest::make_temp_dir("json");
    std::vector<DocumentFields> all;
    for (const TessivoTest::NamedRecord& record : TessivoTest::hostile_records()) {
        const std::string path = (folder / "record.json").string();
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, document_fields_to_json(record.fields)));
        // A second opinion on the syntax alone, which does not stop the test, so the values are
        // still read and compared.
        EXPECT_TRUE(TessivoTest::json_tool_accepts(path)) << record.name;
        std::vector<std::string> values;
        std::string error;
        ASSERT_TRUE(TessivoTest::read_json_values(path, values, error))
            << record.name << ": " << error;
        EXPECT_EQ(values, expected_values(record.fields)) << record.name;
        // Kept so that the same records can be written again as one array below.
        all.push_back(record.fields);
    }

    // Several objects in one array, as the command line writes them.
    std::string array = "[\n";
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < all.size(); ++i) {
        write_document_fields_json(array, all[i], "  ");
        // JSON allows no comma after the last element. With three records, the first two are
        // followed by a comma and a line feed, the third by a line feed alone.
        array += i + 1 < all.size() ? ",\n" : "\n";
        const std::vector<std::string> values = expected_values(all[i]);
        // The flat list has no mark between objects, so the expected list for the array is the
        // lists of its records joined in the same order.
        expected.insert(expected.end(), values.begin(), values.end());
    }
    array += "]\n";
    const std::string path = (folder / "array.json").string();
    ASSERT_TRUE(TessivoTest::write_file_bytes(path, array));
    std::vector<std::string> values;
    std::string error;
    ASSERT_TRUE(TessivoTest::read_json_values(path, values, error)) << error;
    EXPECT_EQ(values, expected);
}

TEST(JsonSidecar, OracleRejectsBrokenJson)
{
    // The reader must tell a broken file from a good one for the checks above to mean
    // anything: an unescaped control byte, a cut-off object, a split UTF-8 sequence.
    const auto folder = TessivoTest::make_temp_dir("json_broken");
    // The damaged cases below are made from this text, so each differs from an accepted file by
    // its one fault.
    const std::string good = document_fields_to_json(TessivoTest::two_item_invoice());
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    std::string rawTab = good;
    // Puts a real tab byte in place of the space in the title, where JSON requires the escape \t.
    // If the title were missing, find would give npos and replace would throw, so the case cannot
    // pass unchanged.
    rawTab.replace(rawTab.find("Acme Invoice"), 12, "Acme\tInvoice");
    std::string splitUtf8 = good;
    // 0xE8 opens a three-byte sequence, but after 0xAB comes a full stop instead of the third
    // byte, so the text is not valid UTF-8.
    splitUtf8.replace(splitUtf8.find("Acme Invoice"), 12, "Acme \xE8\xAB...");
    // The undamaged file is in the table as well: without it, a reader that refused everything
    // would pass.
    const Case cases[] = {
        {"good", good, true},
        {"raw tab in a string", rawTab, false},
        {"cut off", good.substr(0, good.size() / 2), false},
        {"split UTF-8 sequence", splitUtf8, false},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / "case.json").string();
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, c.bytes));
        EXPECT_EQ(TessivoTest::json_tool_accepts(path), c.accepted) << c.name;
    }
}

}  // namespace
}  // namespace TessivoCore
