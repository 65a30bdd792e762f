/*
 * Binds the update check command to a handler that builds a new dialog on each call, so each run
 * sends its own manifest request.
 */
#include "app/tools/update_check/update_check_feature.h"

#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/window_services.h"
#include "app/tools/update_check/update_check_dialog.h"

#include <QCoreApplication>

namespace Tessivo {

UpdateCheckFeature::UpdateCheckFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::CheckForUpdates, [this] { checkForUpdates(); });
}

void UpdateCheckFeature::checkForUpdates()
{
    // Lives on the stack: leaving this function destroys it and drops a request still under way.
    UpdateCheckDialog dialog(QCoreApplication::applicationVersion().trimmed(),
                             window.dialogParent());
    prompts().runDialog(dialog);
}

}  // namespace Tessivo
