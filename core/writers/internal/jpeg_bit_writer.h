// The bit writer of the JPEG scan coder: Huffman codes and value bits, most significant bit
// first, into the entropy-coded segment, with a 0x00 stuffed after every 0xFF byte.
//
// Header-only: its calls sit in the scan coder's innermost loop and must inline there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessivoCore::Export {

// Bits gather in a 64-bit word and leave 32 at a time; the byte-wise stuffing runs only for
// a word that holds a 0xFF byte. Writes through a size of its own into `out`, which it
// grows by reserve(): only finish() leaves `out` at its true size.
class JpegBitWriter {
public:
    // Appends after the bytes `out` holds; `out` must outlive the writer.
    explicit JpegBitWriter(std::vector<std::uint8_t>& out) : out_(out), size_(out.size()) {}

    // Makes room for `bytes` more output bytes; put() and finish() need the room first.
    void reserve(std::size_t bytes)
    {
        if (out_.size() - size_ < bytes) out_.resize(std::max(out_.size() * 2, size_ + bytes));
    }

    // `bits` holds exactly `length` bits (0..32).
    void put(std::uint32_t bits, int length)
    {
        acc_ = (acc_ << length) | bits;
        count_ += length;
        if (count_ < 32) return;
        count_ -= 32;
        const auto word = static_cast<std::uint32_t>(acc_ >> count_);
        // A byte of `word` is 0xFF when the same byte of ~word is zero.
        if (((~word - 0x01010101u) & word & 0x80808080u) == 0) {
            std::uint8_t* p = out_.data() + size_;
            p[0] = static_cast<std::uint8_t>(word >> 24);
            p[1] = static_cast<std::uint8_t>(word >> 16);
            p[2] = static_cast<std::uint8_t>(word >> 8);
            p[3] = static_cast<std::uint8_t>(word);
            size_ += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            put_byte(static_cast<std::uint8_t>(word >> shift));
    }

    // Writes the bits still held, filling the last byte with 1 bits, and trims `out` to the
    // bytes written.
    void finish()
    {
        while (count_ >= 8) {
            count_ -= 8;
            put_byte(static_cast<std::uint8_t>(acc_ >> count_));
        }
        if (count_ > 0) {
            const int fill = 8 - count_;
            put_byte(static_cast<std::uint8_t>((acc_ << fill) | ((1u << fill) - 1)));
            count_ = 0;
        }
        out_.resize(size_);
    }

private:
    void put_byte(std::uint8_t byte)
    {
        out_[size_++] = byte;
        if (byte == 0xFF) out_[size_++] = 0x00;
    }

    std::vector<std::uint8_t>& out_;
    std::size_t size_;       // bytes written
    std::uint64_t acc_ = 0;  // the low count_ bits wait to be written
    int count_ = 0;
};

}  // namespace TessivoCore::Export
