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
// RGBA bytes converted at once when a strip is read in pieces.
constexpr size_t kPieceBytes = 4 * 1024 * 1024;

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
    // Frames are asked for in order, so the next directory is read from the current one;
    // seeking each from the first made a file of many directories quadratic. A directory
    // that fails to read still leaves libtiff on it, so the walk goes on from there.
    bool select(int index)
    {
        if (index < 0 || index >= frames_) return false;
        if (index == current_) return currentRead_;
        const bool read = index == current_ + 1 ? TIFFReadDirectory(tiff_) != 0
                                                : TIFFSetDirectory(tiff_, tdir_t(index)) != 0;
        current_ = TIFFCurrentDirectory(tiff_) == tdir_t(index) ? index : -2;
        currentRead_ = read && current_ == index;
        return currentRead_;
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

    // Rows are decoded a strip (or a row of tiles) at a time into a small RGBA buffer and
    // written straight into the page, so a grey page needs no full colour copy. A strip
    // taller than a piece is read a scanline at a time instead and converted by libtiff's
    // own routines piece by piece: asking libtiff for part of a strip decodes it from its
    // start every time, and a whole one-strip page in RGBA takes 4 bytes a pixel on top of
    // the page.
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
        const bool tiled = TIFFIsTiled(tiff_);
        uint32_t chunkRows = 0;
        if (tiled)
            TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &chunkRows);
        else
            TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &chunkRows);
        chunkRows = std::clamp<uint32_t>(chunkRows, 1, uint32_t(height));
        const uint32_t pieceRows =
            uint32_t(std::clamp<size_t>(kPieceBytes / (size_t(width) * 4), 1, size_t(height)));
        const bool byScanline = !tiled && chunkRows > pieceRows && readsByScanline(rgba);
        if (byScanline) chunkRows = pieceRows;

        QImage page(width, height,
                    gray ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
        if (page.isNull()) return {};
        const tmsize_t scanline = byScanline ? TIFFScanlineSize(tiff_) : 0;
        if (byScanline && scanline <= 0) return {};
        std::vector<uint32_t> buffer;
        std::vector<unsigned char> raw;
        try {
            buffer.resize(size_t(width) * chunkRows);
            if (byScanline) raw.resize(size_t(scanline) * chunkRows);
        } catch (const std::bad_alloc&) {
            return {};
        }
        const bool grayData = info.gray;
        for (int row = 0; row < height; row += int(chunkRows)) {
            const int rows = std::min(int(chunkRows), height - row);
            if (byScanline) {
                for (int r = 0; r < rows; ++r) {
                    if (TIFFReadScanline(tiff_, raw.data() + size_t(r) * size_t(scanline),
                                         uint32_t(row + r), 0) < 0)
                        return {};
                }
                rgba.put.contig(&rgba, buffer.data(), 0, uint32_t(row), uint32_t(width),
                                uint32_t(rows), 0, 0, raw.data());
            } else {
                rgba.row_offset = row;
                rgba.col_offset = 0;
                if (!TIFFRGBAImageGet(&rgba, buffer.data(), uint32_t(width), uint32_t(rows)))
                    return {};
            }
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

    // True when whole scanlines can go through libtiff's conversion routine: samples
    // interleaved and not subsampled (JPEG-coded YCbCr arrives as RGB already).
    static bool readsByScanline(const TIFFRGBAImage& rgba)
    {
        return rgba.isContig && rgba.put.contig != nullptr && rgba.photometric != PHOTOMETRIC_YCBCR;
    }

    TIFF* tiff_;
    int frames_;
    int current_ = 0;  // TIFFOpen reads the first directory; -2 when unknown
    bool currentRead_ = true;
};

}  // namespace

std::unique_ptr<ImageFrameSource> openTiffFrames(const QString& path)
{
    const std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffAllocation);
    // "m": read, never map. A mapped file that shrinks while its frames are read (a watch
    // folder's file rewritten, a truncation on purpose) kills the process with SIGBUS at the
    // first strip past the new end; read, the strip comes short and the frame fails.
    TIFF* tiff = TIFFOpenExt(QFile::encodeName(path).constData(), "rm", options.get());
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
