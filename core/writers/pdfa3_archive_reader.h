// Reads back the embedded files of a PDF/A-3 archive and checks each against the SHA-256
// digest written in its description (" (SHA-256: <hex>)", as the PDF writer records it).
// Used by the desktop program's archive inspector. Builds on its own tokenizer and inflater;
// objects are found by scanning for "obj" headers, so damaged cross-reference data does not
// matter, and objects inside compressed object streams are not seen.
//
// Hostile files are expected: the file is read whole (at most 268435456 bytes), every
// number from it is range-checked before use, the object scan stays linear in the file's
// size, each stream is decoded at most once per call however many objects point at it,
// and all decoding together, failed decodes included, stays within 268435456 bytes for
// the attachments and 16 MiB for the metadata. Re-entrant; all state lives in the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TessivoCore::Export {

// One embedded file (a filespec dictionary with an /EF entry).
struct PdfA3Attachment {
    std::string name;                // /UF, else /F, else "attachment_<n>.bin"
    std::string mimeType;            // /Subtype of the stream, decoded; "application/octet-stream"
    std::string description;         // /Desc; empty when absent
    std::string relationship;        // /AFRelationship; "Unspecified" when absent
    std::string expectedSha256;      // 64 lower-case hex digits from the description, or empty
    std::string actualSha256;        // SHA-256 of `data`, 64 lower-case hex digits
    bool hasDigest = false;          // expectedSha256 is not empty
    bool digestMatches = false;      // hasDigest and the two digests are equal
    std::uint64_t size = 0;          // bytes in `data`
    std::vector<std::uint8_t> data;  // the file's bytes, inflated when Flate-coded
};

struct PdfA3Inspection {
    bool validPdf = false;  // the file was read whole and begins with "%PDF-"
    // The document's XMP metadata stream (the catalog's /Metadata) holds
    // "<pdfaid:part>3</pdfaid:part>". When the catalog cannot be seen (it sits in an object
    // stream), the streams typed /Metadata are searched instead; never other bytes.
    bool isPdfA3 = false;
    std::vector<PdfA3Attachment> attachments;  // sorted by name, byte order
    // Why the file was refused (validPdf false: the path and the reason) or why reading
    // stopped before the end (memory exhausted: the attachments found before are listed);
    // empty when the whole file was read.
    std::string error;
};

// Inspects the file at `path` (UTF-8, used as bytes). Unreadable files, files below 16 or
// above 268435456 bytes and files not starting with "%PDF-" give validPdf false and no
// attachments, with the reason in `error`. Specifications whose parts cannot be found or
// decoded are left out. Never throws; on memory exhaustion the result is returned as far as
// it was filled, with `error` saying so.
PdfA3Inspection inspect_pdfa3_archive(const std::string& path);

// The same over the bytes of a file already in memory (at most 268435456 bytes).
// `decodedBudget` bounds the decoding of all attachments together, failed ones included
// (bytes; the file reader uses kPdfA3DecodedBudget, tests pass less).
inline constexpr std::size_t kPdfA3DecodedBudget = 268435456;
// Bounds the decoding of all metadata streams of one call together (bytes).
inline constexpr std::size_t kPdfA3MetadataBudget = 16 * 1024 * 1024;
PdfA3Inspection inspect_pdfa3_bytes(const std::string& bytes,
                                    std::size_t decodedBudget = kPdfA3DecodedBudget);

}  // namespace TessivoCore::Export
