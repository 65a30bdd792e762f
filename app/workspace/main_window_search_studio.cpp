// MainWindow's commands that open the search and redaction studio, and the callbacks
// through which the studio reads and changes the batch.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/workspace/search_redact_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace Tessivo {

void MainWindow::onOpenSearchDialog()
{
    openSearchRedactStudio(false);
}

void MainWindow::onOpenPiiRedactDialog()
{
    openSearchRedactStudio(true);
}

// Shows the search and redaction studio, creating it on first use; in PII mode ticks the
// SSN, card, e-mail and phone detectors when none of them is ticked. An information box
// without pages.
void MainWindow::openSearchRedactStudio(bool piiMode)
{
    if (batch->pages().isEmpty()) {
        MessagePrompt prompt;
        prompt.parent = this;
        prompt.title = QStringLiteral("Batch Search & PII Redaction");
        prompt.text = QStringLiteral("Open or scan one or more document pages first.");
        prompts().ask(prompt);
        return;
    }
    if (!searchDialog) {
        SearchRedactCallbacks callbacks;
        callbacks.pageCount = [this] { return static_cast<int>(batch->pages().size()); };
        callbacks.prepareOcr = [this](QWidget* parent, std::function<void(bool)> then) {
            indexBatchOcr(parent, std::move(then));
        };
        callbacks.pageWords = [this](int page) {
            return page >= 0 && page < batch->pages().size() ? batch->pages()[page].ocrWords
                                                             : QList<OcrWordBox>();
        };
        callbacks.preview = [this](int page, const QList<QRect>& rects, const QRect& focused) {
            showSearchMatches(page, rects, focused);
        };
        callbacks.redact = [this](const QMap<int, QList<QRect>>& rectsByPage,
                                  std::function<void(int, const QList<int>&)> done) {
            redactRegions(rectsByPage, std::move(done));
        };
        callbacks.clearHighlights = [this] {
            if (viewer) viewer->clearHighlights();
        };
        searchDialog = new SearchRedactDialog(std::move(callbacks), this);
    }
    searchDialog->show();
    searchDialog->raise();
    searchDialog->activateWindow();

    QCheckBox* const piiChecks[] = {searchDialog->ssnCheck, searchDialog->cardCheck,
                                    searchDialog->emailCheck, searchDialog->phoneCheck};
    if (piiMode && std::none_of(std::begin(piiChecks), std::end(piiChecks),
                                [](const QCheckBox* check) { return check && check->isChecked(); }))
        for (QCheckBox* check : piiChecks)
            if (check) check->setChecked(true);

    if (searchDialog->queryEdit) {
        searchDialog->queryEdit->setFocus();
        searchDialog->queryEdit->selectAll();
    }
}

// Drops the studio's results after pages were added, removed, reordered or changed under
// them; nothing before the studio exists.
void MainWindow::invalidateSearchResults()
{
    if (searchDialog) searchDialog->invalidateResults();
}

}  // namespace Tessivo
