#include "app/shell/tasks/page_intake_queue.h"

#include "tests/support/desktop/desktop_test.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QThread>

#include <atomic>

namespace {

using Tessivo::PageIntakeQueue;
using Tessivo::PageTask;

class IntakeQueue : public TessivoTest::DesktopTest {
protected:
    void drain()
    {
        while (!queue.idle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // A page whose turn and join are logged; its work runs off the GUI thread.
    PageIntakeQueue::PageTurn page(const QString& name)
    {
        return [this, name]() -> PageTask::Work {
            log << "turn " + name;
            return [this, name] {
                if (QThread::currentThread() == gui) ++computedOnGui;
                return PageTask::Updater([this, name] { log << "join " + name; });
            };
        };
    }

    PageIntakeQueue queue;
    QThread* const gui = QThread::currentThread();
    std::atomic<int> computedOnGui{0};
    QStringList log;
};

// Each page's turn comes once the page before it has joined; a step queued behind pages runs
// after them, and at once on an idle queue.
TEST_F(IntakeQueue, PagesJoinInOrderAndStepsWaitForThem)
{
    QSignalSpy drained(&queue, &PageIntakeQueue::drained);
    queue.then([this] { log << "step on idle"; });
    queue.add(page("1"));
    queue.add(page("2"));
    queue.then([this] { log << "outcome"; });
    queue.add(page("3"));
    EXPECT_FALSE(queue.idle());
    EXPECT_EQ(log, QStringList{"step on idle"});  // the turns come from the event loop

    drain();
    EXPECT_EQ(log, (QStringList{"step on idle", "turn 1", "join 1", "turn 2", "join 2", "outcome",
                                "turn 3", "join 3"}));
    EXPECT_EQ(computedOnGui, 0);
    EXPECT_EQ(drained.size(), 1);
}

// Cancelling drops the pages not joined (none joins half) and still runs the steps.
TEST_F(IntakeQueue, CancelDropsThePagesLeftAndRunsTheSteps)
{
    queue.add(page("1"));
    queue.add(page("2"));
    queue.add(page("3"));
    queue.then([this] { log << "outcome"; });
    QObject::connect(&queue, &PageIntakeQueue::drained, [this] { log << "drained"; });
    while (!log.contains("join 1")) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    queue.cancelAndWait();

    EXPECT_TRUE(queue.idle());
    // Page 2 may have had its turn, its work then computed to its end and dropped.
    log.removeAll("turn 2");
    EXPECT_EQ(log, (QStringList{"turn 1", "join 1", "outcome", "drained"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 4);
}

}  // namespace
