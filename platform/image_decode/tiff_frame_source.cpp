#include "platform/image_decode/tiff_frame_source.h"

#include <tiffio.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <new>
#include <vector>

namespace Tessivo {
namespace {

// libtiff's own allocations (strip buffers, tag arrays) stay below this, so a hostile
// header cannot make it reserve gigabytes.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{512} * 1024 * 1024;

int ignoreTiffMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;  // handled: libtiff prints nothing
}

struct TiffOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct RgbaImageEnd {
    TIFFRGBAImage* image;
    ~RgbaImageEnd() { TIFFRGBAImageEnd(image); }
};

class TiffFrameSource final : public ImageFrameSource {
public:
    TiffFrameSource(TIFF* tiff, int frames) : tiff_(tiff), frames_(frames) {}
    ~TiffFrameSource() override { TIFFClose(tiff_); }

    int frameCount() const override { return frames_; }

    bool frameInfo(int index, ImageFrameInfo& info) override
    {
        if (!select(index)) return false;
        uint32_t width = 0;
        uint32_t height = 0;
        if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height) ||
            width > uint32_t(std::numeric_limits<int>::max()) ||
            height > uint32_t(std::numeric_limits<int>::max()))
            return false;
        info = {};
        info.width = int(width);
        info.height = int(height);

        uint16_t orientation = 1;
        if (TIFFGetField(tiff_, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 &&
            orientation <= 8)
            info.orientation = orientation;

        readResolution(info);

        uint16_t photometric = 0;
        uint16_t samples = 1;
        uint16_t extraCount = 0;
        uint16_t* extraTypes = nullptr;
        const bool hasPhotometric = TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples);
        if (!TIFFGetField(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes)) extraCount = 0;
        for (uint16_t i = 0; extraTypes != nullptr && i < extraCount; ++i) {
            if (extraTypes[i] == EXTRASAMPLE_ASSOCALPHA || extraTypes[i] == EXTRASAMPLE_UNASSALPHA)
                info.transparent = true;
        }
        info.gray =
            hasPhotometric &&
            (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
            samples - extraCount == 1;
        return true;
    }

    QImage decodeGray(int index) override { return decode(index, true); }
    QImage decodeColour(int index) override { return decode(index, false); }

private:
    bool select(int index)
    {
        return index >= 0 && index < frames_ && TIFFSetDirectory(tiff_, tdir_t(index));
    }

    void readResolution(ImageFrameInfo& info)
    {
        float x = 0.0f;
        float y = 0.0f;
        uint16_t unit = RESUNIT_INCH;
        if (!TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &x)) return;
        if (!TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &y)) y = x;
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit);
        double factor = 0.0;
        if (unit == RESUNIT_INCH) factor = 1.0;
        if (unit == RESUNIT_CENTIMETER) factor = 2.54;
        if (factor == 0.0 || !std::isfinite(x) || !std::isfinite(y)) return;
        info.hasResolution = true;
        info.resolutionX = x * factor;
        info.resolutionY = y * factor;
    }

    // Rows are decoded a strip (or a row of tiles) at a time into a small RGBA buffer
    // and written straight into the page, so a grey page needs no full colour copy.
    QImage decode(int index, bool gray)
    {
        ImageFrameInfo info;
        if (!frameInfo(index, info) || !isDecodableFrameSize(info.width, info.height)) return {};
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tiff_, message)) return {};
        TIFFRGBAImage rgba{};
        if (!TIFFRGBAImageBegin(&rgba, tiff_, 1, message)) return {};
        const RgbaImageEnd end{&rgba};
        // Rows in stored order: the caller applies the orientation.
        rgba.orientation = ORIENTATION_TOPLEFT;
        rgba.req_orientation = ORIENTATION_TOPLEFT;

        const int width = info.width;
        const int height = info.height;
        uint32_t chunkRows = 0;
        if (TIFFIsTiled(tiff_))
            TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &chunkRows);
        else
            TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &chunkRows);
        chunkRows = std::clamp<uint32_t>(chunkRows, 1, uint32_t(height));

        QImage page(width, height,
                    gray ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
        if (page.isNull()) return {};
        std::vector<uint32_t> buffer;
        try {
            buffer.resize(size_t(width) * chunkRows);
        } catch (const std::bad_alloc&) {
            return {};
        }
        const bool grayData = info.gray;
        for (int row = 0; row < height; row += int(chunkRows)) {
            const int rows = std::min(int(chunkRows), height - row);
            rgba.row_offset = row;
            rgba.col_offset = 0;
            if (!TIFFRGBAImageGet(&rgba, buffer.data(), uint32_t(width), uint32_t(rows))) return {};
            for (int r = 0; r < rows; ++r) {
                const uint32_t* in = buffer.data() + size_t(r) * size_t(width);
                uchar* line = page.scanLine(row + r);
                if (gray) {
                    for (int x = 0; x < width; ++x) {
                        const uint32_t p = in[x];
                        line[x] = grayData ? uchar(TIFFGetR(p))
                                           : uchar(qGray(int(TIFFGetR(p)), int(TIFFGetG(p)),
                                                         int(TIFFGetB(p))));
                    }
                } else {
                    QRgb* out = reinterpret_cast<QRgb*>(line);
                    for (int x = 0; x < width; ++x) {
                        const uint32_t p = in[x];
                        out[x] = qRgba(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p)),
                                       int(TIFFGetA(p)));
                    }
                }
            }
        }
        return page;
    }

    TIFF* tiff_;
    int frames_;
};

}  // namespace

std::unique_ptr<ImageFrameSource> openTiffFrames(const QString& path)
{
    const std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffAllocation);
    TIFF* tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "r", options.get());
    if (tiff == nullptr) return nullptr;
    const tdir_t directories = TIFFNumberOfDirectories(tiff);
    if (directories == 0) {
        TIFFClose(tiff);
        return nullptr;
    }
    const int frames = int(std::min<tdir_t>(directories, tdir_t(std::numeric_limits<int>::max())));
    return std::make_unique<TiffFrameSource>(tiff, frames);
}

}  // namespace Tessivo
