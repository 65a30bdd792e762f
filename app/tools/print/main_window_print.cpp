// MainWindow's printing: the print dialog, the print preview and the one painting routine
// both go through. Pages print one per sheet, fitted into the printable area with their
// aspect ratio kept and centred; the printer comes from Qt's print support (CUPS on Linux,
// or a PDF file when the user prints to a file).

#include "app/shell/main_window.h"

#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace Tessivo {

namespace {

std::unique_ptr<QPrinter> makePrinter(const QString& documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    return printer;
}

QPageLayout::Orientation orientationFor(int width, int height)
{
    return width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

void MainWindow::onPrintDocument()
{
    if (busy || batch->pages().isEmpty()) return;
    const std::unique_ptr<QPrinter> printer = makePrinter(defaultExportBaseName());
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print Cleaned Document"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, static_cast<int>(batch->pages().size()));
    if (prompts().runDialog(dialog) != QDialog::Accepted) return;
    // The dialog ran an event loop: the batch may have changed or a long run started.
    if (busy || batch->pages().isEmpty()) return;

    busy = true;
    showStatusMessage(statusBar(), QStringLiteral("Sending cleaned 1-bit document to printer..."));
    QCoreApplication::processEvents();
    const int printed = printDocument(printer.get());
    // A job that drew nothing is no job: saying it was submitted would hide the failure.
    showStatusMessage(statusBar(),
                      printed > 0 ? QStringLiteral("Print job submitted.")
                                  : QStringLiteral("Print failed — nothing was printed."),
                      4000);
    busy = false;
}

void MainWindow::onPrintPreview()
{
    if (busy || batch->pages().isEmpty()) return;
    const std::unique_ptr<QPrinter> printer = makePrinter(defaultExportBaseName());
    QPrintPreviewDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print Preview — Tessivo® Razizizode"));
    dialog.resize(1040, 820);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &MainWindow::printDocument);
    prompts().runDialog(dialog);
}

// Paints the pages of `printer`'s print range (all, a range clamped to the batch, or the
// current page), one per sheet, each fitted into the sheet's printable area with its
// aspect ratio kept, centred and in its own orientation; pages that cannot be loaded are
// left out without a sheet. A printer that cannot be opened gets the "Print Error" box.
// Returns the number of sheets drawn: 0 when nothing was printed.
int MainWindow::printDocument(QPrinter* printer)
{
    if (!printer || batch->pages().isEmpty()) return 0;
    const int n = static_cast<int>(batch->pages().size());
    QList<int> rows;
    switch (printer->printRange()) {
        case QPrinter::CurrentPage:
            rows.append(std::clamp(batch->currentIndex(), 0, n - 1));
            break;
        case QPrinter::PageRange: {
            const int from = std::clamp(printer->fromPage() - 1, 0, n - 1);
            const int to = std::min(std::max(printer->toPage() - 1, from), n - 1);
            for (int row = from; row <= to; ++row) rows.append(row);
            break;
        }
        default:
            for (int row = 0; row < n; ++row) rows.append(row);
            break;
    }
    if (rows.isEmpty()) return 0;

    const BatchPage& first = batch->pages()[rows.first()];
    printer->setPageOrientation(orientationFor(first.pageWidth, first.pageHeight));
    QPainter painter;
    if (!painter.begin(printer)) {
        MessagePrompt error;
        error.parent = this;
        error.icon = QMessageBox::Critical;
        error.title = QStringLiteral("Print Error");
        error.text = QStringLiteral("Could not initialize Windows printer device.");
        error.buttons = {{QString(), QMessageBox::AcceptRole, QMessageBox::Ok}};
        prompts().ask(error);
        return 0;
    }

    int printed = 0;
    for (const int row : rows) {
        if (!batch->ensureResident(row)) continue;
        const QImage image = batch->pages()[row].bitonalImage;
        if (image.isNull()) continue;
        // The first sheet was laid out when the painter began (in the first listed page's
        // orientation); each later one takes its page's orientation.
        if (printed > 0) {
            printer->setPageOrientation(orientationFor(image.width(), image.height()));
            if (!printer->newPage()) break;
        }
        // The painter's viewport keeps the first sheet's shape after an orientation change;
        // the printer knows the printable area of this sheet.
        const QRect area(0, 0, printer->width(), printer->height());
        if (area.width() > 0 && area.height() > 0) {
            const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QPoint topLeft(area.left() + (area.width() - size.width()) / 2,
                                 area.top() + (area.height() - size.height()) / 2);
            painter.drawImage(QRect(topLeft, size), image);
        }
        ++printed;
        batch->evictResident(batch->currentIndex());
    }
    painter.end();
    return printed;
}

}  // namespace Tessivo
