/*
 * Turns an English interface text into the language in force, first by exact table lookup, then by
 * recognising texts whose numbers or names are already filled in. translateUiText looks up the
 * whole text; on a miss translatePattern tries fixed rules, two known prefixes, more rules and
 * finally templates made from table keys with placeholders. Captured parts go into the translated
 * pattern through fillPlaceholders, and a text that nothing matches comes back unchanged.
 * Expressions and templates are built once, on first need.
 */
#include "app/shell/translation/ui_text_translation.h"

#include "app/shell/translation/phrase_tables.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace Tessivo {
namespace {

// Templates in the order Vietnamese, French, German, Spanish, Japanese, Chinese.
using LanguageTexts = std::array<const char*, 6>;

// Capture group n of the expression fills %n in each template, so a change to the groups has to be
// carried through all six languages.
struct PatternRule {
    const char* expression;
    LanguageTexts templates;
};

// Tried in order, and the first match wins; the anchors make an expression cover the whole text.
// "2480×3508 @ 300 DPI • Imported 12 pg in 1.5 s" gives %1 = "2480×3508 @ 300 DPI", %2 = "12" and
// %3 = "1.5".
const PatternRule kPatternRules[] = {
    {R"(^(\d+)\s+Pages?$)",
     {"%1 trang", "%1 page(s)", "%1 Seite(n)", "%1 página(s)", "%1 ページ", "%1 页"}},
    {R"(^All Pages in Batch \((\d+)\)$)",
     {"Tất cả trang trong bộ (%1)", "Toutes les pages du lot (%1)", "Alle Seiten im Stapel (%1)",
      "Todas las páginas del lote (%1)", "バッチ内の全ページ (%1)", "批次中所有页面 (%1)"}},
    {R"(^Selected Pages Only \((\d+)\)$)",
     {"Chỉ các trang đã chọn (%1)", "Pages sélectionnées uniquement (%1)",
      "Nur ausgewählte Seiten (%1)", "Solo páginas seleccionadas (%1)", "選択ページのみ (%1)",
      "仅所选页面 (%1)"}},
    {R"(^Split into (\d+) Separate Document Files \(using Batch Split Markers\)$)",
     {"Tách thành %1 tệp tài liệu riêng (theo mốc tách)", "Séparer en %1 documents distincts",
      "In %1 separate Dokumente teilen", "Dividir en %1 documentos separados",
      "%1 個の別文書に分割", "拆分为 %1 个独立文档"}},
    {R"(^Destination folder for (\d+) split (PDF|TIFF) documents:$)",
     {"Thư mục lưu %1 tệp %2 đã tách:", "Dossier pour %1 fichiers %2 :",
      "Zielordner für %1 %2-Dateien:", "Carpeta para %1 archivos %2:",
      "%1 個の分割 %2 保存先フォルダ:", "%1 个拆分 %2 文件的目标文件夹:"}},
    {R"(^(\d+×\d+ @ \d+ DPI) • Imported (\d+) pg in ([\d.]+) s$)",
     {"%1 • Đã nhập %2 trang trong %3 giây", "%1 • %2 page(s) importée(s) en %3 s",
      "%1 • %2 Seite(n) in %3 s importiert", "%1 • %2 página(s) importada(s) en %3 s",
      "%1 • %2 ページを %3 秒で取り込み", "%1 • 已导入 %2 页，用时 %3 秒"}},
    {R"(^Fixed Threshold \((\d+)\)$)",
     {"Ngưỡng cố định (%1)", "Seuil fixe (%1)", "Fester Schwellenwert (%1)", "Umbral fijo (%1)",
      "固定閾値 (%1)", "固定阈值 (%1)"}},
};

// The trailing space belongs to each prefix, because the profile name is appended directly.
const LanguageTexts kProfilePrefixes = {
    "Hồ sơ hiện tại: ", "Profil actif : ",      "Aktives Profil: ",
    "Perfil activo: ",  "現在のプロファイル: ", "当前配置文件: "};

const LanguageTexts kInspectorPrefixes = {"Kiểm tra bản gốc lưu trữ PDF/A-3 - ",
                                          "Inspecteur d'archive PDF/A-3 - ",
                                          "PDF/A-3-Archivinspektor - ",
                                          "Inspector de archivo PDF/A-3 - ",
                                          "PDF/A-3アーカイブ検証 - ",
                                          "PDF/A-3 合规归档检查器 - "};

// Tried only after the prefixes. The last rule takes whatever follows the page count as %3 and
// copies it untranslated: "Page 2 of 10 (fit)" becomes "Seite 2 / 10 (fit)" in German.
const PatternRule kLateRules[] = {
    {R"(^VERIFIED: All (\d+) embedded original\(s\) passed SHA-256 integrity check \((.+)\)$)",
     {"ĐÃ XÁC THỰC: Tất cả %1 bản gốc đều khớp mã toàn vẹn SHA-256 (%2)",
      "VÉRIFIÉ : Les %1 originaux correspondent au SHA-256 (%2)",
      "VERIFIZIERT: Alle %1 Originale bestehen SHA-256 (%2)",
      "VERIFICADO: Los %1 originales pasaron SHA-256 (%2)",
      "検証済: 全 %1 件の原本がSHA-256整合性チェックに合格 (%2)",
      "已验证: 全部 %1 份嵌入原件通过 SHA-256 完整性校验 (%2)"}},
    {R"(^INTEGRITY WARNING: (\d+) of (\d+) embedded original\(s\) failed SHA-256 verification!$)",
     {"CẢNH BÁO TOÀN VẸN: %1/%2 bản gốc KHÔNG khớp mã SHA-256!",
      "ALERTE D'INTÉGRITÉ : %1/%2 originaux ont échoué au SHA-256 !",
      "INTEGRITÄTSWARNUNG: %1/%2 Originale fehlgeschlagen (SHA-256)!",
      "ALERTA DE INTEGRIDAD: %1/%2 originales fallaron SHA-256!",
      "整合性警告: %1/%2 件の原本がSHA-256検証に失敗しました!",
      "完整性警告: %1/%2 份原件未通过 SHA-256 校验!"}},
    {R"(^Found (\d+) embedded file\(s\) \((\d+) verified with SHA-256\)$)",
     {"Tìm thấy %1 tệp đính kèm (%2 tệp đã xác thực SHA-256)",
      "%1 fichiers intégrés trouvés (%2 vérifiés SHA-256)",
      "%1 eingebettete Dateien gefunden (%2 SHA-256 geprüft)",
      "%1 archivos incrustados encontrados (%2 verificados SHA-256)",
      "%1 件の添付ファイルを検出 (%2 件SHA-256検証済)",
      "发现 %1 个嵌入文件 (%2 个已通过 SHA-256 验证)"}},
    {R"(^Page (\d+) of (\d+)(.*)$)",
     {"Trang %1 / %2%3", "Page %1 / %2%3", "Seite %1 / %2%3", "Página %1 / %2%3",
      "ページ %1 / %2%3", "第 %1 / %2 页%3"}},
};

// phraseTable has no Vietnamese entry and would return an empty table for it.
const PhraseTable& tableOf(UiLanguage language)
{
    return language == UiLanguage::Vietnamese ? vietnamesePhraseTable() : phraseTable(language);
}

// Replaces %1..%9 in `pattern` by `parts` (0-based) in one pass, so that a part holding
// "%2" is never filled again.
QString fillPlaceholders(const QString& pattern, const QStringList& parts)
{
    QString result;
    result.reserve(pattern.size() + 32);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const int number = pattern.at(i + 1).digitValue();
            // A number without a part, such as %0 or %5 with two parts, stays in the text as
            // written. Only one digit is read, so "%12" is %1 followed by "2".
            if (number >= 1 && number <= parts.size()) {
                result.append(parts.at(number - 1));
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

// Keeps the order of the rules, since applyRules uses one index for both the expression and its
// templates.
std::vector<QRegularExpression> compile(const PatternRule* rules, std::size_t count)
{
    std::vector<QRegularExpression> expressions;
    for (std::size_t i = 0; i < count; ++i)
        expressions.emplace_back(QString::fromUtf8(rules[i].expression));
    return expressions;
}

// The first of `rules` matching `text`, filled; a null QString when none matches.
QString applyRules(const PatternRule* rules, const std::vector<QRegularExpression>& expressions,
                   const QString& text, int languageIndex)
{
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        const QRegularExpressionMatch match = expressions[i].match(text);
        if (!match.hasMatch()) continue;
        // The first captured text is the whole match; dropping it puts group 1 at index 0, where
        // fillPlaceholders looks for %1.
        return fillPlaceholders(QString::fromUtf8(rules[i].templates[languageIndex]),
                                match.capturedTexts().mid(1));
    }
    return QString();
}

// A table key with numbered placeholders, ready to be matched against filled texts.
struct PlaceholderTemplate {
    QString key;
    QString head;  // literal text before the first placeholder
    QString tail;  // literal text after the last placeholder
    QRegularExpression expression;
    // Counts all characters outside the placeholders, spaces and punctuation included; the longer
    // this is, the earlier the template is tried.
    int literalLength = 0;
    bool wordedParts = false;  // parts may hold letters
};

bool hasLetters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

const QRegularExpression& placeholderExpression()
{
    static const QRegularExpression expression(QStringLiteral("%([1-9])"));
    return expression;
}

// Keys whose literal text has fewer letters than this ("%1 %2", "%1%") would match nearly
// anything and are left to exact lookup.
constexpr int kMinimumTemplateLetters = 3;
// Below this many literal letters a key ("%1 Pages", "Page %1") says too little to take a
// worded part: its parts must hold no letters, so that "Clear 3 Pages" is not read as a
// count of pages. A key whose every placeholder stands alone in parentheses ("Ready (%1)")
// names something there, a device or a mode, and takes words however short it is.
constexpr int kWordedPartLetters = 8;

// Makes an anchored expression of each key with placeholders. "Ready (%1)" gets the head "Ready
// (", the tail ")" and a literal length of 8; its five letters pass the minimum, and the
// parentheses let it take words.
std::vector<PlaceholderTemplate> buildTemplates(const PhraseTable& table)
{
    std::vector<PlaceholderTemplate> templates;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString& key = it.key();
        QRegularExpressionMatchIterator placeholders = placeholderExpression().globalMatch(key);
        if (!placeholders.hasNext()) continue;
        PlaceholderTemplate entry;
        entry.key = key;
        QString expression = QStringLiteral("^");
        QString literals;
        int position = 0;
        bool first = true;
        bool parenthesised = true;
        while (placeholders.hasNext()) {
            const QRegularExpressionMatch placeholder = placeholders.next();
            const QString literal = key.mid(position, placeholder.capturedStart() - position);
            // Stays true only while every placeholder so far has "(" right before it and ")" right
            // after it; a single one outside clears it for the key.
            parenthesised = parenthesised && literal.endsWith(QLatin1Char('(')) &&
                            key.mid(placeholder.capturedEnd()).startsWith(QLatin1Char(')'));
            if (first) entry.head = literal;
            first = false;
            literals += literal;
            // Escaping makes punctuation in the key match itself and adds no groups, so there is
            // exactly one group per placeholder. A part needs at least one character and ends as
            // early as it can: with the key "Copied %1 from %2", "Copied a from b from c" splits
            // into "a" and "b from c".
            expression += QRegularExpression::escape(literal) + QStringLiteral("(.+?)");
            position = placeholder.capturedEnd();
        }
        entry.tail = key.mid(position);
        literals += entry.tail;
        expression += QRegularExpression::escape(entry.tail) + QStringLiteral("$");
        const auto letters =
            std::count_if(literals.cbegin(), literals.cend(), [](QChar c) { return c.isLetter(); });
        if (letters < kMinimumTemplateLetters) continue;
        entry.literalLength = static_cast<int>(literals.size());
        entry.wordedParts = letters >= kWordedPartLetters || parenthesised;
        // Lets a part run across line breaks, which a dot would not match otherwise.
        entry.expression =
            QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
        templates.push_back(std::move(entry));
    }
    // More literal text means a closer match, so it goes first: "Imported 3 files" meets "Imported
    // %1 files" (15) before "Imported %1" (9), which would take "3 files" as its part. Ties are
    // settled by key because the hash iterates in no fixed order.
    std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) {
        return a.literalLength != b.literalLength ? a.literalLength > b.literalLength
                                                  : a.key < b.key;
    });
    return templates;
}

