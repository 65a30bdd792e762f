/*
 * Flattens documents into one table, repeating the document's columns on the row of each line
 * item. The header text, the column helper and the row loop agree only by position, so a column
 * added or moved in one must be changed in the others too.
 */
#include "core/analysis/understanding/sidecars/csv_sidecar.h"

namespace TessivoCore {

std::string csv_quote(std::string_view field)
{
    if (field.find_first_of(",\n\r\"") == std::string_view::npos) return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        // Doubling is how CSV escapes a quote: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void write_csv_document_columns(std::string& out, const DocumentFields& fields)
{
    for (const std::string* column :
         {&fields.sourceFile, &fields.docTypeName, &fields.vendor, &fields.customer,
          &fields.documentDate, &fields.dueDate, &fields.invoiceNumber, &fields.poNumber,
          &fields.taxId, &fields.currency, &fields.subtotal, &fields.tax, &fields.total}) {
        out += csv_quote(*column);
        // The comma also follows the last of these columns, so callers append the next value
        // directly.
        out += ',';
    }
}

std::string document_fields_to_csv(const std::vector<DocumentFields>& documents)
{
    std::string out =
        "\xEF\xBB\xBF"
        "SourceFile,DocType,Vendor,Customer,DocumentDate,DueDate,InvoiceNumber,PONumber,TaxID,"
        "Currency,"
        "Subtotal,Tax,Total,LineIndex,ItemDescription,ItemQty,ItemUnitPrice,ItemAmount,"
        "PageCount\r\n";
    for (const DocumentFields& fields : documents) {
        const std::string pageCount = std::to_string(fields.pageCount);
        if (fields.lineItems.empty()) {
            write_csv_document_columns(out, fields);
            // Five commas close the five empty item columns, which with the 13 before and the page
            // count makes 19.
            out.append(",,,,,").append(pageCount).append("\r\n");
            continue;
        }
        for (std::size_t i = 0; i < fields.lineItems.size(); ++i) {
            const DocumentLineItem& item = fields.lineItems[i];
            write_csv_document_columns(out, fields);
            // Numbering starts again at 1 for each document.
            out.append(std::to_string(i + 1)).append(",");
            for (const std::string* column :
                 {&item.description, &item.quantity, &item.unitPrice, &item.amount})
                out.append(csv_quote(*column)).append(",");
            out.append(pageCount).append("\r\n");
        }
    }
    return out;
}

}  // namespace TessivoCore
