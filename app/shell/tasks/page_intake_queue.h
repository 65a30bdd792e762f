// Pages that arrive one at a time from outside the window (a scanner's feed) taken in order
// on a task of their own: each page's work runs on a pool thread and its updater joins the
// page to the batch on the GUI thread, in the order the pages came. A step queued behind
// pages (the scanner's outcome) runs on the GUI thread once they have all joined. Used by the
// scan feature (ScanFeature).
#pragma once

#include "app/shell/tasks/page_task.h"

#include <QObject>

#include <deque>
#include <functional>

namespace Tessivo {

class PageIntakeQueue : public QObject {
    Q_OBJECT

public:
    explicit PageIntakeQueue(QObject* parent = nullptr);

    // GUI thread, when the page's turn comes (the pages queued before it have joined): the
    // page's work, whose updater joins it; empty to skip it.
    using PageTurn = std::function<PageTask::Work()>;
    // GUI thread. Queues a page.
    void add(PageTurn turn);
    // GUI thread. Runs `step` once everything queued before it is done: at once when nothing
    // is queued.
    void then(std::function<void()> step);
    // Pages queued, in flight or joining.
    bool idle() const { return items.empty(); }
    // GUI thread. Drops the pages not yet joined (the one in flight is computed to its end and
    // dropped, so none joins half), runs the queued steps in order and returns once done.
    void cancelAndWait();

signals:
    // After the last queued page joined and the steps behind it ran.
    void drained();

private:
    struct Item {
        PageTurn page;               // a page, else
        std::function<void()> step;  // a step
    };
    // Runs the steps at the front, then starts the task on the next page.
    void advance();

    PageTask task;
    std::deque<Item> items;
};

}  // namespace Tessivo
