// SearchRedactionFeature: the batch search and redaction studio. It opens the studio
// (SearchRedactDialog, made on first use as a child of the window and kept), recognises
// every page without valid OCR before a search, shows the hits on the canvas and burns the
// chosen hits into the pages for good (search_redaction_feature_burn.cpp). Its commands:
// CommandId::SearchDialog and CommandId::PiiRedactDialog.
//
// Works through the window's narrow face (WindowServices): the batch, the command state, the
// window's task, the OCR road and the page-edit road (page_edit.h). Made by the window's
// assembly; the window outlives it. GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QRect>

#include <functional>

class QWidget;

namespace Tessivo {

class SearchRedactDialog;
class WindowServices;

class SearchRedactionFeature {
public:
    // Binds the feature's commands in the window's command bindings.
    explicit SearchRedactionFeature(WindowServices& window);

    // Shows the studio, creating it on first use; in PII mode ticks the SSN, card, e-mail and
    // phone detectors when none of them is ticked. An information box without pages.
    void openStudio(bool piiMode);
    // Drops the studio's results after pages were added, removed, reordered or changed under
    // them; nothing before the studio exists.
    void invalidateResults();

    // Recognises every page whose OCR is not valid as the window's task, with a cancellable
    // progress dialog (child of `parent`, else of the window): each page is copied on the GUI
    // thread, recognised on the task's thread and its result taken back on the GUI thread.
    // Then `done`(true); `done`(false) at once while the command state is not idle, or at the
    // end when cancelled or when a page still to read left the batch meanwhile; pages done
    // before then keep their OCR. A page that cannot be loaded stays without OCR.
    void indexBatchOcr(QWidget* parent, std::function<void(bool complete)> done);
    // Shows page `page` (switching and fitting the canvas when it is not current) with the
    // hit rectangles `rects` and the centred `focused` one, page pixels. Ignored while not
    // idle or for a page outside the batch.
    void showSearchMatches(int page, const QList<QRect>& rects, const QRect& focused);
    // Burns `rectsByPage` (batch row -> page-pixel rectangles) into the pages for good as the
    // window's task, with a cancellable progress dialog: each rectangle grown by 2 px and
    // clipped to the page, skipped when under 2 px either way, blackened in the grey original
    // and the 1-bit page (on the task's thread), added to the page's redactions, and the OCR
    // words it touches dropped; one undo step per changed page. Rows outside the batch and
    // pages that cannot be loaded are skipped; a cancel keeps the pages burned so far. Then
    // `done` with the number of pages changed and their rows; `done`(-1, none) at once while
    // not idle.
    void redactRegions(const QMap<int, QList<QRect>>& rectsByPage,
                       std::function<void(int pagesChanged, const QList<int>& burnedPages)> done);

private:
    WindowServices& window;
    // Made on first use, a child of the window; null while a burn runs, so that the burn's
    // own page changes leave its results alone.
    SearchRedactDialog* studio = nullptr;
};

}  // namespace Tessivo
