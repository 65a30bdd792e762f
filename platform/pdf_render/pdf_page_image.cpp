#include "platform/pdf_render/pdf_page_image.h"

#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <cmath>

namespace Tessivo {
namespace {

// How far, in device pixels, the image's edges and a clip's may lie from the page's: the
// page size is rounded to whole pixels, so an image placed exactly lands within a pixel.
constexpr double kFitPixels = 1.0;

bool near(double a, double b)
{
    return std::abs(a - b) <= kFitPixels;
}

// Walks the page's content without drawing, and reads the one image that makes the whole
// page. Anything else that marks the page makes it `complex`, and the walk stops.
class PageImageReader : public OutputDev {
public:
    // Reads the image into `raster` (its size and format already set), or with none only
    // finds whether the page is one image.
    PageImageReader(QSize size, QImage* raster) : size_(size), raster_(raster) {}

    bool pageIsImage() const { return found_ && !complex_; }
    static bool stopWalk(void* reader) { return static_cast<PageImageReader*>(reader)->complex_; }

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }

    void stroke(GfxState*) override { complex_ = true; }
    void fill(GfxState*) override { complex_ = true; }
    void eoFill(GfxState*) override { complex_ = true; }
    void clip(GfxState* state) override { complex_ |= !clipIsRectangle(state); }
    void eoClip(GfxState* state) override { complex_ |= !clipIsRectangle(state); }
    void clipToStrokePath(GfxState*) override { complex_ = true; }

    // Render mode 3 neither paints nor clips.
    void drawChar(GfxState* state, double, double, double, double, double, double, CharCode, int,
                  const Unicode*, int) override
    {
        complex_ |= state->getRender() != 3;
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override
    {
        complex_ = true;
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  bool invert, bool inlineImg, double* baseMatrix) override
    {
        complex_ = true;
        OutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg,
                                            baseMatrix);
    }
    void drawMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*,
                         int, int, bool, bool) override
    {
        complex_ = true;
    }
    void drawSoftMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool,
                             Stream*, int, int, GfxImageColorMap*, bool) override
    {
        complex_ = true;
    }
    void beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool) override
    {
        complex_ = true;
    }
    void setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) override
    {
        complex_ = true;
    }

    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override
    {
        const bool pageImage = !complex_ && !found_ && maskColors == nullptr &&
                               coversPage(state, width, height) && colorMap->getBits() >= 1 &&
                               colorMap->getBits() <= 8;
        found_ = pageImage;
        complex_ = !pageImage;
        if (pageImage && raster_ != nullptr) {
            complex_ = !readSamples(str, colorMap);
            return;
        }
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
    }

private:
    bool coversPage(GfxState* state, int width, int height) const
    {
        if (width != size_.width() || height != size_.height()) return false;
        if (state->getFillOpacity() < 1.0 || state->getBlendMode() != gfxBlendNormal ||
            state->getTransfer()[0] != nullptr)
            return false;
        // The unit square's top edge is the image's first row; upright means it maps to the
        // top of the page with x growing to the right.
        const double* m = state->getCTM();
        if (m[1] != 0.0 || m[2] != 0.0 || !(m[0] > 0.0) || !(m[3] < 0.0)) return false;
        if (!near(m[4], 0.0) || !near(m[4] + m[0], width) || !near(m[5] + m[3], 0.0) ||
            !near(m[5], height))
            return false;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
        return xMin <= kFitPixels && yMin <= kFitPixels && xMax >= width - kFitPixels &&
               yMax >= height - kFitPixels;
    }

    // A clip along a rectangle square to the page cuts no more than its box, which
    // coversPage checks against the page.
    static bool clipIsRectangle(GfxState* state)
    {
        const GfxPath* path = state->getPath();
        if (path->getNumSubpaths() != 1) return false;
        const GfxSubpath* outline = path->getSubpath(0);
        int corners = outline->getNumPoints();
        if (corners == 5 && outline->getX(4) == outline->getX(0) &&
            outline->getY(4) == outline->getY(0))
            corners = 4;
        if (corners != 4) return false;
        double x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            if (outline->getCurve(i)) return false;
            state->transform(outline->getX(i), outline->getY(i), &x[i], &y[i]);
        }
        for (int i = 0; i < 4; ++i) {
            const int next = (i + 1) % 4;
            if (std::abs(x[i] - x[next]) > 1e-6 && std::abs(y[i] - y[next]) > 1e-6) return false;
        }
        return true;
    }

    bool readSamples(Stream* str, GfxImageColorMap* colorMap)
    {
        ImageStream samples(str, size_.width(), colorMap->getNumPixelComps(), colorMap->getBits());
        samples.reset();
        bool complete = true;
        for (int y = 0; y < size_.height(); ++y) {
            unsigned char* line = samples.getLine();
            if (line == nullptr) {
                complete = false;
                break;
            }
            if (raster_->format() == QImage::Format_Grayscale8) {
                colorMap->getGrayLine(line, raster_->scanLine(y), size_.width());
                continue;
            }
            // poppler gives 0x00RRGGBB; Qt's RGB32 wants the unused byte at 0xff.
            auto* pixels = reinterpret_cast<unsigned int*>(raster_->scanLine(y));
            colorMap->getRGBLine(line, pixels, size_.width());
            for (int x = 0; x < size_.width(); ++x) pixels[x] |= 0xff000000u;
        }
        samples.close();
        return complete;
    }

    const QSize size_;
    QImage* const raster_;
    bool found_ = false;
    bool complex_ = false;
};

bool walkPage(PDFDoc& document, const PageImagePlacement& placement, QImage* raster)
{
    PageImageReader reader(placement.size, raster);
    document.displayPageSlice(&reader, placement.number, placement.xres, placement.yres, 0, false,
                              true, false, 0, 0, placement.size.width(), placement.size.height(),
                              PageImageReader::stopWalk, &reader);
    return reader.pageIsImage();
}

}  // namespace

bool isPageImage(PDFDoc& document, const PageImagePlacement& placement)
{
    return walkPage(document, placement, nullptr);
}

bool readPageImage(PDFDoc& document, const PageImagePlacement& placement, QImage& image)
{
    const bool fits =
        image.size() == placement.size &&
        (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGB32);
    return fits && walkPage(document, placement, &image);
}

}  // namespace Tessivo
