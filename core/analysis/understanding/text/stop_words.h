// The stop words left out of the analysis's word statistics: common words of English,
// Vietnamese, French, German and Spanish, the words for "page" among them. Japanese and
// Chinese have none.
//
// The set is built once on first use (thread-safe) and only read afterwards, so any
// thread may call these at any time. Used by the document analysis.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace TessivoCore {

// The shared read-only set: lower-case, exact bytes, Vietnamese and other accented words
// in precomposed (NFC) UTF-8.
const std::unordered_set<std::string>& stop_words();

// True for a token of at most one byte or one in the set (exact bytes; the token is not
// lowered here: tokens from tokenize_words already are).
bool is_stop_word(std::string_view token);

}  // namespace TessivoCore
