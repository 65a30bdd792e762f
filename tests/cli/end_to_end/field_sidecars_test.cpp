// The structured-field sidecars of a run: exact bytes, one object or an array, the CSV
// table, redacted data kept out, and a failed sidecar or document that leaves the earlier
// files.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/test_environment.h"
#include "tests/support/zint_symbol.h"

#include <gmock/gmock.h>

namespace TessivoTest {
namespace {

// Runs the program on small drawn invoices and compares the JSON and CSV files written beside the
// PDF with expected text, mostly byte for byte. The fixture draws three sheets into in/: an
// invoice, a barcode separator and a receipt. Tests about one document use the first sheet alone,
// while the splitting run takes the whole folder. The two failure tests first put known bytes
// where a sidecar will go, so that an untouched file can be told from a rewritten one. Expected
// JSON for the invoice comes from one helper, shared by the single-object and array forms.
class FieldSidecars : public CliRun {
protected:
    // Starts from the shared small sheet and raises the text to 14 points and the height from 4 to
    // 5 inches; `name` is relative to the test's folder.
    void writeInvoice(const std::string& name, const QStringList& lines)
    {
        ScanSheet sheet = smallSheet(lines);
        sheet.pointSize = 14;
        sheet.heightInches = 5;
        writeSheet(name, sheet);
    }

