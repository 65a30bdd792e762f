/*
 * Clears boxes in a small gray plane and checks that exactly the pixels inside both box and plane
 * become 0. RedactionPlane surrounds the pixels with marked bytes, so a write into row padding or
 * just outside the plane shows up as a changed marker. Each case starts from a fresh plane, calls
 * clear_gray_rect, and then compares the picture and the markers. Boxes are clipped, while
 * unusable plane descriptions must leave the buffer as it was.
 */
#include "core/analysis/pii/redaction_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TessivoCore {
namespace {

// A 6 x 4 plane with a stride of 8 inside a buffer with guard bytes on both sides; the
// plane's pixels are 255, the row padding and guards 0xAB.
class RedactionPlane {
public:
    // The stride exceeds the width by 2, so code that mistakes one for the other writes to the
    // wrong bytes and fails the comparison.
    static constexpr int kWidth = 6, kHeight = 4, kStride = 8, kGuard = 16;

    // Allocates 16 + 8 * 4 + 16 = 64 bytes, all set to the marker first; the loop then overwrites
    // just the 24 pixels.
    RedactionPlane() : bytes_(kGuard * 2 + kStride * kHeight, 0xAB)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) bytes_[kGuard + y * kStride + x] = 255;
    }

    // Points past the leading guard, so a write slightly before the plane still lands in the
    // vector and can be detected.
    std::uint8_t* plane() { return bytes_.data() + kGuard; }

    // The plane as rows of '#' (cleared) and '.' (untouched); "!" marks any other change.
    std::string picture() const
    {
        std::string rows;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t v = bytes_[kGuard + y * kStride + x];
                rows += v == 0 ? '#' : v == 255 ? '.' : '!';
            }
            rows += '\n';
        }
        return rows;
    }

    // Looks at the bytes picture() leaves out: both guards and the two padding bytes that end each
    // row.
    bool outsideUntouched() const
    {
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            // Signed on purpose: for the leading guard the offset is negative, and an unsigned
            // subtraction would wrap to a huge value.
            const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(i) - kGuard;
            // Index 22 gives offset 6, and 6 % 8 = 6 is not below the width, so it is padding;
            // index 24 gives offset 8, the first pixel of the second row.
            const bool inPlane =
                offset >= 0 && offset < kStride * kHeight && offset % kStride < kWidth;
            if (!inPlane && bytes_[i] != 0xAB) return false;
        }
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

TEST(ClearGrayRect, ClearsOnlyTheBoxInsideThePlane)
{
    struct Case {
        const char* name;
        PiiBox box;
        const char* picture;
    };
    // Clipping cuts the part outside instead of moving the box: {-3, -2, 5, 3} ends at x = 2 and y
    // = 1, which leaves two pixels of the top row. In the last row x + width exceeds the range of
    // a 32-bit int, so the edge cannot be computed in that type.
    const Case cases[] = {
        {"inside", {1, 1, 2, 2}, "......\n.##...\n.##...\n......\n"},
        {"partly left and above", {-3, -2, 5, 3}, "##....\n......\n......\n......\n"},
        {"partly right and below", {4, 2, 10, 10}, "......\n......\n....##\n....##\n"},
        {"larger than the plane", {-5, -5, 50, 50}, "######\n######\n######\n######\n"},
        {"wholly left", {-50, 0, 20, 4}, "......\n......\n......\n......\n"},
        {"wholly above", {0, -9, 6, 9}, "......\n......\n......\n......\n"},
        // A box past the far edge is not clamped onto the last column or row.
        {"wholly right", {6, 0, 5, 4}, "......\n......\n......\n......\n"},
        {"wholly below", {0, 9, 6, 2}, "......\n......\n......\n......\n"},
        {"zero width", {1, 1, 0, 2}, "......\n......\n......\n......\n"},
        {"negative height", {1, 1, 2, -2}, "......\n......\n......\n......\n"},
        {"extreme coordinates",
         {2147483000, 2147483000, 2147483000, 2147483000},
         "......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        RedactionPlane plane;
        clear_gray_rect(plane.plane(), RedactionPlane::kWidth, RedactionPlane::kHeight,
                        RedactionPlane::kStride, c.box);
        EXPECT_EQ(plane.picture(), c.picture) << c.name;
        EXPECT_TRUE(plane.outsideUntouched()) << c.name;
    }
}

TEST(ClearGrayRect, RefusesPlanesItCannotAddressSafely)
{
    struct Case {
        const char* name;
        bool nullBuffer;
        int width, height, stride;
    };
    // 16385 * 16385 = 268468225 is just over the limit. With packed rows, row 3 would start at
    // byte 49155 of a buffer that holds 64.
    const Case cases[] = {
        {"null buffer", true, 6, 4, 8},
        {"zero width", false, 0, 4, 8},
        {"negative height", false, 6, -4, 8},
        {"stride below the width", false, 6, 4, 5},
        {"negative stride", false, 6, 4, -8},
        // The box would land far outside the small buffer if the size went unchecked.
        {"more than 268435456 pixels", false, 16385, 16385, 0},
    };
    for (const Case& c : cases) {
        RedactionPlane plane;
        clear_gray_rect(c.nullBuffer ? nullptr : plane.plane(), c.width, c.height, c.stride,
                        PiiBox{0, 3, 6, 16000});
        EXPECT_EQ(plane.picture(), "......\n......\n......\n......\n") << c.name;
        EXPECT_TRUE(plane.outsideUntouched()) << c.name;
    }
}

TEST(ClearGrayRect, StrideZeroMeansPackedRows)
{
    std::vector<std::uint8_t> plane(4 * 2 + 4, 255);  // 4 x 2 pixels, then 4 guard bytes
    // Only the pixel at 1 * 4 + 3 = 7 lies in both box and plane. Without clipping on the right or
    // below, the guard bytes from index 8 on would be cleared.
    clear_gray_rect(plane.data(), 4, 2, 0, PiiBox{3, 1, 4, 4});
    EXPECT_EQ(plane, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255,
                                                255}));
}

}  // namespace
}  // namespace TessivoCore
