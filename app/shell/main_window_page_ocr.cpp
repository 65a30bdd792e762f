// MainWindow's page OCR on demand: a page is recognised once and its result kept with it.

#include "app/shell/main_window.h"

#include "app/shell/page_recognizer.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QStatusBar>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace Tessivo {

// The pool task of ensurePageOcr: the page engine (page_recognizer.h) on copies.
OcrPageResult MainWindow::runPageOcrTask(const QImage& image, const OcrSettings& settings,
                                         const QList<QRect>& exclusions)
{
    return recognizeWithPageEngine(image, settings, exclusions);
}

// Recognises page `index` unless its OCR is still valid; afterwards `ocrValid` says
// whether its words and text are usable. A warning of the engine goes to the status bar.
// On the GUI thread the recognition runs on the global thread pool while a local event
// loop keeps the window alive; the result goes to the same page (by swap id) wherever
// it is then, and nowhere when it was removed. Off the GUI thread it recognises there.
void MainWindow::ensurePageOcr(int index)
{
    if (index < 0 || index >= batch->pages().size() || batch->pages()[index].ocrValid) return;
    if (!batch->ensureResident(index)) return;
    const BatchPage& page = batch->pages()[index];
    const qint64 swapId = page.swapId;
    OcrSettings settings = ocrSettings;
    settings.dpiX = page.dpi > 0 ? page.dpi : 300;
    // The operating system's OCR reads 1-bit pages best, the neural engines the grey scan.
    const QImage image =
        settings.engine == 0 || page.original.isNull() ? page.bitonalImage : page.original;
    const QList<QRect> exclusions = page.redactionRects;

    OcrPageResult result;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QFutureWatcher<OcrPageResult> watcher;
        QEventLoop loop;
        connect(&watcher, &QFutureWatcher<OcrPageResult>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                            &MainWindow::runPageOcrTask, image, settings,
                                            exclusions));
        if (!watcher.isFinished()) loop.exec();
        result = watcher.result();
    } else {
        result = runPageOcrTask(image, settings, exclusions);
    }

    // The loop above ran events: the page may have moved or gone meanwhile, and its words
    // must never land on another page.
    const auto target = std::find_if(batch->pages().begin(), batch->pages().end(),
                                     [swapId](const BatchPage& p) { return p.swapId == swapId; });
    if (target == batch->pages().end()) return;
    target->ocrWords = result.words;
    target->ocrText = result.text;
    target->ocrValid = result.ok;
    if (!result.warning.isEmpty()) showStatusMessage(statusBar(), result.warning, 5000);
}

}  // namespace Tessivo
