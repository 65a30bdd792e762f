/*
 * Times how long each file has kept its size and modification time, over passes that each open
 * with beginPass.
 */
#include "app/intake/watch/unchanged_file_tracker.h"

namespace Tessivo {

void UnchangedFileTracker::beginPass()
{
    for (auto it = sightings_.begin(); it != sightings_.end();) {
        if (seenThisPass_.contains(it.key())) {
            ++it;
        } else {
            it = sightings_.erase(it);
        }
    }
    // Cleared only after the sweep, which needs the previous pass's keys.
    seenThisPass_.clear();
}

bool UnchangedFileTracker::unchangedFor(const QString& key, qint64 size, qint64 modifiedMs,
                                        qint64 nowMs, qint64 intervalMs)
{
    seenThisPass_.insert(key);
    const auto it = sightings_.constFind(key);
    if (it == sightings_.constEnd() || it->size != size || it->modifiedMs != modifiedMs) {
        sightings_.insert(key, Sighting{size, modifiedMs, nowMs});
        return false;
    }
    // With an interval of 500, a file first seen at 1000 answers false at 1400 and true at 1500.
    if (nowMs - it->sinceMs < intervalMs) return false;
    sightings_.erase(it);
    return true;
}

}  // namespace Tessivo
