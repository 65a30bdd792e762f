/*
 * Gives the worker's signals a second life on an object of the test's thread, where spies record
 * them. Qt queues what a job thread emits to that thread, so nothing is recorded there until an
 * event loop runs, which is what runUntil provides. A test therefore builds WorkerSignals before
 * it starts the worker and then waits in runUntil for the counts it needs.
 */
#include "tests/app/intake/watch/worker_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace TessivoTest {

WorkerSignals::WorkerSignals(Tessivo::BatchWorker& worker)
{
    using Tessivo::BatchWorker;
    connect(&worker, &BatchWorker::jobStarted, this, &WorkerSignals::jobStarted);
    connect(&worker, &BatchWorker::jobProgress, this, &WorkerSignals::jobProgress);
    connect(&worker, &BatchWorker::jobFileNotWritten, this, &WorkerSignals::jobFileNotWritten);
    connect(&worker, &BatchWorker::jobPageProcessed, this, &WorkerSignals::jobPageProcessed);
    connect(&worker, &BatchWorker::jobFinished, this, &WorkerSignals::jobFinished);
    connect(&worker, &BatchWorker::jobFileFailed, this, &WorkerSignals::jobFileFailed);
    connect(&worker, &BatchWorker::liveThresholdComputed, this,
            &WorkerSignals::liveThresholdComputed);
    connect(&worker, &BatchWorker::watchFolderWarning, this, &WorkerSignals::watchFolderWarning);
    connect(&worker, &BatchWorker::watchFolderFileDetected, this,
            &WorkerSignals::watchFolderFileDetected);
    connect(&worker, &BatchWorker::watchFolderStatus, this, &WorkerSignals::watchFolderStatus);
}

QStringList WorkerSignals::texts(const QSignalSpy& spy, int argument)
{
    QStringList result;
    for (const QList<QVariant>& call : spy) result.append(call.at(argument).toString());
    return result;
}

bool runUntil(const std::function<bool()>& done)
{
    // Longer than the 30 seconds of HangGuard, whose rescue thus comes first.
    const QDeadlineTimer guard(120000);
    while (!done()) {
        if (guard.hasExpired()) return false;
        QEventLoop loop;
        // Ends the round even when no event arrives, so that done() is asked again.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace TessivoTest
