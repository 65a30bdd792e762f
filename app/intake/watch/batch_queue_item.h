// BatchQueueItem: one intake file from the moment the watch folder queues it until its job
// hands it back (BatchWorker::finishFile). Held by value in the worker's queue and in the
// job's own list.
#pragma once

#include <QString>

namespace Tessivo {

struct BatchQueueItem {
    QString path;           // clean absolute path, letter case as found on disk
    QString fileName;       // without folder; shown in the progress signals
    qint64 signature = -1;  // intakeFileSignature when queued; remembered once finished
    bool done = false;      // the job finished the file without error
    bool failed = false;    // the file failed or was cancelled
    double elapsedMs = 0;   // time the job spent on the file
    QString outputPath;     // the main output written for the file (the PDF when both)
};

}  // namespace Tessivo
