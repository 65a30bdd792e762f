#include "app/shell/startup/startup_options.h"

#include <QFileInfo>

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
        } else if (!argument.startsWith(QLatin1Char('-')) && QFileInfo::exists(argument)) {
            options.startupFiles.append(argument);
        }
    }
    return options;
}

}  // namespace Tessivo
