#include "app/shell/commands/command_bindings.h"

#include <utility>

namespace Tessivo {

void CommandBindings::bind(CommandId id, std::function<void()> handler)
{
    if (handler)
        handlers[id] = std::move(handler);
    else
        handlers.erase(id);
}

void CommandBindings::run(CommandId id) const
{
    const auto found = handlers.find(id);
    // A copy: the handler may rebind its own id while it runs.
    if (found != handlers.end()) std::function<void()>(found->second)();
}

bool CommandBindings::isBound(CommandId id) const
{
    return handlers.contains(id);
}

}  // namespace Tessivo
