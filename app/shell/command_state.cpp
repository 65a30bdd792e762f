/*
 * Combines the begin()/end() flag with live queries of the window's task and the scanner, so
 * idle() is worked out afresh on each call.
 */
#include "app/shell/command_state.h"

#include "app/shell/tasks/page_task.h"

#include <utility>

namespace Tessivo {

CommandState::CommandState(const PageTask& longTask, std::function<bool()> scannerBusy)
    : longTask(longTask), scannerBusy(std::move(scannerBusy))
{
}

bool CommandState::idle() const
{
    // The callback is tested first because calling an empty std::function throws.
    return !running && !longTask.running() && !(scannerBusy && scannerBusy());
}

void CommandState::begin()
{
    running = true;
}

void CommandState::end()
{
    running = false;
}

}  // namespace Tessivo
