#include "app/shell/tasks/page_task.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace Tessivo {

PageTask::PageTask(QObject* parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
    connect(&watcher, &QFutureWatcher<Updater>::finished, this, &PageTask::applyComputed);
}

PageTask::~PageTask()
{
    cancelled = true;
    watcher.disconnect(this);
    pool.waitForDone();
}

bool PageTask::start(int steps, Prepare prepareStep, Finish finishRun)
{
    if (active || steps < 1 || !prepareStep) return false;
    active = true;
    cancelled = false;
    total = steps;
    nextStep = 0;
    prepare = std::move(prepareStep);
    finish = std::move(finishRun);
    // The caller's own changes (busy, progress shown) reach the screen before the first page.
    QTimer::singleShot(0, this, [this] {
        if (active && !watcher.isRunning()) prepareNext();
    });
    return true;
}

void PageTask::cancel()
{
    if (!active || cancelled) return;
    cancelled = true;
    if (!watcher.isRunning()) QTimer::singleShot(0, this, [this] { end(); });
}

void PageTask::cancelAndWait()
{
    if (!active) return;
    cancelled = true;
    watcher.waitForFinished();
    end();
}

void PageTask::prepareNext()
{
    while (!cancelled && nextStep < total) {
        Work work = prepare(nextStep++);
        if (cancelled) break;
        if (work) {
            watcher.setFuture(QtConcurrent::run(&pool, std::move(work)));
            return;
        }
        emit progressed(nextStep, total);
    }
    end();
}

void PageTask::applyComputed()
{
    if (!active) return;
    if (cancelled) {
        end();
        return;
    }
    const Updater updater = watcher.result();
    if (updater) updater();
    emit progressed(nextStep, total);
    prepareNext();
}

void PageTask::end()
{
    if (!active) return;
    active = false;
    const Finish done = std::exchange(finish, {});
    prepare = {};
    if (done) done(cancelled);
}

}  // namespace Tessivo
