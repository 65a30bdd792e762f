// The --ocr-dump file of a tessivo-cli run: a UTF-8 TSV (no byte-order mark, "\n" line
// ends) with a header line and one row per recognised word.
//
// Opened by the run driver before the first page, written by the page pipeline, closed
// at exit. Main thread. The rows go to a temporary file beside the target, which replaces
// the target only when the dump is closed: until then an earlier file of that name (or a
// file the name also reaches) stays as it was. It follows the programs' output rule
// (core/writers/output_file.h): a link at the path is replaced, never written through.
#pragma once

#include "core/recognition/qt/ocr_page_result.h"
#include "core/writers/output_file.h"

#include <QString>

#include <functional>

namespace Tessivo {

class OcrDumpFile {
public:
    OcrDumpFile() = default;
    OcrDumpFile(const OcrDumpFile&) = delete;
    OcrDumpFile& operator=(const OcrDumpFile&) = delete;
    // Closes the dump (see close()).
    ~OcrDumpFile();

    // Starts the dump of `path` with the header line
    // "page\tsource\tengine\tms\tbitonal\ttext\tconfidence\thandwritten\tx\ty\twidth\theight".
    // False when the output rule refuses `path` or no temporary file can be made beside it.
    bool open(const QString& path);

    // Renames the temporary file over the target, which then holds everything written.
    // Nothing happens when the dump is not open; a failed rename leaves the target as it
    // was (the dump is lost, which the run does not report).
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // One row per word of `result` for which `keep` (may be empty: every word) is true:
    // the 1-based kept-page number, the input's file name, "neural" or "windows", the
    // recognition time (1 decimal), 1 or 0 for a conditioned 1-bit page, the text with
    // tabs as spaces, the confidence (3 decimals), 1 or 0 for handwriting, and the box
    // (1 decimal each). A failed write is ignored.
    void writeRows(int pageNumber, const QString& sourceFileName, const OcrPageResult& result,
                   const std::function<bool(const OcrWordBox&)>& keep);

private:
    TessivoCore::Export::OutputFile file_;
};

// The dump row of one word, "\n" included. Numbers use "." and no grouping.
QByteArray ocrDumpRow(int pageNumber, const QString& sourceFileName, const OcrPageResult& result,
                      const OcrWordBox& word);

}  // namespace Tessivo
