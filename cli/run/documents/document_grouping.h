// The output documents of a tessivo-cli run: its kept pages grouped at the pages that
// start a document (barcode separators), each document named.
//
// Builds on the run's page list (CliSwappedPage). Used by the document output step on the
// main thread. Pure.
#pragma once

#include "cli/run/pages/cli_swapped_page.h"

#include <QList>
#include <QString>

#include <vector>

namespace Tessivo {

struct CliSegment {
    // Unique in the run without regard to letter case: the file name stem in folder
    // output and the document title.
    QString name;
    QList<int> pageIndexes;  // into the page list, ascending
};

// Opens a document at page 0 and at every page marked as starting one, in page order.
// A document is named by its first page's separator value; else, with `splitBarcode`,
// "<baseName>_<number>" (documents counted from 1, three digits: scan_001); else
// `baseName`. A name already given, compared without regard to letter case, becomes the
// first free "<name>_2", "<name>_3", ... Empty for an empty page list.
std::vector<CliSegment> groupPagesIntoDocuments(const std::vector<CliSwappedPage>& pages,
                                                const QString& baseName, bool splitBarcode);

}  // namespace Tessivo
