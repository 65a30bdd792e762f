/*
 * Takes a colour scan through a page's geometry steps, checks that its shape still fits the page,
 * scales it and copies out its rows packed.
 */
#include "core/pipeline/qt/page_colour_plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessivo {
namespace {

// A plane this close to the page's aspect ratio shows the same page (scanner rounding, a
// resolution of its own); beyond it, it shows another.
constexpr double kAspectTolerance = 0.05;

// The difference is measured against the page's ratio: for a 2000 x 3000 page (0.667) a 1000 x
// 1450 plane (0.690) is 3.4 % off and passes.
bool sameShape(QSize plane, QSize page)
{
    const double a = static_cast<double>(page.width()) / std::max(page.height(), 1);
    const double b = static_cast<double>(plane.width()) / std::max(plane.height(), 1);
    return std::abs(b - a) / std::max(a, 0.01) <= kAspectTolerance;
}

}  // namespace

std::vector<std::uint8_t> pageColourPlane(const QImage& colour,
                                          const QList<PageGeometryTrail>& steps, QSize page)
{
    if (colour.isNull() || page.isEmpty()) return {};
    QImage followed = colour;
    for (const PageGeometryTrail& step : steps) followed = followPageGeometry(followed, step);
    // Shape is judged after the steps, since a crop or a quarter turn changes the ratio.
    if (followed.isNull() || !sameShape(followed.size(), page)) return {};
    QImage rgb = followed.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != page)
        rgb = rgb.scaled(page, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != page) return {};

    // QImage pads scan lines to 4 bytes: 5 pixels take 15 bytes here but 16 there, so each row is
    // copied alone.
    const std::size_t rowBytes = static_cast<std::size_t>(page.width()) * 3;
    std::vector<std::uint8_t> plane(rowBytes * static_cast<std::size_t>(page.height()));
    for (int y = 0; y < page.height(); ++y)
        std::memcpy(plane.data() + rowBytes * y, rgb.constScanLine(y), rowBytes);
    return plane;
}

}  // namespace Tessivo
