#include "cli/run/input_streaming.h"

#include "cli/run/console_output.h"
#include "core/imaging/qt/decoder/document_decoder.h"
#include "core/imaging/qt/decoder/intake_file_completeness.h"
#include "core/imaging/qt/decoder/missing_page_runs.h"
#include "core/imaging/qt/decoder/refused_page_text.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <QStringList>

#include <algorithm>
#include <future>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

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

namespace {

// What loadDocumentPages gave for one file, decoded ahead of its turn.
struct DecodedFile {
    struct Page {
        LoadedPage page;
        int index = 0;
        int count = 0;
    };
    std::vector<Page> pages;
    QList<RefusedPage> refused;
    int delivered = 0;
};

DecodedFile decodeFile(const QString& file, int dpi, bool keepColour)
{
    DecodedFile decoded;
    decoded.delivered = loadDocumentPages(
        file, dpi,
        [&decoded](LoadedPage&& page, int pageIndex, int pageCount) {
            decoded.pages.push_back({std::move(page), pageIndex, pageCount});
            return true;
        },
        nullptr, keepColour, [&decoded](const RefusedPage& page) { decoded.refused.append(page); });
    return decoded;
}

// Notes 1: decoding an image file (JPEG, then Qt's colour transform to grey) costs about
// as much as preparing its page; on the main thread alone it held every worker back to
// about one page in flight. Files that give one page each are decoded up to this many
// ahead, each on its own thread, and handed over in input order, so the pages, the
// console lines and the stop rule are those of one file at a time. PDF and TIFF files
// stream their pages as before (their pages are rendered on threads of their own).
constexpr int kFilesDecodedAhead = 2;

// Notes 2: a PDF page renders on as many threads as the stream has preparation slots, not
// on every core: each render thread keeps a raster and holds its rendered page until the
// stream takes it, some 26 MB at A4 and 300 dpi (a scan read from its image holds only the
// page, 9 MB). When recognition sets the pace, five threads all sat holding pages: 44
// degraded scans peaked at 400 MB in the program with five render threads, at 340 MB with
// two, in the same wall time.

class DecodeAhead {
public:
    DecodeAhead(const QStringList& files, int dpi, bool keepColour)
        : files_(files),
          dpi_(dpi),
          keepColour_(keepColour),
          depth_(availableCpuCount() > 1 ? kFilesDecodedAhead : 0)
    {
    }

    // Starts the decoding of the one-page files after `current` within the window.
    void startAfter(int current)
    {
        next_ = std::max(next_, current + 1);
        for (; next_ <= current + depth_ && next_ < files_.size(); ++next_) {
            if (!decodesToOnePage(files_[next_])) continue;
            try {
                started_.emplace(next_, std::async(std::launch::async, decodeFile, files_[next_],
                                                   dpi_, keepColour_));
            } catch (const std::system_error&) {
                return;  // no thread to spare: the file is decoded at its turn
            }
        }
    }

    // The decoding of file `index` started ahead, or false when there is none.
    bool take(int index, DecodedFile& decoded)
    {
        const auto found = started_.find(index);
        if (found == started_.end()) return false;
        decoded = found->second.get();
        started_.erase(found);
        return true;
    }

private:
    const QStringList& files_;
    const int dpi_;
    const bool keepColour_;
    const int depth_;
    int next_ = 0;
    std::map<int, std::future<DecodedFile>> started_;  // joined when dropped
};

}  // namespace

void streamInputFiles(const QStringList& files, int dpi, bool keepColour, CliPageStream& stream,
                      CliRunState& state)
{
    DecodeAhead ahead(files, dpi, keepColour);
    for (int fileIndex = 0; fileIndex < files.size(); ++fileIndex) {
        if (state.stopRequested) break;
        const QString& file = files[fileIndex];
        FileArrivals arrivals;
        bool fileStopped = false;
        const auto callback = [&](LoadedPage&& page, int pageIndex, int pageCount) {
            arrivals.pageCount = std::max(arrivals.pageCount, pageCount);
            arrivals.delivered.append(pageIndex);
            return stream.submit(std::move(page), file, pageIndex + 1);
        };
        QList<RefusedPage> refused;
        int delivered = 0;
        DecodedFile decoded;
        if (ahead.take(fileIndex, decoded)) {
            ahead.startAfter(fileIndex);
            refused = std::move(decoded.refused);
            delivered = decoded.delivered;
            for (DecodedFile::Page& page : decoded.pages) {
                if (callback(std::move(page.page), page.index, page.count)) continue;
                fileStopped = true;
                break;
            }
            decoded.pages.clear();
        } else {
            ahead.startAfter(fileIndex);
            delivered = loadDocumentPages(
                file, dpi, callback, &fileStopped, keepColour,
                [&](const RefusedPage& page) { refused.append(page); },
                stream.pagesPreparedAtOnce());
        }
        if (!refused.isEmpty()) {
            if (!stream.drain()) break;
            for (const RefusedPage& page : refused)
                writeStandardError(oversizedPageError(file, page));
            state.stopRequested = true;
            break;
        }
        if (delivered > 0 && fileStopped) continue;
        const QString lost = delivered > 0 ? lostPagesWarning(file, arrivals) : QString();
        const bool cutShort = delivered > 0 && !intakeFileLooksComplete(file);
        if (delivered > 0 && lost.isEmpty() && !cutShort) continue;
        if (!stream.drain()) break;
        if (delivered == 0) {
            writeStandardError(
                QStringLiteral("[ERROR] Failed to decode document file: %1\n").arg(file));
            state.stopRequested = true;
            break;
        }
        if (!lost.isEmpty()) writeStandardError(lost);
        if (cutShort)
            writeStandardError(QStringLiteral("[WARN] ") + cutShortFileText(file) +
                               QLatin1Char('\n'));
    }
    stream.drain();
}

}  // namespace Tessivo
