// WindowActions: the menu actions the main window keeps hold of after building its menus,
// because other code reads or sets their state later (import cleanups, export toggles, the
// checked style, theme, language, view and tool) or shows them again elsewhere (the
// toolbar, the inspector and the context menus share the tool, view, undo and scanner
// actions). The command table names each by its member (Command::action).
// Plain pointers: the actions are Qt children of their menus, made by buildMenus and
// buildToolbar; any may be null in a window whose menus were not built. GUI thread only.
#pragma once

#include <QList>

class QAction;

namespace Tessivo {

struct WindowActions {
    QAction* pan = nullptr;  // canvas tools, ViewerTool 0..3
    QAction* crop = nullptr;
    QAction* erase = nullptr;
    QAction* redact = nullptr;
    QAction* cleanedView = nullptr;  // view modes, ViewMode 0..2
    QAction* splitView = nullptr;
    QAction* sideBySideView = nullptr;
    QAction* undo = nullptr;
    QAction* reset = nullptr;
    QList<QAction*> needingPages;  // enabled only while the batch holds pages
    QAction* grayscaleThumbnails = nullptr;
    QAction* ocrLayer = nullptr;
    QAction* embedOriginals = nullptr;
    QAction* nativeScannerUi = nullptr;
    QAction* autoOrient = nullptr;  // the import cleanups page intake reads
    QAction* autoDeskew = nullptr;
    QAction* autoCleanBorders = nullptr;
    QAction* autoPunchHoles = nullptr;
    QAction* autoSkipBlank = nullptr;
    QAction* styles[3] = {};
    QAction* themes[3] = {};  // by AppThemeId
    QAction* languages[8] = {};
};

}  // namespace Tessivo
