// Qt-side front of the multi-page G4 TIFF writer: QString paths and the application's page
// records, for the desktop export, the watch-folder worker and the command line.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/writers/tiff_exporter_records.h"
#include "core/writers/tiff_streamed_page.h"

namespace Tessivo {

class TiffExporter {
public:
    using Provider = std::function<bool(int pageIndex, TiffStreamedPage& page)>;

    // Writes pageCount pages (1..200000) to `path` (trimmed, native separators), asking
    // `provider` for pages 0..pageCount-1 in order on the caller's thread. Pages are
    // thresholded at 128. False for an empty path, a page count out of range, an empty
    // provider, a provider returning false, a page without size or pixels, or any write
    // error; then `error` names the cause (the file and the system's reason, such as "No
    // space left on device", for a write error), an earlier file at `path` is left as it
    // was and no partial file remains. `error` is cleared on success.
    static bool writeStreamingMultiPage1BitTiff(const QString& path, int pageCount,
                                                const Provider& provider, QString& error);

    // One page per list entry; false for an empty list, with `error` as above.
    static bool writeMultiPage1BitTiff(const QString& path, const QList<TiffPageInput>& pages,
                                       QString& error);

private:
    static bool adaptStreamedPage(const Provider& provider, int pageIndex,
                                  TessivoCore::Export::TiffStreamedPage& page);
    static bool provideListPage(const QList<TiffPageInput>& pages, int pageIndex,
                                TiffStreamedPage& page);
};

}  // namespace Tessivo
