/*
 * Walks the codewords once with a position that each step moves past whatever it has consumed.
 * Values below 900 met in the main loop are split into two base-30 halves for a TextDecoder, whose
 * sub-mode lasts from call to call until a 900 resets it. Byte and numeric latches first measure
 * their run with run_end and then decode it whole, because the grouping depends on where the run
 * ends. The codeword that ended a run is left for the main loop. Output is appended to one string
 * as it is found, so a broken piece does not undo earlier text.
 */
#include "core/analysis/barcode/pdf417_compaction.h"

#include <cstddef>
#include <cstdint>

namespace TessivoCore {
namespace {

constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kByteLatchSix = 924;
constexpr int kEciGeneral = 925;
constexpr int kEciUser = 926;
constexpr int kEciCharacterSet = 927;
constexpr int kMacroControl = 928;

// Characters of the Mixed (values 0..24) and Punctuation (0..28) sub-modes of text
// compaction, from the character table of ISO/IEC 15438.
constexpr char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
constexpr char kPunctuation[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

enum class SubMode { Alpha, Lower, Mixed, Punctuation };

// Two-level state: mode_ is the latched sub-mode, and shiftMode_ replaces it for one character
// while shifted_ is set. Both halves of a codeword go through take in order, high half first,
// since the first may change what the second means.
class TextDecoder {
public:
    void reset()
    {
        mode_ = SubMode::Alpha;
        shifted_ = false;
    }

    // Encoders pad a value pair cut short by a byte shift or an ECI designator with a
    // Punctuation shift that shifts nothing: the text after them goes on in the sub-mode
    // before the pad.
    void cancel_shift() { shifted_ = false; }

    void take(int value, std::string& text)
    {
        const SubMode current = shifted_ ? shiftMode_ : mode_;
        switch (current) {
            case SubMode::Alpha:
                if (value < 26) return character('A' + value, text);
                if (value == 26) return character(' ', text);
                if (value == 27) return latch(SubMode::Lower);
                if (value == 28) return latch(SubMode::Mixed);
                // Callers pass 0..29, so 29 is the one value left here.
                return shift(current, SubMode::Punctuation);
            case SubMode::Lower:
                if (value < 26) return character('a' + value, text);
                if (value == 26) return character(' ', text);
                // The same value differs by sub-mode: 27 latches Lower from Alpha but shifts to
                // Alpha for one character from Lower.
                if (value == 27) return shift(current, SubMode::Alpha);
                if (value == 28) return latch(SubMode::Mixed);
                return shift(current, SubMode::Punctuation);
            case SubMode::Mixed:
                if (value < 25) return character(kMixed[value], text);
                if (value == 25) return latch(SubMode::Punctuation);
                if (value == 26) return character(' ', text);
                if (value == 27) return latch(SubMode::Lower);
                if (value == 28) return latch(SubMode::Alpha);
                return shift(current, SubMode::Punctuation);
            case SubMode::Punctuation:
                if (value < 29) return character(kPunctuation[value], text);
                return latch(SubMode::Alpha);
        }
    }

private:
    void character(int c, std::string& text)
    {
        // Writing a character ends a pending shift, so the next value is read in mode_ again.
        text.push_back(static_cast<char>(c));
        shifted_ = false;
    }
    // A latch met while shifted is permanent and also drops the shift; otherwise the next value
    // would still be read in shiftMode_.
    void latch(SubMode mode)
    {
        mode_ = mode;
        shifted_ = false;
    }
    // A shift met while shifted starts from the shifted sub-mode: the first return is off.
    void shift(SubMode from, SubMode to)
    {
        mode_ = from;
        shiftMode_ = to;
        shifted_ = true;
    }

    SubMode mode_ = SubMode::Alpha;
    SubMode shiftMode_ = SubMode::Alpha;
    bool shifted_ = false;
};

// Codewords below 900 from `from` on, up to position `end`: the body of a byte or
// numeric run.
std::size_t run_end(const std::vector<int>& codewords, std::size_t from, std::size_t end)
{
    // A negative codeword ends the run as well. Callers pass a `from` no greater than `end`, so
    // the result is never below `from` and the unsigned differences in decode_bytes cannot wrap.
    std::size_t p = from;
    while (p < end && codewords[p] >= 0 && codewords[p] < 900) ++p;
    return p;
}

void decode_bytes(const std::vector<int>& codewords, std::size_t from, std::size_t to,
                  bool sixPerFive, std::string& text)
{
    std::size_t p = from;
    // After 901 the last group of five may be single bytes; after 924 it never is.
    while (to - p >= 5 && (sixPerFive || to - p > 5)) {
        // Five base-900 digits stay below 900^5, about 5.9e14, which fits 64 bits. The low 48 bits
        // are written as six bytes, highest first. Seven codewords after 901 thus give one group
        // of six bytes and two single bytes, eight in all.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < 5; ++i)
            value = value * 900 + static_cast<std::uint64_t>(codewords[p + i]);
        for (int shift = 40; shift >= 0; shift -= 8)
            text.push_back(static_cast<char>((value >> shift) & 0xFF));
        p += 5;
    }
    // After 924 a remainder of fewer than five codewords is dropped.
    if (sixPerFive) return;
    for (; p < to; ++p) text.push_back(static_cast<char>(codewords[p] & 0xFF));
}

void decode_numeric(const std::vector<int>& codewords, std::size_t from, std::size_t to,
                    std::string& text)
{
    // Fifteen base-900 codewords exceed any built-in integer, so the number is kept as decimal
    // digits. For codewords 1 and 123 the digits go from {1} to 1 x 900 + 123 = 1023, stored as
    // {3, 2, 0, 1}; without the leading 1 the text is "023". That 1 is what preserves leading
    // zeros.
    for (std::size_t chunk = from; chunk < to; chunk += 15) {
        // Decimal digits, least significant first, of the chunk read in base 900.
        std::vector<int> digits;
        for (std::size_t p = chunk; p < to && p < chunk + 15; ++p) {
            int carry = codewords[p];
            for (int& d : digits) {
                // The carry starts below 900 and stays there: 9 x 900 + 899 = 8999 leaves 899.
                const int v = d * 900 + carry;
                d = v % 10;
                carry = v / 10;
            }
            for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
        }
        // Every chunk is the decimal text behind a leading 1.
        if (digits.size() > 1 && digits.back() == 1) {
            // Starts just below the leading 1 and runs down to the least significant digit.
            for (std::size_t i = digits.size() - 1; i-- > 0;)
                text.push_back(static_cast<char>('0' + digits[i]));
        }
    }
}

}  // namespace

std::string decode_pdf417_compaction(const std::vector<int>& dataCodewords)
{
    if (dataCodewords.empty()) return {};
    const int length = dataCodewords[0];
    // The sign is tested first, since a negative length cast to size_t would become huge.
    // Codewords beyond the descriptor's length are ignored.
    if (length <= 0 || static_cast<std::size_t>(length) > dataCodewords.size()) return {};
    const auto end = static_cast<std::size_t>(length);

    std::string text;
    TextDecoder decoder;
    std::size_t p = 1;
    while (p < end) {
        const int value = dataCodewords[p];
        if (value >= 0 && value < 900) {
            // Codeword 810 is 27 and 0: read in Alpha, it latches Lower and then writes "a".
            decoder.take(value / 30, text);
            decoder.take(value % 30, text);
            ++p;
            continue;
        }
        switch (value) {
            case kTextLatch:
                decoder.reset();
                ++p;
                break;
            case kByteLatch:
            case kByteLatchSix: {
                const std::size_t to = run_end(dataCodewords, p + 1, end);
                decode_bytes(dataCodewords, p + 1, to, value == kByteLatchSix, text);
                p = to;
                break;
            }
            case kNumericLatch: {
                const std::size_t to = run_end(dataCodewords, p + 1, end);
                decode_numeric(dataCodewords, p + 1, to, text);
                p = to;
                break;
            }
            case kByteShift:
                decoder.cancel_shift();
                // One codeword becomes one byte and the latched sub-mode is kept. When the shift
                // is the last codeword nothing is written, and the step of two ends the loop.
                if (p + 1 < end) text.push_back(static_cast<char>(dataCodewords[p + 1] & 0xFF));
                p += 2;
                break;
            case kEciGeneral:
            case kEciCharacterSet:
                decoder.cancel_shift();
                p += 2;
                break;
            case kEciUser:
                decoder.cancel_shift();
                // This designator carries two parameter codewords, the other two kinds one.
                // Stepping past them keeps them from being read as text.
                p += 3;
                break;
            case kMacroControl:
                return text;
            default:
                // Other codewords from 900 up, and negative ones, are passed over singly.
                ++p;
                break;
        }
    }
    return text;
}

}  // namespace TessivoCore
