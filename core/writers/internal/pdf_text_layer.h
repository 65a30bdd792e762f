// The invisible text layer of a PDF page: recognised words encoded for the /F1 (WinAnsi)
// or /F2 (Identity-H) font, placed on their boxes, and drawn in text rendering mode 3 so
// an image-only page can be searched, selected and copied. Used by the PDF writer.
#pragma once

#include "core/writers/pdf_text_word.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore::Export {

// One word made ready for a Tj operator. Moved into the page's list of placed runs.
struct EncodedTextRun {
    // The complete string operand with its delimiters: "(...)" for /F1, "<...>" (UTF-16
    // code units) for /F2. Every word ends with a space so extracted words stay apart.
    std::string pdfString;
    std::int64_t glyphCount = 0;  // code points shown, not counting the trailing space
    bool identityFont = false;    // true when the word needs /F2
};

// An encoded word with its placement, all in PDF points (1/72 inch, origin bottom left).
struct PlacedTextRun {
    EncodedTextRun run;
    double x = 0.0;                // left edge of the word
    double y = 0.0;                // baseline
    double fontSize = 0.0;         // 4..72
    double horizontalScale = 0.0;  // percent, 35..260: stretches the word to its box
};

// The placed words of one page, in the order of its words, and which fonts they use.
struct PlacedTextLayer {
    std::vector<PlacedTextRun> runs;
    bool usesWinAnsiFont = false;   // some run uses /F1
    bool usesIdentityFont = false;  // some run uses /F2
};

// Encodes one word. Tab, line feed and carriage return become spaces; other control
// characters, U+007F and U+FEFF are dropped; malformed UTF-8 shows as U+FFFD. A word whose
// characters all have WinAnsi codes becomes a literal string with \ ( ) escaped and bytes
// above 0x7E as octal escapes; any other word a hex string of code points, with characters
// beyond U+FFFF shown as U+FFFD. A word with nothing left gives an empty run.
EncodedTextRun encode_text_layer_word(const PdfTextWord& word);

// Places the words of a page of `pageWidth` x `pageHeight` points whose pixels are at
// `dpi` (already resolved, 36..9600). Words with a non-finite box, a box under half a
// pixel wide or high, or no text left after encoding are skipped; extreme boxes are
// clamped into the page. Consecutive words form one text line while each starts at or right
// of the one before and overlaps it vertically by at least half the lower height; the words
// of a line share one baseline (0.85 of the way down the union of their boxes) and one font
// size (0.85 of the tallest box), so that text extraction reads the line as one.
PlacedTextLayer place_text_layer_words(const std::vector<PdfTextWord>& words, double pageWidth,
                                       double pageHeight, int dpi);

// Appends "BT\n3 Tr\n", one positioned Tj line per run, then "ET\n". Appends nothing
// when `runs` is empty.
void append_text_block(std::string& content, const std::vector<PlacedTextRun>& runs);

}  // namespace TessivoCore::Export
