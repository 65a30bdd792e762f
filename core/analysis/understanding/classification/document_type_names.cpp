/*
 * Looks up a document type's name in a constant table, with the row taken from the enum's number
 * and the column from the parsed language code. The rows therefore have to stay in the numeric
 * order of DocumentType, which differs from the order of the classifier's rules.
 */
#include "core/analysis/understanding/classification/document_type_names.h"

#include "core/analysis/understanding/text/summary_language.h"

#include <array>
#include <cstdint>

namespace TessivoCore {

namespace {

// Rows by type 0..7; columns English, Vietnamese, French, German, Spanish, Japanese, Chinese.
// clang-format off
constexpr std::array<LocalizedText, 8> kTypeNames = {{
    {"General Document", "Tài liệu chung", "Document général", "Allgemeines Dokument", "Documento general", "一般文書", "常规文档"},
    {"Invoice", "Hóa đơn (Invoice)", "Facture", "Rechnung", "Factura", "請求書", "发票"},
    {"Receipt", "Biên lai / Phiếu thu", "Reçu / Ticket", "Quittung / Beleg", "Recibo", "領収書", "收据"},
    {"Contract / Agreement", "Hợp đồng / Thỏa thuận", "Contrat / Accord", "Vertrag / Vereinbarung", "Contrato / Acuerdo", "契約書 / 合意書", "合同 / 协议"},
    {"Letter / Memo", "Thư / Công văn", "Lettre / Note", "Brief / Mitteilung", "Carta / Memorando", "書簡 / 通知", "信函 / 通知"},
    {"Medical / Clinical Record", "Hồ sơ y tế / Đơn thuốc", "Dossier médical", "Medizinischer Bericht", "Registro médico", "医療記録 / 処方箋", "医疗记录 / 处方"},
    {"Financial Statement", "Báo cáo / Sao kê tài chính", "Relevé financier", "Finanzbericht / Kontoauszug", "Estado financiero", "財務明細 / 残高証明", "财务报表 / 对账单"},
    {"Form / Application", "Biểu mẫu / Đơn đăng ký", "Formulaire / Demande", "Formular / Antrag", "Formulario / Solicitud", "申請書 / フォーム", "表格 / 申请表"},
}};
// clang-format on

}  // namespace

std::string document_type_display_name(DocumentType type, std::string_view languageCode)
{
    const auto index = static_cast<std::int32_t>(type);
    // The range is tested on the signed value before the cast, since a negative number would turn
    // into a huge index. 5 picks the medical row; -1 and 8 both fall back to row 0.
    const LocalizedText& row =
        kTypeNames[index >= 1 && index <= 7 ? static_cast<std::size_t>(index) : 0];
    // Copies the name, so the caller owns the result.
    return std::string(localized(row, parse_summary_language(languageCode, false)));
}

}  // namespace TessivoCore
