#include "app/workspace/document_summary_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/page_ocr_road.h"
#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/theme/themed_progress_dialog.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/window_services.h"
#include "app/workspace/document_summary_view.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/sidecars/sidecar_summary_options.h"
#include "core/analysis/understanding/summary/document_analysis.h"
#include "core/analysis/understanding/summary/offline_summary.h"
#include "core/writers/qt/output_file_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace Tessivo {
namespace {

QPushButton* addUntranslatedButton(QWidget* parent, QHBoxLayout* row, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("_tq_no_translate", true);
    row->addWidget(button);
    return button;
}

// Writes `bytes` to the file the user picks, after the outputs' replacement rule through a
// temporary file that replaces it only once complete, and reports the outcome: the file's
// name in `window`'s status bar, or a warning naming the path and the reason (nothing then
// replaces an earlier file).
void saveChosenFile(QWidget* dialog, WindowServices& window, const QString& caption,
                    const QString& proposedName, const QString& filter, const QByteArray& bytes)
{
    const QString path =
        prompts().saveFileName(dialog, translateUiText(caption), proposedName, filter, nullptr);
    if (path.isEmpty()) return;
    QString error;
    if (!writeOutputFile(path, bytes, error)) {
        MessagePrompt warning;
        warning.parent = dialog;
        warning.icon = QMessageBox::Warning;
        warning.title = caption;
        warning.text = QStringLiteral("Cannot write file: %1").arg(path);
        warning.informativeText = error;
        prompts().ask(warning);
        return;
    }
    window.showStatusAsGiven(QFileInfo(path).fileName(), 5000);
}

// The dialog's first row: the title the rebuild writes, and the scope combo (all pages or
// the current page; only the current page, fixed, for a batch of one).
QHBoxLayout* summaryHeaderRow(DocumentSummaryView& view, QDialog& dialog, bool allPages)
{
    auto* header = new QHBoxLayout;
    view.titleLabel = new QLabel(&dialog);
    view.titleLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    view.titleLabel->setWordWrap(true);
    // The analysis writes the title and the type name in the interface language already, and
    // the rebuild translates the words of its own.
    view.titleLabel->setProperty("_tq_no_translate", true);
    header->addWidget(view.titleLabel, 1);
    view.scopeCombo = new QComboBox(&dialog);
    view.scopeCombo->setProperty("_tq_no_translate", true);
    const QString currentPageText = translateUiText(QStringLiteral("Current Page"));
    if (allPages) {
        view.scopeCombo->addItem(
            translateUiText(
                QStringLiteral("All Pages in Batch (%1)").arg(QString::number(view.pageCount))),
            true);
        view.scopeCombo->addItem(
            currentPageText + QStringLiteral(" (%1)").arg(QString::number(view.currentPage + 1)),
            false);
    } else {
        view.scopeCombo->addItem(currentPageText + QStringLiteral(" (1)"), false);
        view.scopeCombo->setEnabled(false);
    }
    header->addWidget(view.scopeCombo);
    return header;
}

// Styles `dialog` and lays out the view's widgets in it: the header row, the statistics line
// and the browser. Returns the dialog's layout, for the buttons.
QVBoxLayout* buildSummaryDialog(DocumentSummaryView& view, QDialog& dialog, bool allPages)
{
    view.dialog = &dialog;
    dialog.setWindowTitle(translateUiText(QStringLiteral("Offline Document Summary & Key Facts")));
    dialog.resize(720, 580);
    dialog.setStyleSheet(
        dialogStyleSheet(currentThemeId()) +
        QStringLiteral(" QTextBrowser { background: %1; border: 1px solid %2; border-radius: 6px; "
                       "padding: 10px; font-size: 13px; }")
            .arg(view.palette.canvasBackground.name(), view.palette.controlBorder));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSpacing(10);
    layout->addLayout(summaryHeaderRow(view, dialog, allPages));
    view.statsLabel = new QLabel(&dialog);
    view.statsLabel->setProperty("_tq_no_translate", true);
    view.statsLabel->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(view.palette.textMuted));
    layout->addWidget(view.statsLabel);
    view.browser = new QTextBrowser(&dialog);
    view.browser->setOpenLinks(false);
    layout->addWidget(view.browser, 1);
    return layout;
}

struct SummaryButtons {
    QPushButton* copy;
    QPushButton* save;
    QPushButton* csv;
    QPushButton* json;
    QPushButton* close;
};

