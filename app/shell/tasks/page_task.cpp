#include "app/shell/tasks/page_task.h"

#include "platform/ocr/system_ocr_cancel.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace Tessivo {

PageTask::PageTask(QObject* parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
    // A thread lives for one step only, so each step's thread starts from the GUI thread's
    // credentials at that time: on Linux capabilities belong to each thread, and a thread
    // kept from an earlier run could write where the GUI thread may no longer.
    pool.setExpiryTimeout(0);
    connect(&watcher, &QFutureWatcher<Updater>::finished, this, &PageTask::applyComputed);
}

PageTask::~PageTask()
{
    cancelled = true;
    stopFetching();
    watcher.disconnect(this);
    pool.waitForDone();
}

bool PageTask::start(int steps, Prepare prepareStep, Finish finishRun)
{
    if (active || steps < 1 || !prepareStep) return false;
    active = true;
    cancelled = false;
    stopping = false;
    total = steps;
    nextStep = 0;
    prepare = std::move(prepareStep);
    finish = std::move(finishRun);
    const quint64 thisRun = ++run;
    // The caller's own changes (busy, progress shown) reach the screen before the first page.
    QTimer::singleShot(0, this, [this, thisRun] {
        if (run == thisRun && active && !watcher.isRunning()) prepareNext();
    });
    return true;
}

void PageTask::cancel()
{
    if (!active || cancelled) return;
    cancelled = true;
    stopFetching();
    // A cancel from inside a preparation is ended by prepareNext at once, and the run that
    // ended may already have been followed by another when this event arrives.
    if (!watcher.isRunning())
        QTimer::singleShot(0, this, [this, thisRun = run] {
            if (run == thisRun) end();
        });
}

void PageTask::cancelAndWait()
{
    if (!active) return;
    cancelled = true;
    stopFetching();
    watcher.waitForFinished();
    end();
}

bool PageTask::fetch(const std::function<bool()>& request)
{
    std::unique_lock lock(fetchMutex);
    if (stopping) return false;
    const quint64 ticket = ++fetchTicket;
    fetchAnswered = false;
    QMetaObject::invokeMethod(
        this, [this, ticket, &request] { answerFetch(ticket, &request); }, Qt::QueuedConnection);
    // `request` lives on this stack: never return while the GUI thread runs it.
    fetchDone.wait(lock, [&] { return fetchAnswered || (stopping && !fetchRunning); });
    return fetchAnswered && fetchResult;
}

void PageTask::answerFetch(quint64 ticket, const std::function<bool()>* request)
{
    {
        const std::lock_guard lock(fetchMutex);
        if (stopping || ticket != fetchTicket || fetchAnswered) return;
        fetchRunning = true;
    }
    const bool result = (*request)();
    {
        const std::lock_guard lock(fetchMutex);
        fetchRunning = false;
        fetchAnswered = true;
        fetchResult = result;
    }
    fetchDone.notify_all();
}

void PageTask::stopFetching()
{
    {
        const std::lock_guard lock(fetchMutex);
        stopping = true;
        ++fetchTicket;  // a request still queued is never run, even by a later run
    }
    fetchDone.notify_all();
}

void PageTask::prepareNext()
{
    while (!cancelled && nextStep < total) {
        Work work = prepare(nextStep++);
        if (cancelled) break;
        if (work) {
            // A cancel also ends the step's wait for the OCR worker, and the worker with it.
            watcher.setFuture(QtConcurrent::run(&pool, [this, work = std::move(work)] {
                const TessivoCore::SystemOcrCancelScope scope(stopping);
                return work();
            }));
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
