// The object scan of the PDF/A-3 archive reader: every "<number> <generation> obj" header
// found by a byte search (no cross-reference table is read), with the object's dictionary
// text and where its stream data lies.
//
// Hostile files are expected: keyword searches never go back over bytes they have passed,
// so the work stays linear in the file's size whatever the file holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace TessivoCore::Export {

struct PdfScannedObject {
    // The bytes between the header and its stream keyword, or up to "endobj" for an object
    // without a stream.
    std::string dictionary;
    std::uint64_t streamStart = 0;   // byte offset of the stream data in the file
    std::uint64_t streamLength = 0;  // bytes
    bool hasStream = false;
};

// Ordered by object number, so that the visiting order, and with it made-up names and the
// choice among duplicates, does not depend on a hash.
using PdfObjectTable = std::map<std::uint32_t, PdfScannedObject>;

struct PdfObjectScan {
    // A later object of the same number replaces an earlier one (incremental updates).
    // Object numbers above 100000000 are not taken.
    PdfObjectTable objects;
    // Bytes the keyword searches passed over, all searches together: the work done.
    std::uint64_t bytesSearched = 0;
};

// Scans `data`, the whole file. Never throws but for memory exhaustion.
PdfObjectScan scan_pdf_objects(std::string_view data);

}  // namespace TessivoCore::Export
