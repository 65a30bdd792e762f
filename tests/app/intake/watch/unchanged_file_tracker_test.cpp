/*
 * Feeds UnchangedFileTracker invented times, so no test has to sleep. Each call of pass() opens a
 * pass and asks about one key with an interval of 500, and what the tracker remembers carries over
 * to the next call, so the order of calls is part of each test.
 */
#include "app/intake/watch/unchanged_file_tracker.h"

#include <gtest/gtest.h>

namespace {

using Tessivo::UnchangedFileTracker;

// One pass over the folder at `now` that looks at `key` with this size and time.
bool pass(UnchangedFileTracker& tracker, const QString& key, qint64 size, qint64 modified,
          qint64 now)
{
    tracker.beginPass();
    return tracker.unchangedFor(key, size, modified, now, 500);
}

TEST(UnchangedFileTracker, ReadyOnlyAfterAWholeIntervalWithoutChange)
{
    struct Step {
        const char* name;
        qint64 size;
        qint64 modified;
        qint64 now;
        bool ready;
    };
    // The growth at 600 restarts the wait: 1000 - 600 is too short, 1100 - 600 = 500 is just
    // enough. The true answer ends that wait, so 1200 counts as a first sight, and the new time at
    // 1800 starts another that ends at 2300.
    const Step steps[] = {
        {"first sight", 100, 7, 0, false},
        {"unchanged, too soon", 100, 7, 499, false},
        {"grown meanwhile", 200, 8, 600, false},
        {"unchanged since the growth, too soon", 200, 8, 1000, false},
        {"unchanged for the interval", 200, 8, 1100, true},
        {"seen afresh after a true answer", 200, 8, 1200, false},
        {"touched only", 200, 9, 1800, false},
        {"unchanged again", 200, 9, 2300, true},
    };
    UnchangedFileTracker tracker;
    for (const Step& step : steps) {
        EXPECT_EQ(pass(tracker, "a", step.size, step.modified, step.now), step.ready) << step.name;
    }
}

TEST(UnchangedFileTracker, AFileMissingFromAPassStartsOver)
{
    // Without the pass at 100 that saw only b, a would be ready at 700, since 700 - 0 exceeds 500.
    // Being forgotten, it starts again at 700 and is ready at 1200.
    UnchangedFileTracker tracker;
    EXPECT_FALSE(pass(tracker, "a", 100, 7, 0));
    EXPECT_FALSE(pass(tracker, "b", 100, 7, 100)) << "a is not seen in this pass";
    EXPECT_FALSE(pass(tracker, "a", 100, 7, 700)) << "a was forgotten";
    EXPECT_TRUE(pass(tracker, "a", 100, 7, 1200));
}

}  // namespace
