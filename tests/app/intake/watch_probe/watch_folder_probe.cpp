// watch_folder_probe INTAKE OUTPUT COUNT: watches INTAKE with quick settings (PDF output,
// no text layer, no cleanups) and prints "detected NAME" for every file it queues. It ends
// with "idle" once no pass is under way, every file it queued was handled, no job runs and
// OUTPUT holds COUNT files whose names contain "_1bit", or with "timeout" (exit 1) after a
// minute.

#include "app/intake/watch/batch_worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 4) return 2;
    const QString output = QString::fromLocal8Bit(argv[2]);
    const int expected = QString::fromLocal8Bit(argv[3]).toInt();

    Tessivo::WatchFolderSettings settings;
    settings.inputFolder = QString::fromLocal8Bit(argv[1]);
    settings.outputFolder = output;
    settings.ocrTextLayer = false;
    settings.autoDeskew = false;
    settings.cleanBorders = false;
    settings.removePunchHoles = false;

    Tessivo::BatchWorker worker;
    int started = 0;
    int finished = 0;
    int detected = 0;
    int handled = 0;
    QObject::connect(&worker, &Tessivo::BatchWorker::watchFolderFileDetected,
                     [&](const QString& path) {
                         ++detected;
                         std::printf("detected %s\n", qPrintable(QFileInfo(path).fileName()));
                         std::fflush(stdout);
                     });
    QObject::connect(&worker, &Tessivo::BatchWorker::jobProgress,
                     [&](int, int, const QString&) { ++handled; });
    QObject::connect(&worker, &Tessivo::BatchWorker::jobStarted, [&](int) { ++started; });
    QObject::connect(&worker, &Tessivo::BatchWorker::jobFinished,
                     [&](int, double, double) { ++finished; });
    if (!worker.configureWatchFolder(settings)) return 2;
    worker.setWatching(true);
    worker.scanWatchFolder();

    const QDeadlineTimer guard(60000);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        const int outputs = QDir(output).entryList({QStringLiteral("*_1bit*")}, QDir::Files).size();
        if (!worker.passInProgress() && handled == detected && started == finished &&
            outputs >= expected) {
            std::printf("idle\n");
            application.exit(0);
        } else if (guard.hasExpired()) {
            std::printf("timeout\n");
            application.exit(1);
        }
        std::fflush(stdout);
    });
    check.start(20);
    return application.exec();
}
