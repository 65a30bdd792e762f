/*
 * Runs a queue of pages and steps through one PageTask, with a single-step run per page. advance()
 * moves the queue on: when a page enters an empty queue, when a run finishes and after a cancel.
 */
#include "app/shell/tasks/page_intake_queue.h"

#include <utility>

namespace Tessivo {

PageIntakeQueue::PageIntakeQueue(QObject* parent) : QObject(parent)
{
}

void PageIntakeQueue::add(PageTurn turn)
{
    items.push_back({std::move(turn), {}});
    if (items.size() == 1) advance();
}

void PageIntakeQueue::then(std::function<void()> step)
{
    if (items.empty()) {
        step();
        return;
    }
    items.push_back({{}, std::move(step)});
}

void PageIntakeQueue::advance()
{
    while (!items.empty() && !items.front().page) {
        const std::function<void()> step = std::move(items.front().step);
        items.pop_front();
        step();
    }
    if (items.empty()) {
        emit drained();
        return;
    }
    // One run per page: the front page stays queued until its updater has joined it.
    task.start(
        1, [this](int) { return items.front().page(); },
        [this](bool cancelled) {
            // cancelAndWait() erases the pages and advances the queue itself; going on here would
            // start the next page in the middle of the cancel.
            if (cancelled) return;
            items.pop_front();
            advance();
        });
}

void PageIntakeQueue::cancelAndWait()
{
    task.cancelAndWait();
    std::erase_if(items, [](const Item& item) { return bool(item.page); });
    advance();
}

}  // namespace Tessivo
