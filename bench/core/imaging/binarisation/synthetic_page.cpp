#include "synthetic_page.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace TessivoBench {
namespace {

struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t>& ink;
    void fill_rect(int x0, int y0, int x1, int y1)
    {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) ink[y * width + x] = 1;
    }
    void ring(double cx, double cy, double rx, double ry, double stroke)
    {
        for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
            for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const double outer = std::hypot((x - cx) / rx, (y - cy) / ry);
                const double inner = std::hypot((x - cx) / (rx - stroke), (y - cy) / (ry - stroke));
                if (outer <= 1.0 && inner >= 1.0) ink[y * width + x] = 1;
            }
    }
    void slant(int x0, int y0, int x1, int y1, int stroke)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
            const int x = x0 + (x1 - x0) * s / std::max(steps, 1);
            const int y = y0 + (y1 - y0) * s / std::max(steps, 1);
            fill_rect(x - stroke / 2, y - stroke / 2, x + stroke - stroke / 2,
                      y + stroke - stroke / 2);
        }
    }
};

// One glyph of a small invented alphabet of stems, bowls, bars and diagonals; returns its
// advance.
int draw_glyph(Canvas& c, int x, int baseline, int xHeight, int stroke, std::mt19937& rng)
{
    const int ascender = xHeight * 3 / 2;
    switch (rng() % 7) {
        case 0:  // i / l
            c.fill_rect(x, baseline - (rng() % 2 ? ascender : xHeight), x + stroke, baseline);
            return stroke + 8;
        case 1:  // o
            c.ring(x + xHeight / 2.0, baseline - xHeight / 2.0, xHeight / 2.0, xHeight / 2.0,
                   stroke);
            return xHeight + 6;
        case 2:  // b / d
            c.ring(x + xHeight / 2.0, baseline - xHeight / 2.0, xHeight / 2.0, xHeight / 2.0,
                   stroke);
            c.fill_rect(rng() % 2 ? x : x + xHeight - stroke, baseline - ascender,
                        (rng() % 2 ? x : x + xHeight - stroke) + stroke, baseline);
            return xHeight + 6;
        case 3:  // n / h
            c.fill_rect(x, baseline - xHeight, x + stroke, baseline);
            c.fill_rect(x, baseline - xHeight, x + xHeight * 3 / 4, baseline - xHeight + stroke);
            c.fill_rect(x + xHeight * 3 / 4 - stroke, baseline - xHeight, x + xHeight * 3 / 4,
                        baseline);
            return xHeight * 3 / 4 + 6;
        case 4:  // v
            c.slant(x, baseline - xHeight, x + xHeight / 2, baseline, stroke);
            c.slant(x + xHeight, baseline - xHeight, x + xHeight / 2, baseline, stroke);
            return xHeight + 5;
        case 5:  // e
            c.ring(x + xHeight / 2.0, baseline - xHeight / 2.0, xHeight / 2.0, xHeight / 2.0,
                   stroke);
            c.fill_rect(x, baseline - xHeight / 2 - stroke / 2, x + xHeight,
                        baseline - xHeight / 2 + 2);
            return xHeight + 6;
        default:  // t / f
            c.fill_rect(x + 4, baseline - ascender + 6, x + 4 + stroke, baseline);
            c.fill_rect(x, baseline - xHeight, x + 14, baseline - xHeight + stroke);
            return 18;
    }
}

}  // namespace

SyntheticPage make_synthetic_page(int width, int height, double skewDegrees, PageLook look,
                                  unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> upright(static_cast<std::size_t>(width) * height, 0);
    Canvas canvas{width, height, upright};
    const int margin = width / 12;
    for (int baseline = margin + 60; baseline < height - margin; baseline += 54) {
        if (rng() % 9 == 0) continue;  // paragraph gap
        const int xHeight = 20 + static_cast<int>(rng() % 5);
        const int stroke = 3 + static_cast<int>(rng() % 3);
        int x = margin + static_cast<int>(rng() % 40);
        const int lineEnd = width - margin - static_cast<int>(rng() % (width / 4));
        while (x < lineEnd) {
            const int letters = 2 + static_cast<int>(rng() % 8);
            for (int i = 0; i < letters && x < lineEnd; ++i)
                x += draw_glyph(canvas, x, baseline, xHeight, stroke, rng);
            x += 16;
        }
    }

    SyntheticPage page;
    page.width = width;
    page.height = height;
    page.ink.assign(upright.size(), 0);
    const double angle = skewDegrees * 3.14159265358979 / 180.0;
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = ca * (x - cx) + sa * (y - cy) + cx;
            const double v = -sa * (x - cx) + ca * (y - cy) + cy;
            const int ui = static_cast<int>(std::lround(u));
            const int vi = static_cast<int>(std::lround(v));
            if (ui >= 0 && vi >= 0 && ui < width && vi < height)
                page.ink[y * width + x] = upright[vi * width + ui];
        }

    // Degrade: ink coverage softened by a 3x3 box (scanner blur), paper and ink tones by
    // look, Gaussian sensor noise.
    const int inkTone = look == PageLook::Faded ? 150 : 40;
    std::normal_distribution<double> noise(0.0, look == PageLook::Faded ? 5.0 : 7.0);
    page.gray.resize(upright.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int covered = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = std::clamp(y + dy, 0, height - 1);
                    const int xx = std::clamp(x + dx, 0, width - 1);
                    covered += page.ink[yy * width + xx] +
                               (dx == 0 && dy == 0 ? 2 * page.ink[yy * width + xx] : 0);
                }
            const double coverage = covered / 11.0;
            double paper = look == PageLook::Faded ? 225.0 : 235.0;
            if (look == PageLook::Shaded) {
                paper = 245.0 - 95.0 * (0.6 * y / height + 0.4 * x / width);
                const double gutter = std::exp(-x / 90.0);  // a book's gutter on the left
                paper -= 120.0 * gutter;
            }
            const double value = paper - (paper - inkTone) * coverage + noise(rng);
            page.gray[y * width + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    return page;
}

}  // namespace TessivoBench
