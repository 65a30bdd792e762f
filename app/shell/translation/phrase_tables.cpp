/*
 * Parses the compiled-in phrase file once into rows, then derives one hash per language from them.
 * The rows are the shared source: the first request for any table also triggers the read.
 */
#include "app/shell/translation/phrase_tables.h"

#include <QFile>

#include <array>

namespace Tessivo {
namespace {

constexpr int kTranslationColumns = 6;

// A single pass, so an escaped backslash followed by "n" stays a backslash and an "n". "C:\data"
// survives as written, but "C:\new" needs its backslash doubled, or it gets a line break.
QString unescapeCell(const QString& cell)
{
    if (!cell.contains(QLatin1Char('\\'))) return cell;
    QString text;
    text.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != QLatin1Char('\\') || i + 1 == cell.size()) {
            text.append(c);
            continue;
        }
        const QChar next = cell.at(i + 1);
        if (next == QLatin1Char('n'))
            text.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            text.append(QLatin1Char('\t'));
        else if (next == QLatin1Char('\\'))
            text.append(QLatin1Char('\\'));
        else {
            // Not an escape: the backslash is the text's own (a Windows path).
            text.append(c);
            // The next character is not skipped; the following turn reads it as ordinary text.
            continue;
        }
        ++i;
    }
    return text;
}

QList<PhraseRow> readPhraseRows()
{
    QList<PhraseRow> rows;
    QFile file(QStringLiteral(":/translation/ui_phrases.tsv"));
    // Without the resource the tables are empty and texts stay in English.
    if (!file.open(QIODevice::ReadOnly)) return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool headerSeen = false;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // The header is the first line that is neither empty nor a comment, whatever it holds.
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        PhraseRow row;
        row.english = unescapeCell(cells.at(0));
        // Padding to six translations keeps the column index in buildPhraseTable within range for
        // short rows.
        for (int column = 1; column <= kTranslationColumns; ++column)
            row.translations.append(column < cells.size() ? unescapeCell(cells.at(column))
                                                          : QString());
        rows.append(row);
    }
    return rows;
}

// `column` 0..5: Vietnamese, French, German, Spanish, Japanese, Chinese.
PhraseTable buildPhraseTable(int column)
{
    // Inserting replaces an earlier value for the same key, but a later row with an empty cell is
    // skipped and leaves that value in place.
    PhraseTable table;
    table.reserve(phraseRows().size());
    for (const PhraseRow& row : phraseRows()) {
        const QString& translation = row.translations.at(column);
        if (!row.english.isEmpty() && !translation.isEmpty())
            table.insert(row.english, translation);
    }
    return table;
}

}  // namespace

const QList<PhraseRow>& phraseRows()
{
    static const QList<PhraseRow> rows = readPhraseRows();
    return rows;
}

const PhraseTable& vietnamesePhraseTable()
{
    static const PhraseTable table = buildPhraseTable(0);
    return table;
}

const PhraseTable& phraseTable(UiLanguage language)
{
    static const std::array<PhraseTable, 5> tables{buildPhraseTable(1), buildPhraseTable(2),
                                                   buildPhraseTable(3), buildPhraseTable(4),
                                                   buildPhraseTable(5)};
    static const PhraseTable empty;
    // French (3) gives 0 and Chinese (7) gives 4; Auto, English and Vietnamese fall below 0 and
    // get the empty table.
    const int index = static_cast<int>(language) - static_cast<int>(UiLanguage::French);
    return index >= 0 && index < 5 ? tables[index] : empty;
}

}  // namespace Tessivo
