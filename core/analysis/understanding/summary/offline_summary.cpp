#include "core/analysis/understanding/summary/offline_summary.h"

#include "core/analysis/understanding/classification/document_type_names.h"
#include "core/analysis/understanding/text/summary_language.h"

namespace TessivoCore {

namespace {

struct SummaryTexts {
    std::string_view heading;
    int underline;  // "=" count
    std::string_view titleLabel, typeLabel, statsLabel, pagesText, wordsText;
    std::string_view factsHeading, factPageOpening, factPageClosing;
    std::string_view highlightsHeading, highlightPageOpening, highlightPageClosing, notEnoughText;
};

// Rows by SummaryLanguage: English, Vietnamese, French, German, Spanish, Japanese, Chinese.
// Labels keep their exact spacing.
// clang-format off
constexpr SummaryTexts kTexts[kSummaryLanguageCount] = {
    {"OFFLINE DOCUMENT SUMMARY", 24,
     "Title: ", "Type:  ", "Stats: ", " page(s), ", " words\n",
     "KEY FACTS:\n", " (Page ", ")",
     "KEY HIGHLIGHTS:\n", "[P.", "] ", "(Not enough OCR text found to extract highlights.)\n"},
    {"TÓM TẮT TÀI LIỆU (NGOẠI TUYẾN)", 30,
     "Tiêu đề:   ", "Phân loại: ", "Quy mô:    ", " trang, ", " từ\n",
     "THÔNG TIN CHÍNH:\n", " (Trang ", ")",
     "NỘI DUNG NỔI BẬT:\n", "[Trang ", "] ", "(Không đủ nội dung chữ OCR để tóm tắt.)\n"},
    {"RÉSUMÉ DE DOCUMENT (HORS LIGNE)", 31,
     "Titre : ", "Type :  ", "Stats : ", " page(s), ", " mots\n",
     "FAITS CLÉS :\n", " (Page ", ")",
     "POINTS CLÉS :\n", "[P.", "] ", "(Texte OCR insuffisant pour extraire des points clés.)\n"},
    {"OFFLINE-DOKUMENTZUSAMMENFASSUNG", 31,
     "Titel: ", "Typ:   ", "Umfang: ", " Seite(n), ", " Wörter\n",
     "WICHTIGE FAKTEN:\n", " (Seite ", ")",
     "WICHTIGE AUSZÜGE:\n", "[S.", "] ", "(Nicht genügend OCR-Text für Auszüge gefunden.)\n"},
    {"RESUMEN DE DOCUMENTO (SIN CONEXIÓN)", 35,
     "Título: ", "Tipo:   ", "Datos:  ", " página(s), ", " palabras\n",
     "DATOS CLAVE:\n", " (Pág. ", ")",
     "PUNTOS DESTACADOS:\n", "[Pág.", "] ", "(No hay suficiente texto OCR para extraer puntos clave.)\n"},
    {"オフライン文書要約", 18,
     "件名: ", "分類: ", "規模: ", " ページ, ", " 語\n",
     "主な項目:\n", " (ページ ", ")",
     "主なハイライト:\n", "[P.", "] ", "(要約を抽出するためのOCRテキストが不足しています。)\n"},
    {"离线文档摘要", 12,
     "标题：", "类型：", "统计：", " 页，", " 词\n",
     "关键信息：\n", " (第", "页)",
     "核心要点：\n", "[第", "页] ", "（OCR 文本不足，无法提取核心要点。）\n"},
};
// clang-format on

}  // namespace

std::string build_offline_summary(const DocumentSummary& summary, const std::string& languageCode)
{
    const auto language = static_cast<std::size_t>(parse_summary_language(languageCode, false));
    const SummaryTexts& t = kTexts[language < kSummaryLanguageCount ? language : 0];
    const bool pageNumbers = summary.pageCount > 1;

    std::string out;
    out.append(t.heading)
        .append("\n")
        .append(static_cast<std::size_t>(t.underline), '=')
        .append("\n");
    out.append(t.titleLabel).append(summary.title).append("\n");
    out.append(t.typeLabel)
        .append(document_type_display_name(summary.docType, languageCode))
        .append("\n");
    out.append(t.statsLabel).append(std::to_string(summary.pageCount)).append(t.pagesText);
    out.append(std::to_string(summary.wordCount)).append(t.wordsText);

    if (!summary.keyFacts.empty()) {
        out.append("\n").append(t.factsHeading);
        for (const DocumentKeyFact& fact : summary.keyFacts) {
            out.append("  - ").append(fact.label).append(": ").append(fact.value);
            if (pageNumbers)
                out.append(t.factPageOpening)
                    .append(std::to_string(fact.page + 1))
                    .append(t.factPageClosing);
            out.append("\n");
        }
    }
    if (summary.highlights.empty()) {
        out.append("\n").append(t.notEnoughText);
        return out;
    }
    out.append("\n").append(t.highlightsHeading);
    for (const DocumentHighlight& highlight : summary.highlights) {
        out.append("  * ");
        if (pageNumbers) {
            out.append(t.highlightPageOpening)
                .append(std::to_string(highlight.page + 1))
                .append(t.highlightPageClosing);
        }
        out.append(highlight.text).append("\n");
    }
    return out;
}

}  // namespace TessivoCore
