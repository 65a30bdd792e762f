// Whole invented documents, some with OCR noise: the type the classifier gives the whole
// text and the facts of the line extractors, page by page, with the default limit of 6
// facts per category.
#include "core/analysis/understanding/classification/document_classifier.h"
#include "core/analysis/understanding/facts/page_line_facts.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include "tests/core/analysis/understanding/document_texts.h"
#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

using T = DocumentType;

struct DocumentCase {
    const char* file;
    const char* language;
    DocumentType type;
    std::vector<DocumentKeyFact> facts;
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.file;
}

class DocumentFacts : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentFacts, TypeAndFacts)
{
    const DocumentCase& c = GetParam();
    const std::vector<std::string> pages = TessivoTest::load_document_pages(c.file);
    ASSERT_FALSE(pages.empty()) << c.file;

    std::string lowered;
    for (const std::string& page : pages) lowered += to_lower_ascii(page) + "\n";
    EXPECT_EQ(classify_document_type(lowered), c.type);

    KeyFactCollector collector;
    for (std::size_t p = 0; p < pages.size(); ++p)
        extract_page_line_facts(pages[p], static_cast<std::int32_t>(p),
                                parse_summary_language(c.language, false), collector);
    EXPECT_EQ(collector.facts, c.facts);
}

const DocumentCase kDocuments[] = {
    // Two pages; the line items fill the six amounts, so the totals on page 2 are dropped;
    // the page markers are skipped.
    {"en_invoice.txt",
     "en",
     T::Invoice,
     {{"contact", "Email", "billing@northwind-supplies.com", 0},
      {"reference", "Invoice #", "NW-2024-0117", 0},
      {"date", "Invoice Date", "03/15/2024", 0},
      {"date", "Due Date", "April 14, 2024", 0},
      {"reference", "PO #", "PO-88213", 0},
      {"party", "Bill To", "Riverside Dental Clinic", 0},
      {"party", "Ship To", "45 Elm Street, Salem, OR", 0},
      {"amount", "Amount", "$42.50", 0},
      {"amount", "Amount", "$127.50", 0},
      {"amount", "Amount", "$89.00", 0},
      {"amount", "Amount", "$178.00", 0},
      {"amount", "Amount", "$24.99", 0},
      {"amount", "Amount", "$310.00", 1},
      {"contact", "Email", "accounts@northwind-supplies.com", 1}}},
    // OCR noise ("P1aza", "5OOg", "0O7731", a row of tildes); amounts need a currency.
    {"en_receipt.txt",
     "en",
     T::Receipt,
     {{"date", "Date", "03/02/2024", 0},
      {"amount", "Total", "$24.54", 0},
      {"amount", "Amount", "$0.00", 0}}},
    {"en_contract.txt",
     "en",
     T::ContractAgreement,
     {{"date", "Effective Date", "January 1, 2024", 0},
      {"date", "Date", "01/01/2024", 0},
      {"date", "Date", "12/31/2024", 0},
      {"amount", "Amount", "USD 4,500.00", 0},
      {"contact", "Email", "legal@brightline-analytics.com", 0}}},
    {"en_letter.txt",
     "en",
     T::LetterMemo,
     {{"date", "Date", "February 12, 2024", 0},
      {"party", "To", "Ms. Elena Park", 0},
      {"date", "Date", "02/09/2024", 0},
      {"contact", "Email", "thomas.lowe@harperlowe.com", 0}}},
    {"en_medical.txt",
     "en",
     T::MedicalRecord,
     {{"party", "Patient", "Robert Chen", 0},
      {"date", "Date of Birth", "07/22/1968", 0},
      {"date", "Date", "2024-05-06", 0}}},
    {"en_statement.txt",
     "en",
     T::FinancialStatement,
     {{"reference", "Account #", "004-778120-3", 0},
      {"date", "Date", "04/01/2024", 0},
      {"date", "Date", "04/30/2024", 0},
      {"amount", "Balance", "$8,214.55", 0},
      {"amount", "Amount", "$3,900.00", 0},
      {"amount", "Amount", "$2,765.12", 0},
      {"amount", "Amount", "$4.18", 0},
      {"amount", "Balance", "$9,353.61", 0},
      {"amount", "Amount", "$1,850.00", 0}}},
    {"en_form.txt",
     "en",
     T::FormApplication,
     {{"date", "Date of Birth", "11/03/1990", 0},
      {"contact", "Email", "jordan.miles@example.net", 0}}},
    {"en_notes.txt", "en", T::GeneralDocument, {{"date", "Date", "June 3, 2024", 0}}},
    // "Cộng tiền hàng" is no amount keyword; "tổng cộng thanh toán" is a Total, not a Total due.
    {"vi_invoice.txt",
     "vi",
     T::Invoice,
     {{"reference", "M\u00e3 s\u1ed1 thu\u1ebf", "0312345678", 0},
      {"reference", "S\u1ed1 h\u00f3a \u0111\u01a1n", "0001523", 0},
      {"date", "Ng\u00e0y", "ng\u00e0y 15 th\u00e1ng 3 n\u0103m 2024", 0},
      {"party", "Kh\u00e1ch h\u00e0ng", "C\u00f4ng ty C\u1ed5 ph\u1ea7n Minh An", 0},
      {"amount", "S\u1ed1 ti\u1ec1n", "1.550.000 VND", 0},
      {"amount", "Thu\u1ebf", "155.000 VND", 0},
      {"amount", "T\u1ed5ng c\u1ed9ng", "1.705.000 VND", 0},
      {"date", "H\u1ea1n thanh to\u00e1n", "14/04/2024", 0}}},
    // "đồng" and "đến" begin with the currency "đ": "2024 đến" is an amount by the rules.
    {"vi_contract.txt",
     "vi",
     T::ContractAgreement,
     {{"date", "Ng\u00e0y", "ng\u00e0y 02 th\u00e1ng 01 n\u0103m 2024", 0},
      {"party", "B\u00ean A", "\u00d4ng Nguy\u1ec5n V\u0103n B\u00ecnh", 0},
      {"party", "B\u00ean B", "B\u00e0 Tr\u1ea7n Th\u1ecb Lan", 0},
      {"amount", "S\u1ed1 ti\u1ec1n", "9.000.000 \u0111", 0},
      {"amount", "S\u1ed1 ti\u1ec1n", "2024 \u0111", 0},
      {"date", "Ng\u00e0y hi\u1ec7u l\u1ef1c", "01/02/2024", 0},
      {"date", "Ng\u00e0y hi\u1ec7u l\u1ef1c", "31/01/2025", 0}}},
    // "Échéance" keeps its capital É, so its date is a plain date; each price between two
    // euro signs gives two amounts, and the six line-item amounts crowd out the totals.
    {"fr_invoice.txt",
     "fr",
     T::Invoice,
     {{"contact", "E-mail", "contact@atelier-lumiere.fr", 0},
      {"reference", "N\u00b0 de facture", "F-2024-031", 0},
      {"date", "Date de facture", "02/05/2024", 0},
      {"date", "Date", "01/06/2024", 0},
      {"party", "Client", "Boulangerie Martin", 0},
      {"amount", "Montant", "\u20ac 178,00", 0},
      {"amount", "Montant", "89,00 \u20ac", 0},
      {"amount", "Montant", "178,00 \u20ac", 0},
      {"amount", "Montant", "\u20ac 98,00", 0},
      {"amount", "Montant", "24,50 \u20ac", 0},
      {"amount", "Montant", "98,00 \u20ac", 0}}},
    // French month names are not read ("le 4 mars 2024").
    {"fr_letter.txt", "fr", T::LetterMemo, {{"date", "Date", "28/02/2024", 0}}},
    {"de_invoice.txt",
     "de",
     T::Invoice,
     {{"reference", "Rechnungs-Nr.", "RE-2024-0815", 0},
      {"date", "Rechnungsdatum", "12.04.2024", 0},
      {"party", "Kunde", "B\u00e4ckerei Schneider", 0},
      {"amount", "Betrag", "62,00 EUR", 0},
      {"amount", "Betrag", "189,00 EUR", 0},
      {"amount", "Zwischensumme", "251,00 EUR", 0},
      {"amount", "MwSt. / Steuer", "47,69 EUR", 0},
      {"amount", "F\u00e4lliger Betrag", "298,69 EUR", 0},
      {"date", "F\u00e4lligkeitsdatum", "26.04.2024", 0}}},
    {"de_receipt.txt",
     "de",
     T::Receipt,
     {{"date", "Datum", "09.03.2024", 0}, {"amount", "Gesamt", "EUR 13,00", 0}}},
    // "oliva" holds the tax keyword "iva"; the space-padded IVA line has under a quarter
    // word bytes and is skipped as noise; "nº" with the ordinal sign is no reference label.
    {"es_invoice.txt",
     "es",
     T::Invoice,
     {{"date", "Fecha", "18/06/2024", 0},
      {"date", "Fecha de vencimiento", "18/07/2024", 0},
      {"party", "Cliente", "Restaurante El Puerto", 0},
      {"amount", "Impuesto / IVA", "192,00 \u20ac", 0},
      {"amount", "Importe", "57,00 \u20ac", 0},
      {"amount", "Subtotal", "249,00 \u20ac", 0},
      {"amount", "Total a pagar", "301,29 \u20ac", 0}}},
    {"es_medical.txt",
     "es",
     T::MedicalRecord,
     {{"party", "Paciente", "Luc\u00eda Fern\u00e1ndez", 0},
      {"date", "Fecha de nacimiento", "14/09/1985", 0},
      {"date", "Fecha", "20/05/2024", 0}}},
    {"ja_invoice.txt",
     "ja",
     T::Invoice,
     {{"party", "\u8acb\u6c42\u5148", "\u682a\u5f0f\u4f1a\u793e\u30df\u30c9\u30ea\u5de5\u696d", 0},
      {"reference", "\u8acb\u6c42\u66f8\u756a\u53f7", "INV-2024-0042", 0},
      {"date", "\u8acb\u6c42\u65e5", "2024\u5e744\u670830\u65e5", 0},
      {"date", "\u652f\u6255\u671f\u9650", "2024\u5e745\u670831\u65e5", 0},
      {"amount", "\u91d1\u984d", "\u00a5500", 0},
      {"amount", "\u91d1\u984d", "\u00a55,000", 0},
      {"amount", "\u91d1\u984d", "\u00a5120", 0},
      {"amount", "\u91d1\u984d", "\u00a52,400", 0},
      {"amount", "\u5c0f\u8a08", "\u00a57,400", 0},
      {"amount", "\u6d88\u8cbb\u7a0e", "\u00a5740", 0}}},
    // "No.08812345" stops at the dot: no reference.
    {"zh_invoice.txt",
     "zh",
     T::Invoice,
     {{"date", "\u5f00\u7968\u65e5\u671f", "2024\u5e746\u670818\u65e5", 0},
      {"amount", "\u91d1\u989d", "500.00 \u5143", 0},
      {"amount", "\u91d1\u989d", "720.00 \u5143", 0},
      {"amount", "\u603b\u8ba1", "1,220.00 \u5143", 0},
      {"amount", "\u7a0e\u989d", "158.60 \u5143", 0},
      {"amount", "\u5e94\u4ed8\u603b\u989d", "1,378.60 \u5143", 0}}},
    {"zh_contract.txt",
     "zh",
     T::ContractAgreement,
     {{"party", "\u7532\u65b9", "\u5e7f\u5dde\u6052\u901a\u7535\u5b50\u6709\u9650\u516c\u53f8", 0},
      {"party", "\u4e59\u65b9", "\u6df1\u5733\u65b0\u6e90\u6750\u6599\u6709\u9650\u516c\u53f8", 0},
      {"date", "\u65e5\u671f", "2024\u5e743\u67088\u65e5", 0},
      {"amount", "\u91d1\u989d", "86,000.00 \u5143", 0},
      {"date", "\u65e5\u671f", "2024\u5e744\u670830\u65e5", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Documents, DocumentFacts, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace TessivoCore
