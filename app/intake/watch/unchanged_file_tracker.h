// The readiness test of last resort: where no lease tells whether a file is still being
// written (file_writer_probe.h), a file is taken as complete once its size and
// modification time stayed the same across two passes over the folder at least a set
// interval apart.
//
// Owned by one BatchWorker and used on its thread only.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace Tessivo {

class UnchangedFileTracker {
public:
    // Starts a pass over the folder: files not looked at again before the next
    // beginPass are forgotten.
    void beginPass();

    // Whether the file `key` of `size` bytes, modified at `modifiedMs`, looked the same at
    // least `intervalMs` before `nowMs` (any monotonic clock in milliseconds). A first sight
    // or a change starts a new interval and answers false. A true answer forgets the file,
    // so that a later change of it is timed afresh.
    bool unchangedFor(const QString& key, qint64 size, qint64 modifiedMs, qint64 nowMs,
                      qint64 intervalMs);

private:
    struct Sighting {
        qint64 size = 0;
        qint64 modifiedMs = 0;
        qint64 sinceMs = 0;
    };
    QHash<QString, Sighting> sightings_;
    QSet<QString> seenThisPass_;
};

}  // namespace Tessivo
