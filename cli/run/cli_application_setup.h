// What tessivo-cli arranges around its Qt application object: an allocator suited to its
// page threads, a platform plugin that needs no display, and fonts for the Bates stamp.
//
// Main thread; shareAllocatorArenas before any other thread starts, chooseQtPlatform before
// the application object exists, addStampFonts after.
#pragma once

#include <QString>

namespace Tessivo {

// Lets all threads share two heap arenas. By default each busy page thread gets an arena
// of its own that keeps the multi-megabyte page buffers it freed; shared arenas reuse
// them, which made runs both smaller and faster.
void shareAllocatorArenas();

// "offscreen" when `programFolder` holds "platforms/libqoffscreen.so"; empty when it
// holds a "platforms" folder without it (the program ships its own plugins); otherwise
// "offscreen" when `qtPluginFolder` holds "platforms/libqoffscreen.so", else empty.
QString platformForProgramFolder(const QString& programFolder, const QString& qtPluginFolder);

// Sets QT_QPA_PLATFORM to platformForProgramFolder(the running program's folder, Qt's
// plugin folder) when the variable is unset or empty and that gives a name; a variable
// that is set is never changed. `argv0` stands in for the program's path when the
// system cannot tell it.
void chooseQtPlatform(const char* argv0);

// Keeps Qt's own diagnostics (such as the offscreen platform's note about a missing
// XDG_RUNTIME_DIR) off the console, whose standard error carries only the run's
// "[ERROR] " and "[WARN] " lines: debug, info and warning messages are dropped, critical
// and fatal ones are printed as "[ERROR] <message>".
void routeQtMessages();

// Adds the Liberation and DejaVu faces of the Debian font packages to the application's
// fonts when present; missing ones are ignored. Needs the QGuiApplication.
void addStampFonts();

}  // namespace Tessivo
