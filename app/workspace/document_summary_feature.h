// DocumentSummaryFeature: the offline document summary (CommandId::SummarizeDocument): the
// scope's pages recognised where needed (on the window's task), the analysis of their
// texts shown in a dialog, and the summary text and structured fields taken away through
// the clipboard or files. Builds on the analysis library's summary and sidecars and on the
// window's OCR road. Made by the desktop's assembly; GUI thread only.
#pragma once

#include <QList>

#include <functional>
#include <memory>

namespace Tessivo {

class WindowServices;
struct DocumentSummaryView;

class DocumentSummaryFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit DocumentSummaryFeature(WindowServices& window);

    // Recognises the pages of the summary's scope (all pages from two on, else the current
    // page), then shows the summary until the user closes it. Without pages, says so;
    // nothing while a long command runs.
    void summarize();

private:
    void runDialog(const std::shared_ptr<DocumentSummaryView>& shown, bool allPages);
    void recogniseScope(bool allPages, std::function<void(bool complete)> done);
    void rebuildView(bool allPages);
    void saveSummaryText();
    void exportFieldsCsv();
    void exportFieldsJson();

    WindowServices& window;
    DocumentSummaryView* view = nullptr;  // while the summary dialog runs
};

}  // namespace Tessivo