const std::vector<PlaceholderTemplate>& templatesOf(UiLanguage language)
{
    // The first call builds the templates of all six languages. Their order must follow the enum,
    // as Vietnamese (2) is read at index 0 and Chinese (7) at index 5; the caller must rule out
    // Auto and English.
    static const std::array<std::vector<PlaceholderTemplate>, 6> templates{
        buildTemplates(tableOf(UiLanguage::Vietnamese)),
        buildTemplates(tableOf(UiLanguage::French)),
        buildTemplates(tableOf(UiLanguage::German)),
        buildTemplates(tableOf(UiLanguage::Spanish)),
        buildTemplates(tableOf(UiLanguage::Japanese)),
        buildTemplates(tableOf(UiLanguage::Chinese))};
    return templates[static_cast<int>(language) - static_cast<int>(UiLanguage::Vietnamese)];
}

// Returns a null QString when no template fits, which translatePattern takes as a miss.
QString applyTemplates(const QString& text, UiLanguage language)
{
    const PhraseTable& table = tableOf(language);
    for (const PlaceholderTemplate& entry : templatesOf(language)) {
        // A cheap comparison of both ends spares most templates the regular expression.
        if (!text.startsWith(entry.head) || !text.endsWith(entry.tail)) continue;
        const QRegularExpressionMatch match = entry.expression.match(text);
        if (!match.hasMatch()) continue;
        QStringList parts = match.capturedTexts().mid(1);
        // A refusal here only moves on to the next template; a less specific one may still accept
        // the text.
        if (!entry.wordedParts && std::any_of(parts.cbegin(), parts.cend(), hasLetters)) continue;
        // A part that is itself a table key is translated too; any other, such as a number or file
        // name, is kept.
        for (QString& part : parts) part = table.value(part, part);
        // Placeholders are numbered by position in the key, which may skip or reorder them.
        QStringList byNumber;
        QRegularExpressionMatchIterator placeholders =
            placeholderExpression().globalMatch(entry.key);
        // For the key "Moved %2 to %1" and the text "Moved 3 to 7", the parts in order are "3" and
        // "7", but by number they are "7" and "3". A number the key skips is left as an empty
        // string.
        for (int index = 0; placeholders.hasNext(); ++index) {
            const int number = placeholders.next().captured(1).toInt();
            while (byNumber.size() < number) byNumber.append(QString());
            byNumber[number - 1] = parts.at(index);
        }
        return fillPlaceholders(table.value(entry.key), byNumber);
    }
    return QString();
}

}  // namespace

