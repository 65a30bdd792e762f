/*
 * Prepares one delivered image as a batch page without touching the batch or the window.
 * prepareIntakePage does the planned file work first, runs the page pipeline on a grey copy, and
 * goes on to write the page's own files and build its display and derived data if the page is
 * kept. The file plan travels back in the result whatever the fate, so the caller can pass it to
 * discardIntakeFiles when the page does not join.
 */
#include "app/shell/intake_page.h"

#include "app/shell/page_planes.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"

#include <utility>

namespace Tessivo {

IntakePage prepareIntakePage(const QImage& image, int dpi, const QString& displayName,
                             const IntakeSettings& settings, PageStepFiles files,
                             TessivoCore::Pipeline::Scanner& engine, bool shown)
{
    IntakePage out;
    out.files = std::move(files);
    out.files.writeManifest();
    out.files.writeEvictions();
    out.dpi = dpi;
    out.style = settings.style;
    out.stroke = settings.stroke;
    out.despeckle = settings.despeckle;
    // copy() takes the pixels off the caller's buffer. `pristine` keeps its own reference while
    // the pipeline gets another, so cleanups that change the image detach from it and the file
    // written below still holds the page as it came in.
    const QImage pristine = image.format() == QImage::Format_Grayscale8
                                ? image.copy()
                                : image.convertToFormat(QImage::Format_Grayscale8);
    LoadedPage decoded;
    decoded.image = pristine;
    decoded.dpi = dpi;
    PagePipelineOptions options = settings.options;
    options.defaultDpi = dpi;
    PageResult prepared =
        preparePageOfFile(std::move(decoded), PageOfFile{displayName, 1}, options, engine);
    out.fate = prepared.fate;
    if (prepared.fate != PageFate::Kept) {
        out.reason = std::move(prepared.reason);
        return out;
    }
    // A failed write is not reported: reset and archive embedding fall back without the file,
    // the exports on the pristine file without the original.
    if (!out.files.pristinePath.isEmpty()) writeRawGray(out.files.pristinePath, pristine);
    // The test looks at content as well as format: an RGB image whose pixels are all grey does not
    // count as colour, so it gets a JPEG original only when embedOriginal asks for one.
    const bool colourInput = image.format() != QImage::Format_Grayscale8 && !image.isGrayscale();
    if ((settings.embedOriginal || colourInput) && !out.files.originalPath.isEmpty())
        PageSwapStore::writeOriginalJpegFile(out.files.originalPath, image);
    out.threshold = prepared.threshold;
    out.quarterTurns = prepared.quarterTurns;
    out.geometry = prepared.geometry;
    out.gray = std::move(prepared.gray);
    out.toneMap = std::move(prepared.toneMap);
    out.bitonal = std::move(prepared.bitonal);
    out.bitonalImage = displayImageOf(out.bitonal, prepared.width, prepared.height);
    // Reads the planes from `out`, since those of `prepared` have been moved away by now.
    out.derived = PageBatch::deriveData(out.gray, true, out.bitonalImage, out.bitonal,
                                        QSize(prepared.width, prepared.height));
    if (shown) {
        out.shownOriginal = DocumentViewer::shownImageOf(out.gray);
        out.shownBitonal = DocumentViewer::shownImageOf(out.bitonalImage);
    }
    return out;
}

void discardIntakeFiles(const PageStepFiles& files)
{
    QStringList paths = files.obsolete;
    if (!files.pristinePath.isEmpty()) paths.append(files.pristinePath);
    if (!files.originalPath.isEmpty()) paths.append(files.originalPath);
    for (const PageStepFiles::Eviction& eviction : files.evictions)
        if (eviction.written) paths.append(eviction.pendingPath);
    PageStepFiles::removeFiles(paths);
}

}  // namespace Tessivo
