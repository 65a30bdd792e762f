// The desktop program's command line:
//   "--ui-snapshot" <png>   show the window un-maximized, save it as a PNG after 350 ms, quit
//   "--split-preview"       after the start-up import, show the split-curtain view
//   <file or folder>        imported 40 ms after start; a missing one is named by the import
// Anything else is ignored, including a lone "--ui-snapshot" at the end and an argument
// that begins with "-" even when it names an existing file.
#pragma once

#include <QString>
#include <QStringList>

namespace Tessivo {

struct StartupOptions {
    QString snapshotPath;  // empty without "--ui-snapshot"
    bool splitPreview = false;
    QStringList startupFiles;  // files and folders, missing ones too, in command-line order
};

// Reads `arguments` from index 1 on; index 0, the program, is never examined. The "-" test
// is on the first character.
StartupOptions parseStartupArguments(const QStringList& arguments);

}  // namespace Tessivo
