/*
 * Checks the phrase table in two ways. The first test walks the raw rows and collects breaches of
 * the conventions that tie a translation to its English key, using placeholders() and mnemonics()
 * to compare the two texts. The second looks a few known phrases up through the per-language
 * tables and compares them with fixed wording. Both rely on the translation columns having the
 * order of kTranslatedLanguages, Vietnamese first, since one index serves for both.
 */
#include "app/shell/translation/phrase_tables.h"

#include "tests/app/shell/translation/language_test.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Tessivo::PhraseRow;

// "%1".."%9" in a text.
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    // A set, so a "%1" used twice counts once. The row test needs the translation's set to lie
    // within the key's and to be at most one smaller: for a key with "%1" and "%2", a text with
    // "%1" passes and one with neither fails.
    QSet<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
    return found;
}

// Ampersands that make a mnemonic: a single "&" before a visible character. "&&" shows one
// ampersand; "& " before a blank shows as written in labels.
int mnemonics(const QString& text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            // Steps over the second half of the pair, which would otherwise be taken for a mark of
            // its own: "&&&File" gives one mnemonic, from the third "&".
            ++i;
            continue;
        }
        if (i + 1 < text.size() && !text.at(i + 1).isSpace()) ++count;
    }
    return count;
}

// Every row checked against the conventions a translator must keep; one message lists
// every fault, so a review of the table sees them all at once.
TEST(PhraseTables, EveryTranslationKeepsTheKeysConventions)
{
    const QList<PhraseRow>& rows = Tessivo::phraseRows();
    // Stops the test here, because with an empty table the loop below would find no fault.
    ASSERT_GT(rows.size(), 600) << "the table resource is missing or truncated";
    QStringList faults;
    QSet<QString> keys;
    for (const PhraseRow& row : rows) {
        const QString& key = row.english;
        if (keys.contains(key)) faults << QStringLiteral("repeated key: ") + key;
        keys.insert(key);
        for (int column = 0; column < 6; ++column) {
            const QString& text = row.translations.at(column);
            // One arg() call with three strings fills the markers in a single pass. Chained calls
            // would also replace a "%1" that belongs to the key or the translation.
            const QString where =
                QStringLiteral("[%1] %2 -> %3")
                    .arg(QLatin1String(TessivoTest::kTranslatedLanguages[column].name), key, text);
            if (text.isEmpty()) {
                faults << QStringLiteral("missing ") + where;
                // The checks below would only report the same gap again under other names.
                continue;
            }
            // A translation may drop an English plural ending, never invent a value.
            if (!placeholders(key).contains(placeholders(text)) ||
                placeholders(text).size() + 1 < placeholders(key).size())
                faults << QStringLiteral("placeholders differ ") + where;
            // Compares the number of mnemonics, not their letters or places: "&File" and
            // "ファイル(&F)" both have one.
            if (mnemonics(text) != mnemonics(key))
                faults << QStringLiteral("mnemonic count differs ") + where;
            // Works both ways, so a blank added by the translation is a fault too; the colon and
            // dots checks below look for a loss only.
            if (key.startsWith(QLatin1Char(' ')) != text.startsWith(QLatin1Char(' ')))
                faults << QStringLiteral("leading blank differs ") + where;
            if (key.endsWith(QLatin1Char(':')) && !text.endsWith(QLatin1Char(':')))
                faults << QStringLiteral("trailing colon lost ") + where;
            // Three separate dots are required; the single ellipsis character does not count.
            if (key.endsWith(QLatin1String("...")) && !text.endsWith(QLatin1String("...")))
                faults << QStringLiteral("trailing dots lost ") + where;
            if (key.contains(QStringLiteral("Tessivo")) &&
                !text.contains(QStringLiteral("Tessivo")))
                faults << QStringLiteral("product name lost ") + where;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(PhraseTables, TheSampleRowsReadAsGiven)
{
    struct Row {
        const char* english;
        // In the order of kTranslatedLanguages: vi, fr, de, es, ja, zh.
        const char* translations[6];
    };
    const Row samples[] = {
        {"&File", {"&Tệp", "&Fichier", "&Datei", "&Archivo", "ファイル(&F)", "文件(&F)"}},
        {"Enhancement && Cleanup Inspector",
         {"Bảng làm nét && Dọn trang", "Inspecteur d'amélioration && nettoyage",
          "Verbesserungs- && Bereinigungsinspektor", "Inspector de mejora && limpieza",
          "補正 && クリーンアップ設定", "增强 && 清理检查器"}},
        {"Language",
         {"Ngôn ngữ", "Langue", "Sprache", "Idioma", "言語 (Language)", "语言 (Language)"}},
        {" Profile:",
         {" Hồ sơ:", " Profil :", " Profil:", " Perfil:", " プロファイル:", " 配置文件:"}},
        {"OK", {"Đồng ý", "OK", "OK", "Aceptar", "OK", "确定"}},
        {"Ready • AVX2 Cognitive Engine",
         {"Sẵn sàng • Động cơ AVX2", "Prêt • Moteur cognitif AVX2",
          "Bereit • AVX2-Kognitionsengine", "Listo • Motor cognitivo AVX2",
          "準備完了 • AVX2エンジン", "就绪 • AVX2 智能引擎"}},
        {"Undo Page Edit",
         {"Hoàn tác chỉnh sửa trang", "Annuler la modification", "Seitenbearbeitung rückgängig",
          "Deshacer edición de página", "ページ編集を元に戻す", "撤销页面编辑"}},
    };
    for (const Row& sample : samples) {
        const QString key = QString::fromUtf8(sample.english);
        EXPECT_EQ(Tessivo::vietnamesePhraseTable().value(key),
                  QString::fromUtf8(sample.translations[0]))
            << sample.english;
        // Starts at 1 because column 0, Vietnamese, has its own table and was checked just above.
        for (int column = 1; column < 6; ++column) {
            const Tessivo::UiLanguage language = TessivoTest::kTranslatedLanguages[column].language;
            EXPECT_EQ(Tessivo::phraseTable(language).value(key),
                      QString::fromUtf8(sample.translations[column]))
                << sample.english << " in " << TessivoTest::kTranslatedLanguages[column].name;
        }
    }
}

}  // namespace
