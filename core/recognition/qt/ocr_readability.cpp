#include "core/recognition/qt/ocr_readability.h"

namespace Tessivo {
namespace {

struct CharacterCounts {
    int letters = 0;          // L
    int vowels = 0;           // V
    int trailingLower = 0;    // T
    int upperAfterLower = 0;  // U
    int digits = 0;           // D
    int others = 0;           // O
};

bool isVowel(QChar letter)
{
    switch (letter.toLower().unicode()) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
        case 'y':
            return true;
        default:
            return false;
    }
}

CharacterCounts countCharacters(const QString& word)
{
    CharacterCounts counts;
    bool seenLower = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isLetter()) {
            ++counts.letters;
            if (isVowel(c)) ++counts.vowels;
            if (c.isLower() && i > 0) ++counts.trailingLower;
            if (c.isUpper() && seenLower) ++counts.upperAfterLower;
            if (c.isLower()) seenLower = true;
        } else if (c.isDigit()) {
            ++counts.digits;
        } else if (!QStringLiteral("-.,$/").contains(c)) {
            ++counts.others;
        }
    }
    return counts;
}

int wordScore(const CharacterCounts& c)
{
    if (c.letters >= 2 && c.digits == 0) {
        if (c.others > 0) return -3 * c.others;
        if (c.vowels >= 1 && c.upperAfterLower == 0) return 3 * c.letters + 2 * c.trailingLower + 8;
        return 0;
    }
    if (c.digits >= 2 && c.letters == 0) {
        if (c.others > 0) return -3 * c.others;
        return 2 * c.digits + 4;
    }
    if (c.letters >= 1 && c.digits >= 1) return -4;
    return -3 * c.others;
}

}  // namespace

int scoreOcrReadability(const OcrPageResult& result)
{
    if (!result.ok || result.words.isEmpty()) return 0;
    int sum = 0;
    for (const OcrWordBox& word : result.words) {
        if (!word.text.isEmpty()) sum += wordScore(countCharacters(word.text));
    }
    return sum < 0 ? 0 : sum;
}

}  // namespace Tessivo
