/*
 * Assembles the fields of a document from several sources. The pages are analysed once in English,
 * because the mapping from facts to fields reads English labels, and once more with the caller's
 * options if these set a language. Type, title and page count come from the English run, key facts
 * and highlights from the caller's. Header fields are filled first, then the English facts close
 * the gaps, and last the currency and line items are read from the page texts.
 */
#include "core/analysis/understanding/fields/document_fields.h"

#include "core/analysis/understanding/fields/currency_detection.h"
#include "core/analysis/understanding/fields/invoice_header_fields.h"
#include "core/analysis/understanding/fields/line_items.h"
#include "core/analysis/understanding/summary/document_analysis.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <algorithm>

namespace TessivoCore {

namespace {

bool label_has(std::string_view lowered, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [lowered](std::string_view w) { return contains_text(lowered, w); });
}

void fill_if_empty(std::string& field, const std::string& value)
{
    if (field.empty()) field = value;
}

// Fills what the header lines left empty from the English analysis's facts, by category
// and English label. `headerTotal` says whether the header gave the total; the first
// total-like fact then leaves it alone, otherwise it wins over a plain amount before it.
void map_key_facts(const std::vector<DocumentKeyFact>& facts, bool headerTotal,
                   DocumentFields& fields)
{
    // Set once a total is settled. Without a header total, the amounts 10.00 (plain), 110.00
    // (total) and 50.00 (balance) set the total to 10.00, replace it by 110.00 and then leave it.
    bool totalMark = headerTotal;
    for (const DocumentKeyFact& fact : facts) {
        const std::string label = to_lower_ascii(fact.label);
        if (fact.category == "amount") {
            // Tested first, since "subtotal" also contains "total".
            if (label_has(label, {"subtotal"})) {
                fill_if_empty(fields.subtotal, fact.value);
            } else if (label_has(label, {"total", "due", "balance"})) {
                if (!totalMark) fields.total = fact.value;
                totalMark = true;
            } else if (label_has(label, {"tax", "vat"})) {
                fill_if_empty(fields.tax, fact.value);
            } else {
                fill_if_empty(fields.total, fact.value);
            }
        } else if (fact.category == "date") {
            // Facts come in acceptance order, so the first date whose label lacks "due" becomes
            // documentDate, unless that is already filled.
            fill_if_empty(label_has(label, {"due"}) ? fields.dueDate : fields.documentDate,
                          fact.value);
        } else if (fact.category == "reference") {
            // "po" also matches inside longer labels ("Policy #").
            if (label_has(label, {"tax", "ein", "vat", "mst"})) {
                fill_if_empty(fields.taxId, fact.value);
            } else if (label_has(label, {"po", "purchase"})) {
                fill_if_empty(fields.poNumber, fact.value);
            } else {
                fill_if_empty(fields.invoiceNumber, fact.value);
            }
        } else if (fact.category == "party") {
            fill_if_empty(label_has(label, {"customer", "client", "bill to"}) ? fields.customer
                                                                              : fields.vendor,
                          fact.value);
        }
    }
}

}  // namespace

DocumentFields extract_document_fields(const std::vector<std::string>& pageTexts,
                                       const std::string& sourceFile, const SummaryOptions& options)
{
    DocumentFields fields;
    fields.sourceFile = sourceFile;

    // The field mapping reads English labels, so one analysis is always in English.
    SummaryOptions englishOptions = options;
    // A caller's smaller maxKeyFacts does not narrow the analysis that feeds the field mapping.
    englishOptions.maxKeyFacts = std::max<std::int32_t>(8, options.maxKeyFacts);
    englishOptions.vietnamese = false;
    englishOptions.language = "en";
    DocumentSummary english = analyze_document(pageTexts, englishOptions);
    const bool ownLanguage = !options.language.empty() || options.vietnamese;
    // With no language set, a copy saves the second analysis. It has to be a copy, because the
    // caller's facts are moved out below while map_key_facts still reads english.keyFacts.
    DocumentSummary caller = ownLanguage ? analyze_document(pageTexts, options) : english;

    fields.docType = english.docType;
    fields.title = english.title;
    fields.pageCount = english.pageCount;
    fields.docTypeName = caller.docTypeName.empty() ? english.docTypeName : caller.docTypeName;
    fields.keyFacts = std::move(caller.keyFacts);
    fields.highlights = std::move(caller.highlights);

    // Must run before map_key_facts, which leaves filled fields alone except for an unsettled
    // total, and which has to be told whether the header gave one.
    extract_invoice_header_fields(pageTexts, fields);
    map_key_facts(english.keyFacts, !fields.total.empty(), fields);
    for (const std::string& page : pageTexts) {
        // Keeps a currency that is already set; otherwise the first page with a known sign or code
        // decides.
        if (!fields.currency.empty()) break;
        fields.currency = detect_currency(page);
    }
    for (std::size_t i = 0; i < pageTexts.size(); ++i)
        extract_line_items(pageTexts[i], static_cast<std::int32_t>(i), fields.lineItems);
    return fields;
}

}  // namespace TessivoCore