// The dialog's bottom row: the four ways to take the summary away, then Close at the right.
SummaryButtons addSummaryButtons(QDialog& dialog, QVBoxLayout& layout, bool vietnamese)
{
    auto* row = new QHBoxLayout;
    const auto add = [&dialog, row](const char* text) {
        return addUntranslatedButton(&dialog, row, translateUiText(QString::fromUtf8(text)));
    };
    SummaryButtons buttons{};
    buttons.copy = add("Copy Summary");
    buttons.save = add("Save Summary (.txt)...");
    buttons.csv = add("Export CSV...");
    buttons.json = add("Export JSON...");
    row->addStretch();
    buttons.close = addUntranslatedButton(
        &dialog, row, vietnamese ? QStringLiteral("Đóng") : QStringLiteral("Close"));
    layout.addLayout(row);
    return buttons;
}

}  // namespace

DocumentSummaryFeature::DocumentSummaryFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::SummarizeDocument, [this] { summarize(); });
}

void DocumentSummaryFeature::summarize()
{
    if (!window.commandState().idle()) return;
    const PageBatch& batch = window.pageBatch();
    if (batch.isEmpty()) {
        MessagePrompt info;
        info.parent = window.dialogParent();
        info.title = translateUiText(QStringLiteral("Document Summary"));
        info.text = translateUiText(QStringLiteral("Open or scan a document page first."));
        prompts().ask(info);
        return;
    }

    auto shown = std::make_shared<DocumentSummaryView>();
    shown->language = languageCode().toStdString();
    shown->vietnamese = shown->language == "vi";
    shown->pageCount = batch.size();
    shown->currentPage = batch.currentIndex() >= 0 && batch.currentIndex() < shown->pageCount
                             ? batch.currentIndex()
                             : 0;
    shown->palette = themePalette(currentThemeId());
    const bool allPages = shown->pageCount >= 2;

    // The scope's pages are recognised on the window's task; the dialog opens once they are.
    view = shown.get();
    recogniseScope(allPages, [this, shown, allPages](bool recognised) {
        const auto forgetView = qScopeGuard([this] { view = nullptr; });
        if (!recognised) {
            window.showStatus(translateUiText(QStringLiteral("Document summary canceled.")), 3000);
            return;
        }
        runDialog(shown, allPages);
    });
}

// Shows the summary of `view`'s scope (all pages or its current page) in its dialog until
// the user closes it; changing the scope there recognises what the new scope lacks, then
// rebuilds the summary.
void DocumentSummaryFeature::runDialog(const std::shared_ptr<DocumentSummaryView>& shown,
                                       bool allPages)
{
    DocumentSummaryView& open = *shown;
    QDialog dialog(window.dialogParent());
    QVBoxLayout* layout = buildSummaryDialog(open, dialog, allPages);
    const SummaryButtons buttons = addSummaryButtons(dialog, *layout, open.vietnamese);
    QObject::connect(buttons.copy, &QPushButton::clicked, &dialog, [this, &open] {
        QApplication::clipboard()->setText(open.summaryText);
        window.showStatus(translateUiText(QStringLiteral("Document summary copied to clipboard.")),
                          4000);
    });
    QObject::connect(buttons.save, &QPushButton::clicked, &dialog, [this] { saveSummaryText(); });
    QObject::connect(buttons.csv, &QPushButton::clicked, &dialog, [this] { exportFieldsCsv(); });
    QObject::connect(buttons.json, &QPushButton::clicked, &dialog, [this] { exportFieldsJson(); });
    QObject::connect(buttons.close, &QPushButton::clicked, &dialog, &QDialog::accept);

    rebuildView(allPages);
    QObject::connect(open.scopeCombo, &QComboBox::currentIndexChanged, &dialog,
                     [this, weak = std::weak_ptr(shown)](int index) {
                         const auto still = weak.lock();
                         if (!still) return;
                         const bool scopeAll = still->scopeCombo->itemData(index).toBool();
                         recogniseScope(scopeAll, [this, weak, scopeAll](bool recognised) {
                             // The dialog may have closed while the pages were recognised.
                             const auto shownStill = weak.lock();
                             if (recognised && shownStill && view == shownStill.get())
                                 rebuildView(scopeAll);
                         });
                     });

    window.showStatus(open.vietnamese ? QStringLiteral("Đã tạo tóm tắt tài liệu ngoại tuyến.")
                                      : QStringLiteral("Offline document summary ready."),
                      4000);
    prompts().runDialog(dialog);
}

