// A long piece of work over the batch, one step (page) at a time: the GUI thread prepares
// each step from the batch, a pool thread computes it, and the GUI thread applies the
// result (the step's updater) before it prepares the next step. Between steps the GUI
// thread is back in its event loop, so the window repaints and takes input while the work
// runs, and the batch is only ever touched by the GUI thread.
// Used by the main window's long page commands.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <functional>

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
    // and dropped, so every step is applied whole or not at all. `finish`(true) follows from
    // the event loop. Nothing when no run is going.
    void cancel();
    // GUI thread. cancel(), then blocks until the step in flight is done and calls
    // `finish`(true) before it returns (closing the window cannot wait for the event loop).
    void cancelAndWait();

signals:
    // After each applied or skipped step: `done` of `total` steps.
    void progressed(int done, int total);

private:
    void prepareNext();
    void applyComputed();
    void end();

    QThreadPool pool;  // one thread: steps are computed one after the other
    QFutureWatcher<Updater> watcher;
    Prepare prepare;
    Finish finish;
    int total = 0;
    int nextStep = 0;
    bool active = false;
    bool cancelled = false;
};

}  // namespace Tessivo
