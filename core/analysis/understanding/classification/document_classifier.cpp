/*
 * Scores a lowered text against weighted keyword lists and returns the document type with the
 * highest sum. The rule table and the matcher built from it are function-local statics, made on
 * first use and only read afterwards. The matcher's results are told apart by position alone,
 * without type or weight. Classification therefore walks the rules in the same nested order that
 * filled the matcher, so the table's order carries both the tie-break and the link from a hit to
 * its weight.
 */
#include "core/analysis/understanding/classification/document_classifier.h"

#include "core/analysis/understanding/text/keyword_matcher.h"

#include <array>
#include <string_view>
#include <vector>

namespace TessivoCore {

namespace {

// The weights in the table run from 2 to 6, so one strong keyword can settle a type while weak
// ones have to add up. "visa" and "qty" alone give 2 + 2 = 4, which is too little; with "tip" the
// sum is 6 and Receipt can win.
struct Keyword {
    // Has to be in lower case, since it is searched in lowered text; a capital ASCII letter here
    // would never match. The view points at a string literal, so it stays valid as long as the
    // matcher.
    std::string_view text;
    int weight;
};

// Overlapping keywords of one rule add up, because each has its own entry: the text "invoice #"
// scores 5 for "invoice" and 6 for "invoice #", 11 in all.
struct KeywordRule {
    DocumentType type;
    std::vector<Keyword> keywords;
};

// Tried in this order, which settles ties; Letter / Memo comes after the medical and
// financial rules. Keywords keep their spaces, colons and commas ("dear ", "objet :").
const std::vector<KeywordRule>& keyword_rules()
{
    // clang-format off
    static const std::vector<KeywordRule> rules = {
        {DocumentType::Invoice, {
            /* English    */ {"invoice", 5}, {"invoice #", 6}, {"invoice no", 6}, {"amount due", 4}, {"bill to", 4}, {"subtotal", 3}, {"balance due", 4}, {"payment terms", 4}, {"net 30", 3}, {"net 15", 3}, {"remit to", 4}, {"purchase order", 3},
            /* Vietnamese */ {"hóa đơn", 6}, {"hoa don", 5}, {"mã số thuế", 4}, {"tiền thuế", 4}, {"thành tiền", 3}, {"tổng cộng thanh toán", 5},
            /* French     */ {"facture", 6}, {"montant dû", 5}, {"tva", 3}, {"net à payer", 5},
            /* German     */ {"rechnung", 6}, {"rechnungsnummer", 6}, {"mwst", 3}, {"zahlungsziel", 4}, {"fälligkeitsdatum", 4},
            /* Spanish    */ {"factura", 6}, {"importe total", 5}, {"iva", 3}, {"fecha de vencimiento", 4},
            /* Japanese   */ {"請求書", 6}, {"ご請求金額", 6}, {"消費税", 4}, {"お支払期限", 5},
            /* Chinese    */ {"发票", 6}, {"增值税", 4}, {"应付金额", 5}, {"价税合计", 5},
        }},
        {DocumentType::Receipt, {
            /* English    */ {"receipt", 5}, {"thank you for shopping", 5}, {"cashier", 4}, {"change due", 4}, {"card ending", 4}, {"visa", 2}, {"mastercard", 2}, {"auth code", 4}, {"store #", 4}, {"qty", 2}, {"tip", 2},
            /* Vietnamese */ {"biên lai", 6}, {"phiếu thu", 6}, {"tiền thừa", 4}, {"thu ngân", 4},
            /* French     */ {"reçu", 5}, {"ticket de caisse", 6}, {"monnaie rendue", 4},
            /* German     */ {"quittung", 6}, {"kassenbon", 6}, {"wechselgeld", 4},
            /* Spanish    */ {"recibo", 5}, {"comprobante de pago", 5}, {"cajero", 4},
            /* Japanese   */ {"領収書", 6}, {"レシート", 6}, {"お釣り", 4},
            /* Chinese    */ {"收据", 6}, {"小票", 6}, {"找零", 4},
        }},
        {DocumentType::ContractAgreement, {
            /* English    */ {"agreement", 4}, {"contract", 5}, {"whereas", 5}, {"hereinafter", 6}, {"hereby", 4}, {"indemnify", 5}, {"governing law", 5}, {"termination", 3}, {"confidentiality", 4}, {"in witness whereof", 6}, {"party of the first", 5}, {"lessee", 4}, {"lessor", 4}, {"jurisdiction", 4},
            /* Vietnamese */ {"hợp đồng", 6}, {"hop dong", 5}, {"điều khoản", 4}, {"bên a", 5}, {"bên b", 5}, {"cam kết", 3}, {"chấm dứt hợp đồng", 5},
            /* French     */ {"contrat", 6}, {"convention", 4}, {"ci-après", 5}, {"résiliation", 4},
            /* German     */ {"vertrag", 6}, {"vereinbarung", 5}, {"kündigung", 4}, {"gerichtsstand", 5},
            /* Spanish    */ {"contrato", 6}, {"acuerdo", 4}, {"cláusula", 4}, {"rescisión", 4},
            /* Japanese   */ {"契約書", 6}, {"合意書", 5}, {"甲", 2}, {"乙", 2}, {"秘密保持", 5},
            /* Chinese    */ {"合同", 6}, {"协议书", 6}, {"甲方", 5}, {"乙方", 5}, {"违约责任", 5},
        }},
        {DocumentType::MedicalRecord, {
            /* English    */ {"patient", 5}, {"diagnosis", 5}, {"prescription", 5}, {"dosage", 4}, {"physician", 4}, {"clinic", 3}, {"hospital", 3}, {"medical record", 6}, {"lab result", 5}, {"blood pressure", 4}, {"allergies", 4}, {"icd-10", 5},
            /* Vietnamese */ {"bệnh nhân", 6}, {"chẩn đoán", 6}, {"đơn thuốc", 6}, {"bác sĩ", 4}, {"bệnh viện", 4}, {"xét nghiệm", 5},
            /* French     */ {"ordonnance", 6}, {"diagnostic", 5}, {"médecin", 4}, {"hôpital", 4},
            /* German     */ {"diagnose", 6}, {"rezept", 5}, {"arzt", 4}, {"krankenhaus", 4}, {"dosierung", 4},
            /* Spanish    */ {"paciente", 5}, {"diagnóstico", 6}, {"receta médica", 6}, {"médico", 4},
            /* Japanese   */ {"患者", 5}, {"診断", 6}, {"処方箋", 6}, {"病院", 4},
            /* Chinese    */ {"病历", 6}, {"诊断", 6}, {"处方", 6}, {"医院", 4},
        }},
        {DocumentType::FinancialStatement, {
            /* English    */ {"account statement", 6}, {"bank statement", 6}, {"beginning balance", 5}, {"ending balance", 5}, {"routing number", 5}, {"deposits", 3}, {"withdrawals", 3}, {"interest earned", 4}, {"dividend", 4}, {"balance sheet", 5}, {"income statement", 5}, {"tax return", 5},
            /* Vietnamese */ {"sao kê", 6}, {"số dư đầu kỳ", 5}, {"số dư cuối kỳ", 5}, {"ngân hàng", 3},
            /* French     */ {"relevé de compte", 6}, {"solde initial", 5}, {"solde final", 5}, {"banque", 3},
            /* German     */ {"kontoauszug", 6}, {"anfangssaldo", 5}, {"endsaldo", 5}, {"iban", 4},
            /* Spanish    */ {"estado de cuenta", 6}, {"saldo inicial", 5}, {"saldo final", 5},
            /* Japanese   */ {"利用明細", 6}, {"残高", 5}, {"口座番号", 5},
            /* Chinese    */ {"对账单", 6}, {"期初余额", 5}, {"期末余额", 5}, {"银行账号", 5},
        }},
        {DocumentType::LetterMemo, {
            /* English    */ {"dear ", 5}, {"sincerely", 5}, {"best regards", 4}, {"kind regards", 4}, {"to whom it may concern", 6}, {"memorandum", 5}, {"memo:", 5}, {"subject:", 3}, {"re:", 2},
            /* Vietnamese */ {"kính gửi", 6}, {"trân trọng", 5}, {"thân gửi", 5}, {"thông báo", 3},
            /* French     */ {"madame, monsieur", 6}, {"cordialement", 5}, {"objet :", 4}, {"objet:", 4},
            /* German     */ {"sehr geehrte", 6}, {"mit freundlichen grüßen", 6}, {"betreff:", 4},
            /* Spanish    */ {"estimado", 5}, {"atentamente", 5}, {"asunto:", 4},
            /* Japanese   */ {"拝啓", 6}, {"敬具", 6}, {"件名", 4},
            /* Chinese    */ {"敬启", 5}, {"此致", 5}, {"通知", 4},
        }},
        {DocumentType::FormApplication, {
            /* English    */ {"application form", 6}, {"please print", 4}, {"check all that apply", 5}, {"applicant", 4}, {"signature of applicant", 5}, {"date of birth", 3}, {"social security", 3}, {"section 1", 3}, {"office use only", 5},
            /* Vietnamese */ {"đơn đăng ký", 6}, {"tờ khai", 6}, {"họ và tên", 4}, {"ngày sinh", 3}, {"chữ ký", 3},
            /* French     */ {"formulaire", 6}, {"date de naissance", 4}, {"signature", 3},
            /* German     */ {"antragsformular", 6}, {"geburtsdatum", 4}, {"unterschrift", 3},
            /* Spanish    */ {"formulario", 6}, {"fecha de nacimiento", 4}, {"firma", 3},
            /* Japanese   */ {"申請書", 6}, {"生年月日", 4}, {"署名", 3},
            /* Chinese    */ {"申请表", 6}, {"出生日期", 4}, {"签名", 3},
        }},
    };
    // clang-format on
    return rules;
}

// Every keyword of every rule, rule after rule.
const KeywordMatcher& keyword_matcher()
{
    // The lambda runs once, on the first call; C++ makes other threads wait until the static is
    // initialised.
    static const KeywordMatcher matcher = [] {
        std::vector<std::string_view> all;
        // Has to keep the nested order of the scoring loop in classify_document_type, since the
        // index in this list is the only key to a weight. Sorting the list or dropping duplicates
        // here would credit hits to the wrong keywords.
        for (const KeywordRule& rule : keyword_rules()) {
            for (const Keyword& keyword : rule.keywords) all.push_back(keyword.text);
        }
        // The list may hold at most KeywordMatcher::kMaxKeywords entries, because the classifier's
        // hits array has that size and is indexed by keyword.
        return KeywordMatcher(std::move(all));
    }();
    return matcher;
}

}  // namespace

DocumentType classify_document_type(std::string_view lowered)
{
    // Left uninitialised, so it may be read only after the matcher has run and only at indexes
    // that belong to a keyword.
    std::array<std::size_t, KeywordMatcher::kMaxKeywords> hits;
    keyword_matcher().first_occurrences(lowered, hits);
    // One below the lowest winning score: with the strict comparison below, 4 points leave the
    // fallback in place and 5 replace it.
    int bestScore = 4;
    DocumentType result = DocumentType::GeneralDocument;
    // Runs on across the rules and is not reset: if the first rule has m keywords, the second rule
    // starts at hits[m].
    std::size_t k = 0;
    for (const KeywordRule& rule : keyword_rules()) {
        int score = 0;
        for (const Keyword& keyword : rule.keywords) {
            // The increment has to happen for a miss as well as a hit, otherwise the later
            // keywords would read a neighbour's result. Only presence counts; the offset itself is
            // not used.
            if (hits[k++] != KeywordMatcher::npos) score += keyword.weight;
        }
        // Strictly greater, so the earlier rule keeps a tie: "invoice receipt" gives Invoice 5 and
        // Receipt 5, and Invoice stays.
        if (score > bestScore) {
            bestScore = score;
            result = rule.type;
        }
    }
    return result;
}

}  // namespace TessivoCore
