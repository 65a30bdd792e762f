// The command line's personal-data detector: runs its rule set's four scanners over a
// page's OCR words and maps what they find back to pixel boxes to burn into the page.
//
// Builds on the page text (pii_page_text.h) and the command line's rule set
// (pii_rule_sets.h). Used by the command line's page pipeline. Pure functions; any thread.
#pragma once

#include "core/analysis/pii/pii_box.h"
#include "core/analysis/pii/pii_category.h"
#include "core/analysis/pii/pii_page_text.h"
#include "core/analysis/pii/pii_span.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore {

struct PiiMatch {
    int category = 0;           // one PiiCategory bit
    std::string text;           // the matched bytes of the page text
    std::vector<PiiBox> boxes;  // one, or more when the words do not share a line
};

// The boxes of the word spans that overlap the byte range [start, end), in text order.
// A box is merged into the previous result box when their vertical overlap is at least
// max(1, the smaller height) / 3 (integer division); otherwise it starts a new box.
std::vector<PiiBox> match_span_to_boxes(const std::vector<PiiWordSpan>& wordSpans,
                                        std::int64_t start, std::int64_t end);

// Appends one match per span of `category` that touches a word box; spans that touch
// none are dropped.
void append_pii_matches(int category, const std::vector<PiiSpan>& spans, const PiiPageText& page,
                        std::vector<PiiMatch>& matches);

// Every finding of the categories in `mask` (PiiCategory bits; those without a
// command-line rule are ignored), scanners run in the order 1, 2, 4, 8 over the page text,
// then again over its lines run together (join_wrapped_lines), keeping from that pass only
// the matches that take words of more than one line: a value wrapped at the end of a line.
// Matches of different categories may overlap. Empty for no words, a mask of 0 or a page
// text that comes out empty. `padding` and `lines` as for build_pii_page_text.
std::vector<PiiMatch> scan_pii(const std::vector<Export::PdfTextWord>& words, int mask, int padding,
                               const std::vector<int>& lines = {});

// The boxes of scan_pii, merged in one pass: each box goes into the first result box it
// touches horizontally (overlap >= 0) and overlaps vertically by at least a third of the
// smaller height (at least 1 px); else it is appended. Boxes with no area are skipped. A
// box grown by a merge is not compared again. Order of creation; width and height >= 1.
std::vector<PiiBox> find_pii_boxes(const std::vector<Export::PdfTextWord>& words, int mask,
                                   int padding, const std::vector<int>& lines = {});

}  // namespace TessivoCore
