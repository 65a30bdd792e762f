// Watches the GUI thread's event loop from inside it: a zero-interval timer fires on every
// pass of event processing, so its firings count the passes, and the longest time between
// two firings is the longest the thread stayed away (the window could not repaint meanwhile).
// Used by the desktop tests and benchmarks of long commands.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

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

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    qint64 longestNs = 0;
    int passes = 0;
};

}  // namespace TessivoTest
