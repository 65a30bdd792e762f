// Printing: the print commands, the painting both go through and the sheets' layout.

#include "app/tools/print/print_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/tasks/page_task.h"
#include "app/shell/window_services.h"
#include "app/tools/print/printed_file.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>
#include <functional>
#include <memory>

namespace Tessivo {

namespace {

std::shared_ptr<QPrinter> makePrinter(const QString& documentName)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    return printer;
}

QPageLayout::Orientation orientationFor(int width, int height)
{
    return width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The rows of `printer`'s print range in a batch of `pages` pages whose current page is
// `current`: all, a range clamped to the batch, or the current page (the first when there is
// none). Empty for an empty batch.
QList<int> printedRows(const QPrinter& printer, int pages, int current)
{
    QList<int> rows;
    if (pages < 1) return rows;
    switch (printer.printRange()) {
        case QPrinter::CurrentPage:
            rows.append(std::clamp(current, 0, pages - 1));
            break;
        case QPrinter::PageRange: {
            const int from = std::clamp(printer.fromPage() - 1, 0, pages - 1);
            const int to = std::min(std::max(printer.toPage() - 1, from), pages - 1);
            for (int row = from; row <= to; ++row) rows.append(row);
            break;
        }
        default:
            for (int row = 0; row < pages; ++row) rows.append(row);
            break;
    }
    return rows;
}

// What painting the sheets came to.
enum class PrintOutcome { Printed, CannotOpen, Stopped, NotWritten };

// Paints `rows` on `printer`, one sheet per page that `pageImage` gives (a null image leaves
// the page out), each fitted into the sheet's printable area with its aspect ratio kept,
// centred and in its own orientation; the first sheet in `firstOrientation`. `stop` is asked
// before each page: true aborts the print job. `sheets` takes the sheets drawn. Any one thread
// at a time (Qt paints on a printer from any thread).
PrintOutcome paintSheets(QPrinter& printer, const QList<int>& rows,
                         QPageLayout::Orientation firstOrientation,
                         const std::function<QImage(int row)>& pageImage,
                         const std::function<bool()>& stop, int& sheets)
{
    sheets = 0;
    printer.setPageOrientation(firstOrientation);
    QPainter painter;
    if (!painter.begin(&printer)) return PrintOutcome::CannotOpen;
    for (const int row : rows) {
        if (stop()) {
            printer.abort();
            return PrintOutcome::Stopped;
        }
        const QImage image = pageImage(row);
        if (image.isNull()) continue;
        // The first sheet was laid out when the painter began (in the first listed page's
        // orientation); each later one takes its page's orientation.
        if (sheets > 0) {
            printer.setPageOrientation(orientationFor(image.width(), image.height()));
            if (!printer.newPage()) break;
        }
        // The painter's viewport keeps the first sheet's shape after an orientation change;
        // the printer knows the printable area of this sheet.
        const QRect area(0, 0, printer.width(), printer.height());
        if (area.width() > 0 && area.height() > 0) {
            const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QPoint topLeft(area.left() + (area.width() - size.width()) / 2,
                                 area.top() + (area.height() - size.height()) / 2);
            painter.drawImage(QRect(topLeft, size), image);
        }
        ++sheets;
    }
    painter.end();
    return PrintOutcome::Printed;
}

// The box for a printed file that the outputs' rule refused or that could not be put in
// place: `cause` names the file and the reason.
void reportPrintedFileError(QWidget* parent, const QString& cause)
{
    MessagePrompt error;
    error.parent = parent;
    error.icon = QMessageBox::Critical;
    error.title = QStringLiteral("Print Error");
    error.text = QStringLiteral("Could not write the printed file.");
    error.informativeText = cause;
    error.buttons = {{QString(), QMessageBox::AcceptRole, QMessageBox::Ok}};
    prompts().ask(error);
}

// Paints as paintSheets does into `printer`, a file it prints to first into a temporary
// file (PrintedFile) and put in place once painted. NotWritten, with `error`, when the file
// was refused or could not be put in place.
PrintOutcome printSheets(QPrinter& printer, const QList<int>& rows,
                         QPageLayout::Orientation firstOrientation,
                         const std::function<QImage(int row)>& pageImage,
                         const std::function<bool()>& stop, int& sheets, QString& error)
{
    sheets = 0;
    PrintedFile file;
    switch (file.begin(printer)) {
        case PrintedFile::Start::Refused:
            error = file.error();
            return PrintOutcome::NotWritten;
        case PrintedFile::Start::CannotOpen:
            return PrintOutcome::CannotOpen;
        default:
            break;
    }
    const PrintOutcome outcome =
        paintSheets(printer, rows, firstOrientation, pageImage, stop, sheets);
    const bool printed = outcome == PrintOutcome::Printed && sheets > 0;
    if (file.finish(printer, printed) || !printed) return outcome;
    error = file.error();
    return PrintOutcome::NotWritten;
}

}  // namespace

PrintFeature::PrintFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::PrintDocument, [this] { printDocument(); });
    window.commandBindings().bind(CommandId::PrintPreview, [this] { printPreview(); });
}

