// MainWindow's printing: the print dialog, the print preview and the one painting routine
// both go through. Pages print one per sheet, fitted into the printable area with their
// aspect ratio kept and centred; the printer comes from Qt's print support (CUPS on Linux,
// or a PDF file when the user prints to a file). A print job is painted on the window's task.

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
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

// Prints the pages the user picks on the window's task: the sheets are painted off the GUI
// thread, which hands over one page at a time, and the outcome goes to the status bar.
void MainWindow::onPrintDocument()
{
    if (!runState->idle() || batch->isEmpty()) return;
    const std::shared_ptr<QPrinter> printer = makePrinter(defaultExportBaseName());
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print Cleaned Document"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, batch->size());
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed or a long run started.
    if (!runState->idle() || batch->isEmpty()) return;

    const QList<int> rows = printedRows(*printer, batch->size(), batch->currentIndex());
    const BatchPage& first = batch->page(rows.first());
    const QPageLayout::Orientation orientation = orientationFor(first.pageWidth, first.pageHeight);
    auto outcome = std::make_shared<PrintOutcome>(PrintOutcome::Stopped);
    auto sheets = std::make_shared<int>(0);
    auto fileError = std::make_shared<QString>();
    const auto prepare = [this, printer, rows, orientation, outcome, sheets, fileError](int) {
        return PageTask::Work([this, printer, rows, orientation, outcome, sheets, fileError] {
            const auto pageImage = [this](int row) {
                QImage image;
                longTask->fetch([&] {
                    image = printablePage(row);
                    return true;
                });
                return image;
            };
            const auto stop = [this] { return longTask->cancelRequested(); };
            *outcome =
                printSheets(*printer, rows, orientation, pageImage, stop, *sheets, *fileError);
            return PageTask::Updater{};
        });
    };
    const auto finish = [this, outcome, sheets, fileError](bool) {
        runState->end();
        if (*outcome == PrintOutcome::CannotOpen) reportPrinterError();
        if (*outcome == PrintOutcome::NotWritten) reportPrintedFileError(this, *fileError);
        // A job that drew nothing is no job: saying it was submitted would hide the failure.
        showStatusMessage(statusBar(),
                          *sheets > 0 && *outcome == PrintOutcome::Printed
                              ? QStringLiteral("Print job submitted.")
                              : QStringLiteral("Print failed — nothing was printed."),
                          4000);
    };
    if (!longTask->start(1, prepare, finish)) return;
    runState->begin();
    showStatusMessage(statusBar(), QStringLiteral("Sending cleaned 1-bit document to printer..."));
}

void MainWindow::onPrintPreview()
{
    if (!runState->idle() || batch->isEmpty()) return;
    const std::shared_ptr<QPrinter> printer = makePrinter(defaultExportBaseName());
    QPrintPreviewDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print Preview — Tessivo® Razizizode"));
    dialog.resize(1040, 820);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &MainWindow::printDocument);
    prompts().runDialog(dialog);
}

// The preview's painting, on the GUI thread: the sheets of `printer`'s print range as
// onPrintDocument prints them; pages that cannot be loaded are left out without a sheet. A
// printer that cannot be opened, or a file printed to that is refused or cannot be put in
// place, gets a "Print Error" box. Returns the number of sheets drawn: 0 when nothing was
// printed.
int MainWindow::printDocument(QPrinter* printer)
{
    if (!printer || batch->isEmpty()) return 0;
    const QList<int> rows = printedRows(*printer, batch->size(), batch->currentIndex());
    const BatchPage& first = batch->page(rows.first());
    int sheets = 0;
    QString fileError;
    const PrintOutcome outcome = printSheets(
        *printer, rows, orientationFor(first.pageWidth, first.pageHeight),
        [this](int row) { return printablePage(row); }, [] { return false; }, sheets, fileError);
    if (outcome == PrintOutcome::CannotOpen) reportPrinterError();
    if (outcome != PrintOutcome::NotWritten) return sheets;
    reportPrintedFileError(this, fileError);
    return 0;
}

// Page `row`'s 1-bit page for a sheet, the batch then kept within its resident limit; null
// when the page cannot be loaded. GUI thread.
QImage MainWindow::printablePage(int row)
{
    if (!batch->ensureResident(row)) return QImage();
    const QImage image = batch->page(row).bitonalImage;
    batch->evictResident(batch->currentIndex());
    return image;
}

void MainWindow::reportPrinterError()
{
    MessagePrompt error;
    error.parent = this;
    error.icon = QMessageBox::Critical;
    error.title = QStringLiteral("Print Error");
    error.text = QStringLiteral("Could not initialize Windows printer device.");
    error.buttons = {{QString(), QMessageBox::AcceptRole, QMessageBox::Ok}};
    prompts().ask(error);
}

}  // namespace Tessivo
