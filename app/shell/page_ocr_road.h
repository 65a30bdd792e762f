// PageOcrRoad: the window's page OCR on demand, the one road by which the features recognise
// batch pages. A page is recognised once and its result kept with it: the page is copied on
// the GUI thread (PageOcrJob), recognised on the window's task or by the caller's own thread,
// and the result taken back on the GUI thread by the page's identity, so it never lands on
// another page (page_ocr_job.h).
//
// Works through the window's narrow face: its batch, command state, task, OCR settings and
// status bar. Made and owned by the window, which outlives it. GUI thread only.
#pragma once

#include "app/shell/tasks/page_task.h"

#include <QList>

#include <functional>

namespace Tessivo {

class WindowServices;
struct OcrPageResult;
struct PageOcrJob;

class PageOcrRoad {
public:
    explicit PageOcrRoad(WindowServices& window);

    // Recognises the pages of `rows` (batch rows; invalid ones are skipped) whose OCR is not
    // valid, one step per page, as the window's task, the command state busy meanwhile. The
    // pages are followed by identity, not by row; after each copy the batch is kept within
    // its resident limit. Before each page `beforeRow`(its row now or -1 when it is gone,
    // step) runs on the GUI thread (to show progress; may be empty); false from it stops the
    // run there. Then `done`(true), and at once when no page needs recognition; `done`(false)
    // after a stop, when the window closes meanwhile, and at once while a long command runs.
    // Pages recognised before a stop keep their OCR.
    void recognisePages(const QList<int>& rows, std::function<bool(int row, int step)> beforeRow,
                        std::function<void(bool complete)> done);
    // What recognising page `row` needs, copied from the page with the window's OCR settings;
    // a job that is not needed for a row outside the batch, a page whose OCR is valid or one
    // that cannot be loaded.
    PageOcrJob job(int row);
    // The recognition of `job` as a step of the window's task: the engine on the task's
    // thread, the result taken back by apply() on the GUI thread.
    PageTask::Work work(const PageOcrJob& job);
    // `result` becomes the OCR of the job's page wherever that page is now, and of no page
    // when it was removed meanwhile; an engine warning goes to the status bar for 5 s.
    void apply(const PageOcrJob& job, const OcrPageResult& result);

private:
    WindowServices& window;
};

}  // namespace Tessivo
