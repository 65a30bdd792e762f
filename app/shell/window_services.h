// WindowServices: the narrow face of the main window that the desktop's feature objects
// (app/tools, app/workspace) work through: the batch, the command state, the window's task,
// the status bar and the window's page roads. MainWindow implements it; a feature holds a
// reference for its whole life, which the window's own outlives. GUI thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace Tessivo {

class CommandBindings;
class CommandState;
class PageBatch;
class PageTask;
struct OcrSettings;
struct PageEditRun;

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // The page batch model: pages, current page, swap store, undo, autosave.
    virtual PageBatch& pageBatch() = 0;
    // Whether a long command may start now; long commands begin() and end() it.
    virtual CommandState& commandState() = 0;
    // What each feature command runs; features bind theirs when they are made.
    virtual CommandBindings& commandBindings() = 0;
    // The window's task for long page commands and exports.
    virtual PageTask& windowTask() = 0;
    // The parent of the dialogs and prompts a feature shows: the window.
    virtual QWidget* dialogParent() = 0;
    // `text` (English, translated when shown) in the status bar for `timeoutMs` ms (0: until
    // replaced).
    virtual void showStatus(const QString& text, int timeoutMs) = 0;
    // `text` in the status bar as given, untranslated (a file name), for `timeoutMs` ms.
    virtual void showStatusAsGiven(const QString& text, int timeoutMs) = 0;
    // True while the binarisation engine runs; otherwise says why (a warning box the first
    // time, the status bar always) and gives false.
    virtual bool engineReady() = 0;
    // The OCR choice the window's recognition uses; a feature that changes it stores it.
    virtual OcrSettings& ocrSettingsInUse() = 0;
    // The inspector's engine combo shows `engine` (0..2), without choosing it again.
    virtual void showOcrEngine(int engine) = 0;
    // The inspector's models button says whether the configured model folder holds the
    // neural models.
    virtual void updateModelsButton() = 0;

    // The selected thumbnail rows, ascending; the current row when none is selected; empty
    // without pages.
    virtual QList<int> selectedPageRows() const = 0;
    // Every page row, ascending.
    virtual QList<int> allPageRows() const = 0;
    // The name an export of the selected pages (or, with `wholeBatch`, of the batch) is
    // proposed under, without extension.
    virtual QString defaultExportBaseName(bool wholeBatch = false) const = 0;

    // The OCR road: recognises the pages `rows` whose OCR is not valid on the window's task,
    // the command state busy meanwhile. `beforeRow`(row now or -1, step) runs before each
    // page on the GUI thread; false from it stops the run. Then `done`(true), at once when
    // no page needs recognition; `done`(false) after a stop, when the window closes, and at
    // once while a long command runs.
    virtual void recognisePages(const QList<int>& rows,
                                std::function<bool(int row, int step)> beforeRow,
                                std::function<void(bool complete)> done) = 0;

    // Runs `run`'s edit over the pages `rows` (valid rows) on the window's task, the command
    // state busy meanwhile; false, running nothing, when the state is not idle, `rows` is empty
    // or the engine is missing (page_edit.h).
    virtual bool startPageEditTask(const QList<int>& rows, const PageEditRun& run) = 0;
};

}  // namespace Tessivo