QString translateUiText(const QString& text)
{
    const UiLanguage language = effectiveLanguage();
    if (language == UiLanguage::English || text.isEmpty()) return text;
    const PhraseTable& table = tableOf(language);
    const auto entry = table.constFind(text);
    // The exact entry goes first, so a phrase with its own translation is never taken apart by a
    // rule.
    if (entry != table.cend()) return entry.value();
    return translatePattern(text, language);
}

QString translatePattern(const QString& text, UiLanguage language)
{
    // Besides returning Auto and English texts unchanged, this keeps the index below between 0 and
    // 5 for the template arrays.
    if (language < UiLanguage::Vietnamese || language > UiLanguage::Chinese) return text;
    const int languageIndex = static_cast<int>(language) - static_cast<int>(UiLanguage::Vietnamese);

    // The expressions match English text and serve every language, so one compiled set is enough.
    static const std::vector<QRegularExpression> early =
        compile(kPatternRules, std::size(kPatternRules));
    QString result = applyRules(kPatternRules, early, text, languageIndex);
    if (!result.isNull()) return result;

    const QString profilePrefix = QStringLiteral("Active Job Profile: ");
    if (text.startsWith(profilePrefix)) {
        QString rest = text.mid(profilePrefix.size());
        const PhraseTable& table = tableOf(language);
        // The longest key wins, so that "Standard Office (Default)" is never cut at a
        // shorter key such as "Standard".
        auto best = table.cend();
        // The hash finds only whole keys, so a key that merely begins the rest needs a scan of the
        // table. Its order does not matter: two different keys of equal length cannot both begin
        // the same text.
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (rest.startsWith(it.key()) &&
                (best == table.cend() || it.key().size() > best.key().size()))
                best = it;
        }
        // Only the leading key is replaced and what follows it is kept. Without a matching key the
        // name stays as it is, behind a translated prefix.
        if (best != table.cend()) rest.replace(0, best.key().size(), best.value());
        return QString::fromUtf8(kProfilePrefixes[languageIndex]) + rest;
    }
    const QString inspectorPrefix = QStringLiteral("PDF/A-3 Compliance Archive Inspector — ");
    if (text.startsWith(inspectorPrefix))
        return QString::fromUtf8(kInspectorPrefixes[languageIndex]) +
               text.mid(inspectorPrefix.size());

    static const std::vector<QRegularExpression> late = compile(kLateRules, std::size(kLateRules));
    result = applyRules(kLateRules, late, text, languageIndex);
    if (!result.isNull()) return result;

    // Templates come last because they are the loosest match; the fixed rules and prefixes have
    // had their turn by now.
    result = applyTemplates(text, language);
    return result.isNull() ? text : result;
}

}  // namespace Tessivo
