// Showing an exported file selected in the desktop's file manager.
#pragma once

#include <QString>

namespace Tessivo {

// Asks the session's file manager to show `path` selected (org.freedesktop.FileManager1
// ShowItems over D-Bus); when no file manager answers, opens the folder that holds it. The
// result is not reported. GUI thread; waits at most two seconds for the file manager.
void revealInExplorer(const QString& path);

}  // namespace Tessivo
