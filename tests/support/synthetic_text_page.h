// Synthetic gray pages of text-like lines for imaging tests and benchmarks: rows of
// "words" made of dark letter blocks on white paper, turned by a known angle.
//
// Header-only and free of Qt: the imaging tests and benchmarks draw these pages without
// fonts. Deterministic: the same arguments give the same page.
#pragma once

#include "core/imaging/image_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace TessivoTest {

struct TextPageStyle {
    int dpi = 300;  // sets every size below
    std::uint8_t paper = 255;
    std::uint8_t ink = 20;
};

// A width x height page of text lines turned by `angleDegrees` about the page centre,
// positive when the lines descend to the right. Margins of 0.8 inch; lines 0.17 inch
// apart with letters 0.08 inch high; ragged line ends.
inline TessivoCore::GrayBuffer make_text_page(int width, int height, double angleDegrees,
                                              const TextPageStyle& style = {})
{
    TessivoCore::GrayBuffer page = TessivoCore::GrayBuffer::zeros(width, height);
    if (page.empty()) return page;

    const double dpi = style.dpi;
    const int margin = static_cast<int>(dpi * 0.8);
    const int pitch = std::max(4, static_cast<int>(dpi * 0.17));
    const int glyph = std::max(2, static_cast<int>(dpi * 0.08));
    const int letter = std::max(3, static_cast<int>(dpi * 0.045));
    const int letterGap = std::max(1, static_cast<int>(dpi * 0.012));
    const int wordGap = std::max(2, static_cast<int>(dpi * 0.06));

    // Ink along each unturned line, one flag per column.
    const int lineCount = std::max(0, (height - 2 * margin) / pitch);
    std::vector<std::vector<std::uint8_t>> lines(
        static_cast<std::size_t>(lineCount),
        std::vector<std::uint8_t>(static_cast<std::size_t>(width), 0));
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    for (auto& line : lines) {
        const int end = width - margin - next(std::max(1, width / 3));
        int x = margin;
        while (x < end) {
            const int letters = 2 + next(8);
            for (int i = 0; i < letters && x < end; ++i) {
                for (int k = 0; k < letter - letterGap && x + k < end; ++k)
                    line[static_cast<std::size_t>(x + k)] = 1;
                x += letter;
            }
            x += wordGap;
        }
    }

    const double r = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double cx = (width - 1) * 0.5;
    const double cy = (height - 1) * 0.5;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row =
            page.data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Where this pixel lies on the unturned page.
            const double u = (x - cx) * c + (y - cy) * s + cx;
            const double v = (y - cy) * c - (x - cx) * s + cy - margin;
            const int ui = static_cast<int>(std::floor(u));
            const int vi = static_cast<int>(std::floor(v));
            bool inked = false;
            if (vi >= 0 && ui >= 0 && ui < width && vi / pitch < lineCount && vi % pitch < glyph)
                inked =
                    lines[static_cast<std::size_t>(vi / pitch)][static_cast<std::size_t>(ui)] != 0;
            row[x] = inked ? style.ink : style.paper;
        }
    }
    return page;
}

}  // namespace TessivoTest
