/*
 * Finds card numbers in free text and judges whether a nine-digit match can be a tax identifier.
 * The search walks the text, starts a scan at each digit that may open a number, and uses the
 * scan's end, stop and flags to choose between overlapping readings. The scan reads on past a
 * valid number, so a longer one replaces it. The tax check stands apart and works on text that has
 * already been matched.
 */
#include "app/workspace/search/personal_data_detectors.h"

#include <QRegularExpression>

namespace Tessivo {

namespace {

constexpr int kMinCardDigits = 13;
constexpr int kMaxCardDigits = 19;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A number may not run into such a character: "4111...1111abc" or "...1111-" is not a
// number of its own.
bool joinsWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-';
}

// Adds the digits from the right, doubling every second one and taking 9 off a two-digit result (7
// gives 14, then 5). The sum must be a multiple of 10: "18" gives 8 + 2 = 10 and passes. The
// string must hold digits only.
bool passesLuhn(const QString& digits)
{
    int sum = 0;
    bool doubled = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int value = digits[i].unicode() - u'0';
        if (doubled) {
            value *= 2;
            if (value > 9) value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

// Needed beside the Luhn check because sixteen zeros sum to 0 and would pass it. The string must
// not be empty, since front() is read.
bool allSameDigit(const QString& digits)
{
    return digits.count(digits.front()) == digits.size();
}

bool hasIssuerPrefix(const QString& digits)
{
    const char16_t first = digits.front().unicode();
    if (first >= u'3' && first <= u'6') return true;
    // The second accepted range needs four digits to decide: 2221 is in, 2220 is out.
    const int prefix = digits.left(4).toInt();
    return prefix >= 2221 && prefix <= 2720;
}

}  // namespace

CardRunScan scanCardNumberAt(const QString& text, int start)
{
    CardRunScan scan;
    const int n = static_cast<int>(text.size());
    if (start >= n) {
        scan.stop = start;
        return scan;
    }
    int pos = start;
    int groupDigits = 0;
    bool spaceGroupSeen = false;
    QString digits;
    while (pos < n) {
        const QChar c = text[pos];
        if (isDigit(c)) {
            // Nineteen digits are already held, so this is the twentieth. `pos` stays on it and
            // becomes the stop position.
            if (digits.size() == kMaxCardDigits) {
                scan.tooLong = true;
                break;
            }
            digits += c;
            ++groupDigits;
            ++pos;
            // A following space does not prevent an end here, but a hyphen or another digit does.
            // The loop goes on after a valid number in case a longer one follows.
            const bool endsHere = pos == n || !joinsWord(text[pos]);
            if (digits.size() >= kMinCardDigits && endsHere && !allSameDigit(digits) &&
                passesLuhn(digits)) {
                scan.end = pos;
                scan.issuerPrefix = hasIssuerPrefix(digits);
            }
            continue;
        }
        if (c != u' ' && c != u'-') break;

        int runEnd = pos;
        int hyphens = 0;
        // Takes at most three separator characters, so " - " passes with one hyphen. Two spaces,
        // two hyphens or a fourth separator end the scan.
        while (runEnd < n && runEnd - pos < 3 && (text[runEnd] == u' ' || text[runEnd] == u'-')) {
            hyphens += text[runEnd] == u'-' ? 1 : 0;
            ++runEnd;
        }
        const bool singleSpace = hyphens == 0;
        if (hyphens > 1 || (singleSpace && runEnd - pos != 1) || runEnd == n ||
            !isDigit(text[runEnd]))
            break;
        // Single spaces also separate ordinary numbers ("1 2 3"), so only the group sizes
        // of printed card numbers may be joined across them.
        if (singleSpace) {
            if (!spaceGroupSeen) {
                // `groupDigits` counts the digits since the last accepted separator. The digit
                // after this space is remembered as the place where findCardNumbers may read
                // again.
                if (groupDigits != 4 && groupDigits != 8) break;
                spaceGroupSeen = true;
                scan.secondGroupStart = runEnd;
            } else if (groupDigits < 3 || groupDigits > 8) {
                break;
            }
        }
        // A digit is known to follow, so the run is longer than a card number. `pos` is not
        // advanced, which leaves the stop before the separator, equal to `end` if the 19 digits
        // were valid.
        if (digits.size() >= kMaxCardDigits) {
            (singleSpace ? scan.tooLongAtSpace : scan.tooLong) = true;
            break;
        }
        pos = runEnd;
        groupDigits = 0;
    }
    scan.stop = pos;
    return scan;
}

QList<QPair<int, int>> findCardNumbers(const QString& text)
{
    QList<QPair<int, int>> found;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        if (!isDigit(text[i]) || (i > 0 && joinsWord(text[i - 1]))) {
            ++i;
            continue;
        }
        const CardRunScan first = scanCardNumberAt(text, i);
        // No number was found, or the valid one runs on through a hyphen into more digits and is a
        // piece of something longer. The rest of this digit group is skipped, and the next group
        // can still start a number.
        if (first.end <= i || (first.tooLong && first.end == first.stop)) {
            while (i < n && isDigit(text[i])) ++i;
            continue;
        }
        int best = first.end;
        // A leading group of 4 or 8 digits may instead be text before the number that
        // starts after it ("Acct 1234 4111 1111 1111 1111"): read from there too.
        if (i < first.secondGroupStart && (first.end < first.stop || first.tooLongAtSpace)) {
            // Reached when the first reading is valid itself; otherwise the loop has already
            // stepped past the leading group. The second reading counts if it is valid, does not
            // run on through a hyphen and ends later than the first.
            const CardRunScan second = scanCardNumberAt(text, first.secondGroupStart);
            const bool counts = first.secondGroupStart < second.end &&
                                !(second.tooLong && second.end == second.stop) &&
                                first.end < second.end;
            if (counts) {
                // Restarts at the second group without reporting the first, so that the reading
                // with the issuer prefix gets a full pass of its own.
                if (!first.issuerPrefix && second.issuerPrefix) {
                    i = first.secondGroupStart;
                    continue;
                }
                // With neither reading preferred, the match is stretched from the first start to
                // the second end and covers both. If the first alone has a prefix, its own end
                // stands.
                if (first.issuerPrefix == second.issuerPrefix) best = second.end;
            }
        }
        found.append({i, best - i});
        i = best;
    }
    return found;
}

bool isPlausibleTaxId(const QString& matchedText)
{
    const QString trimmed = matchedText.trimmed();
    QString digits;
    for (const QChar c : trimmed)
        if (isDigit(c)) digits += c;
    if (digits.size() != 9) return false;

    // The form is tested on the trimmed text because the digits alone cannot tell "12-3456789"
    // from "123-45-6789".
    static const QRegularExpression employerForm(QStringLiteral("^\\d{2}\\s*-\\s*\\d{7}$"));
    if (employerForm.match(trimmed).hasMatch())
        return digits.left(2) != u"00" && digits.right(7) != u"0000000";

    // The leading 9 tested below covers areas 900 to 999. The views point into `digits`, which
    // must outlive them.
    const QStringView area = QStringView(digits).left(3);
    return area != u"000" && area != u"666" && digits.front() != u'9' &&
           QStringView(digits).mid(3, 2) != u"00" && QStringView(digits).right(4) != u"0000";
}

}  // namespace Tessivo
