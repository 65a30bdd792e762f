#include "core/analysis/understanding/text/stop_words.h"

namespace TessivoCore {

const std::unordered_set<std::string>& stop_words()
{
    // 232 entries, 227 distinct: "do", "des", "en", "que" and "son" belong to two languages.
    // clang-format off
    static const std::unordered_set<std::string> set = {
        /* English (93) */ "a", "an", "and", "are", "as", "at", "be", "been", "being", "by", "can", "could", "did", "do", "does", "for", "from", "had", "has", "have", "he", "her", "here", "him", "his", "how", "i", "if", "in", "into", "is", "it", "its", "may", "me", "more", "most", "my", "no", "not", "of", "on", "one", "only", "or", "other", "our", "out", "over", "page", "per", "re", "said", "same", "see", "she", "should", "so", "some", "such", "than", "that", "the", "their", "them", "then", "there", "these", "they", "this", "those", "through", "to", "too", "under", "up", "us", "use", "very", "was", "we", "were", "what", "when", "where", "which", "while", "who", "will", "with", "would", "you", "your",
        /* Vietnamese (38) */ "và", "của", "là", "các", "cho", "trong", "được", "có", "không", "một", "những", "với", "tại", "từ", "này", "đó", "đến", "về", "như", "khi", "đã", "sẽ", "đang", "theo", "trên", "dưới", "cũng", "nhưng", "hoặc", "thì", "mà", "nếu", "vì", "do", "bởi", "còn", "rằng", "trang",
        /* French (33) */ "le", "la", "les", "de", "du", "des", "un", "une", "et", "en", "au", "aux", "pour", "par", "sur", "dans", "avec", "est", "sont", "que", "qui", "pas", "plus", "nous", "vous", "ce", "cette", "ces", "ou", "ne", "se", "son", "sa",
        /* German (36) */ "der", "die", "das", "den", "dem", "des", "ein", "eine", "einer", "einem", "und", "oder", "aber", "mit", "von", "zu", "zum", "zur", "für", "auf", "aus", "bei", "nach", "ist", "sind", "war", "werden", "wird", "nicht", "auch", "als", "wir", "sie", "ich", "ihr", "seite",
        /* Spanish (32) */ "el", "los", "las", "del", "una", "unos", "unas", "y", "o", "en", "con", "por", "para", "sin", "sobre", "entre", "es", "son", "fue", "ser", "está", "que", "como", "más", "pero", "este", "esta", "estos", "estas", "su", "sus", "página",
    };
    // clang-format on
    return set;
}

bool is_stop_word(std::string_view token)
{
    return token.size() <= 1 || stop_words().count(std::string(token)) > 0;
}

}  // namespace TessivoCore
