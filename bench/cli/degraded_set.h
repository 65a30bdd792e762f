// The degraded office scans of the command line's benchmark (tests/support/scans/
// degraded_scan.h) as files: one JPEG file per sheet, as a scanner saves them, and the
// same JPEG streams in one PDF (img2pdf, no recompression), so that both tools read the
// same pixels; or their grey pages in one multi-page TIFF. And the measures taken of a
// run's PDF against the drawn text.
#pragma once

#include "tests/support/scans/degraded_scan.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace TessivoBench {

struct DegradedFiles {
    std::string folder;  // one JPEG file per sheet, in sheet order
    std::string pdf;     // the same pages in one PDF; empty when img2pdf failed
    std::vector<TessivoTest::DegradedSheet> sheets;
};

// `pages` sheets (the 47 of the set, repeated as often as needed) in a new folder under
// `parent`, each beside its drawn text (the same name ending in .txt, for a look at what a
// run misread); made once per count and kept for the process.
const DegradedFiles& degradedFiles(const QString& parent, int pages);

// The sheets of degradedFiles(parent, pages) in one multi-page TIFF of grey JPEG-coded
// frames at 300 dpi, as office scanners file them; made once per count. Empty when Qt's
// TIFF writer or tiffcp failed.
std::string degradedGreyTiff(const QString& parent, int pages);

// Character errors of the text layer of `pdf` (pdftotext, one page per sheet) per page kind,
// plus "all" (every text sheet), "upright" (text sheets not fed turned) and "blank" (text
// read off the blank sheets: edits = length = characters read).
std::map<QString, TessivoTest::CharacterErrors> textLayerErrors(
    const std::string& pdf, const std::vector<TessivoTest::DegradedSheet>& sheets);

}  // namespace TessivoBench
