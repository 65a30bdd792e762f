// The search and redaction studio's opening, its commands and the callbacks through which the
// studio reads and changes the batch.

#include "app/workspace/search/search_redaction_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_services.h"
#include "app/workspace/search_redact_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace Tessivo {

// Both commands open the same studio; the flag only decides whether the personal-data boxes may be
// ticked in advance.
SearchRedactionFeature::SearchRedactionFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::SearchDialog, [this] { openStudio(false); });
    window.commandBindings().bind(CommandId::PiiRedactDialog, [this] { openStudio(true); });
}

void SearchRedactionFeature::openStudio(bool piiMode)
{
    PageBatch& batch = window.pageBatch();
    // Tested before the studio is created or shown, so with an empty batch the user gets just the
    // message.
    if (batch.isEmpty()) {
        MessagePrompt prompt;
        prompt.parent = window.dialogParent();
        prompt.title = QStringLiteral("Batch Search & PII Redaction");
        prompt.text = QStringLiteral("Open or scan one or more document pages first.");
        prompts().ask(prompt);
        return;
    }
    // The studio is built once and reused while the pointer is set. Its callbacks therefore read
    // the batch at the time of each call instead of keeping a copy, and both the batch and this
    // feature must outlive their use.
    if (!studio) {
        SearchRedactCallbacks callbacks;
        callbacks.pageCount = [&batch] { return batch.size(); };
        callbacks.prepareOcr = [this](QWidget* parent, std::function<void(bool)> then) {
            indexBatchOcr(parent, std::move(then));
        };
        // The studio may ask for a row that the batch no longer has; it then gets an empty word
        // list.
        callbacks.pageWords = [&batch](int page) {
            return page >= 0 && page < batch.size() ? batch.page(page).ocrWords
                                                    : QList<OcrWordBox>();
        };
        callbacks.preview = [this](int page, const QList<QRect>& rects, const QRect& focused) {
            showSearchMatches(page, rects, focused);
        };
        // The completion function is moved along, so redactRegions takes over the duty of
        // reporting back.
        callbacks.redact = [this](const QMap<int, QList<QRect>>& rectsByPage,
                                  std::function<void(int, const QList<int>&)> done) {
            redactRegions(rectsByPage, std::move(done));
        };
        callbacks.clearHighlights = [this] {
            // The viewer is looked up at each call because there may be none at that moment.
            if (DocumentViewer* viewer = window.pageViewer()) viewer->clearHighlights();
        };
        studio = new SearchRedactDialog(std::move(callbacks), window.dialogParent());
    }
    // On a later call the studio may be hidden or lie behind other windows, so it is shown, raised
    // and activated each time.
    studio->show();
    studio->raise();
    studio->activateWindow();

    // The pointers can be null, so both the test and the loop below check them.
    QCheckBox* const piiChecks[] = {studio->ssnCheck, studio->cardCheck, studio->emailCheck,
                                    studio->phoneCheck};
    // Ticks all four boxes only if none is ticked yet. If the user had chosen e-mail alone, that
    // choice stays.
    if (piiMode && std::none_of(std::begin(piiChecks), std::end(piiChecks),
                                [](const QCheckBox* check) { return check && check->isChecked(); }))
        for (QCheckBox* check : piiChecks)
            if (check) check->setChecked(true);

    // Selecting the old query lets the user type a new one straight over it.
    if (studio->queryEdit) {
        studio->queryEdit->setFocus();
        studio->queryEdit->selectAll();
    }
}

void SearchRedactionFeature::invalidateResults()
{
    // Until the studio has been opened there are no results to drop, so the call does nothing.
    if (studio) studio->invalidateResults();
}

}  // namespace Tessivo
