// PageEditTask: runs a page command's edit (PageEditRun) over its pages as the window's task:
// each page is planned on the GUI thread; read when evicted, edited, enhanced and written to
// the swap store (its undo file, its new state and the pages it pushes out) on the task's
// thread; and taken into the batch on the GUI thread, so the window keeps repainting while a
// whole batch is processed. The road behind WindowServices::startPageEditTask, shared by the
// page edit, cleanup, stamp and redaction commands. Builds on the batch model, the window's
// task and command state and PageReprocessor. Owned by the window; GUI thread only.
#pragma once

#include <QList>

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

class PageReprocessor;
class WindowServices;
struct PageEditResult;
struct PageEditRun;
struct PagePlanes;
struct WindowControls;

class PageEditTask {
public:
    // Each of `window`, `controls` and `reprocessor` outlives this; `engine` is null when the
    // engine could not start.
    PageEditTask(WindowServices& window, const WindowControls& controls,
                 PageReprocessor& reprocessor, TessivoCore::Pipeline::Scanner* engine);

    // Runs `run`'s edit over the pages `rows` (valid rows) on the window's task, the command
    // state busy meanwhile; a long run over several pages shows its progress in the status
    // bar. At the end thumbnails, captions (when a page changed), inspector and undo follow,
    // then run.done. False, running nothing, when the state is not idle, `rows` is empty,
    // `run` has no edit or the engine is missing.
    bool start(const QList<int>& rows, const PageEditRun& run);

private:
    void applyPageEdit(int row, PageEditResult result, PagePlanes* planes, const PageEditRun& run);

    WindowServices& window;
    const WindowControls& controls;
    PageReprocessor& reprocessor;
    TessivoCore::Pipeline::Scanner* engine;
};

}  // namespace Tessivo
