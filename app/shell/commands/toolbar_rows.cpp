// The rows of the toolbar and of its Scan and Save As buttons' menus
// (MainWindowCommands::table). The toolbar's own items carry no keys; their tooltips name
// the menu bar's.

#include "app/shell/commands/command_rows.h"

namespace Tessivo {

using namespace CommandRows;

namespace {

// Each row names its place through one of these constants, so one array can hold the toolbar's
// rows and those of both menus. The place is what tells them apart there: a row copied from one
// block to another needs its constant changed too.
constexpr Place kBar = Place::Toolbar;
// The quick scan rows pass startTwainScan a number that does not follow their order: 1 for the
// single-sided feeder, 2 for the double-sided one, 0 for the flatbed. The first and last rows of
// this place share openScanSettings, so a change to it reaches both.
constexpr Place kScan = Place::ScanMenu;
// No row of this place sets a need, unlike the toolbar's Print and Find rows, which ask for
// kPages.
constexpr Place kSave = Place::SaveMenu;

}  // namespace

// Hands out the rows as data and creates no widget itself. A row gets its behaviour from at most
// one of four members: slot, run, action or fill. A row with nothing but a place has none of them
// and stands between two groups. Keys named in a tooltip or text, such as "(Ctrl+O)" or "(F5)",
// are plain text, so a shortcut changed elsewhere has to be changed here by hand.
std::span<const Command> MainWindowCommands::toolbarRows()
{
    // Built once, on the first call, and kept until the program ends, so later calls return the
    // same rows. Designated initialisers must follow the order in which Command declares its
    // members (place, text, toolTip, glyph, need, then the handler), and a member left out takes
    // its default. The lambdas capture nothing and receive the window as an argument, so they hold
    // no pointer to a particular window.
    static const Command rows[] = {
        {.place = kBar, .fill = addScanButton},
        {.place = kBar,
         .text = "Open",
         .toolTip = "Open PNG, JPEG, BMP, Multi-Page TIFF, or PDF documents (Ctrl+O)",
         .glyph = G::OpenFile,
         .slot = &W::onOpenFiles},
        {.place = kBar,
         .text = "Folder",
         .toolTip = "Import all supported images, multi-page TIFFs, and PDFs from a folder",
         .glyph = G::Folder,
         .slot = &W::onOpenFolder},
        {.place = kBar},
        {.place = kBar, .fill = addProfileSelector},
        {.place = kBar,
         .text = "",
         .toolTip = "Save current enhancement & intake settings as a reusable Job Profile",
         .glyph = G::SaveProfile,
         .slot = &W::onSaveJobProfile},
        {.place = kBar, .fill = addWatchButton},
        {.place = kBar},
        {.place = kBar, .text = "Undo", .glyph = G::Undo, .action = &A::undo},
        {.place = kBar,
         .text = "",
         .toolTip = "Reset selected page(s) back to original unedited scan (Ctrl+Shift+Z)",
         .glyph = G::Reset,
         .need = kPages,
         .slot = &W::onResetPageToOriginal},
        {.place = kBar},
        {.place = kBar,
         .text = "",
         .toolTip = "Zoom Out (Ctrl+-)",
         .glyph = G::ZoomOut,
         .need = kPages,
         .run = zoomOut},
        {.place = kBar, .fill = addZoomButton},
        {.place = kBar,
         .text = "",
         .toolTip = "Zoom In (Ctrl++)",
         .glyph = G::ZoomIn,
         .need = kPages,
         .run = zoomIn},
        {.place = kBar,
         .text = "Fit",
         .toolTip = "Fit document page to viewport (Ctrl+0)",
         .glyph = G::FitToWindow,
         .need = kPages,
         .run = zoomToFit},
        {.place = kBar},
        {.place = kBar,
         .text = "1-Bit",
         .toolTip = "View cleaned 1-bit output",
         .glyph = G::CleanedView,
         .action = &A::cleanedView},
        {.place = kBar,
         .text = "Split",
         .toolTip = "Interactive draggable Split-Curtain Before/After comparison (Ctrl+2)",
         .glyph = G::SplitCurtain,
         .action = &A::splitView},
        {.place = kBar,
         .text = "Dual",
         .toolTip = "Side-by-side Original vs. 1-Bit comparison (Ctrl+3)",
         .glyph = G::SideBySide,
         .action = &A::sideBySideView},
        {.place = kBar, .fill = addPeekButton},
        {.place = kBar, .fill = addSpacer},
        {.place = kBar,
         .text = "Find / PII",
         .toolTip = "Batch OCR Search & Smart PII Auto-Redaction (Ctrl+F / Ctrl+Shift+R)",
         .glyph = G::Search,
         .need = kPages,
         .slot = &W::onOpenSearchDialog},
        // Not "Split": that is the split-curtain view's name, in every language.
        {.place = kBar,
         .text = "Auto-Split",
         .toolTip = "Split batch into multiple documents (Every N pages, Blank sheets, "
                    "Patch-II / Header Keyword)",
         .glyph = G::SplitDocument,
         .need = kPages,
         .slot = &W::onOpenSplitBatchDialog},
        {.place = kBar},
        {.place = kBar, .fill = addSaveAsButton},
        {.place = kBar,
         .text = "Print",
         .toolTip = "Print cleaned 1-bit document batch or current page (Ctrl+P)",
         .glyph = G::Print,
         .need = kPages,
         .slot = &W::onPrintDocument,
         .flags = UnboundIcon},
        {.place = kBar},
        {.place = kBar, .fill = addInspectorButton},

        {.place = kScan, .text = "Scan Settings & Acquire... (F5)", .run = openScanSettings},
        {.place = kScan},
        {.place = kScan,
         .text = "Quick Scan: ADF Single-Sided (Simplex)",
         .run = [](MainWindow& window) { window.startTwainScan(1); }},
        {.place = kScan,
         .text = "Quick Scan: ADF Double-Sided (Duplex)",
         .run = [](MainWindow& window) { window.startTwainScan(2); }},
        {.place = kScan,
         .text = "Quick Scan: Flatbed (Single Page)",
         .run = [](MainWindow& window) { window.startTwainScan(0); }},
        {.place = kScan},
        {.place = kScan, .action = &A::nativeScannerUi},
        {.place = kScan, .text = "Select Scanner & Settings...", .run = openScanSettings},

        {.place = kSave,
         .text = "Save Processed Document As (TIFF / PNG / PDF)... (Ctrl+S)",
         .glyph = G::Export,
         .slot = &W::onSaveProcessedAs},
        {.place = kSave,
         .text = "Save Current Page As (TIFF / PNG / PDF)...",
         .run = saveCurrentPage},
        {.place = kSave},
        {.place = kSave, .text = "Quick Save 1-Bit CCITT G4 TIFF...", .slot = &W::onExportTiff},
        {.place = kSave, .text = "Quick Save Searchable 1-Bit PDF...", .slot = &W::onExportPdf},
        {.place = kSave},
        {.place = kSave,
         .text = "Export Studio (PDF/A, Hybrid MRC, Batch Split, OCR)...",
         .slot = &W::onOpenExportStudio},
        {.place = kSave,
         .text = "Export Individual Page Files...",
         .slot = &W::onExportIndividualPages},
        {.place = kSave,
         .text = "Export Batch OCR Plain Text (.txt)...",
         .slot = &W::onExportBatchOcrText},
    };
    // The span takes its length from the array's type, so adding a row needs no count to be
    // updated. It does not own the rows: without static on the array it would refer to storage
    // that is gone after the return.
    return rows;
}

}  // namespace Tessivo
