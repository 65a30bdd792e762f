// PageReprocessor: keeps a page's enhancement map and 1-bit page in step with its grey
// original after an edit, and shows the result on the canvas, the thumbnail and the
// inspector. Used by the page edit task, the page edit and threshold commands and the job
// profiles. Builds on the batch model, the page planes (page_planes.h) and the
// binarisation engine; shows through the window's services (canvas, inspector, thumbnails,
// search results) and its engine status label. Owned by the window; GUI thread only.
#pragma once

#include "app/shell/page_planes.h"

#include <QElapsedTimer>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

class WindowServices;
struct WindowControls;

class PageReprocessor {
public:
    // `window` and `controls` outlive this; `engine` is null when the engine could not
    // start (every command then refuses through window.engineReady()).
    PageReprocessor(WindowServices& window, const WindowControls& controls,
                    TessivoCore::Pipeline::Scanner* engine);

    // After an edit replaced page `index`'s grey original (any format, made Grayscale8):
    // enhances it again with the page's style and stroke and binarises it at its kept
    // threshold (`keepThreshold`, kept_threshold) or at the new medium level. `refit` fits
    // the canvas again; `batchMode` leaves thumbnails, captions and the inspector to the
    // caller. Nothing for an invalid index, a null image, a page that cannot be made resident
    // or one the engine refuses (the page then stays as it was).
    void reprocessPage(int index, const QImage& newOriginal, bool keepThreshold, bool refit,
                       bool batchMode);
    // The GUI-thread end of reprocessPage: page `index` takes `planes` (computePagePlanes of
    // its new original) as its original, enhancement, threshold and 1-bit page. Nothing for
    // an invalid index or planes the engine refused, which the status bar names with the
    // reason.
    void installPlanes(int index, PagePlanes planes, bool refit, bool batchMode);
    // After an edit that changed page `index`'s grey original only by fixed black and white
    // marks (a stamp, a redaction): the page takes markedPagePlanes of `newOriginal` with
    // `drawMarks` (may be empty) and its redactions burnt in again. Everything else of the
    // page stays: levels, threshold, the rest of both planes. The page becomes dirty and its
    // OCR invalid; `batchMode` as for reprocessPage. A page whose new original differs in
    // size from its planes is reprocessed instead. Nothing for an invalid index, a null image
    // or a page that cannot be made resident.
    void markPage(int index, const QImage& newOriginal,
                  const std::function<void(std::uint8_t* plane, int width, int height)>& drawMarks,
                  bool batchMode);
    // Cuts page `index`'s 1-bit page again from its stored enhancement at `threshold` (its
    // low byte), despeckles it and burns its redactions in; the page becomes dirty, its OCR
    // invalid, and the autosave timer restarts. `updateView` shows it when it is current.
    // Nothing for a page that cannot be made resident.
    void rebinarizePage(int index, int threshold, bool updateView, bool refit);
    // Enhances page `index`'s original again after a style or stroke change, then
    // rebinarizePage at its kept threshold (`keepThreshold`, kept_threshold) or the new
    // medium level. Nothing for a page that cannot be made resident; a page the engine
    // refuses stays as it was, named with the reason in the status bar.
    void reenhancePage(int index, bool keepThreshold);
    // Once page `index` holds its new 1-bit page, display image and derived data: search
    // results follow, the canvas (`updateView`, `refit`) and the thumbnail show it (the
    // canvas from `shownOriginal` and `shownBitonal` when made ahead). `clock` timed the work.
    void showInstalledBitonal(int index, bool updateView, bool refit, const QElapsedTimer& clock,
                              QImage shownOriginal = {}, QImage shownBitonal = {});

private:
    void installBitonal(int index, int threshold, std::vector<std::uint8_t> bitonal,
                        bool updateView, bool refit, const QElapsedTimer& clock);
    void finishPageChange(int index, int threshold, bool batchMode);
    void showUnpreparedPage(int index, const std::string& reason);

    WindowServices& window;
    const WindowControls& controls;
    TessivoCore::Pipeline::Scanner* engine;
};

}  // namespace Tessivo
