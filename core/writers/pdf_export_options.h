// Options of one PDF file written by PdfWriter, and the files a PDF/A-3 archive embeds.
// Plain records owned by the caller; the writer only reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TessivoCore::Export {

// One file to embed as a PDF/A-3 associated file (the original scan of a page).
struct PdfEmbeddedAttachment {
    std::string fileName;      // UTF-8 name shown for the attachment
    std::string mimeType;      // e.g. "image/jpeg"
    std::string description;   // free text put before the digest in the description
    std::string relationship;  // associated-file relationship name, e.g. "Source"
    std::vector<std::uint8_t> data;
    std::string sha256Hex;  // hex SHA-256 of `data`; empty: the writer computes it
};

struct PdfExportOptions {
    // Page image coding.
    static constexpr int kEncodingGroup4 = 0;  // CCITT Group 4 (Flate if G4 gives nothing)
    static constexpr int kEncodingFlate = 1;   // 1-bit rows, zlib
    static constexpr int kEncodingMrc = 2;     // mixed-raster colour when a page has rgb

    int encoding = kEncodingGroup4;
    bool pdfA = false;  // write PDF/A (forced when there is an attachment)

    // UTF-8 document information; any non-empty one gives the file an Info dictionary.
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator = "Tessivo Razizizode";

    // Files to embed when no provider is used.
    std::vector<PdfEmbeddedAttachment> attachments;
    // When attachmentCount > 0 and the provider is set, the provider fills attachment i
    // (0-based) on demand instead; false stops the writer.
    int attachmentCount = 0;
    std::function<bool(int, PdfEmbeddedAttachment&)> attachmentProvider;

    // Mixed-raster colour layers: cell size in pixels and JPEG qualities.
    int mrcBlockSize = 3;
    int mrcBackgroundQuality = 62;
    int mrcForegroundQuality = 74;

    // The number of attachments the file gets from the provider pair or the vector.
    int effective_attachment_count() const
    {
        if (attachmentCount > 0 && attachmentProvider) return attachmentCount;
        return static_cast<int>(attachments.size());
    }
};

}  // namespace TessivoCore::Export
