// CommandBindings: what each CommandId runs. Feature objects bind their commands when they
// are made; menu items, toolbar items and inspector buttons run them by id, so the shell
// names a feature's command without knowing the feature. Owned by the main window; GUI
// thread only.
#pragma once

#include "app/shell/commands/command_id.h"

#include <functional>
#include <map>

namespace Tessivo {

class CommandBindings {
public:
    // Makes `id` run `handler` (replacing what it ran before); an empty handler unbinds it.
    void bind(CommandId id, std::function<void()> handler);
    // Runs what `id` is bound to; nothing when it is unbound.
    void run(CommandId id) const;
    bool isBound(CommandId id) const;

private:
    std::map<CommandId, std::function<void()>> handlers;
};

}  // namespace Tessivo
