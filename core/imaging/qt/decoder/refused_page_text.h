// Why the document decoder refused a page (loaded_page.h: RefusedPage), in the one sentence
// every program gives: the command line's error line, the watch folder's job report and the
// desktop import's load warning. No state: any thread may call it.
#pragma once

#include "core/imaging/qt/decoder/loaded_page.h"

#include <QString>

namespace Tessivo {

// "Page <n> of '<path>' is <w> x <h> pixels, above the limit of 100 megapixels a page; scan
// it at a lower resolution." or, for a page over the render time limit, "Page <n> of
// '<path>' took longer than the <limit> s time limit to render, so the file was not read
// further; ..." with the remedy (n 1-based; no line break).
QString refusedPageText(const QString& path, const RefusedPage& page);

}  // namespace Tessivo
