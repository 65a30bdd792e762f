// The desktop tests' way into what only MainWindow itself holds (the class names this one as
// its friend): its command state and long task, its page batch, its settings read at start, and
// the members no control reaches with the arguments a test needs. Its widgets and menu items
// are found as a user meets them (main_window_parts.h); its commands run through the
// controls or the slots and command bindings they connect to. Its features are reached as
// `window.features()`.
#pragma once

#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/main_window.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/page_reprocessor.h"
#include "core/imaging/qt/swap/recoverable_session.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <functional>
#include <utility>

namespace Tessivo {

class MainWindowTestAccess {
public:
    // The window's slot without arguments of this name ("onOpenFiles"), so that a test can
    // ask whether a control is connected to it; null for any other name.
    using Slot = void (MainWindow::*)();
    static Slot slotNamed(const QByteArray& name);

    // Whether a long command runs (the command state is not idle).
    static bool busy(const MainWindow& w) { return !w.runState->idle(); }
    // A long command begins (true) or ends (false), as the window's own long commands do.
    static void setBusy(MainWindow& w, bool busy)
    {
        if (busy)
            w.runState->begin();
        else
            w.runState->end();
    }
    // What each feature command runs, as a menu item runs it.
    static CommandBindings& bindings(MainWindow& w) { return w.bindings; }
    // Whether `trigger` (clicking an item, emitting a request) runs the feature command `id`
    // and nothing else: `id` is bound to a probe for good, so the command itself never runs.
    static bool runsCommand(MainWindow& w, CommandId id, const std::function<void()>& trigger)
    {
        int runs = 0;
        w.bindings.bind(id, [&runs] { ++runs; });
        trigger();
        w.bindings.bind(id, [] {});
        return runs == 1;
    }
    static bool longTaskRunning(const MainWindow& w) { return w.longTask->running(); }
    // The window's task for long commands: its progress signals reach a watching test.
    static PageTask& longTask(MainWindow& w) { return *w.longTask; }
    // Processes events until the window's long task (a whole-batch page command) has ended;
    // at once when none runs.
    static void finishLongTask(MainWindow& w)
    {
        while (w.longTask->running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Processes events until the scanned pages queued so far have joined the batch and what
    // the scanner reported after them has run; at once when none waits.
    static void finishScanIntake(DesktopWindow& w)
    {
        while (w.features().scanning->pagesWaiting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The window's page batch model: pages, current page, swap store, undo, autosave.
    static PageBatch& batch(MainWindow& w) { return *w.batch; }

    static const OcrSettings& ocrSettings(const MainWindow& w) { return w.ocrSettings; }

    static QList<IconBinding>& iconBindings(MainWindow& w) { return w.iconBindings; }

    static QList<QAction*>& pageActions(MainWindow& w) { return w.windowActions.needingPages; }

    static void refreshThumbnailCaptions(MainWindow& w) { w.refreshThumbnailCaptions(); }
    static void refreshAllThumbnailIcons(MainWindow& w) { w.refreshAllThumbnailIcons(); }

    static void updateBatchControls(MainWindow& w) { w.updateBatchControls(); }
    static void refreshInspector(MainWindow& w) { w.refreshInspector(); }
    static void showCurrentRow(MainWindow& w, int row) { w.showCurrentRow(row); }

    static QList<int> selectedPageRows(const MainWindow& w) { return w.selectedPageRows(); }
    static QList<int> targetPageRows(const MainWindow& w) { return w.targetPageRows(); }
    static QString defaultExportBaseName(const MainWindow& w) { return w.defaultExportBaseName(); }
    static bool restoreRecoveredSession(MainWindow& w, const RecoverableSession& session)
    {
        return w.restoreRecoveredSession(session);
    }
    // Recognises page `index` on the window's task, to its end, unless its OCR is valid.
    static void ensurePageOcr(MainWindow& w, int index)
    {
        w.ocrRoad->recognisePages({index}, {}, [](bool) {});
        finishLongTask(w);
    }
    static OcrSettings& ocrSettings(MainWindow& w) { return w.ocrSettings; }

    static void reprocessPage(MainWindow& w, int index, const QImage& original, bool keep,
                              bool refit, bool batchMode)
    {
        w.reprocessor->reprocessPage(index, original, keep, refit, batchMode);
    }
    static void rebinarizePage(MainWindow& w, int index, int threshold, bool view, bool refit)
    {
        w.reprocessor->rebinarizePage(index, threshold, view, refit);
    }
    static void reenhancePage(MainWindow& w, int index, bool keep)
    {
        w.reprocessor->reenhancePage(index, keep);
    }
    static int& thresholdMode(MainWindow& w) { return w.thresholdMode; }
    static int& fixedThreshold(MainWindow& w) { return w.fixedThreshold; }
    static int& styleIndex(MainWindow& w) { return w.styleIndex; }
    static int& despeckleIndex(MainWindow& w) { return w.despeckleIndex; }

    static void showToolHint(MainWindow& w, ViewerTool tool) { w.showToolHint(tool); }
    static void updatePixelInfoLabel(MainWindow& w, int x, int y, int gray, bool black)
    {
        w.updatePixelInfoLabel(x, y, gray, black);
    }
};

}  // namespace Tessivo
