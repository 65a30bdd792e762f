/*
 * Writes frames to a TIFF through libtiff, and spoils a strip of a finished file by patching its
 * raw bytes. Writing sets a frame's tags first, then its rows, then closes the directory; the
 * first failure ends the loop, but the file is still closed. Damaging uses libtiff only to find
 * the strip and edits the bytes after closing it.
 */
#include "tests/support/documents/test_tiff.h"

#include "tests/support/test_environment.h"

#include <tiffio.h>

namespace TessivoTest {

bool write_test_tiff(const std::string& path, const std::vector<TestTiffFrame>& frames)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    bool ok = true;
    for (const TestTiffFrame& frame : frames) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(frame.width));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(frame.height));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(frame.samples));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(frame.bits));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(frame.photometric));
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // A frame of height 10 with rows_per_strip 4 gets strips of 4, 4 and 2 rows.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                     uint32_t(frame.rows_per_strip > 0 ? frame.rows_per_strip : frame.height));
        TIFFSetField(tiff, TIFFTAG_COMPRESSION,
                     frame.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
        if (frame.alpha) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
        }
        if (frame.orientation > 0)
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(frame.orientation));
        // The horizontal value alone decides whether the three tags are written; a y_resolution
        // without it is ignored.
        if (frame.x_resolution > 0) {
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(frame.x_resolution));
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(frame.y_resolution));
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(frame.resolution_unit));
        }
        // Rows round up to whole bytes: 10 one-bit pixels take (10 + 7) / 8 = 2. A buffer of any
        // other total size fails the frame before a row is read from it.
        const tmsize_t rowBytes = (tmsize_t(frame.width) * frame.samples * frame.bits + 7) / 8;
        if (tmsize_t(frame.pixels.size()) != rowBytes * frame.height) ok = false;
        for (int y = 0; ok && y < frame.height; ++y) {
            auto* row = const_cast<std::uint8_t*>(frame.pixels.data() + rowBytes * y);
            ok = TIFFWriteScanline(tiff, row, uint32_t(y), 0) == 1;
        }
        // This ends the frame and starts a fresh directory, which is why the tags are set anew for
        // each frame.
        ok = ok && TIFFWriteDirectory(tiff) == 1;
        if (!ok) break;
    }
    TIFFClose(tiff);
    return ok;
}

bool damage_tiff_strip(const std::string& path, int index)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return false;
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    const bool found = TIFFSetDirectory(tiff, tdir_t(index)) &&
                       TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) &&
                       TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) && offsets != nullptr &&
                       counts != nullptr;
    // The arrays belong to the TIFF handle, so the values are copied out before it is closed.
    const std::uint64_t offset = found ? offsets[0] : 0;
    const std::uint64_t length = found ? counts[0] : 0;
    TIFFClose(tiff);
    std::string bytes = read_file_bytes(path);
    if (!found || offset + length > bytes.size()) return false;
    // The replacement has the same length, so all file offsets stay right. Later strips of the
    // frame keep their data.
    bytes.replace(offset, length, std::string(length, '\xff'));
    return write_file_bytes(path, bytes);
}

}  // namespace TessivoTest
