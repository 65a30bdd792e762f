#include "app/shell/tasks/page_task.h"

#include "tests/support/desktop/desktop_test.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using Tessivo::PageTask;

class PageTaskRuns : public TessivoTest::DesktopTest {
protected:
    void finishRun(const PageTask& task)
    {
        while (task.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QList<int> applied;  // steps applied, in order
    QList<int> progress;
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
    std::atomic<int> computedOnGui{0};
    const auto prepare = [&](int step) -> PageTask::Work {
        EXPECT_EQ(QThread::currentThread(), gui);
        if (step == 2) return {};  // skipped: nothing computed, nothing applied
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
    EXPECT_EQ(progress, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(computedOnGui, 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(cancelled);
}

TEST_F(PageTaskRuns, ASecondRunOrAnEmptyOneIsRefused)
{
    PageTask task;
    const auto prepare = [](int) { return PageTask::Work{}; };
    EXPECT_FALSE(task.start(0, prepare, {}));
    ASSERT_TRUE(task.start(2, prepare, [&](bool) { ++finishes; }));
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
        release.release();
        if (row.wait) {
            task.cancelAndWait();
            EXPECT_FALSE(task.running()) << row.name;
            EXPECT_EQ(finishes, 1) << row.name;
        } else {
            task.cancel();
            finishRun(task);
        }
        EXPECT_EQ(applied, QList<int>({0})) << row.name;
        EXPECT_EQ(prepared, QList<int>({0, 1})) << row.name;
        EXPECT_EQ(finishes, 1) << row.name;
        EXPECT_TRUE(cancelled) << row.name;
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
        release.release();
    }
    EXPECT_TRUE(computed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(finishes, 0);
}

}  // namespace
