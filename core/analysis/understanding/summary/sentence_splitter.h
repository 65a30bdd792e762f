// Sentences of one page of OCR text, for the highlight candidates of the analysis.
//
// Lines are first joined into paragraphs (a wrapped line continues its paragraph; a blank
// or noise line, a bullet, or a short line ending a sentence ends it), then paragraphs are
// cut at sentence ends. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TessivoCore {

// Sentences in text order, whitespace collapsed.
//  Paragraphs: lines are trimmed and joined with one space, or with nothing where a line
//  ends in "-" after a letter (the "-" is dropped: a hyphenated word is rejoined). Empty
//  and noise lines (is_noise_line) end a paragraph; a line starting with "-", "*" or "•"
//  starts one; a line under 45 bytes ending in ".", "!" or "?" ends one. Paragraphs of at
//  most 17 bytes are dropped.
//  Sentences end after "!", "?", "。", "！", "？", and after a "." that is followed by a
//  space or ends the paragraph, is not between two digits and does not end an
//  abbreviation (ends_with_abbreviation). Sentences of at most 19 bytes (17 after the CJK
//  marks) are dropped.
std::vector<std::string> split_sentences(std::string_view pageText);

// True when `text` ends, in any ASCII case, with one of the abbreviations "mr.", "dr.",
// "inc.", "no.", "e.g.", "jan.", "v.v.", "tp." ... and the abbreviation is the whole text
// or follows a byte that is not an ASCII letter.
bool ends_with_abbreviation(std::string_view text);

}  // namespace TessivoCore
