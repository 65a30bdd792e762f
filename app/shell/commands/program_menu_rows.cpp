// The rows of the menu bar's Scanner, View, Workflow and Help menus
// (MainWindowCommands::table).

#include "app/shell/commands/command_rows.h"

namespace Tessivo {

using namespace CommandRows;

namespace {

// The string is the row's menu path, so rows that should share a menu need exactly the same text.
// The "/" is plain text; only '|' divides a path into menu and submenu.
constexpr const char* kScanner = "&Scanner (TWAIN / WIA)";
// The Theme and Language rows spell this title out as the first part of their own paths
// ("&View|Theme"), so a change here has to be made in them too.
constexpr const char* kView = "&View";
// In Qt menu texts a single & marks the access key and && shows one ampersand, so this reads
// "Workflow & Automation" with W as its key. The item texts below follow the same rule.
constexpr const char* kWorkflow = "&Workflow && Automation";
constexpr const char* kHelp = "&Help";

}  // namespace

// These rows leave out their place and so take the default, Place::MenuBar. A row with only a menu
// is a separator in that menu, and a fill row hands the spot to a function that adds its own
// items. Rows with kPages are enabled only while the batch holds pages; the others, such as
// scanning, profiles and help, do not depend on it.
std::span<const Command> MainWindowCommands::programMenuRows()
{
    // Keys come in two forms: {Key::ZoomIn} sets the standard key, which may bring several
    // bindings on one platform, while keys("F5") gives exactly one sequence. Two Scanner rows open
    // the same settings dialog, but only the first has F5, because Qt treats one shortcut on two
    // active actions as ambiguous and triggers neither. In the Views group exactly one row starts
    // On, and their actions are kept in WindowActions because the canvas menu shows the same ones.
    // Being grouped, they run on a click and not when code checks them.
    static const Command rows[] = {
        {.menu = kScanner,
         .text = "Scan Settings & Acquire...",
         .keys = keys("F5"),
         .glyph = G::Scanner,
         .command = CommandId::ScanSettingsDialog},
        {.menu = kScanner},
        {.menu = kScanner,
         .text = "Quick Scan: ADF Single-Sided (Simplex)",
         .command = CommandId::QuickScanSimplex},
        {.menu = kScanner,
         .text = "Quick Scan: ADF Double-Sided (Duplex)",
         .command = CommandId::QuickScanDuplex},
        {.menu = kScanner,
         .text = "Quick Scan: Flatbed (Single Page)",
         .command = CommandId::QuickScanFlatbed},
        {.menu = kScanner},
        {.menu = kScanner, .fill = addNativeScannerToggle},
        {.menu = kScanner,
         .text = "Select Scanner & Settings...",
         .command = CommandId::ScanSettingsDialog},

        {.menu = kView,
         .text = "Zoom In",
         .keys = {Key::ZoomIn},
         .glyph = G::ZoomIn,
         .need = kPages,
         .run = zoomIn},
        {.menu = kView,
         .text = "Zoom Out",
         .keys = {Key::ZoomOut},
         .glyph = G::ZoomOut,
         .need = kPages,
         .run = zoomOut},
        {.menu = kView,
         .text = "Fit to Window",
         .keys = keys("Ctrl+0"),
         .glyph = G::FitToWindow,
         .need = kPages,
         .run = zoomToFit},
        {.menu = kView,
         .text = "Actual Pixels (100%)",
         .keys = keys("Ctrl+1"),
         .glyph = G::ActualPixels,
         .need = kPages,
         .run = zoomActualSize},
        {.menu = kView},
        {.menu = kView,
         .text = "1-Bit Cleaned View",
         .glyph = G::CleanedView,
         .run = [](MainWindow& window) { window.onViewModeSelected(ViewMode::Cleaned); },
         .check = Check::On,
         .group = Group::Views,
         .action = &A::cleanedView},
        {.menu = kView,
         .text = "Split-Curtain Before / After Wipe",
         .keys = keys("Ctrl+2"),
         .glyph = G::SplitCurtain,
         .run = [](MainWindow& window) { window.onViewModeSelected(ViewMode::SplitCurtain); },
         .check = Check::Off,
         .group = Group::Views,
         .action = &A::splitView},
        {.menu = kView,
         .text = "Side-by-Side Comparison",
         .keys = keys("Ctrl+3"),
         .glyph = G::SideBySide,
         .run = [](MainWindow& window) { window.onViewModeSelected(ViewMode::SideBySide); },
         .check = Check::Off,
         .group = Group::Views,
         .action = &A::sideBySideView},
        {.menu = kView},
        {.menu = kView,
         .text = "Grayscale Document Thumbnails",
         .run =
             [](MainWindow& window) {
                 // This row has a check state but no group, so addItem connects it to toggled and
                 // it runs for changes made in code as well as for clicks. The handler is not
                 // given the new state; it only asks for each page's icon again, from row 0 to
                 // size() - 1, and an empty batch makes it do nothing. The batch has to exist
                 // before the first toggle.
                 for (int i = 0; i < window.batch->size(); ++i) window.updateThumbnailIcon(i);
             },
         .check = Check::On,
         .action = &A::grayscaleThumbnails},
        {.menu = "&View|Theme", .fill = addThemeItems},
        {.menu = "&View|Language", .fill = addLanguageItems},

        {.menu = kWorkflow,
         .text = "Save Current Settings as Job Profile...",
         .glyph = G::SaveProfile,
         .slot = &W::onSaveJobProfile},
        {.menu = kWorkflow, .text = "Delete Custom Job Profile...", .slot = &W::onDeleteJobProfile},
        {.menu = kWorkflow,
         .text = "Quick-Export Using Active Profile Format",
         .keys = keys("Ctrl+E"),
         .need = kPages,
         .slot = &W::onQuickExportProfilePreferred},
        {.menu = kWorkflow},
        {.menu = kWorkflow,
         .text = "Auto-Split Batch into Documents...",
         .glyph = G::SplitDocument,
         .need = kPages,
         .command = CommandId::SplitBatchDialog},
        {.menu = kWorkflow,
         .text = "Toggle Document Split Before Selected Page",
         .keys = keys("Ctrl+Alt+S"),
         .need = kPages,
         .slot = &W::onToggleSplitBeforeSelected},
        {.menu = kWorkflow,
         .text = "Rename Current Split Document...",
         .need = kPages,
         .slot = &W::onRenameSplitDocument},
        {.menu = kWorkflow},
        {.menu = kWorkflow,
         .text = "Bates Numbering && Page Endorsements...",
         .keys = keys("Ctrl+B"),
         .glyph = G::Stamp,
         .command = CommandId::StampDialog},
        {.menu = kWorkflow,
         .text = "Quick-Apply Configured Stamp to Batch",
         .keys = keys("Ctrl+Shift+B"),
         .need = kPages,
         .command = CommandId::QuickStampBatch},
        {.menu = kWorkflow},
        {.menu = kWorkflow,
         .text = "Configure Watch Folder / Hot Folder...",
         .glyph = G::WatchFolder,
         .slot = &W::onConfigureWatchFolder},
        {.menu = kWorkflow},
        {.menu = kWorkflow,
         .text = "OCR && Neural ICR Preferences...",
         .glyph = G::OcrText,
         .command = CommandId::OcrPreferencesDialog},
        {.menu = kWorkflow,
         .text = "Download / Manage Offline Neural ICR Models...",
         .command = CommandId::ManageOcrModels},

        {.menu = kHelp,
         .text = "User Guide...",
         .keys = {Key::HelpContents},
         .slot = &W::onUserGuideDialog},
        {.menu = kHelp, .text = "Check for Updates...", .slot = &W::onCheckForUpdates},
        {.menu = kHelp},
        {.menu = kHelp, .text = "About Tessivo® Razizizode...", .slot = &W::onAboutDialog},
    };
    // The span refers to the static array, and table() copies the rows from it. The copies hold
    // plain pointers to the texts, which stay valid because string literals last for the whole
    // run; a text built at run time would need storage that lasts as long.
    return rows;
}

}  // namespace Tessivo
