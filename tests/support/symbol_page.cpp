#include "tests/support/symbol_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace TessivoTest {
namespace {

// Projective map of the unit square onto a quad (square-to-quad after Heckbert) and its
// inverse, as 3 x 3 matrices acting on (s, t, 1).
struct Projective {
    double m[9] = {};

    void apply(double s, double t, double& x, double& y) const
    {
        const double w = m[6] * s + m[7] * t + m[8];
        x = (m[0] * s + m[1] * t + m[2]) / w;
        y = (m[3] * s + m[4] * t + m[5]) / w;
    }

    Projective inverse() const
    {
        Projective r;
        r.m[0] = m[4] * m[8] - m[5] * m[7];
        r.m[1] = m[2] * m[7] - m[1] * m[8];
        r.m[2] = m[1] * m[5] - m[2] * m[4];
        r.m[3] = m[5] * m[6] - m[3] * m[8];
        r.m[4] = m[0] * m[8] - m[2] * m[6];
        r.m[5] = m[2] * m[3] - m[0] * m[5];
        r.m[6] = m[3] * m[7] - m[4] * m[6];
        r.m[7] = m[1] * m[6] - m[0] * m[7];
        r.m[8] = m[0] * m[4] - m[1] * m[3];
        return r;
    }
};

Projective square_to_quad(const SymbolQuad& q)
{
    // Corners in order around the square: (0,0) top-left, (1,0) top-right, (1,1)
    // bottom-right, (0,1) bottom-left.
    const double x0 = q.x[0], y0 = q.y[0], x1 = q.x[1], y1 = q.y[1];
    const double x2 = q.x[3], y2 = q.y[3], x3 = q.x[2], y3 = q.y[2];
    const double sx = x0 - x1 + x2 - x3;
    const double sy = y0 - y1 + y2 - y3;
    Projective p;
    if (std::abs(sx) < 1e-12 && std::abs(sy) < 1e-12) {
        p.m[0] = x1 - x0;
        p.m[1] = x3 - x0;
        p.m[2] = x0;
        p.m[3] = y1 - y0;
        p.m[4] = y3 - y0;
        p.m[5] = y0;
        p.m[8] = 1;
        return p;
    }
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (sx * dy2 - dx2 * sy) / det;
    const double h = (dx1 * sy - sx * dy1) / det;
    p.m[0] = x1 - x0 + g * x1;
    p.m[1] = x3 - x0 + h * x3;
    p.m[2] = x0;
    p.m[3] = y1 - y0 + g * y1;
    p.m[4] = y3 - y0 + h * y3;
    p.m[5] = y0;
    p.m[6] = g;
    p.m[7] = h;
    p.m[8] = 1;
    return p;
}

}  // namespace

SymbolQuad place_symbol(const ModuleGrid& grid, double left, double top, double module,
                        double rowHeight, int quarterTurns)
{
    const double w = grid.width * module;
    const double h = grid.height * (rowHeight > 0 ? rowHeight : module);
    SymbolQuad q;
    const auto set = [&q](int corner, double x, double y) {
        q.x[corner] = x;
        q.y[corner] = y;
    };
    switch (((quarterTurns % 4) + 4) % 4) {
        case 0:
            set(0, left, top);
            set(1, left + w, top);
            set(2, left, top + h);
            set(3, left + w, top + h);
            break;
        case 1:
            set(0, left + h, top);
            set(1, left + h, top + w);
            set(2, left, top);
            set(3, left, top + w);
            break;
        case 2:
            set(0, left + w, top + h);
            set(1, left, top + h);
            set(2, left + w, top);
            set(3, left, top);
            break;
        default:
            set(0, left, top + w);
            set(1, left, top);
            set(2, left + h, top + w);
            set(3, left + h, top);
            break;
    }
    return q;
}

SymbolQuad turn_quad(const SymbolQuad& quad, double degrees)
{
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < 4; ++i) {
        cx += quad.x[i] / 4;
        cy += quad.y[i] / 4;
    }
    const double r = degrees * std::numbers::pi / 180;
    SymbolQuad turned;
    for (int i = 0; i < 4; ++i) {
        const double dx = quad.x[i] - cx;
        const double dy = quad.y[i] - cy;
        turned.x[i] = cx + dx * std::cos(r) - dy * std::sin(r);
        turned.y[i] = cy + dx * std::sin(r) + dy * std::cos(r);
    }
    return turned;
}

