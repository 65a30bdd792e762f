/*
 * Turns a stamp text into a two-level ink mask and burns it into grey or black-and-white pages.
 * stampImprint sizes font and box from the page and resolution, draws the box and thresholds it;
 * imprintPlane applies that mask to a plane of bytes. renderStamp joins the two on a grey copy of
 * a page, and stampBinaryPage wraps renderStamp for packed bytes. A null ink image means no stamp,
 * and imprintPlane then leaves the plane alone.
 */
#include "core/imaging/qt/stamp/stamp_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Tessivo {
namespace {

constexpr int kMinPageSide = 32;
constexpr int kInkCut = 175;  // box pixels darker than this become black ink

QFont stamp_font(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// The result may be negative when margin and box exceed the page; stampImprint clamps it
// afterwards. Positions outside 0 to 4 land at the top left.
QPoint box_origin(int position, int pageW, int pageH, int boxW, int boxH, int margin)
{
    const int right = pageW - margin - boxW;
    const int centre = (pageW - boxW) / 2;
    const int bottom = pageH - margin - boxH;
    switch (position) {
        case 0:
            return {right, bottom};
        case 1:
            return {centre, bottom};
        case 2:
            return {margin, bottom};
        case 3:
            return {right, margin};
        case 4:
            return {centre, margin};
        default:
            return {margin, margin};
    }
}

}  // namespace

StampImprint stampImprint(QSize pageSize, const QString& text, const StampSettings& settings,
                          int dpi)
{
    StampImprint imprint;
    const int W = pageSize.width();
    const int H = pageSize.height();
    if (text.isEmpty() || W < kMinPageSide || H < kMinPageSide) return imprint;

    const int res = std::clamp(dpi < 1 ? 300 : dpi, 72, 1200);
    // At 300 dpi, 11 points give 46 px (45.83 rounded), with 23 and 11 px of padding and a margin
    // of 72 px.
    int px = std::max(int(std::lround(double(settings.fontSizePt) * res / 72.0)), 11);
    int padX = std::max(px / 2, 6);
    int padY = std::max(px / 4, 4);
    const int margin = std::max(int(std::lround(res * 0.24)), 10);

    QFont font = stamp_font(px);
    int textW = QFontMetrics(font).boundingRect(text).width();
    const int avail = std::max(W - (2 * padX + 8), 20);
    if (textW > avail) {
        // Scales the font by the room over the text width, rounding down: 46 px with 500 px of
        // room for 1000 px of text gives 23 px. The 64-bit product cannot overflow, and the
        // padding is derived afresh from the new size.
        px = std::max(int(std::int64_t{avail} * px / textW), 8);
        font.setPixelSize(px);
        padX = std::max(px / 2, 4);
        padY = std::max(px / 4, 3);
        textW = QFontMetrics(font).boundingRect(text).width();
    }
    const int boxW = std::min(textW + 2 * padX + 2, W - 4);
    const int boxH = std::min(QFontMetrics(font).height() + 2 * padY, H - 4);
    const QPoint origin = box_origin(settings.position, W, H, boxW, boxH, margin);
    // The box is at most W - 4 wide, so the upper bound is at least 2 and the clamp range is
    // valid. At position 0 on a page 100 px wide, an 80 px box with a 72 px margin starts at -52
    // and is moved to 2.
    const int x = std::clamp(origin.x(), 2, std::max(W - boxW - 2, 2));
    const int y = std::clamp(origin.y(), 2, std::max(H - boxH - 2, 2));

    QImage box(boxW, boxH, QImage::Format_RGB32);
    QImage ink(boxW, boxH, QImage::Format_Grayscale8);
    if (box.isNull() || ink.isNull()) return imprint;
    box.fill(Qt::white);
    {
        QPainter painter(&box);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (settings.drawBorder) {
            const int w = std::max(res / 150, 1);
            painter.setPen(QPen(QBrush(Qt::black), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on the rectangle's edge, so the edge moves in by half the pen
            // width to keep the whole line in the box: 1 px for the 2 px pen at 300 dpi.
            const int left = w / 2;
            const int top = w / 2;
            const int right = boxW - (w + 1) / 2;
            const int bottom = boxH - (w + 1) / 2;
            painter.drawRect(QRect(left, top, right - left, bottom - top));
        }
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, boxW, boxH), Qt::AlignCenter, text);
    }
    for (int by = 0; by < boxH; ++by) {
        const auto* src = reinterpret_cast<const QRgb*>(box.constScanLine(by));
        uchar* dst = ink.scanLine(by);
        for (int bx = 0; bx < boxW; ++bx) {
            const QRgb c = src[bx];
            // The weights add up to 32, so white stays 255; a value of 174 becomes ink and 175
            // background, which leaves no smoothed edge pixels in between.
            const int value = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) / 32;
            dst[bx] = value < kInkCut ? 0 : 255;
        }
    }
    imprint.origin = QPoint(x, y);
    imprint.ink = std::move(ink);
    imprint.whiteBacking = settings.whiteBackingBox;
    return imprint;
}

void imprintPlane(const StampImprint& imprint, std::uint8_t* plane, int width, int height,
                  qsizetype stride)
{
    if (imprint.ink.isNull() || !plane || width < 1 || height < 1 || stride < width) return;
    // Cuts off what lies outside the plane; with no overlap the rectangle is empty, its bottom
    // above its top, and the loops do not run.
    const QRect area =
        QRect(imprint.origin, imprint.ink.size()).intersected(QRect(0, 0, width, height));
    for (int pageY = area.top(); pageY <= area.bottom(); ++pageY) {
        const uchar* src = imprint.ink.constScanLine(pageY - imprint.origin.y());
        std::uint8_t* dst = plane + stride * pageY;
        for (int pageX = area.left(); pageX <= area.right(); ++pageX) {
            if (src[pageX - imprint.origin.x()] == 0)
                dst[pageX] = 0;
            else if (imprint.whiteBacking)
                dst[pageX] = 255;
        }
    }
}

QImage renderStamp(const QImage& page, const QString& text, const StampSettings& settings, int dpi)
{
    if (page.isNull() || text.isEmpty()) return page;
    QImage gray = page.format() == QImage::Format_Grayscale8
                      ? page.copy()
                      : page.convertToFormat(QImage::Format_Grayscale8);
    imprintPlane(stampImprint(gray.size(), text, settings, dpi), gray.bits(), gray.width(),
                 gray.height(), gray.bytesPerLine());
    return gray;
}

void stampBinaryPage(std::vector<uint8_t>& bytes, int width, int height, const QString& text,
                     const StampSettings& settings, int dpi)
{
    if (bytes.empty() || width <= 0 || height <= 0 || text.isEmpty()) return;
    const auto n = std::int64_t{width} * height;
    if (std::int64_t(bytes.size()) < n) return;
    QImage page(width, height, QImage::Format_Grayscale8);
    if (page.isNull()) return;
    // Copied row by row because QImage pads its rows to a multiple of 4 bytes while `bytes` is
    // packed: a width of 30 takes 32 bytes there.
    for (int y = 0; y < height; ++y)
        std::memcpy(page.scanLine(y), bytes.data() + std::int64_t{y} * width, size_t(width));

    const QImage stamped = renderStamp(page, text, settings, dpi);
    for (int y = 0; y < height; ++y) {
        const uchar* src = stamped.constScanLine(y);
        uint8_t* dst = bytes.data() + std::int64_t{y} * width;
        // Covers the whole page, so a grey value outside the box also becomes 0 or 255.
        for (int x = 0; x < width; ++x) dst[x] = src[x] >= 128 ? 255 : 0;
    }
}

}  // namespace Tessivo
