// PrintFeature: printing the batch's 1-bit pages: the print dialog, the print preview and the
// one painting routine both go through. Pages print one per sheet, fitted into the printable
// area with their aspect ratio kept and centred; the printer comes from Qt's print support
// (CUPS on Linux, or a PDF file when the user prints to a file). A print job is painted on
// the window's task. Its commands: CommandId::PrintDocument and CommandId::PrintPreview.
//
// Works through the window's narrow face (WindowServices): the batch, the command state and
// the window's task. Made by the window's assembly; the window outlives it (closing it
// cancels the task first). GUI thread only.
#pragma once

#include <QImage>

class QPrinter;

namespace Tessivo {

class WindowServices;

class PrintFeature {
public:
    // Binds the feature's commands in the window's command bindings.
    explicit PrintFeature(WindowServices& window);

    // Prints the pages the user picks on the window's task: the sheets are painted off the
    // GUI thread, which hands over one page at a time, and the outcome goes to the status
    // bar. Nothing while not idle or without pages.
    void printDocument();
    // The print preview of the batch, painted by paintPreview. Nothing while not idle or
    // without pages.
    void printPreview();

private:
    // The preview's painting, on the GUI thread: the sheets of `printer`'s print range as
    // printDocument prints them; pages that cannot be loaded are left out without a sheet. A
    // printer that cannot be opened, or a file printed to that is refused or cannot be put in
    // place, gets a "Print Error" box. Returns the number of sheets drawn: 0 when nothing was
    // printed.
    int paintPreview(QPrinter* printer);
    // Page `row`'s 1-bit page for a sheet, the batch then kept within its resident limit;
    // null when the page cannot be loaded. GUI thread.
    QImage printablePage(int row);
    void reportPrinterError();

    WindowServices& window;
};

}  // namespace Tessivo
