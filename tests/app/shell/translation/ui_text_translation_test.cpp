/*
 * Pins the two ways an English interface text becomes a translated one. translatePattern() handles
 * texts with variable parts and takes the language as an argument; translateUiText() is checked
 * here for whole-phrase entries and works in the configured language, which has to be set first.
 * Both give back the text they received when nothing matches, so file names and unknown words pass
 * through. Each test walks a table of rows, and a failure prints the row's name.
 */
#include "app/shell/translation/ui_text_translation.h"

#include "app/shell/translation/phrase_tables.h"
#include "tests/app/shell/translation/language_test.h"

namespace {

using Tessivo::translatePattern;
using Tessivo::translateUiText;
using Tessivo::UiLanguage;

class UiTextTranslation : public TessivoTest::LanguageTest {};

struct Row {
    const char* name;
    UiLanguage language;
    const char* english;
    const char* expected;
};

TEST_F(UiTextTranslation, PatternRulesFillNumbersNamesAndTails)
{
    // Variable parts are cut out of the English text and put into the translated template.
    // "Destination folder for 4 split TIFF documents:" yields 4 and TIFF, giving "Zielordner für 4
    // TIFF-Dateien:". The parts are placed by identity, not by order: "Straightened 2 of 5" names
    // the 5 first in Japanese. A captured part is itself translated if it has an entry, so
    // "Standard Office (Default)" changes while "My Scans" stays. The page count has to match the
    // whole text, which is why "About 3 Pages" comes back unchanged.
    const Row rows[] = {
        {"plural pages", UiLanguage::French, "3 Pages", "3 page(s)"},
        {"singular page", UiLanguage::German, "1 Page", "1 Seite(n)"},
        {"page count with wide gap", UiLanguage::Japanese, "12   Pages", "12 ページ"},
        {"page count needs digits", UiLanguage::French, "Pages", "Pages"},
        {"page count is whole-text only", UiLanguage::French, "About 3 Pages", "About 3 Pages"},
        {"all pages in batch", UiLanguage::Spanish, "All Pages in Batch (7)",
         "Todas las páginas del lote (7)"},
        {"selected pages only", UiLanguage::Chinese, "Selected Pages Only (2)", "仅所选页面 (2)"},
        {"split into documents", UiLanguage::Vietnamese,
         "Split into 4 Separate Document Files (using Batch Split Markers)",
         "Tách thành 4 tệp tài liệu riêng (theo mốc tách)"},
        {"split destination, two groups", UiLanguage::German,
         "Destination folder for 4 split TIFF documents:", "Zielordner für 4 TIFF-Dateien:"},
        {"split destination keeps the kind", UiLanguage::French,
         "Destination folder for 12 split PDF documents:", "Dossier pour 12 fichiers PDF :"},
        {"fixed threshold", UiLanguage::Japanese, "Fixed Threshold (140)", "固定閾値 (140)"},
        {"import time keeps size and resolution", UiLanguage::Japanese,
         "1654×2338 @ 200 DPI • Imported 4 pg in 26.90 s",
         "1654×2338 @ 200 DPI • 4 ページを 26.90 秒で取り込み"},
        {"active profile, built-in name", UiLanguage::German,
         "Active Job Profile: Standard Office (Default) • 300 DPI",
         "Aktives Profil: Standardbüro (Standard) • 300 DPI"},
        {"active profile, user's own name", UiLanguage::French, "Active Job Profile: My Scans",
         "Profil actif : My Scans"},
        {"archive inspector keeps the file name", UiLanguage::Spanish,
         "PDF/A-3 Compliance Archive Inspector — claims.pdf",
         "Inspector de archivo PDF/A-3 - claims.pdf"},
        {"verified originals", UiLanguage::Chinese,
         "VERIFIED: All 3 embedded original(s) passed SHA-256 integrity check (ISO 19005-3)",
         "已验证: 全部 3 份嵌入原件通过 SHA-256 完整性校验 (ISO 19005-3)"},
        {"integrity warning", UiLanguage::German,
         "INTEGRITY WARNING: 1 of 4 embedded original(s) failed SHA-256 verification!",
         "INTEGRITÄTSWARNUNG: 1/4 Originale fehlgeschlagen (SHA-256)!"},
        {"embedded file count", UiLanguage::Japanese,
         "Found 5 embedded file(s) (2 verified with SHA-256)",
         "5 件の添付ファイルを検出 (2 件SHA-256検証済)"},
        {"page of pages with a tail", UiLanguage::Chinese, "Page 3 of 12 — scan.tif",
         "第 3 / 12 页 — scan.tif"},
        {"page of pages without a tail", UiLanguage::Vietnamese, "Page 1 of 1", "Trang 1 / 1"},
        {"placeholder key, number filled", UiLanguage::French, "Rotated 3 page(s) 180°.",
         "3 page(s) pivotée(s) de 180°."},
        {"placeholder key, word translated", UiLanguage::German,
         "You have 2 unsaved pages in this batch.",
         "Dieser Stapel enthält 2 nicht gespeicherte Seiten."},
        {"placeholder key, reordered parts", UiLanguage::Japanese,
         "Straightened 2 of 5 selected page(s).",
         "選択した 5 ページのうち 2 ページを補正しました。"},
        {"placeholder key, menu entry with a suffix", UiLanguage::Spanish,
         "Rotate Left 90° (3 Selected)", "Girar 90° a la izquierda (3 seleccionadas)"},
        {"short key, name in parentheses", UiLanguage::German, "Ready (Acme fi-7160 Duplex)",
         "Bereit (Acme fi-7160 Duplex)"},
        {"short key, name in parentheses translated", UiLanguage::French,
         "Ready (Print + Handwriting)", "Prêt (Imprimé + manuscrit)"},
        {"no rule, no entry", UiLanguage::French, "scan_0042.tif", "scan_0042.tif"},
        {"not a language with templates", UiLanguage::English, "3 Pages", "3 Pages"},
    };
    for (const Row& row : rows) {
        // The literals hold characters such as "•", "×" and "—", so both sides are decoded as
        // UTF-8 before they are compared.
        EXPECT_EQ(translatePattern(QString::fromUtf8(row.english), row.language),
                  QString::fromUtf8(row.expected))
            << row.name;
    }
}

TEST_F(UiTextTranslation, ExactEntriesWinAndMatchOnlyTheirOwnSpelling)
{
    // A key matches by its exact spelling, including case, blanks and ampersands. "&File" is found
    // but "File" is not, and "undo page edit" misses the entry for "Undo Page Edit". A key with a
    // suffix such as "(Ctrl+0)" has its own result. Translations carry their own mnemonic, so
    // Japanese moves it to the end as "(&F)".
    const Row rows[] = {
        {"menu with mnemonic", UiLanguage::Japanese, "&File", "ファイル(&F)"},
        {"mnemonic is part of the key", UiLanguage::German, "File", "File"},
        {"escaped ampersand", UiLanguage::French, "Enhancement && Cleanup Inspector",
         "Inspecteur d'amélioration && nettoyage"},
        {"leading blank kept", UiLanguage::French, " Profile:", " Profil :"},
        {"english word kept in parentheses", UiLanguage::Chinese, "Language", "语言 (Language)"},
        {"short key", UiLanguage::Vietnamese, "Fit to Window", "Vừa cửa sổ"},
        {"longer key is its own entry", UiLanguage::Vietnamese, "Fit to Window (Ctrl+0)",
         "Vừa cửa sổ (Ctrl+0)"},
        {"prefix of a key is not a key", UiLanguage::German, "Undo", "Rückgängig"},
        {"case matters", UiLanguage::French, "undo page edit", "undo page edit"},
        {"spanish ok", UiLanguage::Spanish, "OK", "Aceptar"},
        {"english shows the source", UiLanguage::English, "Undo Page Edit", "Undo Page Edit"},
    };
    for (const Row& row : rows) {
        // translateUiText() has no language parameter, so each row sets the configured language
        // before its lookup.
        Tessivo::setConfiguredLanguage(row.language);
        EXPECT_EQ(translateUiText(QString::fromUtf8(row.english)), QString::fromUtf8(row.expected))
            << row.name;
    }
    // A language with entries is chosen so that the empty text goes through a real translation and
    // not the English case, where the source is simply shown.
    Tessivo::setConfiguredLanguage(UiLanguage::German);
    // QString compares a null string equal to an empty one, so this asks for no text but does not
    // tell the two apart.
    EXPECT_EQ(translateUiText(QString()), QString());
    // Vietnamese phrases are held in a table of their own: phraseTable() has none for that
    // language, and code that wants them has to ask vietnamesePhraseTable().
    EXPECT_TRUE(Tessivo::phraseTable(UiLanguage::Vietnamese).isEmpty());
    // English needs no entries because the source texts are already English.
    EXPECT_TRUE(Tessivo::phraseTable(UiLanguage::English).isEmpty());
    EXPECT_FALSE(Tessivo::vietnamesePhraseTable().isEmpty());
}

}  // namespace
