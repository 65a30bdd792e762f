// MainWindow's page OCR on demand: a page is recognised once and its result kept with it.

#include "app/shell/main_window.h"

#include "core/recognition/ocr_dispatch.h"

#include <QStatusBar>

namespace Tessivo {

// Recognises on the calling thread; the pool task with its local event loop comes with the
// page intake work.
void MainWindow::ensurePageOcr(int index)
{
    if (index < 0 || index >= pages.size() || pages[index].ocrValid) return;
    if (!ensurePageResident(index)) return;
    const BatchPage& page = pages[index];
    OcrSettings settings = ocrSettings;
    settings.dpiX = page.dpi > 0 ? page.dpi : 300;
    const QImage image =
        settings.engine == 0 || page.original.isNull() ? page.bitonalImage : page.original;
    const OcrPageResult result = recognizePage(image, settings, page.redactionRects);

    BatchPage& target = pages[index];
    target.ocrWords = result.words;
    target.ocrText = result.text;
    target.ocrValid = result.ok;
    if (!result.warning.isEmpty()) statusBar()->showMessage(result.warning, 5000);
}

}  // namespace Tessivo
