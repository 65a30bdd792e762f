// Translation of one English interface text into the language in force: an exact lookup in
// the language's phrase table (phrase_tables.h), else the pattern rules below. Used by the
// widget passes (widget_retranslation.h) and directly by code that paints text or builds it
// after its window is shown. GUI thread (the tables and patterns themselves are built with
// thread-safe one-time initialisation).
#pragma once

#include "app/shell/translation/ui_language.h"

#include <QString>

namespace Tessivo {

// `text` in the effective language: the table entry whose key equals it exactly (case and
// "&" included), else translatePattern, else `text` itself. English and empty texts come
// back unchanged.
QString translateUiText(const QString& text);

// `text` translated by the first rule that matches the whole text, or unchanged; `language`
// must be Vietnamese..Chinese (any other gives `text` back). Captured parts go into the
// language's template in one pass.
//  1. "N Page" / "N Pages"; 2. "All Pages in Batch (N)"; 3. "Selected Pages Only (N)";
//  4. "Split into N Separate Document Files (using Batch Split Markers)";
//  5. "Destination folder for N split PDF|TIFF documents:"; 6. "Fixed Threshold (N)";
//  7. "Active Job Profile: " + a profile name, its longest leading table key translated;
//  8. "PDF/A-3 Compliance Archive Inspector — " + a file name, kept;
//  9.-11. the archive inspector's SHA-256 verdicts and file count;
//  12. "Page N of M" + any tail, kept;
//  13. a table key holding numbered placeholders (%1..%9) whose literal parts match the
//      text: the key's translation with the captured parts put back, each captured part
//      that is itself a table key translated (so "%1 page(s)" style words follow the
//      language). Among several such keys the one with the most literal text wins; a key
//      with fewer than 8 literal letters ("%1 Pages") only takes parts without letters.
QString translatePattern(const QString& text, UiLanguage language);

}  // namespace Tessivo