SymbolQuad keystone_quad(const SymbolQuad& quad, double fraction)
{
    SymbolQuad q = quad;
    const double dx = quad.x[1] - quad.x[0];
    const double dy = quad.y[1] - quad.y[0];
    q.x[0] += dx * fraction;
    q.y[0] += dy * fraction;
    q.x[1] -= dx * fraction;
    q.y[1] -= dy * fraction;
    return q;
}

TessivoCore::GrayBuffer blank_page(int width, int height, std::uint8_t paper)
{
    TessivoCore::GrayBuffer page = TessivoCore::GrayBuffer::zeros(width, height);
    std::fill(page.data.begin(), page.data.end(), paper);
    return page;
}

void draw_symbol(TessivoCore::GrayBuffer& page, const ModuleGrid& grid, const SymbolQuad& quad,
                 std::uint8_t ink, std::uint8_t paper)
{
    const Projective toPage = square_to_quad(quad);
    const Projective toSquare = toPage.inverse();
    const auto [xMin, xMax] = std::minmax({quad.x[0], quad.x[1], quad.x[2], quad.x[3]});
    const auto [yMin, yMax] = std::minmax({quad.y[0], quad.y[1], quad.y[2], quad.y[3]});
    const int x0 = std::max(0, static_cast<int>(std::floor(xMin)));
    const int x1 = std::min(page.width - 1, static_cast<int>(std::ceil(xMax)));
    const int y0 = std::max(0, static_cast<int>(std::floor(yMin)));
    const int y1 = std::min(page.height - 1, static_cast<int>(std::ceil(yMax)));
    constexpr int kSamples = 4;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            std::uint8_t& pixel =
                page.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                          static_cast<std::size_t>(x)];
            int sum = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double s = 0;
                    double t = 0;
                    toSquare.apply(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples, s, t);
                    if (s < 0 || s >= 1 || t < 0 || t >= 1) {
                        sum += pixel;
                        continue;
                    }
                    const int column = std::min(grid.width - 1, static_cast<int>(s * grid.width));
                    const int row = std::min(grid.height - 1, static_cast<int>(t * grid.height));
                    sum += grid.dark(column, row) ? ink : paper;
                }
            }
            pixel =
                static_cast<std::uint8_t>((sum + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
}

TessivoCore::GrayBuffer symbol_line(const ModuleGrid& grid, int module, int quiet)
{
    TessivoCore::GrayBuffer line = blank_page((grid.width + 2 * quiet) * module, 1);
    for (int c = 0; c < grid.width; ++c) {
        if (grid.dark(c, 0)) fill_rect(line, (quiet + c) * module, 0, module, 1, 0);
    }
    return line;
}

void fill_rect(TessivoCore::GrayBuffer& page, int x, int y, int width, int height,
               std::uint8_t value)
{
    for (int r = std::max(0, y); r < std::min(page.height, y + height); ++r) {
        for (int c = std::max(0, x); c < std::min(page.width, x + width); ++c)
            page.data[static_cast<std::size_t>(r) * static_cast<std::size_t>(page.width) +
                      static_cast<std::size_t>(c)] = value;
    }
}

void box_blur(TessivoCore::GrayBuffer& page, int radius)
{
    if (radius <= 0) return;
    const auto pass = [&](int lines, int length, std::size_t lineStep, std::size_t sampleStep) {
        std::vector<int> samples(static_cast<std::size_t>(length));
        for (int l = 0; l < lines; ++l) {
            std::uint8_t* base = page.data.data() + static_cast<std::size_t>(l) * lineStep;
            for (int i = 0; i < length; ++i)
                samples[static_cast<std::size_t>(i)] =
                    base[static_cast<std::size_t>(i) * sampleStep];
            for (int i = 0; i < length; ++i) {
                int sum = 0;
                int count = 0;
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                    sum += samples[static_cast<std::size_t>(k)];
                    ++count;
                }
                base[static_cast<std::size_t>(i) * sampleStep] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    };
    pass(page.height, page.width, static_cast<std::size_t>(page.width), 1);
    pass(page.width, page.height, 1, static_cast<std::size_t>(page.width));
}

void add_noise(TessivoCore::GrayBuffer& page, int amplitude, std::uint32_t seed)
{
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& pixel : page.data) {
        state = state * 1664525u + 1013904223u;
        const int delta =
            static_cast<int>((state >> 8) % static_cast<std::uint32_t>(2 * amplitude + 1)) -
            amplitude;
        pixel = static_cast<std::uint8_t>(std::clamp(pixel + delta, 0, 255));
    }
}

}  // namespace TessivoTest
