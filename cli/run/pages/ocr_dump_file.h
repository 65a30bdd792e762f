// The --ocr-dump file of a tessivo-cli run: a UTF-8 TSV (no byte-order mark, "\n" line
// ends) with a header line and one row per recognised word.
//
// Opened by the run driver before the first page, written by the page pipeline, closed
// at exit. Main thread.
#pragma once

#include "core/recognition/ocr_page_result.h"

#include <QFile>
#include <QString>

#include <functional>

namespace Tessivo {

class OcrDumpFile {
public:
    // Creates or truncates `path` and writes the header line
    // "page\tsource\tengine\tms\tbitonal\ttext\tconfidence\thandwritten\tx\ty\twidth\theight".
    // False when the file cannot be opened for writing.
    bool open(const QString& path);
    bool isOpen() const { return file_.isOpen(); }

    // One row per word of `result` for which `keep` (may be empty: every word) is true:
    // the 1-based kept-page number, the input's file name, "neural" or "windows", the
    // recognition time (1 decimal), 1 or 0 for a conditioned 1-bit page, the text with
    // tabs as spaces, the confidence (3 decimals), 1 or 0 for handwriting, and the box
    // (1 decimal each). A failed write is ignored.
    void writeRows(int pageNumber, const QString& sourceFileName, const OcrPageResult& result,
                   const std::function<bool(const OcrWordBox&)>& keep);

private:
    QFile file_;
};

// The dump row of one word, "\n" included. Numbers use "." and no grouping.
QByteArray ocrDumpRow(int pageNumber, const QString& sourceFileName, const OcrPageResult& result,
                      const OcrWordBox& word);

}  // namespace Tessivo
