/*
 * Runs PageTask with small functions that log what they do, while the test pumps the GUI thread's
 * events. Each step is prepared on the GUI thread, computed on the task's thread, and applied on
 * the GUI thread by the updater its work returns. Where a test must cancel or destroy the task in
 * the middle of a step, semaphores hold the work at a known point. The functions write to the
 * fixture and to locals by reference, so a run has to be over before those go.
 */
#include "app/shell/tasks/page_task.h"

#include "tests/support/desktop/desktop_test.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

using Tessivo::PageTask;

class PageTaskRuns : public TessivoTest::DesktopTest {
protected:
    // Sleeps until an event arrives instead of spinning. The condition is tested first, so a run
    // that has already ended returns at once and does not wait for an event that may never come.
    void finishRun(const PageTask& task)
    {
        while (task.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QList<int> applied;  // steps applied, in order
    QList<int> progress;
    // A count and not a flag, so that a finish callback called twice shows up.
    int finishes = 0;
    bool cancelled = false;
};

TEST_F(PageTaskRuns, ComputesOffTheGuiThreadAndAppliesEveryStepInOrderOnIt)
{
    PageTask task;
    QObject::connect(&task, &PageTask::progressed, [&](int done, int total) {
        progress.append(done);
        EXPECT_EQ(total, 5);
    });
    QThread* const gui = QThread::currentThread();
    // Atomic because it would be raised on the task's thread; the test reads it on the GUI thread
    // after the run.
    std::atomic<int> computedOnGui{0};
    const auto prepare = [&](int step) -> PageTask::Work {
        EXPECT_EQ(QThread::currentThread(), gui);
        if (step == 2) return {};  // skipped: nothing computed, nothing applied
        // The step is captured by value, since prepare's parameter is gone by the time the work
        // runs.
        return [&, step] {
            if (QThread::currentThread() == gui) ++computedOnGui;
            return PageTask::Updater([&, step] {
                EXPECT_EQ(QThread::currentThread(), gui);
                applied.append(step);
            });
        };
    };
    ASSERT_TRUE(task.start(5, prepare, [&](bool wasCancelled) {
        ++finishes;
        cancelled = wasCancelled;
    }));
    EXPECT_TRUE(task.running());
    EXPECT_TRUE(applied.isEmpty());  // nothing before the event loop runs

    finishRun(task);
    EXPECT_EQ(applied, QList<int>({0, 1, 3, 4}));
    // The skipped step still counts as done, so progress reaches the total of 5 although only four
    // steps were applied.
    EXPECT_EQ(progress, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(computedOnGui, 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(cancelled);
}

TEST_F(PageTaskRuns, ASecondRunOrAnEmptyOneIsRefused)
{
    PageTask task;
    // Returns empty work, so every step is skipped; such a run still ends and calls its finish
    // callback.
    const auto prepare = [](int) { return PageTask::Work{}; };
    EXPECT_FALSE(task.start(0, prepare, {}));
    ASSERT_TRUE(task.start(2, prepare, [&](bool) { ++finishes; }));
    // Adds 10 so that a callback from the refused run could not pass for the right one: the sum
    // would no longer be 1.
    EXPECT_FALSE(task.start(2, prepare, [&](bool) { finishes += 10; }));
    finishRun(task);
    EXPECT_EQ(finishes, 1);
    // Once ended, a new run starts.
    EXPECT_TRUE(task.start(1, prepare, [&](bool) { ++finishes; }));
    finishRun(task);
    EXPECT_EQ(finishes, 2);
}

// Step 1 is held on the task's thread until the test releases it, so the cancellation lands
// while it is in flight.
TEST_F(PageTaskRuns, ACancelledRunDropsTheStepInFlightAndPreparesNoMore)
{
    struct Row {
        const char* name;
        bool wait;  // cancelAndWait (closing the window) rather than cancel
    };
    const Row rows[] = {{"cancel", false}, {"cancel and wait", true}};
    for (const Row& row : rows) {
        // The fixture's members live through all rows, so they are reset for each.
        applied.clear();
        finishes = 0;
        PageTask task;
        QSemaphore started;
        QSemaphore release;
        QList<int> prepared;
        const auto prepare = [&](int step) -> PageTask::Work {
            prepared.append(step);
            return [&, step] {
                if (step == 1) {
                    started.release();
                    release.acquire();
                }
                return PageTask::Updater([&, step] { applied.append(step); });
            };
        };
        ASSERT_TRUE(task.start(4, prepare, [&](bool wasCancelled) {
            ++finishes;
            cancelled = wasCancelled;
        }));
        while (!started.tryAcquire()) QCoreApplication::processEvents();
        // The step is let go before the cancellation, because cancelAndWait blocks this thread and
        // could not return while the work is held. Its updater still cannot slip in, as updaters
        // need the GUI thread's events and none are handled before the cancel.
        release.release();
        if (row.wait) {
            task.cancelAndWait();
            // Checked without handling events: the run must be over and its callback called by the
            // time cancelAndWait returns.
            EXPECT_FALSE(task.running()) << row.name;
            EXPECT_EQ(finishes, 1) << row.name;
        } else {
            task.cancel();
            finishRun(task);
        }
        EXPECT_EQ(applied, QList<int>({0})) << row.name;
        // Step 1 was prepared and computed but not applied; steps 2 and 3 were never asked for.
        EXPECT_EQ(prepared, QList<int>({0, 1})) << row.name;
        EXPECT_EQ(finishes, 1) << row.name;
        EXPECT_TRUE(cancelled) << row.name;
    }
}

// A run that ends while events it queued are still pending (a cancel from inside a step's
// preparation, a cancel before the first step, a cancel and wait before the first step)
// must leave the run started next alone: the pending events belong to the run that ended.
TEST_F(PageTaskRuns, ARunStartedAsTheLastOneEndsRunsWhole)
{
    enum class Ending { CancelWhilePreparing, CancelAtOnce, CancelAndWaitAtOnce };
    struct Row {
        const char* name;
        Ending ending;
    };
    const Row rows[] = {{"cancel while preparing", Ending::CancelWhilePreparing},
                        {"cancel at once", Ending::CancelAtOnce},
                        {"cancel and wait at once", Ending::CancelAndWaitAtOnce}};
    for (const Row& row : rows) {
        PageTask task;
        QList<int> firstPrepared;
        QList<int> secondPrepared;
        QList<int> secondApplied;
        int secondFinishes = 0;
        // Starts as true, so the check for false at the end proves that the second callback set
        // it.
        bool secondCancelled = true;
        bool queuedBeforeSecondSeen = false;
        // -1 means the queued event never ran, which keeps it apart from 0, the expected number of
        // steps prepared before it.
        int preparedBeforeQueuedEvent = -1;
        const auto second = [&](int step) -> PageTask::Work {
            secondPrepared.append(step);
            return
                [&, step] { return PageTask::Updater([&, step] { secondApplied.append(step); }); };
        };
        const auto first = [&](int step) -> PageTask::Work {
            firstPrepared.append(step);
            // Cancels in the preparation of step 0 and still returns work, so this ending prepares
            // one step where the other two prepare none.
            if (row.ending == Ending::CancelWhilePreparing) task.cancel();
            return [] { return PageTask::Updater(); };
        };
        ASSERT_TRUE(task.start(3, first, [&](bool wasCancelled) {
            ++finishes;
            cancelled = wasCancelled;
            // Queued before the second run starts: its first step is prepared after it.
            QTimer::singleShot(0, &task, [&] {
                queuedBeforeSecondSeen = true;
                preparedBeforeQueuedEvent = static_cast<int>(secondPrepared.size());
            });
            // Started from inside the first run's finish callback, so the task must already count
            // as idle when it calls back.
            EXPECT_TRUE(task.start(3, second, [&](bool secondWasCancelled) {
                ++secondFinishes;
                secondCancelled = secondWasCancelled;
            })) << row.name;
        }));
        // No event has been handled since start(), so the first run is cancelled before any step
        // is prepared.
        if (row.ending == Ending::CancelAtOnce) task.cancel();
        if (row.ending == Ending::CancelAndWaitAtOnce) task.cancelAndWait();
        while (secondFinishes == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        EXPECT_EQ(finishes, 1) << row.name;
        EXPECT_TRUE(cancelled) << row.name;
        EXPECT_EQ(firstPrepared.size(), row.ending == Ending::CancelWhilePreparing ? 1 : 0)
            << row.name;
        EXPECT_TRUE(queuedBeforeSecondSeen) << row.name;
        // A leftover event of the first run sits in the queue ahead of the timer. If it drove the
        // second run, step 0 would already be prepared here and the count would be 1.
        EXPECT_EQ(preparedBeforeQueuedEvent, 0) << row.name;
        EXPECT_EQ(secondPrepared, QList<int>({0, 1, 2})) << row.name;
        EXPECT_EQ(secondApplied, QList<int>({0, 1, 2})) << row.name;
        EXPECT_EQ(secondFinishes, 1) << row.name;
        EXPECT_FALSE(secondCancelled) << row.name;
        finishes = 0;
    }
}

TEST_F(PageTaskRuns, DestroyingTheTaskWaitsForTheStepInFlight)
{
    std::atomic<bool> computed{false};
    QSemaphore started;
    QSemaphore release;
    {
        PageTask task;
        ASSERT_TRUE(task.start(
            3,
            [&](int) -> PageTask::Work {
                return [&] {
                    started.release();
                    release.acquire();
                    computed = true;
                    return PageTask::Updater([&] { applied.append(0); });
                };
            },
            [&](bool) { ++finishes; }));
        while (!started.tryAcquire()) QCoreApplication::processEvents();
        // Released before the block ends, since the destructor waits for the work and would hang
        // on a held step.
        release.release();
    }
    // True only because the destructor waited; the work sets it after being released.
    EXPECT_TRUE(computed);
    // Gives anything still queued a chance to run: a destroyed task must neither apply the step
    // nor report an end.
    QCoreApplication::processEvents();
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(finishes, 0);
}

}  // namespace
