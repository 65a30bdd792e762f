#include "core/writers/internal/pdf_inflater.h"

#include "core/writers/internal/deflate_tables.h"

#include <algorithm>

namespace TessivoCore::Export {
namespace {

constexpr std::size_t kMaxOutput = 268435456;

constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

    // False when the input ends first.
    bool bits(int count, unsigned& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (position_ >= length_) return false;
            value |= static_cast<unsigned>((data_[position_] >> bit_) & 1U) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++position_;
            }
        }
        return true;
    }

    void align()
    {
        if (bit_ != 0) {
            bit_ = 0;
            ++position_;
        }
    }

    bool byte(std::uint8_t& value)
    {
        if (position_ >= length_) return false;
        value = data_[position_++];
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t length_;
    std::size_t position_ = 0;
    int bit_ = 0;
};

// Walks the canonical code one bit at a time.
bool decode_symbol(BitReader& in, const InflateTable& table, int& symbol)
{
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= 15; ++length) {
        unsigned bit = 0;
        if (!in.bits(1, bit)) return false;
        code |= static_cast<int>(bit);
        const int count = table.counts[length];
        if (code - first < count) {
            const std::size_t at = static_cast<std::size_t>(index + code - first);
            if (at >= table.symbols.size()) return false;
            symbol = table.symbols[at];
            return true;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return false;
}

class Inflater {
public:
    Inflater(BitReader& in, std::vector<std::uint8_t>& out, std::size_t maxOutput)
        : in_(in), out_(out), maxOutput_(maxOutput)
    {
    }

    bool run()
    {
        for (;;) {
            unsigned final = 0;
            unsigned type = 0;
            if (!in_.bits(1, final) || !in_.bits(2, type)) return false;
            bool ok = false;
            if (type == 0)
                ok = stored();
            else if (type == 1)
                ok = fixed();
            else if (type == 2)
                ok = dynamic();
            if (!ok) return false;
            if (final != 0) return true;
        }
    }

private:
    bool room(std::size_t count) const { return count <= maxOutput_ - out_.size(); }

    bool stored()
    {
        in_.align();
        std::uint8_t b[4];
        for (auto& value : b) {
            if (!in_.byte(value)) return false;
        }
        const unsigned length = b[0] | (b[1] << 8);
        const unsigned check = b[2] | (b[3] << 8);
        if (length != (~check & 0xFFFFU) || !room(length)) return false;
        for (unsigned i = 0; i < length; ++i) {
            std::uint8_t value = 0;
            if (!in_.byte(value)) return false;
            out_.push_back(value);
        }
        return true;
    }

    // The fixed codes are built once per stream: an empty block takes 10 bits, and
    // building them for each made a megabyte of such blocks take minutes.
    bool fixed()
    {
        if (fixedLiterals_.symbols.empty()) {
            std::uint8_t lengths[288 + 30];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            std::fill(lengths + 288, lengths + 318, 5);
            build_inflate_tables(fixedLiterals_, lengths, 288);
            build_inflate_tables(fixedDistances_, lengths + 288, 30);
        }
        return codes(fixedLiterals_, fixedDistances_);
    }

    bool dynamic()
    {
        unsigned literalCount = 0;
        unsigned distanceCount = 0;
        unsigned codeLengthCount = 0;
        if (!in_.bits(5, literalCount) || !in_.bits(5, distanceCount) ||
            !in_.bits(4, codeLengthCount))
            return false;
        literalCount += 257;
        distanceCount += 1;
        codeLengthCount += 4;
        if (literalCount > 286 || distanceCount > 30) return false;
        std::uint8_t codeLengths[19] = {};
        for (unsigned i = 0; i < codeLengthCount; ++i) {
            unsigned value = 0;
            if (!in_.bits(3, value)) return false;
            codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(value);
        }
        build_inflate_tables(lengthCodes_, codeLengths, 19);

        std::uint8_t lengths[286 + 30] = {};
        const unsigned total = literalCount + distanceCount;
        for (unsigned at = 0; at < total;) {
            int symbol = 0;
            if (!decode_symbol(in_, lengthCodes_, symbol)) return false;
            if (symbol < 16) {
                lengths[at++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            unsigned repeat = 0;
            std::uint8_t value = 0;
            if (symbol == 16) {
                if (at == 0 || !in_.bits(2, repeat)) return false;
                value = lengths[at - 1];
                repeat += 3;
            } else if (symbol == 17) {
                if (!in_.bits(3, repeat)) return false;
                repeat += 3;
            } else {
                if (!in_.bits(7, repeat)) return false;
                repeat += 11;
            }
            if (at + repeat > total) return false;
            std::fill(lengths + at, lengths + at + repeat, value);
            at += repeat;
        }
        if (!build_inflate_tables(literals_, lengths, static_cast<int>(literalCount)) ||
            !build_inflate_tables(distances_, lengths + literalCount,
                                  static_cast<int>(distanceCount)))
            return false;
        return codes(literals_, distances_);
    }

    bool codes(const InflateTable& literals, const InflateTable& distances)
    {
        for (;;) {
            int symbol = 0;
            if (!decode_symbol(in_, literals, symbol)) return false;
            if (symbol < 256) {
                if (!room(1)) return false;
                out_.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == 256) return true;
            symbol -= 257;
            if (symbol >= 29) return false;
            unsigned extra = 0;
            if (!in_.bits(kDeflateLengthExtra[symbol], extra)) return false;
            const std::size_t length = kDeflateLengthBase[symbol] + extra;
            int distanceSymbol = 0;
            if (!decode_symbol(in_, distances, distanceSymbol) || distanceSymbol >= 30)
                return false;
            if (!in_.bits(kDeflateDistanceExtra[distanceSymbol], extra)) return false;
            const std::size_t distance = kDeflateDistanceBase[distanceSymbol] + extra;
            if (distance > out_.size() || !room(length)) return false;
            const std::size_t to = out_.size();
            out_.resize(to + length);
            std::uint8_t* bytes = out_.data();
            for (std::size_t i = 0; i < length; ++i)  // byte by byte: the copy may overlap itself
                bytes[to + i] = bytes[to - distance + i];
        }
    }

    BitReader& in_;
    std::vector<std::uint8_t>& out_;
    std::size_t maxOutput_;
    // Kept across blocks, so that a block's codes cost no allocation.
    InflateTable lengthCodes_;
    InflateTable literals_;
    InflateTable distances_;
    InflateTable fixedLiterals_;
    InflateTable fixedDistances_;
};

}  // namespace

bool build_inflate_tables(InflateTable& table, const std::uint8_t* lengths, int count)
{
    std::fill(std::begin(table.counts), std::end(table.counts), std::uint16_t{0});
    table.symbols.clear();
    for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > 15) return false;
        if (lengths[symbol] != 0) ++table.counts[lengths[symbol]];
    }
    // One pass over the symbols, each put after all shorter codes and the earlier symbols
    // of its length: the canonical order.
    std::size_t next[16] = {};
    for (int length = 1; length < 15; ++length)
        next[length + 1] = next[length] + table.counts[length];
    table.symbols.resize(next[15] + table.counts[15]);
    for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0)
            table.symbols[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }
    return true;
}

void free_inflate_table(InflateTable& table)
{
    std::vector<std::uint16_t>().swap(table.symbols);
}

bool inflate_zlib(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out,
                  std::size_t maxOutput)
{
    out.clear();
    if (data == nullptr || length < 6) return false;
    if ((data[0] & 0x0F) != 8 || ((data[0] << 8) | data[1]) % 31 != 0) return false;
    std::size_t start = 2;
    if ((data[1] & 0x20) != 0) start += 4;  // preset dictionary identifier
    if (start >= length) return false;
    BitReader in(data + start, length - start);
    Inflater inflater(in, out, std::min(maxOutput, kMaxOutput));
    return inflater.run();
}

}  // namespace TessivoCore::Export
