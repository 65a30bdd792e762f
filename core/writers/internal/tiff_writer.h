// Multi-page little-endian TIFF files of 1-bit pages, one CCITT Group 4 strip per page,
// written page by page from a provider so that a document of any length needs the memory
// of one page. Builds on encode_ccitt_g4 and AtomicFileWriter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/writers/tiff_streamed_page.h"

namespace TessivoCore::Export {

constexpr int kMaxTiffPages = 200000;
// Every offset must fit the 32-bit fields of a classic TIFF.
constexpr std::uint64_t kMaxTiffOffset = 4294967295u;

using TiffPageProvider = std::function<bool(int pageIndex, TiffStreamedPage& page)>;

// Writes `pageCount` pages (1..kMaxTiffPages) to `path` (UTF-8), calling `provider` once for
// each index 0..pageCount-1 in order, on the caller's thread; a provider returning false
// stops the file. Each page is thresholded at its own threshold and tagged with its dpi and
// PageNumber (index, count; 65535 when above).
// Returns true only when every page was written and the file was flushed, closed and put
// in place. On false `error` names the cause (the file and the system's reason for a file
// error) and the file at `path`, if any, is left as it was with no partial file beside it:
// refused arguments (empty path or provider, page count out of range), a provider returning
// false, a page without size or pixels, a page above 268435456 pixels, a file that would
// pass the 32-bit offset range, a write error, or an exception from the provider. No
// exception leaves.
bool write_streaming_1bit_tiff(const std::string& path, int pageCount,
                               const TiffPageProvider& provider, std::string& error);

// The same with a lower offset ceiling than kMaxTiffOffset, so that tests can reach the
// guard without writing 4 GiB.
bool write_streaming_1bit_tiff(const std::string& path, int pageCount,
                               const TiffPageProvider& provider, std::uint64_t maxOffset,
                               std::string& error);

}  // namespace TessivoCore::Export
