// The ten signals of a BatchWorker, each re-emitted on the test's thread (queued from the
// job threads) and recorded by a QSignalSpy, so that a test reads what the jobs sent
// without racing them.
#pragma once

#include "app/intake/watch/batch_worker.h"

#include <QImage>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <functional>

namespace TessivoTest {

class WorkerSignals : public QObject {
    Q_OBJECT

public:
    explicit WorkerSignals(Tessivo::BatchWorker& worker);

    // The first string argument of every recorded call of `spy`.
    static QStringList texts(const QSignalSpy& spy, int argument = 0);

signals:
    void jobStarted(int totalFiles);
    void jobProgress(int completedCount, int totalCount, const QString& currentFileName);
    void jobFileNotWritten(const QString& fileName, const QString& reason);
    void jobPageProcessed(const QString& fileName, int pageIndex, const QImage& previewImage,
                          double elapsedMs);
    void jobFinished(int totalCompleted, double totalSeconds, double avgPagesPerSec);
    void jobFileFailed(const QString& fileName, const QString& reason);
    void liveThresholdComputed(int threshold);
    void watchFolderWarning(const QString& message);
    void watchFolderFileDetected(const QString& filePath);
    void watchFolderStatus(const QString& message);

public:
    QSignalSpy started{this, &WorkerSignals::jobStarted};
    QSignalSpy progress{this, &WorkerSignals::jobProgress};
    QSignalSpy notWritten{this, &WorkerSignals::jobFileNotWritten};
    QSignalSpy pageProcessed{this, &WorkerSignals::jobPageProcessed};
    QSignalSpy finished{this, &WorkerSignals::jobFinished};
    QSignalSpy fileFailed{this, &WorkerSignals::jobFileFailed};
    QSignalSpy thresholds{this, &WorkerSignals::liveThresholdComputed};
    QSignalSpy warnings{this, &WorkerSignals::watchFolderWarning};
    QSignalSpy detected{this, &WorkerSignals::watchFolderFileDetected};
    QSignalSpy status{this, &WorkerSignals::watchFolderStatus};
};

// Runs the event loop until `done` holds; false when it did not within a generous guard
// (a hang, not a measurement).
bool runUntil(const std::function<bool()>& done);

}  // namespace TessivoTest
