/*
 * Tests the plain text report of a document summary, byte for byte. Layout builds small summaries
 * by hand and checks which parts appear, how pages are marked and what the language changes. The
 * parameterised test takes the whole path instead: it loads the pages of a text document, analyses
 * them and builds the report. A change in sentence splitting, fact finding, scoring or wording can
 * therefore show up there, even when the layout itself is unchanged.
 */
#include "core/analysis/understanding/summary/offline_summary.h"

#include "core/analysis/understanding/summary/document_analysis.h"

#include "tests/core/analysis/understanding/document_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace TessivoCore {
namespace {

// Builds a summary with fixed texts; the two flags leave out the key facts or the highlights to
// reach the report's other forms. pages must be at least 1, since the last entries are placed on
// pages - 1.
DocumentSummary small_summary(std::int32_t pages, bool facts, bool highlights)
{
    DocumentSummary summary;
    summary.docType = DocumentType::Invoice;
    // No expected report contains this text: the type must be named from docType and the report's
    // language, which gives Invoice, Rechnung or 发票 for the same summary.
    summary.docTypeName = "not used by the text";
    summary.title = "Acme Invoice";
    summary.pageCount = pages;
    summary.wordCount = 250;
    // Pages are stored from 0 and printed from 1: with 3 pages the due date lies on page 2 and
    // prints as Page 3. With 1 page both facts lie on page 0.
    if (facts)
        summary.keyFacts = {{"amount", "Total", "$108.00", 0},
                            {"date", "Due Date", "2024-04-01", pages - 1}};
    // The number at the end is the score, which the report does not show.
    if (highlights)
        summary.highlights = {{0, "The first highlight.", 1.0},
                              {pages - 1, "The last highlight.", 0.5}};
    return summary;
}

TEST(OfflineSummary, Layout)
{
    struct Case {
        const char* name;
        DocumentSummary summary;
        // The language changes the report's own words only. In the Chinese case the labels Total
        // and Due Date stay English, because they are taken from the summary as they are.
        const char* language;
        // Compared byte for byte, so the source has to stay UTF-8 for the Chinese and German
        // texts. The line under the heading follows its display width: 24 signs for the 24
        // characters of the English heading, but 12 for the six Chinese characters, which are two
        // columns wide.
        std::string expected;
    };
    // Page marks appear only when the document has more than one page. Without facts their heading
    // is dropped as well; without highlights a message takes the place of that section, even when
    // there are facts. en-GB is read as English, and the empty code and the unknown xx also give
    // the English report.
    const Case cases[] = {
        {"one page: no page numbers", small_summary(1, true, true), "en",
         "OFFLINE DOCUMENT SUMMARY\n========================\nTitle: Acme Invoice\nType:  Invoice\n"
         "Stats: 1 page(s), 250 words\n\nKEY FACTS:\n  - Total: $108.00\n  - Due Date: "
         "2024-04-01\n\n"
         "KEY HIGHLIGHTS:\n  * The first highlight.\n  * The last highlight.\n"},
        {"three pages: every fact and highlight numbered", small_summary(3, true, true), "en-GB",
         "OFFLINE DOCUMENT SUMMARY\n========================\nTitle: Acme Invoice\nType:  Invoice\n"
         "Stats: 3 page(s), 250 words\n\nKEY FACTS:\n  - Total: $108.00 (Page 1)\n  - Due Date: "
         "2024-04-01 (Page 3)\n\n"
         "KEY HIGHLIGHTS:\n  * [P.1] The first highlight.\n  * [P.3] The last highlight.\n"},
        {"nothing found", small_summary(1, false, false), "",
         "OFFLINE DOCUMENT SUMMARY\n========================\nTitle: Acme Invoice\nType:  Invoice\n"
         "Stats: 1 page(s), 250 words\n\n(Not enough OCR text found to extract highlights.)\n"},
        {"facts without highlights", small_summary(1, true, false), "xx",
         "OFFLINE DOCUMENT SUMMARY\n========================\nTitle: Acme Invoice\nType:  Invoice\n"
         "Stats: 1 page(s), 250 words\n\nKEY FACTS:\n  - Total: $108.00\n  - Due Date: "
         "2024-04-01\n\n"
         "(Not enough OCR text found to extract highlights.)\n"},
        {"Chinese page markers", small_summary(2, true, true), "zh",
         "离线文档摘要\n============\n标题：Acme Invoice\n类型：发票\n统计：2 页，250 "
         "词\n\n关键信息：\n"
         "  - Total: $108.00 (第1页)\n  - Due Date: 2024-04-01 (第2页)\n\n核心要点：\n"
         "  * [第1页] The first highlight.\n  * [第2页] The last highlight.\n"},
        {"German, nothing found", small_summary(2, false, false), "de",
         "OFFLINE-DOKUMENTZUSAMMENFASSUNG\n===============================\nTitel: Acme "
         "Invoice\nTyp:   Rechnung\n"
         "Umfang: 2 Seite(n), 250 Wörter\n\n(Nicht genügend OCR-Text für Auszüge gefunden.)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_offline_summary(c.summary, c.language), c.expected) << c.name;
}

// One document with the report it must give. The members point at string literals, which live as
// long as the program, so the copies gtest keeps of this struct stay valid.
struct DocumentSummaryCase {
    const char* file;
    const char* language;
    // The whole report down to its final newline: the raw strings close on a line of their own, so
    // the last line break belongs to the text.
    const char* expected;
};

// gtest finds this function through the namespace of the type and uses it to print the parameter.
// Without it the struct would be shown as raw bytes, mostly pointer values that say nothing about
// the document.
void PrintTo(const DocumentSummaryCase& c, std::ostream* out)
{
    *out << c.file;
}

// Each entry of the table becomes one test. The expected texts also pin down edge cases: in German
// the full stops of Pos. and MwSt. end a highlight, the English report lists $24.99 once though
// its row holds it twice, and the long Vietnamese highlight is cut and ends in dots.
class DocumentSummaryText : public testing::TestWithParam<DocumentSummaryCase> {};

// The analysis of an invented document and its report in the document's language.
TEST_P(DocumentSummaryText, MatchesTheExpectedReport)
{
    const DocumentSummaryCase& c = GetParam();
    const std::vector<std::string> pages = TessivoTest::load_document_pages(c.file);
    // Stops here when no pages were loaded; otherwise the failure would appear as a difference
    // over the whole report and hide its cause.
    ASSERT_FALSE(pages.empty());
    // Only the language is set, so the expected reports also rest on the default limits for key
    // facts and highlights; changing a default can change them.
    SummaryOptions options;
    options.language = c.language;
    // The code goes to both calls because each translates its own part: the analysis the labels of
    // the facts, the report its headings and the type. Different codes would mix two languages in
    // one report.
    EXPECT_EQ(build_offline_summary(analyze_document(pages, options), c.language), c.expected);
}

// clang-format off
const DocumentSummaryCase kDocuments[] = {
    {"en_invoice.txt", "en",
     R"(OFFLINE DOCUMENT SUMMARY
========================
Title: Northwind Office Supplies Ltd.
Type:  Invoice
Stats: 2 page(s), 140 words

KEY FACTS:
  - Email: billing@northwind-supplies.com (Page 1)
  - Invoice #: NW-2024-0117 (Page 1)
  - Invoice Date: 03/15/2024 (Page 1)
  - Due Date: April 14, 2024 (Page 1)
  - PO #: PO-88213 (Page 1)
  - Bill To: Riverside Dental Clinic (Page 1)
  - Ship To: 45 Elm Street, Salem, OR (Page 1)
  - Amount: $42.50 (Page 1)
  - Amount: $127.50 (Page 1)
  - Amount: $89.00 (Page 1)
  - Amount: $178.00 (Page 1)
  - Amount: $24.99 (Page 1)
  - Amount: $310.00 (Page 2)
  - Email: accounts@northwind-supplies.com (Page 2)
  - Action Item: Please pay by April 14, 2024 (Page 2)

KEY HIGHLIGHTS:
  * [P.1] Northwind Office Supplies Ltd.
  * [P.1] INVOICE Invoice No. NW-2024-0117 Invoice Date: 03/15/2024 Due Date: April 14, 2024 PO Number: PO-88213 Payment Terms: Net 30
  * [P.1] Description Qty Unit Price Amount Copy paper A4, 10 reams 3 $42.50 $127.50 Toner cartridge black 2 $89.00 $178.00 Desk organiser set 1 $24.99 $24.99
  * [P.2] Northwind Office Supplies Ltd. - Invoice NW-2024-0117 (continued) Ergonomic chair, mesh 1 $310.00 $310.00 Delivery and assembly $45.00
  * [P.2] Remit to: Northwind Office Supplies, PO Box 4410, Portland.
)"},
    {"vi_invoice.txt", "vi",
     R"(TÓM TẮT TÀI LIỆU (NGOẠI TUYẾN)
==============================
Tiêu đề:   CÔNG TY TNHH THƯƠNG MẠI SAO VIỆT
Phân loại: Hóa đơn (Invoice)
Quy mô:    1 trang, 101 từ

THÔNG TIN CHÍNH:
  - Mã số thuế: 0312345678
  - Số hóa đơn: 0001523
  - Ngày: ngày 15 tháng 3 năm 2024
  - Khách hàng: Công ty Cổ phần Minh An
  - Số tiền: 1.550.000 VND
  - Thuế: 155.000 VND
  - Tổng cộng: 1.705.000 VND
  - Hạn thanh toán: 14/04/2024

NỘI DUNG NỔI BẬT:
  * CÔNG TY TNHH THƯƠNG MẠI SAO VIỆT Mã số thuế: 0312345678 Địa chỉ: 25 Lê Lợi, Quận 1, TP. Hồ Chí Minh HÓA ĐƠN GIÁ TRỊ GIA TĂNG Số hóa đơn: 0001523 Hà Nội, ngày 15 tháng 3 năm 2024 Khách hàng: Công ty Cổ phần Minh An Tên hàng hóa SL Đơn giá Th...
)"},
    {"fr_letter.txt", "fr",
     R"(RÉSUMÉ DE DOCUMENT (HORS LIGNE)
===============================
Titre : Mairie de Saint-Aubin
Type :  Lettre / Note
Stats : 1 page(s), 70 mots

FAITS CLÉS :
  - Date: 28/02/2024

POINTS CLÉS :
  * Mairie de Saint-Aubin Service de l'urbanisme
  * Saint-Aubin, le 4 mars 2024
  * Objet : demande de permis de construire n° PC-2024-118
  * Nous accusons réception de votre demande de permis de construire déposée le 28/02/2024.
  * Nous vous prions d'agréer, Madame, Monsieur, nos salutations distinguées.
)"},
    {"de_invoice.txt", "de",
     R"(OFFLINE-DOKUMENTZUSAMMENFASSUNG
===============================
Titel: Müller & Söhne GmbH
Typ:   Rechnung
Umfang: 1 Seite(n), 63 Wörter

WICHTIGE FAKTEN:
  - Rechnungs-Nr.: RE-2024-0815
  - Rechnungsdatum: 12.04.2024
  - Kunde: Bäckerei Schneider
  - Betrag: 62,00 EUR
  - Betrag: 189,00 EUR
  - Zwischensumme: 251,00 EUR
  - MwSt. / Steuer: 47,69 EUR
  - Fälliger Betrag: 298,69 EUR
  - Fälligkeitsdatum: 26.04.2024

WICHTIGE AUSZÜGE:
  * Müller & Söhne GmbH Industriestraße 7, 70565 Stuttgart RECHNUNG Rechnungsnummer: RE-2024-0815 Rechnungsdatum: 12.04.2024 Kunde: Bäckerei Schneider Pos.
  * Bezeichnung Menge Einzelpreis Betrag 1 Schrauben M6 (100 Stk) 5 12,40 62,00 EUR 2 Bohrmaschine BX-200 1 189,00 189,00 EUR Zwischensumme: 251,00 EUR MwSt.
  * 19 %: 47,69 EUR Gesamtbetrag: 298,69 EUR Zahlungsziel: 14 Tage, fällig am 26.04.2024
)"},
    {"es_medical.txt", "es",
     R"(RESUMEN DE DOCUMENTO (SIN CONEXIÓN)
===================================
Título: Clínica San Rafael
Tipo:   Registro médico
Datos:  1 página(s), 46 palabras

DATOS CLAVE:
  - Paciente: Lucía Fernández
  - Fecha de nacimiento: 14/09/1985
  - Fecha: 20/05/2024

PUNTOS DESTACADOS:
  * Clínica San Rafael Paciente: Lucía Fernández Fecha de nacimiento: 14/09/1985 Diagnóstico: faringitis aguda.
  * Receta médica: amoxicilina 500 mg cada 8 horas durante 7 días.
  * El médico recomienda reposo y abundante líquido durante la semana.
  * Próxima revisión el 20/05/2024 en la misma clínica.
)"},
    {"ja_invoice.txt", "ja",
     R"(オフライン文書要約
==================
件名: 請求書
分類: 請求書
規模: 1 ページ, 33 語

主な項目:
  - 請求先: 株式会社ミドリ工業
  - 請求書番号: INV-2024-0042
  - 請求日: 2024年4月30日
  - 支払期限: 2024年5月31日
  - 金額: ¥500
  - 金額: ¥5,000
  - 金額: ¥120
  - 金額: ¥2,400
  - 小計: ¥7,400
  - 消費税: ¥740

主なハイライト:
  * 請求書 株式会社サクラ商事 請求先：株式会社ミドリ工業 請求書番号：INV-2024-0042 請求日 2024年4月30日 お支払期限 2024年5月31日 品名 数量 単価 金額 コピー用紙 10 ¥500 ¥5,000 ボールペン 20 ¥120 ¥2,400 小計 ¥7,400 消費税 ¥740 ...
)"},
    {"zh_contract.txt", "zh",
     R"(离线文档摘要
============
标题：采购合同
类型：合同 / 协议
统计：1 页，17 词

关键信息：
  - 甲方: 广州恒通电子有限公司
  - 乙方: 深圳新源材料有限公司
  - 日期: 2024年3月8日
  - 金额: 86,000.00 元
  - 日期: 2024年4月30日

核心要点：
  * 采购合同 合同编号：HT-2024-0031 甲方：广州恒通电子有限公司 乙方：深圳新源材料有限公司 签订日期：2024年3月8日 第一条 乙方向甲方供应电子元件，总价款为人民币 86,000.00 元。
  * 第二条 甲方应于2024年4月30日前支付全部货款。
  * 第三条 违约责任：任何一方违约，应向对方支付合同总价百分之十的违约金。
  * 第四条 本合同一式两份，甲方、乙方各执一份，自双方签字之日起生效。
)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Documents, DocumentSummaryText, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentSummaryCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs each to be unique. The bare language codes meet that, but
                             // a second document in the same language, or a code such as en-GB,
                             // would need another naming rule. The French entry runs as
                             // Documents/DocumentSummaryText.MatchesTheExpectedReport/fr.
                             return std::string(info.param.language);
                         });

}  // namespace
}  // namespace TessivoCore
