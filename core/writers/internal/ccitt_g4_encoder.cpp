#include "core/writers/internal/ccitt_g4_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace TessivoCore::Export {
namespace {

constexpr std::int64_t kMaxPixels = 268435456;

struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};

// clang-format off
// T.4 terminating codes for runs 0..63.
constexpr Code kWhiteTerminating[64] = {
    {0b00110101, 8}, {0b000111, 6},   {0b0111, 4},     {0b1000, 4},     {0b1011, 4},
    {0b1100, 4},     {0b1110, 4},     {0b1111, 4},     {0b10011, 5},    {0b10100, 5},
    {0b00111, 5},    {0b01000, 5},    {0b001000, 6},   {0b000011, 6},   {0b110100, 6},
    {0b110101, 6},   {0b101010, 6},   {0b101011, 6},   {0b0100111, 7},  {0b0001100, 7},
    {0b0001000, 7},  {0b0010111, 7},  {0b0000011, 7},  {0b0000100, 7},  {0b0101000, 7},
    {0b0101011, 7},  {0b0010011, 7},  {0b0100100, 7},  {0b0011000, 7},  {0b00000010, 8},
    {0b00000011, 8}, {0b00011010, 8}, {0b00011011, 8}, {0b00010010, 8}, {0b00010011, 8},
    {0b00010100, 8}, {0b00010101, 8}, {0b00010110, 8}, {0b00010111, 8}, {0b00101000, 8},
    {0b00101001, 8}, {0b00101010, 8}, {0b00101011, 8}, {0b00101100, 8}, {0b00101101, 8},
    {0b00000100, 8}, {0b00000101, 8}, {0b00001010, 8}, {0b00001011, 8}, {0b01010010, 8},
    {0b01010011, 8}, {0b01010100, 8}, {0b01010101, 8}, {0b00100100, 8}, {0b00100101, 8},
    {0b01011000, 8}, {0b01011001, 8}, {0b01011010, 8}, {0b01011011, 8}, {0b01001010, 8},
    {0b01001011, 8}, {0b00110010, 8}, {0b00110011, 8}, {0b00110100, 8},
};

constexpr Code kBlackTerminating[64] = {
    {0b0000110111, 10},   {0b010, 3},           {0b11, 2},            {0b10, 2},
    {0b011, 3},           {0b0011, 4},          {0b0010, 4},          {0b00011, 5},
    {0b000101, 6},        {0b000100, 6},        {0b0000100, 7},       {0b0000101, 7},
    {0b0000111, 7},       {0b00000100, 8},      {0b00000111, 8},      {0b000011000, 9},
    {0b0000010111, 10},   {0b0000011000, 10},   {0b0000001000, 10},   {0b00001100111, 11},
    {0b00001101000, 11},  {0b00001101100, 11},  {0b00000110111, 11},  {0b00000101000, 11},
    {0b00000010111, 11},  {0b00000011000, 11},  {0b000011001010, 12}, {0b000011001011, 12},
    {0b000011001100, 12}, {0b000011001101, 12}, {0b000001101000, 12}, {0b000001101001, 12},
    {0b000001101010, 12}, {0b000001101011, 12}, {0b000011010010, 12}, {0b000011010011, 12},
    {0b000011010100, 12}, {0b000011010101, 12}, {0b000011010110, 12}, {0b000011010111, 12},
    {0b000001101100, 12}, {0b000001101101, 12}, {0b000011011010, 12}, {0b000011011011, 12},
    {0b000001010100, 12}, {0b000001010101, 12}, {0b000001010110, 12}, {0b000001010111, 12},
    {0b000001100100, 12}, {0b000001100101, 12}, {0b000001010010, 12}, {0b000001010011, 12},
    {0b000000100100, 12}, {0b000000110111, 12}, {0b000000111000, 12}, {0b000000100111, 12},
    {0b000000101000, 12}, {0b000001011000, 12}, {0b000001011001, 12}, {0b000000101011, 12},
    {0b000000101100, 12}, {0b000001011010, 12}, {0b000001100110, 12}, {0b000001100111, 12},
};

