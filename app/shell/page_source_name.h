// The name a page of the desktop batch carries for its source (BatchPage::sourceName): the
// file's name, with the page's number and the file's page count for a file of several pages.
// Written by the import, read back by the page OCR to name a page it could not read.
// No state: any thread.
#pragma once

#include "core/pipeline/qt/page_recognition.h"

#include <QString>

namespace Tessivo {

// "<fileName>" for a file of one page, else "<fileName> [<pageIndex + 1>/<pageCount>]".
QString pageSourceName(const QString& fileName, int pageIndex, int pageCount);

// The file and page number of a name made by pageSourceName; any other name (a scan's) is
// its own file's page 1.
PageOfFile pageOfSourceName(const QString& sourceName);

}  // namespace Tessivo
