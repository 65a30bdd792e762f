// A copy of a packed gray plane whose rows are padded with marker bytes, for kernels that
// work in place: they must follow the stride and leave the padding alone.
#pragma once

#include "core/imaging/image_buffer.h"
#include "core/imaging/image_view.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TessivoTest {

class PaddedPlane {
public:
    static constexpr int kPadding = 5;
    static constexpr std::uint8_t kMarker = 7;

    explicit PaddedPlane(const TessivoCore::GrayBuffer& plane)
        : width_(plane.width),
          height_(plane.height),
          bytes_(static_cast<std::size_t>(stride()) * static_cast<std::size_t>(plane.height),
                 kMarker)
    {
        for (int y = 0; y < height_; ++y)
            std::memcpy(row(y), plane.data.data() + static_cast<std::size_t>(y) * width_,
                        static_cast<std::size_t>(width_));
    }

    TessivoCore::MutableGrayView view() { return {bytes_.data(), width_, height_, stride()}; }

    // The rows without their padding.
    TessivoCore::GrayBuffer packed() const
    {
        TessivoCore::GrayBuffer out = TessivoCore::GrayBuffer::zeros(width_, height_);
        for (int y = 0; y < height_; ++y)
            std::memcpy(out.data.data() + static_cast<std::size_t>(y) * width_, row(y),
                        static_cast<std::size_t>(width_));
        return out;
    }

    bool padding_intact() const
    {
        for (int y = 0; y < height_; ++y)
            for (int x = width_; x < stride(); ++x)
                if (row(y)[x] != kMarker) return false;
        return true;
    }

private:
    int stride() const { return width_ + kPadding; }
    std::uint8_t* row(int y) { return bytes_.data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* row(int y) const
    {
        return bytes_.data() + static_cast<std::size_t>(y) * stride();
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace TessivoTest
