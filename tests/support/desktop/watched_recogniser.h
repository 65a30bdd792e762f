// A page recogniser for the desktop tests of OCR off the GUI thread: it holds each page
// until the GUI thread has turned its event loop a few times, notes the deepest nesting of
// event loops the GUI thread was in meanwhile, and reads the word "Recognised". Installed
// for its lifetime (installPageRecognizer).
#pragma once

#include "app/shell/page_recognizer.h"

#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace TessivoTest {

class WatchedRecogniser {
public:
    WatchedRecogniser()
    {
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            deepestLoop = std::max(deepestLoop, QThread::currentThread()->loopLevel());
            if (waiting.loadAcquire() && ++turnsWhileWaiting >= 20) {
                turnsWhileWaiting = 0;
                waiting.storeRelease(0);
                release.release();
            }
        });
        ticker.start();
        previous = Tessivo::installPageRecognizer(
            [this](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
                Tessivo::OcrPageResult result;
                ++calls;
                if (QThread::currentThread() == ticker.thread()) {
                    onGuiThread = true;
                    return result;
                }
                waiting.storeRelease(1);
                // Bounded: a GUI thread that never turns fails the test instead of hanging.
                if (!release.tryAcquire(1, 20000)) timedOut = true;
                result.ok = true;
                result.words.append({QStringLiteral("Recognised"), 10, 10, 100, 30, 90, false});
                result.text = QStringLiteral("Recognised");
                return result;
            });
    }
    ~WatchedRecogniser() { Tessivo::installPageRecognizer(previous); }

    std::atomic<int> calls{0};
    std::atomic<bool> onGuiThread{false};
    std::atomic<bool> timedOut{false};
    int deepestLoop = 0;

private:
    QTimer ticker;
    QAtomicInt waiting{0};
    int turnsWhileWaiting = 0;
    QSemaphore release;
    Tessivo::PageRecognizer previous;
};

}  // namespace TessivoTest
