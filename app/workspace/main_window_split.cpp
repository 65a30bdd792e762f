// MainWindow's document split model: the documents and names the split marks give, and the
// two manual commands that set a mark and name a document.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/workspace/split_document.h"

#include <QInputDialog>
#include <QSet>
#include <QStatusBar>

#include <algorithm>

namespace Tessivo {

namespace {

QString numberedStem(const QString& prefix, int number)
{
    return QStringLiteral("%1_%2").arg(prefix).arg(number, 3, 10, QLatin1Char('0'));
}

}  // namespace

QList<SplitDocument> MainWindow::computeSplitDocuments(const QString& stemPrefix) const
{
    QList<SplitDocument> documents;
    if (pages.isEmpty()) return documents;
    const QString prefix =
        sanitizeStem(stemPrefix.isEmpty() ? splitDocPrefix : stemPrefix, QStringLiteral("Doc"));

    QSet<QString> usedNames;
    SplitDocument current;
    int number = 0;
    for (int row = 0; row < pages.size(); ++row) {
        const BatchPage& page = pages[row];
        if (row == 0 || page.splitBefore) {
            if (!current.pages.isEmpty()) documents.append(current);
            ++number;
            const QString numbered = numberedStem(prefix, number);
            const QString custom = page.customDocName.trimmed();
            const QString base = custom.isEmpty() ? numbered : sanitizeStem(custom, numbered);
            QString name = base;
            for (int suffix = 2; usedNames.contains(name.toLower()); ++suffix)
                name = QStringLiteral("%1_%2").arg(base).arg(suffix);
            usedNames.insert(name.toLower());
            current = SplitDocument{name, {}};
        }
        current.pages.append(row);
    }
    documents.append(current);
    return documents;
}

void MainWindow::onToggleSplitBeforeSelected()
{
    if (busy) return;
    if (pages.size() < 2) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Add at least 2 pages to insert document split boundaries."), 3000);
        return;
    }
    bool flipped = false;
    for (const int row : selectedPageRows()) {
        if (row <= 0) continue;
        pages[row].splitBefore = !pages[row].splitBefore;
        flipped = true;
    }
    if (!flipped) {
        showStatusMessage(
            statusBar(),
            QStringLiteral("Select Page 2 or later to toggle a document split boundary before it."),
            3500);
        return;
    }
    refreshAllThumbnailIcons();
    refreshThumbnailCaptions();
    updateBatchControls();
    showStatusMessage(
        statusBar(),
        QStringLiteral("Updated split boundary — Batch currently divided into %1 document(s).")
            .arg(documentCount()),
        4000);
}

void MainWindow::onRenameSplitDocument()
{
    if (busy || pages.isEmpty()) return;
    const QList<int> selected = selectedPageRows();
    const int anchor = std::clamp(selected.isEmpty() ? currentPageIndex : selected.first(), 0,
                                  static_cast<int>(pages.size()) - 1);
    int first = anchor;
    while (first > 0 && !pages[first].splitBefore) --first;
    int number = 1;
    for (int row = 1; row <= first; ++row)
        if (pages[row].splitBefore) ++number;

    const QString proposal = pages[first].customDocName.isEmpty()
                                 ? numberedStem(splitDocPrefix, number)
                                 : pages[first].customDocName;
    QInputDialog input(this);
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("Rename Split Document #%1").arg(number));
    input.setLabelText(QStringLiteral("Filename stem for Document #%1 (starting at Page %2):")
                           .arg(number)
                           .arg(first + 1));
    input.setTextValue(proposal);
    if (prompts().runDialog(input) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed under it.
    if (busy || first >= pages.size()) return;

    const QString stem = sanitizeStem(input.textValue(), QString());
    pages[first].customDocName = stem;
    refreshThumbnailCaptions();
    showStatusMessage(statusBar(),
                      QStringLiteral("Document #%1 stem set to \"%2\".")
                          .arg(number)
                          .arg(stem.isEmpty() ? proposal : stem),
                      3500);
}

}  // namespace Tessivo
