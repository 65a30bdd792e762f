// Watches the GUI thread's event loop from inside it: a zero-interval timer fires on every
// pass of event processing, so its firings count the passes, and the longest time between
// two firings is the longest the thread stayed away (the window could not repaint meanwhile).
// A long command's steps can be marked, so that the gaps holding them are kept apart.
// Used by the desktop tests and benchmarks of long commands.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace TessivoTest {

class EventLoopProbe : public QObject {
public:
    // Starts watching at once.
    EventLoopProbe()
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            longestNs = std::max(longestNs, now - lastNs);
            if (stepInGap) stepGaps.push_back(static_cast<double>(now - lastNs) / 1e6);
            stepInGap = false;
            lastNs = now;
            ++passes;
        });
        clock.start();
        timer.start();
    }

    // Passes of event processing so far.
    int turns() const { return passes; }
    // The longest time without a pass so far, milliseconds.
    double longestGapMs() const
    {
        return static_cast<double>(std::max(longestNs, clock.nsecsElapsed() - lastNs)) / 1e6;
    }
    // From the GUI thread, while a step of a long command is applied there: the gap in
    // progress holds that step, and its whole length joins stepGapsMs at the next pass.
    void markStep() { stepInGap = true; }
    // The gaps that held a marked step, milliseconds, in order.
    const std::vector<double>& stepGapsMs() const { return stepGaps; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 longestNs = 0;
    int passes = 0;
    bool stepInGap = false;
    std::vector<double> stepGaps;
};

}  // namespace TessivoTest