    void SetUp() override
    {
        // The base fixture is set up before any sheet is written, since writeSheet puts its files
        // below folder_.
        CliRun::SetUp();
        // The values here are repeated in firstInvoice and in the CSV rows, so a change to one
        // must be made in all of them.
        writeInvoice("in/1.png", {"INVOICE", "Vendor: Acme Supplies", "Invoice Number: INV-1001",
                                  "Invoice Date: 2024-03-15", "Contact: billing@acme.example",
                                  "Total: 150.00"});
        std::string error;
        // A sheet with no text lines, only a Code 128 symbol. Its content, INV-1002, turns up as
        // the source name of the document that follows it when the run splits on barcodes.
        ScanSheet separator = smallSheet({});
        separator.symbol =
            symbolImage(zint_symbol({"-b", "CODE128", "-d", "INV-1002"}, &error), 2, 90);
        writeSheet("in/2.png", separator);
        writeInvoice("in/3.png", {"RECEIPT", "Vendor: Corner Bakery", "Date: 2024-04-02",
                                  "Subtotal: 8.00", "Tax: 0.64", "Total: 8.64"});
    }
};

// The first invoice's object; `indent` is put before every line.
std::string firstInvoice(const std::string& name, const std::string& indent)
{
    // Fields the sheet does not give are still expected, as empty strings or an empty list. Key
    // order and spacing count too, because the result is compared with the file's bytes.
    const std::string lines[] = {"{",
                                 "  \"source_file\": \"" + name + "\",",
                                 "  \"doc_type\": \"Invoice\",",
                                 "  \"title\": \"INVOICE\",",
                                 "  \"page_count\": 1,",
                                 "  \"vendor\": \"Acme Supplies\",",
                                 "  \"customer\": \"\",",
                                 "  \"document_date\": \"2024-03-15\",",
                                 "  \"due_date\": \"\",",
                                 "  \"invoice_number\": \"INV-1001\",",
                                 "  \"po_number\": \"\",",
                                 "  \"tax_id\": \"\",",
                                 "  \"currency\": \"\",",
                                 "  \"subtotal\": \"\",",
                                 "  \"tax\": \"\",",
                                 "  \"total\": \"150.00\",",
                                 "  \"line_items\": [],",
                                 "  \"key_facts\": [",
                                 "    {\"category\": \"party\", \"label\": \"Vendor\", \"value\": "
                                 "\"Acme Supplies\", \"page\": 1},",
                                 "    {\"category\": \"reference\", \"label\": \"Invoice #\", "
                                 "\"value\": \"INV-1001\", \"page\": 1},",
                                 "    {\"category\": \"date\", \"label\": \"Invoice Date\", "
                                 "\"value\": \"2024-03-15\", \"page\": 1},",
                                 "    {\"category\": \"contact\", \"label\": \"Email\", \"value\": "
                                 "\"billing@acme.example\", "
                                 "\"page\": 1}",
                                 "  ]",
                                 "}"};
    std::string object;
    // Only the closing brace equals "}" exactly, so it alone gets no line break; the caller adds
    // "\n" for a single object or ",\n" between array elements. With an indent of two spaces the
    // text starts "  {\n" and ends "  }".
    for (const std::string& line : lines) object += indent + line + (line == "}" ? "" : "\n");
    return object;
}

// A UTF-8 byte order mark, 19 column names and a CRLF. The mark's last escape ends before
// "SourceFile" because S is not a hexadecimal digit.
const char* const kCsvHeader =
    "\xEF\xBB\xBFSourceFile,DocType,Vendor,Customer,DocumentDate,DueDate,InvoiceNumber,PONumber,"
    "TaxID,Currency,Subtotal,Tax,Total,LineIndex,ItemDescription,ItemQty,ItemUnitPrice,"
    "ItemAmount,PageCount\r\n";

TEST_F(FieldSidecars, OneDocumentGivesAnObjectSeveralAnArrayAndTheCsvOneRowEach)
{
    // No --ocr is given: asking for a sidecar is enough to have the page read. The test does not
    // create the folder one/, so the run has to.
    const CommandResult one = run_cli({text("in/1.png"), "-o", text("one.pdf"), "--export-json",
                                       text("one/fields.json"), "--export-csv", text("one.csv")});
    ASSERT_EQ(one.exit_code, 0) << one.errors;
    // The three report lines must follow one another in this order. The PDF's size is matched
    // exactly, so a change that moves it off 5 KB fails here.
    EXPECT_THAT(one.output, testing::HasSubstr("  [OK] PDF/A-2b -> " + text("one.pdf") +
                                               " (5 KB, 1 page)\n"
                                               "  [OK] Structured JSON -> " +
                                               text("one/fields.json") +
                                               " (1 document)\n"
                                               "  [OK] Structured CSV -> " +
                                               text("one.csv") + " (1 document)\n"));
    EXPECT_EQ(read_file_bytes(path("one/fields.json")), firstInvoice("1", "") + "\n");
    // An invoice without line items still gets one row, with the five columns from LineIndex to
    // ItemAmount empty between the total and the page count.
    EXPECT_EQ(read_file_bytes(path("one.csv")),
              std::string(kCsvHeader) +
                  "1,Invoice,Acme Supplies,,2024-03-15,,INV-1001,,,,,,150.00,,,,,,1\r\n");

    // The separator ends the first document and is itself dropped. The invoice becomes 1_001 and
    // the receipt takes the barcode's text as its name.
    const CommandResult several =
        run_cli({text("in"), "-o", text("out/"), "--export-json", text("all.json"), "--export-csv",
                 text("all.csv"), "--split-barcode", "--remove-separator"});
    ASSERT_EQ(several.exit_code, 0) << several.errors;
    EXPECT_THAT(several.output, testing::HasSubstr(" (2 documents)\n"));
    // Two objects make an array, each indented by two spaces. The receipt was the third sheet
    // read, yet its facts say page 1, as pages are numbered within each document.
    EXPECT_EQ(read_file_bytes(path("all.json")),
              "[\n" + firstInvoice("1_001", "  ") +
                  ",\n"
                  "  {\n"
                  "    \"source_file\": \"INV-1002\",\n"
                  "    \"doc_type\": \"Receipt\",\n"
                  "    \"title\": \"RECEIPT\",\n"
                  "    \"page_count\": 1,\n"
                  "    \"vendor\": \"Corner Bakery\",\n"
                  "    \"customer\": \"\",\n"
                  "    \"document_date\": \"2024-04-02\",\n"
                  "    \"due_date\": \"\",\n"
                  "    \"invoice_number\": \"\",\n"
                  "    \"po_number\": \"\",\n"
                  "    \"tax_id\": \"\",\n"
                  "    \"currency\": \"\",\n"
                  "    \"subtotal\": \"8.00\",\n"
                  "    \"tax\": \"0.64\",\n"
                  "    \"total\": \"8.64\",\n"
                  "    \"line_items\": [],\n"
                  "    \"key_facts\": [\n"
                  "      {\"category\": \"party\", \"label\": \"Vendor\", \"value\": \"Corner "
                  "Bakery\", \"page\": 1},\n"
                  "      {\"category\": \"date\", \"label\": \"Date\", \"value\": \"2024-04-02\", "
                  "\"page\": 1}\n"
                  "    ]\n"
                  "  }\n"
                  "]\n");
    EXPECT_EQ(read_file_bytes(path("all.csv")),
              std::string(kCsvHeader) +
                  "1_001,Invoice,Acme Supplies,,2024-03-15,,INV-1001,,,,,,150.00,,,,,,1\r\n"
                  "INV-1002,Receipt,Corner Bakery,,2024-04-02,,,,,,8.00,0.64,8.64,,,,,,1\r\n");
}

TEST_F(FieldSidecars, RedactedDataNeverReachesTheSidecars)
{
    const CommandResult run =
        run_cli({text("in/1.png"), "-o", text("out.pdf"), "--redact-pii", "email", "--export-json",
                 text("fields.json"), "--export-csv", text("fields.csv")});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::string json = read_file_bytes(path("fields.json"));
    // Shows that the fields were still extracted, so the missing address below is not due to an
    // empty export.
    EXPECT_THAT(json, testing::HasSubstr("\"invoice_number\": \"INV-1001\""));
    EXPECT_THAT(json, testing::Not(testing::HasSubstr("acme.example")));
    EXPECT_THAT(read_file_bytes(path("fields.csv")), testing::Not(testing::HasSubstr("@")));
}

TEST_F(FieldSidecars, AFailedSidecarKeepsTheEarlierFileAndTheOtherIsWritten)
{
    // No temporary name fits beside a name this long.
    const std::string json = text(std::string(250, 'j'));
    // Writing the earlier file also proves that the 250-character name itself is usable.
    ASSERT_TRUE(write_file_bytes(json, "earlier"));
    const CommandResult run = run_cli({text("in/1.png"), "-o", text("out.pdf"), "--export-json",
                                       json, "--export-csv", text("fields.csv")});
    EXPECT_EQ(run.exit_code, 1);
    // The whole error output is compared, so the failed JSON must be the only thing reported.
    EXPECT_EQ(run.errors, "[ERROR] Cannot write JSON export: " + json + "\n");
    EXPECT_EQ(read_file_bytes(json), "earlier");
    EXPECT_THAT(read_file_bytes(path("fields.csv")), testing::HasSubstr("INV-1001"));
    EXPECT_THAT(run.output, testing::HasSubstr("Completed: 1 page(s) -> 1 document(s)"));
}

// Sidecars written beside the earlier documents would describe pages those do not hold.
TEST_F(FieldSidecars, AFailedDocumentLeavesTheEarlierSidecarsAsTheyWere)
{
    ASSERT_TRUE(write_file_bytes(path("fields.json"), "earlier json"));
    // Both sidecars exist beforehand, so the checks at the end can tell that neither was replaced.
    ASSERT_TRUE(write_file_bytes(path("fields.csv"), "earlier csv"));
    // No temporary name fits beside a name this long, so the PDF cannot be written.
    const std::string pdf = text(std::string(246, 'p') + ".pdf");
    const CommandResult run = run_cli({text("in/1.png"), "-o", pdf, "--export-json",
                                       text("fields.json"), "--export-csv", text("fields.csv")});
    EXPECT_EQ(run.exit_code, 1);
    // The PDF's error comes first, then one line per sidecar naming the file left alone. Unlike a
    // failed sidecar, a failed document holds back both exports.
    EXPECT_EQ(run.errors,
              "[ERROR] Failed to write PDF: " + pdf + " (cannot create '" + pdf +
                  "': File name too long)\n"
                  "[ERROR] Structured JSON not written: a document of the run failed; " +
                  text("fields.json") +
                  " is unchanged.\n"
                  "[ERROR] Structured CSV not written: a document of the run failed; " +
                  text("fields.csv") + " is unchanged.\n");
    EXPECT_EQ(read_file_bytes(path("fields.json")), "earlier json");
    EXPECT_EQ(read_file_bytes(path("fields.csv")), "earlier csv");
    // The closing line appears with the same counts as in a run whose PDF was written, so failure
    // has to be read from the exit code and the errors.
    EXPECT_THAT(run.output, testing::HasSubstr("Completed: 1 page(s) -> 1 document(s)"));
}

}  // namespace
}  // namespace TessivoTest
