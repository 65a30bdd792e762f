// The interface phrase tables: for each language but English, a map from an English text,
// exactly as the program writes it ("&" mnemonics and "&&" escapes included), to the text
// to show. They come from one UTF-8 table compiled in as the resource
// ":/translation/ui_phrases.tsv", one row per English text and one column per language, so
// that a translator reviews every language of a phrase side by side.
//
// Table file: a header row "en vi fr de es ja zh" (tab-separated), then one row per phrase;
// lines that are empty or start with "#" are comments. In a cell "\n" stands for a line
// break, "\t" for a tab and "\\" for a backslash. An empty cell leaves the phrase in English
// in that language.
//
// Tables are built on first use (thread-safe one-time initialisation) and never change.
#pragma once

#include "app/shell/translation/ui_language.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace Tessivo {

using PhraseTable = QHash<QString, QString>;

// The Vietnamese table.
const PhraseTable& vietnamesePhraseTable();

// The table of French, German, Spanish, Japanese or Chinese; an empty table for any other
// language (English and Auto included).
const PhraseTable& phraseTable(UiLanguage language);

// One phrase of the table file: the English key, then the translations in the order
// Vietnamese, French, German, Spanish, Japanese, Chinese (empty when missing).
struct PhraseRow {
    QString english;
    QStringList translations;
};

// Every row of the table file, in file order. Rows whose key repeats an earlier one are
// kept here (the tables take the later value); rows with fewer cells are padded.
const QList<PhraseRow>& phraseRows();

}  // namespace Tessivo