// Make-up codes for 64..2560 in steps of 64, index = run / 64 - 1. Entries from 1792 up
// are the extended codes shared by both colours.
constexpr Code kWhiteMakeUp[40] = {
    {0b11011, 5},        {0b10010, 5},        {0b010111, 6},       {0b0110111, 7},
    {0b00110110, 8},     {0b00110111, 8},     {0b01100100, 8},     {0b01100101, 8},
    {0b01101000, 8},     {0b01100111, 8},     {0b011001100, 9},    {0b011001101, 9},
    {0b011010010, 9},    {0b011010011, 9},    {0b011010100, 9},    {0b011010101, 9},
    {0b011010110, 9},    {0b011010111, 9},    {0b011011000, 9},    {0b011011001, 9},
    {0b011011010, 9},    {0b011011011, 9},    {0b010011000, 9},    {0b010011001, 9},
    {0b010011010, 9},    {0b011000, 6},       {0b010011011, 9},    {0b00000001000, 11},
    {0b00000001100, 11}, {0b00000001101, 11}, {0b000000010010, 12}, {0b000000010011, 12},
    {0b000000010100, 12}, {0b000000010101, 12}, {0b000000010110, 12}, {0b000000010111, 12},
    {0b000000011100, 12}, {0b000000011101, 12}, {0b000000011110, 12}, {0b000000011111, 12},
};

constexpr Code kBlackMakeUp[40] = {
    {0b0000001111, 10},    {0b000011001000, 12},  {0b000011001001, 12},  {0b000001011011, 12},
    {0b000000110011, 12},  {0b000000110100, 12},  {0b000000110101, 12},  {0b0000001101100, 13},
    {0b0000001101101, 13}, {0b0000001001010, 13}, {0b0000001001011, 13}, {0b0000001001100, 13},
    {0b0000001001101, 13}, {0b0000001110010, 13}, {0b0000001110011, 13}, {0b0000001110100, 13},
    {0b0000001110101, 13}, {0b0000001110110, 13}, {0b0000001110111, 13}, {0b0000001010010, 13},
    {0b0000001010011, 13}, {0b0000001010100, 13}, {0b0000001010101, 13}, {0b0000001011010, 13},
    {0b0000001011011, 13}, {0b0000001100100, 13}, {0b0000001100101, 13}, {0b00000001000, 11},
    {0b00000001100, 11},   {0b00000001101, 11},   {0b000000010010, 12},  {0b000000010011, 12},
    {0b000000010100, 12},  {0b000000010101, 12},  {0b000000010110, 12},  {0b000000010111, 12},
    {0b000000011100, 12},  {0b000000011101, 12},  {0b000000011110, 12},  {0b000000011111, 12},
};

// Vertical mode codes indexed by a1 - b1 + 3 (VL3 .. VR3).
constexpr Code kVertical[7] = {{0b0000010, 7}, {0b000010, 6}, {0b010, 3}, {0b1, 1},
                               {0b011, 3},     {0b000011, 6}, {0b0000011, 7}};
// clang-format on
constexpr Code kPass{0b0001, 4};
constexpr Code kHorizontal{0b001, 3};
constexpr Code kEol{0b000000000001, 12};

// Most significant bit first; whole 32-bit words are appended as they fill.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void put(Code code)
    {
        acc_ = (acc_ << code.length) | code.bits;
        count_ += code.length;
        if (count_ >= 32) {
            count_ -= 32;
            const auto word = static_cast<std::uint32_t>(acc_ >> count_);
            const std::uint8_t bytes[4] = {
                static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
                static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
            out_.insert(out_.end(), bytes, bytes + 4);
        }
    }

    // Pads the last byte with zero bits.
    void flush()
    {
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(acc_ >> count_));
        }
        if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - count_)));
        count_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;  // pending bits in the low end of acc_, below 32 between calls
};

void put_run(BitWriter& writer, int run, bool black)
{
    const Code* terminating = black ? kBlackTerminating : kWhiteTerminating;
    const Code* makeUp = black ? kBlackMakeUp : kWhiteMakeUp;
    for (; run >= 2560; run -= 2560) writer.put(makeUp[39]);
    if (run >= 64) {
        writer.put(makeUp[run / 64 - 1]);
        run %= 64;
    }
    writer.put(terminating[run]);
}

// First position in [from, width) whose entry differs from `colour` (0 or 1), else width.
// Uniform stretches are skipped eight entries at a time.
int find_change(const std::uint8_t* line, int from, int width, std::uint8_t colour)
{
    const std::uint64_t pattern = colour ? 0x0101010101010101ull : 0;
    int x = from;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, line + x, 8);
        const std::uint64_t diff = word ^ pattern;
        if (diff != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return x + std::countr_zero(diff) / 8;
            else
                return x + std::countl_zero(diff) / 8;
        }
    }
    while (x < width && line[x] == colour) ++x;
    return x;
}

