#include "cli/run/input_streaming.h"

#include "cli/run/console_output.h"
#include "core/imaging/decoder/document_decoder.h"
#include "core/imaging/decoder/missing_page_runs.h"
#include "core/imaging/decoder/refused_page_text.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace Tessivo {

QString lostPagesWarning(const QString& path, const FileArrivals& arrivals)
{
    const QString missing = missingPageRuns(arrivals.pageCount, arrivals.delivered);
    if (missing.isEmpty()) return {};
    return QStringLiteral(
               "[WARN] Could not decode page(s) %1 of %2 in '%3'; they are missing "
               "from the output.\n")
        .arg(missing, QString::number(arrivals.pageCount), path);
}

QString oversizedPageError(const QString& path, const RefusedPage& page)
{
    return QStringLiteral("[ERROR] ") + refusedPageText(path, page) + QLatin1Char('\n');
}

void streamInputFiles(const QStringList& files, int dpi, bool keepColour, CliPageStream& stream,
                      CliRunState& state)
{
    for (const QString& file : files) {
        if (state.stopRequested) break;
        FileArrivals arrivals;
        bool fileStopped = false;
        const auto callback = [&](LoadedPage&& page, int pageIndex, int pageCount) {
            arrivals.pageCount = std::max(arrivals.pageCount, pageCount);
            arrivals.delivered.append(pageIndex);
            return stream.submit(std::move(page), file);
        };
        QList<RefusedPage> refused;
        const int delivered =
            loadDocumentPages(file, dpi, callback, &fileStopped, keepColour,
                              [&](const RefusedPage& page) { refused.append(page); });
        if (!refused.isEmpty()) {
            if (!stream.drain()) break;
            for (const RefusedPage& page : refused)
                writeStandardError(oversizedPageError(file, page));
            state.stopRequested = true;
            break;
        }
        if (delivered > 0 && fileStopped) continue;
        const QString lost = delivered > 0 ? lostPagesWarning(file, arrivals) : QString();
        if (delivered > 0 && lost.isEmpty()) continue;
        if (!stream.drain()) break;
        if (delivered == 0) {
            writeStandardError(
                QStringLiteral("[ERROR] Failed to decode document file: %1\n").arg(file));
            state.stopRequested = true;
            break;
        }
        writeStandardError(lost);
    }
    stream.drain();
}

}  // namespace Tessivo