// Recognises the pages of the summary's scope (every page, or the summary's current page)
// that lack valid OCR on the window's task: one page with a status text, several under a
// cancellable progress dialog (Cancel takes effect once the page in hand is recognised).
// Then `done`(true), at once when every page has valid OCR; `done`(false) when the user
// cancelled, the window closed or another long task runs. Pages recognised before a cancel
// keep their OCR.
void DocumentSummaryFeature::recogniseScope(bool allPages, std::function<void(bool complete)> done)
{
    const PageBatch& batch = window.pageBatch();
    QList<int> missing;
    const QList<int> scope = allPages ? window.allPageRows()
                             : view   ? QList<int>{view->currentPage}
                                      : QList<int>{};
    for (const int row : scope) {
        if (row < batch.size() && !batch.page(row).ocrValid) missing.append(row);
    }
    if (missing.isEmpty() || !window.commandState().idle()) {
        done(missing.isEmpty());
        return;
    }

    const QString running =
        translateUiText(QStringLiteral("Running offline OCR for document summary..."));
    std::shared_ptr<QProgressDialog> progress;
    if (missing.size() == 1) {
        window.showStatus(running, 0);
    } else {
        progress =
            std::make_shared<QProgressDialog>(running, translateUiText(QStringLiteral("Cancel")), 0,
                                              int(missing.size()), window.dialogParent());
        progress->setWindowTitle(translateUiText(QStringLiteral("Document Summary")));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
    }
    const auto beforeRow = [&batch, progress](int row, int step) {
        if (!progress) return true;
        if (progress->wasCanceled()) return false;
        showProgressQuietly(
            *progress,
            translateUiText(QStringLiteral("Page %1 of %2")
                                .arg(QString::number(row + 1), QString::number(batch.size()))),
            step);
        return true;
    };
    window.pageOcr().recognisePages(missing, beforeRow,
                                    [progress, done = std::move(done)](bool complete) {
                                        // A Cancel pressed while the last page was read counts too.
                                        const bool cancelled = progress && progress->wasCanceled();
                                        if (progress) progress->close();
                                        done(complete && !cancelled);
                                    });
}

// Recomputes the summary, the summary text and the document fields of the scope and
// redraws the view; pages of the scope without valid OCR count as empty. Nothing without
// a summary view.
void DocumentSummaryFeature::rebuildView(bool allPages)
{
    if (!view) return;
    DocumentSummaryView& shown = *view;
    const PageBatch& batch = window.pageBatch();

    std::vector<std::string> texts;
    const QList<int> scope = allPages ? window.allPageRows() : QList<int>{shown.currentPage};
    for (const int row : scope) {
        if (row < batch.size()) texts.push_back(batch.page(row).ocrText.toUtf8().toStdString());
    }
    TessivoCore::SummaryOptions options;
    options.maxHighlights = allPages ? 6 : 4;
    options.maxKeyFacts = 6;
    options.vietnamese = shown.vietnamese;
    options.language = shown.language;
    const TessivoCore::DocumentSummary summary = TessivoCore::analyze_document(texts, options);
    // The exported fields use the sidecar analysis, not the interface language, so that they
    // match byte for byte what the command line and the watch folder write for these pages.
    shown.fields = TessivoCore::extract_document_fields(
        texts, window.defaultExportBaseName().toUtf8().toStdString(),
        TessivoCore::kSidecarSummaryOptions);
    shown.summaryText =
        QString::fromStdString(TessivoCore::build_offline_summary(summary, shown.language));

    shown.titleLabel->setText(QString::fromStdString(summary.title));
    shown.statsLabel->setText(
        QStringLiteral("%1  •  %2  •  %3")
            .arg(
                QString::fromStdString(summary.docTypeName),
                translateUiText(QStringLiteral("%1 Pages").arg(QString::number(summary.pageCount))),
                translateUiText(QStringLiteral("Document Summary"))));
    shown.browser->setHtml(documentSummaryHtml(summary, shown.palette));
}

// The summary dialog's file buttons: the summary text, and the fields as the CSV and
// JSON sidecars, each to a file the user picks. A file that cannot be written is
// reported in a warning and leaves an earlier file of that name as it was.
void DocumentSummaryFeature::saveSummaryText()
{
    if (!view) return;
    saveChosenFile(view->dialog, window, QStringLiteral("Save Document Summary"),
                   window.defaultExportBaseName() + QStringLiteral("_summary.txt"),
                   QStringLiteral("Text Files (*.txt);;All Files (*)"), view->summaryText.toUtf8());
}

void DocumentSummaryFeature::exportFieldsCsv()
{
    if (!view) return;
    saveChosenFile(view->dialog, window, QStringLiteral("Export Structured CSV"),
                   window.defaultExportBaseName() + QStringLiteral("_fields.csv"),
                   QStringLiteral("CSV Files (*.csv);;All Files (*)"),
                   QByteArray::fromStdString(TessivoCore::document_fields_to_csv({view->fields})));
}

void DocumentSummaryFeature::exportFieldsJson()
{
    if (!view) return;
    saveChosenFile(view->dialog, window, QStringLiteral("Export Structured JSON"),
                   window.defaultExportBaseName() + QStringLiteral("_fields.json"),
                   QStringLiteral("JSON Files (*.json);;All Files (*)"),
                   QByteArray::fromStdString(TessivoCore::document_fields_to_json(view->fields)));
}

}  // namespace Tessivo
