#include "core/writers/internal/tiff_writer.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "core/writers/internal/atomic_file_writer.h"
#include "core/writers/internal/ccitt_g4_encoder.h"

namespace TessivoCore::Export {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kMaxPagePixels = 268435456;
// Room left below the offset ceiling for the page's directory after its strip.
constexpr std::uint64_t kDirectoryHeadroom = 512;
constexpr std::uint16_t kEntryCount = 15;

enum FieldType : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

void append_le16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_le32(Bytes& out, std::uint32_t value)
{
    append_le16(out, value & 0xFFFF);
    append_le16(out, value >> 16);
}

// SHORT values sit in the low 16 bits of `value`.
void append_ifd_entry(Bytes& directory, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                      std::uint32_t value)
{
    append_le16(directory, tag);
    append_le16(directory, type);
    append_le32(directory, count);
    append_le32(directory, value);
}

std::uint32_t written_dpi(int dpi)
{
    if (dpi < 1) dpi = 300;
    return static_cast<std::uint32_t>(dpi < 72 ? 72 : dpi > 2400 ? 2400 : dpi);
}

std::uint32_t clamp_short(int value)
{
    return static_cast<std::uint32_t>(value > 65535 ? 65535 : value);
}

struct PlacedStrip {
    std::uint32_t offset;
    std::uint32_t length;
};

// The page's tail: alignment, the two resolutions, the directory and a zero next link.
// `position` is the file offset the tail starts at; returns the directory's offset.
std::uint32_t build_page_tail(Bytes& tail, std::uint64_t position, const TiffStreamedPage& page,
                              PlacedStrip strip, int pageIndex, int pageCount)
{
    if (position % 2 != 0) tail.push_back(0), ++position;
    const auto resolutionOffset = static_cast<std::uint32_t>(position);
    const std::uint32_t dpi = written_dpi(page.dpi);
    for (int axis = 0; axis < 2; ++axis) {
        append_le32(tail, dpi);
        append_le32(tail, 1);
    }
    const std::uint32_t directoryOffset = resolutionOffset + 16;
    append_le16(tail, kEntryCount);
    const auto width = static_cast<std::uint32_t>(page.width);
    const auto height = static_cast<std::uint32_t>(page.height);
    append_ifd_entry(tail, 254, kLong, 1, 2);  // NewSubfileType: page of a multi-page image
    append_ifd_entry(tail, 256, kLong, 1, width);
    append_ifd_entry(tail, 257, kLong, 1, height);
    append_ifd_entry(tail, 258, kShort, 1, 1);  // BitsPerSample
    append_ifd_entry(tail, 259, kShort, 1, 4);  // Compression: CCITT T.6
    append_ifd_entry(tail, 262, kShort, 1, 0);  // Photometric: WhiteIsZero
    append_ifd_entry(tail, 266, kShort, 1, 1);  // FillOrder
    append_ifd_entry(tail, 273, kLong, 1, strip.offset);
    append_ifd_entry(tail, 277, kShort, 1, 1);      // SamplesPerPixel
    append_ifd_entry(tail, 278, kLong, 1, height);  // RowsPerStrip: one strip
    append_ifd_entry(tail, 279, kLong, 1, strip.length);
    append_ifd_entry(tail, 282, kRational, 1, resolutionOffset);
    append_ifd_entry(tail, 283, kRational, 1, resolutionOffset + 8);
    append_ifd_entry(tail, 296, kShort, 1, 2);  // ResolutionUnit: inch
    append_ifd_entry(tail, 297, kShort, 2, clamp_short(pageIndex) | clamp_short(pageCount) << 16);
    append_le32(tail, 0);
    return directoryOffset;
}

bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

std::string page_label(int pageIndex)
{
    return "page " + std::to_string(pageIndex + 1);
}

// Encodes one page into `strip`; false with `error` set when the page has no usable size
// or pixels.
bool encode_page(TiffStreamedPage& page, int pageIndex, Bytes& strip, std::string& error)
{
    const bool packedGiven = !page.packed.rows.empty();
    if (packedGiven) {
        page.width = page.packed.width;
        page.height = page.packed.height;
    }
    if (page.width < 1 || page.height < 1)
        return fail(error, page_label(pageIndex) + ": width and height must be at least 1");
    const std::int64_t pixelCount = std::int64_t{page.width} * page.height;
    if (pixelCount > kMaxPagePixels)
        return fail(error, page_label(pageIndex) + ": more than 268435456 pixels");
    if (packedGiven) {
        if (!page.packed.holds_page()) return fail(error, page_label(pageIndex) + ": no pixels");
        strip = encode_ccitt_g4(page.packed);
        page.packed = BitonalPage();
    } else {
        const std::uint8_t* pixels = page.pixels;
        if (pixels == nullptr) {
            if (page.storage.size() < static_cast<std::uint64_t>(pixelCount))
                return fail(error, page_label(pageIndex) + ": no pixels");
            pixels = page.storage.data();
        }
        strip = encode_ccitt_g4(pixels, page.width, page.height, page.threshold);
        page.storage = {};
        page.pixels = nullptr;
    }
    if (strip.empty()) return fail(error, page_label(pageIndex) + ": the G4 coder refused it");
    return true;
}

bool write_pages(AtomicFileWriter& file, int pageCount, const TiffPageProvider& provider,
                 std::uint64_t maxOffset, std::string& error)
{
    const auto fileFailed = [&] { return fail(error, file.error()); };
    static const std::uint8_t kHeader[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
    if (!file.write(kHeader, sizeof kHeader)) return fileFailed();
    std::uint64_t pendingLink = 4;
    Bytes tail;
    tail.reserve(224);
    for (int i = 0; i < pageCount; ++i) {
        TiffStreamedPage page;
        if (!provider(i, page)) return fail(error, "the page source stopped at " + page_label(i));
        Bytes strip;
        if (!encode_page(page, i, strip, error)) return false;

        if (file.size() % 2 != 0 && !file.write("", 1)) return fileFailed();
        const std::uint64_t stripOffset = file.size();
        if (stripOffset + strip.size() + kDirectoryHeadroom > maxOffset)
            return fail(error, "the file is too large for the 32-bit offsets of a TIFF");
        const PlacedStrip placed{static_cast<std::uint32_t>(stripOffset),
                                 static_cast<std::uint32_t>(strip.size())};
        if (!file.write(strip.data(), strip.size())) return fileFailed();
        strip = {};

        tail.clear();
        const std::uint32_t directory =
            build_page_tail(tail, file.size(), page, placed, i, pageCount);
        if (!file.write(tail.data(), tail.size())) return fileFailed();
        Bytes link;
        append_le32(link, directory);
        if (!file.patch(pendingLink, link.data(), link.size())) return fileFailed();
        pendingLink = directory + 2 + 12u * kEntryCount;
    }
    return true;
}

}  // namespace

bool write_streaming_1bit_tiff(const std::string& path, int pageCount,
                               const TiffPageProvider& provider, std::uint64_t maxOffset,
                               std::string& error)
{
    error.clear();
    if (path.empty()) return fail(error, "no output path given");
    if (pageCount < 1 || pageCount > kMaxTiffPages)
        return fail(error, "page count must be 1 to 200000");
    if (!provider) return fail(error, "no page provider given");
    if (maxOffset > kMaxTiffOffset) maxOffset = kMaxTiffOffset;
    try {
        AtomicFileWriter file;  // removes its temporary file on every early return
        if (!file.open(path)) return fail(error, file.error());
        if (!write_pages(file, pageCount, provider, maxOffset, error)) return false;
        if (!file.commit()) return fail(error, file.error());
        return true;
    } catch (const std::bad_alloc&) {
        return fail(error, "out of memory while writing " + path);
    } catch (const std::exception& e) {
        return fail(error, "could not write " + path + ": " + e.what());
    } catch (...) {
        return fail(error, "could not write " + path);
    }
}

bool write_streaming_1bit_tiff(const std::string& path, int pageCount,
                               const TiffPageProvider& provider, std::string& error)
{
    return write_streaming_1bit_tiff(path, pageCount, provider, kMaxTiffOffset, error);
}

}  // namespace TessivoCore::Export