void PrintFeature::printDocument()
{
    PageBatch& batch = window.pageBatch();
    if (!window.commandState().idle() || batch.isEmpty()) return;
    const std::shared_ptr<QPrinter> printer = makePrinter(window.defaultExportBaseName(false));
    QPrintDialog dialog(printer.get(), window.dialogParent());
    dialog.setWindowTitle(QStringLiteral("Print Cleaned Document"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, batch.size());
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed or a long run started.
    if (!window.commandState().idle() || batch.isEmpty()) return;

    const QList<int> rows = printedRows(*printer, batch.size(), batch.currentIndex());
    const BatchPage& first = batch.page(rows.first());
    const QPageLayout::Orientation orientation = orientationFor(first.pageWidth, first.pageHeight);
    auto outcome = std::make_shared<PrintOutcome>(PrintOutcome::Stopped);
    auto sheets = std::make_shared<int>(0);
    auto fileError = std::make_shared<QString>();
    // The work on the task's thread reaches the feature only through the task's fetches,
    // which run on the GUI thread.
    PageTask* const task = &window.windowTask();
    const auto prepare = [this, task, printer, rows, orientation, outcome, sheets, fileError](int) {
        return PageTask::Work([this, task, printer, rows, orientation, outcome, sheets, fileError] {
            const auto pageImage = [this, task](int row) {
                QImage image;
                task->fetch([&] {
                    image = printablePage(row);
                    return true;
                });
                return image;
            };
            const auto stop = [task] { return task->cancelRequested(); };
            *outcome =
                printSheets(*printer, rows, orientation, pageImage, stop, *sheets, *fileError);
            return PageTask::Updater{};
        });
    };
    const auto finish = [this, outcome, sheets, fileError](bool) {
        window.commandState().end();
        if (*outcome == PrintOutcome::CannotOpen) reportPrinterError();
        if (*outcome == PrintOutcome::NotWritten)
            reportPrintedFileError(window.dialogParent(), *fileError);
        // A job that drew nothing is no job: saying it was submitted would hide the failure.
        window.showStatus(*sheets > 0 && *outcome == PrintOutcome::Printed
                              ? QStringLiteral("Print job submitted.")
                              : QStringLiteral("Print failed — nothing was printed."),
                          4000);
    };
    if (!window.windowTask().start(1, prepare, finish)) return;
    window.commandState().begin();
    window.showStatus(QStringLiteral("Sending cleaned 1-bit document to printer..."), 0);
}

void PrintFeature::printPreview()
{
    if (!window.commandState().idle() || window.pageBatch().isEmpty()) return;
    const std::shared_ptr<QPrinter> printer = makePrinter(window.defaultExportBaseName(false));
    QPrintPreviewDialog dialog(printer.get(), window.dialogParent());
    dialog.setWindowTitle(QStringLiteral("Print Preview — Tessivo® Razizizode"));
    dialog.resize(1040, 820);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* printer) { paintPreview(printer); });
    prompts().runDialog(dialog);
}

int PrintFeature::paintPreview(QPrinter* printer)
{
    const PageBatch& batch = window.pageBatch();
    if (!printer || batch.isEmpty()) return 0;
    const QList<int> rows = printedRows(*printer, batch.size(), batch.currentIndex());
    const BatchPage& first = batch.page(rows.first());
    int sheets = 0;
    QString fileError;
    const PrintOutcome outcome = printSheets(
        *printer, rows, orientationFor(first.pageWidth, first.pageHeight),
        [this](int row) { return printablePage(row); }, [] { return false; }, sheets, fileError);
    if (outcome == PrintOutcome::CannotOpen) reportPrinterError();
    if (outcome != PrintOutcome::NotWritten) return sheets;
    reportPrintedFileError(window.dialogParent(), fileError);
    return 0;
}

QImage PrintFeature::printablePage(int row)
{
    PageBatch& batch = window.pageBatch();
    if (!batch.ensureResident(row)) return QImage();
    const QImage image = batch.page(row).bitonalImage;
    batch.evictResident(batch.currentIndex());
    return image;
}

void PrintFeature::reportPrinterError()
{
    MessagePrompt error;
    error.parent = window.dialogParent();
    error.icon = QMessageBox::Critical;
    error.title = QStringLiteral("Print Error");
    error.text = QStringLiteral("Could not initialize Windows printer device.");
    error.buttons = {{QString(), QMessageBox::AcceptRole, QMessageBox::Ok}};
    prompts().ask(error);
}

}  // namespace Tessivo
