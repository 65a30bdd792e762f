/*
 * Writes JSON by appending text to one string, with no tree in between. Small helpers write a
 * single member or array and leave the commas between members to their caller, which knows what
 * comes next. Every string value passes through json_escape on its way out. Member order and
 * spacing are part of the result, so rearranging the calls changes the bytes that readers get.
 */
#include "core/analysis/understanding/sidecars/json_sidecar.h"

#include <utility>

namespace TessivoCore {

namespace {

// Only the value is escaped; `key` goes out as it is and must be plain text without quotes or
// backslashes.
void append_string_member(std::string& out, std::string_view key, std::string_view value)
{
    out.append("\"").append(key).append("\": \"").append(json_escape(value)).append("\"");
}

void append_number_member(std::string& out, std::string_view key, std::int64_t value)
{
    out.append("\"").append(key).append("\": ").append(std::to_string(value));
}

// `key`: [ one item per line ] with the closing `close` ("]," or "]").
template <class Item, class WriteItem>
void append_array_member(std::string& out, std::string_view indent, std::string_view key,
                         const std::vector<Item>& items, std::string_view close,
                         WriteItem write_item)
{
    // The bracket stays open on this line, so an empty list closes at once as "line_items": [],
    // while a filled one puts each item on its own line. The comma travels in `close` because only
    // the caller knows whether another member follows.
    out.append(indent).append("  \"").append(key).append("\": [");
    if (items.empty()) {
        out.append(close).append("\n");
        return;
    }
    out.append("\n");
    for (std::size_t i = 0; i < items.size(); ++i) {
        out.append(indent).append("    {");
        write_item(items[i]);
        // JSON allows no comma after the last element, hence the test for a following item.
        out.append("}").append(i + 1 < items.size() ? ",\n" : "\n");
    }
    out.append(indent).append("  ").append(close).append("\n");
}

}  // namespace

std::string json_escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Reserves enough for text that needs no escapes; the string grows by itself when there are
    // some.
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed, and then the bytes of UTF-8 sequences would be negative, pass
        // the `< 32` test below and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case 8:
                out += "\\b";
                break;
            case 9:
                out += "\\t";
                break;
            case 10:
                out += "\\n";
                break;
            case 12:
                out += "\\f";
                break;
            case 13:
                out += "\\r";
                break;
            default:
                if (byte < 32) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void write_document_fields_json(std::string& out, const DocumentFields& fields,
                                std::string_view indent)
{
    out.append(indent).append("{\n");
    // Two tables, because the numeric page_count stands between title and vendor. They are arrays
    // so that the members come out in the order listed, and they hold pointers into `fields`
    // rather than copies.
    const std::pair<std::string_view, const std::string*> header[] = {
        {"source_file", &fields.sourceFile},
        {"doc_type", &fields.docTypeName},
        {"title", &fields.title},
    };
    const std::pair<std::string_view, const std::string*> members[] = {
        {"vendor", &fields.vendor},
        {"customer", &fields.customer},
        {"document_date", &fields.documentDate},
        {"due_date", &fields.dueDate},
        {"invoice_number", &fields.invoiceNumber},
        {"po_number", &fields.poNumber},
        {"tax_id", &fields.taxId},
        {"currency", &fields.currency},
        {"subtotal", &fields.subtotal},
        {"tax", &fields.tax},
        {"total", &fields.total},
    };
    for (const auto& [key, value] : header) {
        // append returns `out` itself, so the indent is written before the helper adds the member
        // to the same string.
        append_string_member(out.append(indent).append("  "), key, *value);
        out.append(",\n");
    }
    append_number_member(out.append(indent).append("  "), "page_count", fields.pageCount);
    out.append(",\n");
    for (const auto& [key, value] : members) {
        append_string_member(out.append(indent).append("  "), key, *value);
        out.append(",\n");
    }
    append_array_member(
        out, indent, "line_items", fields.lineItems, "],", [&out](const DocumentLineItem& item) {
            append_string_member(out, "description", item.description);
            append_string_member(out.append(", "), "quantity", item.quantity);
            append_string_member(out.append(", "), "unit_price", item.unitPrice);
            append_string_member(out.append(", "), "amount", item.amount);
            // Widened to 64 bits before the 1 is added, so even the largest 32-bit page index
            // cannot overflow.
            append_number_member(out.append(", "), "page", std::int64_t{item.page} + 1);
        });
    // The last member of the object, so it closes with "]" and no comma.
    append_array_member(
        out, indent, "key_facts", fields.keyFacts, "]", [&out](const DocumentKeyFact& fact) {
            append_string_member(out, "category", fact.category);
            append_string_member(out.append(", "), "label", fact.label);
            append_string_member(out.append(", "), "value", fact.value);
            append_number_member(out.append(", "), "page", std::int64_t{fact.page} + 1);
        });
    // No line end here, which lets a caller that writes several objects put a comma right after
    // the brace.
    out.append(indent).append("}");
}

std::string document_fields_to_json(const DocumentFields& fields)
{
    std::string out;
    write_document_fields_json(out, fields, "");
    out += '\n';
    return out;
}

}  // namespace TessivoCore
