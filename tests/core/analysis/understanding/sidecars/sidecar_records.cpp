/*
 * Builds document field records for tests. two_item_invoice gives a plain invoice; hostile_records
 * copies it and overwrites single fields with awkward text, or starts from a default record, and
 * returns each one with a name.
 */
#include "tests/core/analysis/understanding/sidecars/sidecar_records.h"

namespace TessivoTest {

using namespace TessivoCore;

DocumentFields two_item_invoice()
{
    DocumentFields f;
    f.sourceFile = "inv.pdf";
    f.docType = DocumentType::Invoice;
    f.docTypeName = "Invoice";
    f.title = "Acme Invoice";
    f.pageCount = 2;
    f.vendor = "Acme";
    f.total = "$12.00";
    f.currency = "USD";
    f.lineItems = {{"Widget", "2", "$3.00", "$6.00", 0}, {"Gadget", "", "", "$6.00", 1}};
    f.keyFacts = {{"amount", "Total", "$12.00", 1}, {"date", "Date", "2024-04-01", 0}};
    return f;
}

std::vector<NamedRecord> hostile_records()
{
    // Bytes 1 to 31, then DEL. NUL is left out here and gets a value of its own below.
    std::string controls;
    for (int c = 1; c < 32; ++c) controls += static_cast<char>(c);
    controls += '\x7F';

    DocumentFields quoting = two_item_invoice();
    quoting.sourceFile = "C:\\scans\\\"odd\" name, v2;final.pdf";
    quoting.vendor = "Smith, Jones & \"Partners\"";
    quoting.customer = ";";
    quoting.title = "line one\nline two\r\nline three\ttab";
    quoting.lineItems[0].description = "Bolt, 10mm \"hex\"";
    quoting.lineItems[1].description = "\"\"";
    quoting.keyFacts[0].value = "a/b\\c";

    DocumentFields controlBytes = two_item_invoice();
    controlBytes.title = controls;
    controlBytes.keyFacts[1].label = controls;
    // The length 2 is needed: built from the pointer alone, the string would end at the NUL and be
    // empty.
    controlBytes.lineItems[0].quantity = std::string("\0x", 2);  // NUL inside a value

    DocumentFields text;
    // The literal is split because a hex escape takes in every hex digit that follows: \xB3 with
    // an a straight after it would be read as one number.
    text.sourceFile =
        "h\xC3\xB3"
        "a_\xC4\x91\xC6\xA1n.pdf";
    text.docTypeName =
        "H\xC3\xB3"
        "a \xC4\x91\xC6\xA1n (Invoice)";
    text.vendor =
        "\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE\xEF\xBC\x8C\xE3\x83\x9F\xE3\x83\x89\xE3"
        "\x83\xAA";
    text.customer = "\xF0\x9F\x93\x84 \xF0\xA0\x80\x8B";  // outside the BMP
    text.total = "1.705.000 \xE2\x82\xAB";
    text.pageCount = 1;

    DocumentFields many = two_item_invoice();
    many.lineItems.clear();
    // For i = 37 this adds "Item, no. 37", "2", "", "1,07.00" and 1, so commas fall both in the
    // description and in a number.
    for (int i = 0; i < 64; ++i)
        many.lineItems.push_back({"Item, no. " + std::to_string(i), std::to_string(i % 5), "",
                                  "1,0" + std::to_string(i % 10) + ".00", i / 30});

    DocumentFields empty;

    return {{"quotes, commas and line breaks", quoting},
            {"control bytes", controlBytes},
            {"accented, CJK and non-BMP text", text},
            {"64 line items", many},
            {"empty record", empty}};
}

}  // namespace TessivoTest
