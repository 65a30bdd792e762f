/*
 * Finds e-mail addresses, labelled reference numbers and a named party in one line and offers them
 * to the collector. Keywords and prefixes are matched on the lowered line, while values are cut
 * from the original at the same offsets, which needs both to have equal length. One table maps
 * spellings in several languages to a kind, and a second maps the kind to a label in the caller's
 * language. Reference keywords are searched for together by a matcher built on first use; party
 * prefixes are compared one by one with the start of the trimmed line.
 */
#include "core/analysis/understanding/facts/party_facts.h"

#include "core/analysis/understanding/text/keyword_matcher.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <array>
#include <vector>

namespace TessivoCore {

namespace {

struct KindRow {
    std::string_view kind;
    std::vector<std::string_view> keywords;  // in table order
};

struct KindLabels {
    std::string_view kind;
    LocalizedText labels;
};

// "n° facture" and "facture n°" carry the degree sign.
const std::vector<KindRow>& reference_table()
{
    // clang-format off
    static const std::vector<KindRow> rows = {
        {"invoice", {"invoice #", "invoice no", "invoice number", "số hóa đơn", "n° facture", "facture n°", "rechnungsnummer", "rechnungs-nr", "factura n", "請求書番号", "发票号", "发票号码"}},
        {"po", {"po #", "po number", "purchase order", "bestellnummer", "注文番号", "采购单号"}},
        {"order", {"order #", "order no", "commande n", "订单号"}},
        {"account", {"account #", "account no", "account number", "số tài khoản", "kontonummer", "口座番号"}},
        {"policy", {"policy #"}},
        {"claim", {"claim #"}},
        {"case", {"case #", "case no", "aktenzeichen", "案件番号"}},
        {"receipt", {"receipt #"}},
        {"track", {"tracking #"}},
        {"tax", {"tax id", "mã số thuế", "mst", "steuernummer", "税号"}},
        {"ref", {"ref #", "reference #", "référence"}},
    };
    // clang-format on
    return rows;
}

// English, Vietnamese, French, German, Spanish, Japanese, Chinese. "N°" carries the degree
// sign, "n.º" the masculine ordinal indicator.
const std::vector<KindLabels>& reference_labels()
{
    // clang-format off
    static const std::vector<KindLabels> labels = {
        {"invoice", {"Invoice #", "Số hóa đơn", "N° de facture", "Rechnungs-Nr.", "Factura n.º", "請求書番号", "发票号"}},
        {"po", {"PO #", "Số PO", "Bon de commande", "Bestell-Nr.", "Pedido n.º", "注文番号", "采购单号"}},
        {"order", {"Order #", "Mã đơn hàng", "N° de commande", "Auftrags-Nr.", "Orden n.º", "受注番号", "订单号"}},
        {"account", {"Account #", "Số tài khoản", "N° de compte", "Konto-Nr.", "Cuenta n.º", "口座番号", "账号"}},
        {"policy", {"Policy #", "Số hợp đồng BH", "N° de police", "Policen-Nr.", "Póliza n.º", "証券番号", "保单号"}},
        {"claim", {"Claim #", "Mã yêu cầu", "N° de sinistre", "Schaden-Nr.", "Reclamo n.º", "請求番号", "理赔号"}},
        {"case", {"Case #", "Số hồ sơ", "N° de dossier", "Aktenzeichen", "Expediente n.º", "案件番号", "案件号"}},
        {"receipt", {"Receipt #", "Số biên lai", "N° de reçu", "Quittungs-Nr.", "Recibo n.º", "領収書番号", "收据号"}},
        {"track", {"Tracking #", "Mã vận đơn", "N° de suivi", "Sendungs-Nr.", "Seguimiento", "追跡番号", "运单号"}},
        {"tax", {"Tax ID", "Mã số thuế", "N° fiscal / TVA", "Steuernummer", "NIF / CIF", "登録番号", "税号"}},
        {"other", {"Reference #", "Mã tham chiếu", "Référence", "Referenz-Nr.", "Referencia", "参照番号", "参考编号"}},
    };
    // clang-format on
    return labels;
}

// CJK prefixes come with the ASCII and the fullwidth colon.
const std::vector<KindRow>& party_table()
{
    // clang-format off
    static const std::vector<KindRow> rows = {
        {"bill_to", {"bill to:", "facturé à:", "rechnung an:", "facturar a:", "請求先:", "請求先：", "付款方:", "付款方："}},
        {"sold_to", {"sold to:"}},
        {"ship_to", {"ship to:"}},
        {"prep_for", {"prepared for:"}},
        {"patient", {"patient:", "patient name:", "bệnh nhân:", "paciente:", "患者:", "患者："}},
        {"vendor", {"vendor:", "đơn vị bán:", "fournisseur:", "lieferant:", "proveedor:", "供应商:", "供应商："}},
        {"from", {"from:"}},
        {"to", {"to:"}},
        {"customer", {"khách hàng:", "client:", "kunde:", "cliente:", "客户:", "客户："}},
        {"party_a", {"bên a:", "甲方:", "甲方："}},
        {"party_b", {"bên b:", "乙方:", "乙方："}},
    };
    // clang-format on
    return rows;
}

// The English texts also steer extract_document_fields, which looks for "customer", "client" or
// "bill to" in the label to choose between customer and vendor. Rewording them can move a value to
// another field.
const std::vector<KindLabels>& party_labels()
{
    // clang-format off
    static const std::vector<KindLabels> labels = {
        {"bill_to", {"Bill To", "Người nhận hóa đơn", "Facturé à", "Rechnung an", "Facturar a", "請求先", "付款方"}},
        {"sold_to", {"Sold To", "Khách hàng", "Vendu à", "Verkauft an", "Vendido a", "販売先", "购买方"}},
        {"ship_to", {"Ship To", "Giao tới", "Expédier à", "Lieferadresse", "Enviar a", "配送先", "收货方"}},
        {"prep_for", {"Prepared For", "Lập cho", "Préparé pour", "Erstellt für", "Preparado para", "宛先", "致"}},
        {"patient", {"Patient", "Bệnh nhân", "Patient", "Patient", "Paciente", "患者", "患者"}},
        {"vendor", {"Vendor", "Nhà cung cấp", "Fournisseur", "Lieferant", "Proveedor", "取引先", "供应商"}},
        {"from", {"From", "Từ", "De", "Von", "De", "差出人", "发件人"}},
        {"to", {"To", "Gửi đến", "À", "An", "Para", "宛先", "收件人"}},
        {"customer", {"Customer", "Khách hàng", "Client", "Kunde", "Cliente", "顧客", "客户"}},
        {"party_a", {"Party A", "Bên A", "Partie A", "Partei A", "Parte A", "甲", "甲方"}},
        {"other", {"Party B", "Bên B", "Partie B", "Partei B", "Parte B", "乙", "乙方"}},
    };
    // clang-format on
    return labels;
}

// Every keyword of the reference table, row after row.
const KeywordMatcher& reference_matcher()
{
    // Built once, on the first call. The keyword order must stay that of the table, because
    // extract_references counts through both in step, and the table may hold at most kMaxKeywords
    // keywords, the size of the hits array there.
    static const KeywordMatcher matcher = [] {
        std::vector<std::string_view> all;
        for (const KindRow& row : reference_table())
            all.insert(all.end(), row.keywords.begin(), row.keywords.end());
        return KeywordMatcher(std::move(all));
    }();
    return matcher;
}

constexpr LocalizedText kEmailLabel = {"Email",  "Email",  "E-mail", "E-Mail",
                                       "Correo", "メール", "邮箱"};

// The row of `kind`; the last row ("other") for any kind not in the table.
std::string_view label_for_kind(const std::vector<KindLabels>& table, std::string_view kind,
                                SummaryLanguage language)
{
    for (const KindLabels& row : table) {
        if (row.kind == kind) return localized(row.labels, language);
    }
    // Two kinds rely on this: "ref" gets "Reference #" and "party_b" gets "Party B" in English, as
    // neither has a row of its own.
    return localized(table.back().labels, language);
}

// The bounds test comes first, so a scan can run up to the end of the line without reading past
// it. The cast keeps bytes of multi-byte characters from being negative where char is signed.
bool byte_is(std::string_view text, std::size_t at, auto predicate)
{
    return at < text.size() && predicate(static_cast<unsigned char>(text[at]));
}

bool is_local_part_byte(unsigned char c)
{
    return is_ascii_letter(c) || is_digit_byte(c) || c == '+' || c == '-' || c == '.' || c == '_';
}
bool is_domain_byte(unsigned char c)
{
    return is_ascii_letter(c) || is_digit_byte(c) || c == '-' || c == '.';
}
// A full stop is not part of a reference, so "4711." at the end of a sentence gives "4711", and
// "2024.117" gives "2024".
bool is_reference_byte(unsigned char c)
{
    return is_ascii_letter(c) || is_digit_byte(c) || c == '-' || c == '/' || c == '_';
}

void extract_emails(std::string_view line, std::int32_t page, SummaryLanguage language,
                    KeyFactCollector& collector)
{
    for (std::size_t at = line.find('@'); at != std::string_view::npos;
         at = line.find('@', at + 1)) {
        std::size_t start = at;
        while (start > 0 && is_local_part_byte(static_cast<unsigned char>(line[start - 1])))
            --start;
        std::size_t end = at + 1;
        while (byte_is(line, end, is_domain_byte)) ++end;
        while (end > at + 1 && line[end - 1] == '.') --end;
        // Note: the dot is looked for after the trailing dots are gone, so "bob@localhost."
        // at the end of a sentence is no address.
        const std::string_view domain = line.substr(at + 1, end - at - 1);
        // The empty name test drops prices such as "3 @5.00", where the text after the sign has a
        // dot like a domain. With trailing dots gone, the size test drops forms like ".b".
        if (start == at || domain.find('.') == std::string_view::npos || domain.size() < 3)
            continue;
        add_key_fact(collector, "contact", localized(kEmailLabel, language),
                     line.substr(start, end - start), page);
    }
}

void extract_references(std::string_view line, std::string_view lowered, std::int32_t page,
                        SummaryLanguage language, KeyFactCollector& collector)
{
    static constexpr std::string_view kFullwidthColon = "\uFF1A";
    // Every reference holds a digit; most lines have none.
    if (!contains_digit(line)) return;
    std::array<std::size_t, KeywordMatcher::kMaxKeywords> hits;
    reference_matcher().first_occurrences(lowered, hits);
    const std::size_t n = line.size();
    // Position in the matcher's flat keyword list. It must advance for each keyword, found or not,
    // hence the increment inside the index below.
    std::size_t k = 0;
    for (const KindRow& row : reference_table()) {
        // Two keywords can reach the same number: "Purchase order #4711" matches "purchase order"
        // and then "order #", and the collector keeps the first, labelled "PO #" in English. In
        // "Purchase order no 4711" the first keyword is followed by "no", which has no digit, so
        // "order no" gives the value.
        for (const std::string_view keyword : row.keywords) {
            const std::size_t found = hits[k++];
            if (found == KeywordMatcher::npos) continue;
            std::size_t p = found + keyword.size();
            // Steps over what may stand between label and number: for "Invoice No.: INV-2024/07" p
            // goes from 10 to 13, and the token is the 11 bytes up to 24.
            while (p < n && (line[p] == ' ' || line[p] == ':' || line[p] == '#' || line[p] == '.'))
                ++p;
            // The fullwidth colon takes three bytes in UTF-8, so the loop above, which tests
            // single bytes, cannot skip it. p + 2 < n means that all three fit.
            if (p + 2 < n && line.compare(p, kFullwidthColon.size(), kFullwidthColon) == 0) {
                p += kFullwidthColon.size();
                while (p < n && line[p] == ' ') ++p;
            }
            if (p >= n) continue;
            std::size_t end = p;
            bool hasDigit = false;
            while (byte_is(line, end, is_reference_byte)) {
                hasDigit = hasDigit || is_digit_byte(static_cast<unsigned char>(line[end]));
                ++end;
            }
            // Longer tokens are dropped whole, not cut. The digit test also rejects accidental
            // hits: in "Invoice notes 2024" the keyword "invoice no" is followed by "tes".
            if (!hasDigit || end - p < 3 || end - p > 36) continue;
            add_key_fact(collector, "reference", invoice_number_labels(row.kind, language),
                         line.substr(p, end - p), page);
        }
    }
}

void extract_party(std::string_view line, std::string_view lowered, std::int32_t page,
                   SummaryLanguage language, KeyFactCollector& collector)
{
    // Trimming removes the same bytes from both, since lowering keeps whitespace.
    const std::string_view trimmedLine = trim_whitespace(line);
    const std::string_view trimmedLowered = trim_whitespace(lowered);
    const std::size_t m = trimmedLowered.size();
    for (const KindRow& row : party_table()) {
        for (const std::string_view prefix : row.keywords) {
            // More than two bytes must follow the prefix, spaces included: "To: A" has 5 bytes
            // against 3 + 2 and fails, "To: AB" has 6 and passes.
            if (!starts_with_text(trimmedLowered, prefix) || m <= prefix.size() + 2) continue;
            const std::string_view rest = trim_whitespace(trimmedLine.substr(prefix.size()));
            // Needed beside the test above, which counts spaces that are now gone: "To:   A"
            // passes there but leaves one byte. The limits are in bytes, so 72 is room for 24
            // characters of three bytes each.
            if (rest.size() >= 2 && rest.size() <= 72) {
                add_key_fact(collector, "party", bill_to_labels(row.kind, language), rest, page);
            }
            // Ends the search even when the rest was dropped. Each prefix ends in its only colon,
            // so no other prefix could fit this line.
            return;
        }
    }
}

}  // namespace

std::string_view invoice_number_labels(std::string_view kind, SummaryLanguage language)
{
    return label_for_kind(reference_labels(), kind, language);
}

std::string_view bill_to_labels(std::string_view kind, SummaryLanguage language)
{
    return label_for_kind(party_labels(), kind, language);
}

// The three steps use different categories, so their duplicates and limits do not affect each
// other; the order only decides where their facts stand in the list.
void extract_party_facts(std::string_view line, std::string_view lowered, std::int32_t page,
                         SummaryLanguage language, KeyFactCollector& collector)
{
    extract_emails(line, page, language, collector);
    extract_references(line, lowered, page, language, collector);
    extract_party(line, lowered, page, language, collector);
}

}  // namespace TessivoCore
