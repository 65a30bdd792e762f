// A long piece of work over the batch, one step (page) at a time: the GUI thread prepares
// each step from the batch, a pool thread computes it, and the GUI thread applies the
// result (the step's updater) before it prepares the next step. Between steps the GUI
// thread is back in its event loop, so the window repaints and takes input while the work
// runs, and the batch is only ever touched by the GUI thread.
// A document-long piece of work (an export writing a file) is one step whose work pulls
// what it needs from the GUI thread page by page through fetch().
// Used by the main window's long page commands and its exports.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Tessivo {

class PageTask : public QObject {
    Q_OBJECT

public:
    // GUI thread: applies a computed step to the batch.
    using Updater = std::function<void()>;
    // Pool thread: computes a step from what its preparation captured; touches neither
    // widgets nor the batch and throws nothing. An empty updater applies nothing.
    using Work = std::function<Updater()>;
    // GUI thread: the work of step `step` (0-based, in order), or empty to skip the step.
    using Prepare = std::function<Work(int step)>;
    // GUI thread: once, after the last step or after a cancellation took effect.
    using Finish = std::function<void(bool cancelled)>;

    explicit PageTask(QObject* parent = nullptr);
    // Cancels and waits for the step in flight (its result is dropped); `finish` is not called.
    ~PageTask() override;

    // GUI thread. Starts `steps` steps and returns at once; the first step is prepared from
    // the event loop. False, starting nothing, while a run is going or for `steps` below 1.
    bool start(int steps, Prepare prepare, Finish finish);
    bool running() const { return active; }
    // GUI thread. No further step is prepared; the step in flight is computed to its end
    // and dropped, so every step is applied whole or not at all. A step waiting for the
    // operating system's OCR stops waiting at once, its worker killed (system_ocr_cancel.h).
    // `finish`(true) follows from the event loop. Nothing when no run is going.
    void cancel();
    // GUI thread. cancel(), then blocks until the step in flight is done and calls
    // `finish`(true) before it returns (closing the window cannot wait for the event loop).
    void cancelAndWait();

    // Pool thread, from inside a step's work: runs `request` on the GUI thread from its event
    // loop and returns its result, blocking until `request` has returned. The two threads
    // never run at once meanwhile, so `request` may read the batch and fill what the work
    // reads next. False at once, without running `request`, once the run is cancelled; a
    // cancel while waiting makes it return false unless `request` already runs, which is
    // then waited for.
    bool fetch(const std::function<bool()>& request);
    // Any thread: true once the run in progress was cancelled.
    bool cancelRequested() const { return stopping.load(); }

signals:
    // After each applied or skipped step: `done` of `total` steps.
    void progressed(int done, int total);

private:
    void prepareNext();
    void applyComputed();
    void end();
    void answerFetch(quint64 ticket, const std::function<bool()>* request);
    // Stops fetch() at once: no request waits or runs afterwards.
    void stopFetching();

    QThreadPool pool;  // one thread: steps are computed one after the other
    QFutureWatcher<Updater> watcher;
    Prepare prepare;
    Finish finish;
    int total = 0;
    int nextStep = 0;
    bool active = false;
    bool cancelled = false;
    // Numbers the runs: an event queued by one run does nothing once a later one started.
    quint64 run = 0;

    // The fetch hand-off between the pool thread and the GUI thread.
    std::mutex fetchMutex;
    std::condition_variable fetchDone;
    std::atomic<bool> stopping{false};
    quint64 fetchTicket = 0;    // the request waiting for an answer
    bool fetchRunning = false;  // its request runs on the GUI thread
    bool fetchAnswered = false;
    bool fetchResult = false;
};

}  // namespace Tessivo