void threshold_row(const std::uint8_t* src, int width, int threshold, std::uint8_t* line)
{
    if (threshold <= 0) {
        std::memset(line, 0, static_cast<std::size_t>(width));
        return;
    }
    if (threshold > 255) {
        std::memset(line, 1, static_cast<std::size_t>(width));
        return;
    }
    const auto cut = static_cast<std::uint8_t>(threshold);
    for (int x = 0; x < width; ++x) line[x] = src[x] < cut ? 1 : 0;
}

void code_row(BitWriter& writer, const std::uint8_t* line, const std::uint8_t* ref, int width)
{
    int a0 = -1;         // -1 is the imaginary white element before the row
    std::uint8_t c = 0;  // colour of a0
    for (;;) {
        const int a1 = find_change(line, a0 + 1, width, c);
        // b1: first changing element of the reference line after a0 with colour !c. The
        // imaginary element at -1 is white, so a black reference pixel 0 is changing.
        const int sameStart = a0 < 0 ? 0 : find_change(ref, a0, width, c ^ 1);
        const int b1 = find_change(ref, sameStart, width, c);
        const int b2 = b1 >= width ? width : find_change(ref, b1, width, c ^ 1);
        if (b2 < a1) {
            writer.put(kPass);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            writer.put(kVertical[a1 - b1 + 3]);
            a0 = a1;
            c ^= 1;
        } else {
            const int a2 = a1 >= width ? width : find_change(line, a1, width, c ^ 1);
            writer.put(kHorizontal);
            put_run(writer, a1 - std::max(a0, 0), c != 0);
            put_run(writer, a2 - a1, c == 0);
            a0 = a2;
        }
        if (a0 >= width) return;
    }
}

// Codes `height` rows that `fill_row(y, line)` gives as `width` entries, 1 for ink.
template <typename RowFiller>
std::vector<std::uint8_t> code_page(int width, int height, const RowFiller& fill_row)
{
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::int64_t{width} * height / 16 + 64));
    std::vector<std::uint8_t> coding(static_cast<std::size_t>(width), 0);
    std::vector<std::uint8_t> reference(static_cast<std::size_t>(width), 0);
    BitWriter writer(out);
    for (int y = 0; y < height; ++y) {
        fill_row(y, coding.data());
        code_row(writer, coding.data(), reference.data(), width);
        coding.swap(reference);
    }
    writer.put(kEol);
    writer.put(kEol);
    writer.flush();
    return out;
}

// Entry b: the ink flags of the eight pixels of packed byte b (bit 0 is ink), most
// significant bit first.
using InkTable = std::array<std::array<std::uint8_t, 8>, 256>;

const InkTable& ink_table()
{
    static const InkTable table = [] {
        InkTable built{};
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i) built[b][i] = (b >> (7 - i)) & 1 ? 0 : 1;
        return built;
    }();
    return table;
}

}  // namespace

std::vector<std::uint8_t> encode_ccitt_g4(const std::uint8_t* pixels, int width, int height,
                                          int threshold)
{
    if (pixels == nullptr || width < 1 || height < 1) return {};
    if (std::int64_t{width} * height > kMaxPixels) return {};
    return code_page(width, height, [&](int y, std::uint8_t* line) {
        threshold_row(pixels + static_cast<std::ptrdiff_t>(y) * width, width, threshold, line);
    });
}

std::vector<std::uint8_t> encode_ccitt_g4(const BitonalPage& page)
{
    if (!page.holds_page() || std::int64_t{page.width} * page.height > kMaxPixels) return {};
    const InkTable& table = ink_table();
    const int wholeBytes = page.width / 8;
    const int tail = page.width % 8;
    return code_page(page.width, page.height, [&](int y, std::uint8_t* line) {
        const std::uint8_t* src = page.row(y);
        for (int b = 0; b < wholeBytes; ++b) std::memcpy(line + 8 * b, table[src[b]].data(), 8);
        if (tail) std::memcpy(line + 8 * wholeBytes, table[src[wholeBytes]].data(), tail);
    });
}

}  // namespace TessivoCore::Export
