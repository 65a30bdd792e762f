#include "app/shell/startup/startup_options.h"

namespace Tessivo {

StartupOptions parseStartupArguments(const QStringList& arguments)
{
    StartupOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--ui-snapshot")) {
            if (i + 1 < arguments.size()) options.snapshotPath = arguments[++i];
        } else if (argument == QLatin1String("--split-preview")) {
            options.splitPreview = true;
        } else if (!argument.startsWith(QLatin1Char('-'))) {
            // A missing file is imported too, so that the import's warning names it.
            options.startupFiles.append(argument);
        }
    }
    return options;
}

}  // namespace Tessivo
