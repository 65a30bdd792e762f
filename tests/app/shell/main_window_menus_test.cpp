/*
 * Holds the window's menus to one table, kItems, which gives an item's path, keys, icon, need of a
 * page and the slot or command behind it. Some tests walk that table against the live actions;
 * others compare the actions with the program's own command table. A further group uses real
 * input: clicks on open menus, key presses in an active window, and a probe process on an X
 * server. Answers to dialogs must be queued in prompts before the action that opens them is
 * triggered, because the dialog is handled inside that call.
 */
#include "app/desktop/desktop_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/commands/main_window_commands.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/viewer/document_viewer.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/desktop/desktop_program.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <map>
#include <optional>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::DesktopWindow;
using TessivoTest::Access;
using TessivoTest::menuItem;

// Every key sequence given to more than one action of the window, with the texts of the
// actions that share it.
std::map<QString, QStringList> sharedSequences(DesktopWindow& window)
{
    // Keyed by portable text, so equal sequences meet under one key whatever the platform's own
    // way of writing them. findChildren searches the whole object tree, so actions owned by nested
    // widgets are counted as well as those in the menus.
    std::map<QString, QStringList> holders;
    for (QAction* action : window.findChildren<QAction*>())
        for (const QKeySequence& keys : action->shortcuts())
            holders[keys.toString(QKeySequence::PortableText)].append(action->text());
    // Sequences held by a single action are dropped, so an empty result means that no two actions
    // compete for a key.
    std::erase_if(holders, [](const auto& entry) { return entry.second.size() < 2; });
    return holders;
}

// Parses the text in Qt's portable form, so "Ctrl+L" means the same sequence in any locale and on
// any platform.
QKeySequence portable(const char* keys)
{
    return QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText);
}

class MainWindowMenus : public TessivoTest::BatchWindowTest {};

TEST_F(MainWindowMenus, MenuBarHoldsTheSevenMenusInOrder)
{
    // Titles are compared raw: a single "&" marks the mnemonic and "&&" stands for a visible
    // ampersand. Changing a mnemonic therefore fails this test too.
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions()) titles.append(menu->text());
    EXPECT_EQ(titles,
              (QStringList{"&File", "&Edit && Zones", "&Page Cleanup", "&Scanner (TWAIN / WIA)",
                           "&View", "&Workflow && Automation", "&Help"}));
}

// Keys: "" none, "=Name" a standard key, else portable text. Slot: the window's slot the
// item is connected to, empty where the item runs a handler of its own (tested below).
struct ItemRow {
    // Action texts from the menu bar down, joined by "|" and spelled with their ampersands. Since
    // items are found by this path, renaming an item or moving it to another menu means changing
    // its row.
    const char* path;
    const char* keys;
    bool icon;
    // Whether the action belongs to the window's page actions, which are enabled only while the
    // batch holds at least one page.
    bool needsPage;
    const char* slot;
    // An item that runs a feature's command names it here instead of a slot.
    std::optional<Tessivo::CommandId> command = std::nullopt;
};

// Rows are looked up by path, so their order here is not checked against the menus. A command may
// appear more than once: AutoOrientAll is offered under two submenus, and RemoveBlankPages has an
// icon in one place and none in the other. Adding a checkable item also changes the totals
// expected in CheckItemsStartAsTheSettingsSay.
const ItemRow kItems[] = {
    {"&File|Inspect / Verify PDF/A-3 Compliance Archive...", "", false, false, "",
     Tessivo::CommandId::InspectPdfA3Archive},
    {"&File|Delete Selected Page(s)", "=Delete", true, true, "",
     Tessivo::CommandId::DeleteSelectedPages},
    {"&File|Clear All Pages", "Ctrl+Shift+X", false, true, "", Tessivo::CommandId::ClearPages},
    {"&File|Open Image / PDF Files...", "=Open", true, false, "", Tessivo::CommandId::OpenFiles},
    {"&File|Import Batch Folder...", "", true, false, "", Tessivo::CommandId::ImportFolder},
    {"&File|Embed Searchable OCR Text Layer in PDFs", "", false, false, ""},
    {"&File|Embed Original Scan in PDF (PDF/A-3 Compliance)", "", false, false, ""},
    {"&File|Save Processed Document As (TIFF / PNG / PDF)...", "=Save", true, true, "",
     Tessivo::CommandId::SaveProcessedAs},
    {"&File|Save Current Page As (TIFF / PNG / PDF)...", "", false, true, "",
     Tessivo::CommandId::SaveCurrentPageAs},
    {"&File|Export Studio (PDF/A, Split Batch, MRC, OCR)...", "Ctrl+Shift+E", true, true, "",
     Tessivo::CommandId::ExportStudio},
    {"&File|Quick Export Searchable 1-Bit PDF...", "Ctrl+Shift+S", false, true, "",
     Tessivo::CommandId::ExportPdf},
    {"&File|Quick Export 1-Bit CCITT G4 TIFF...", "Ctrl+Shift+T", false, true, "",
     Tessivo::CommandId::ExportTiff},
    {"&File|Export Individual Pages...", "", false, true, "",
     Tessivo::CommandId::ExportIndividualPages},
    {"&File|Print Cleaned Document...", "=Print", true, true, "",
     Tessivo::CommandId::PrintDocument},
    {"&File|Print Preview...", "Ctrl+Shift+P", false, true, "", Tessivo::CommandId::PrintPreview},
    {"&File|Copy Current Page OCR Text...", "Ctrl+Shift+C", true, true, "",
     Tessivo::CommandId::CopyPageOcrText},
    // Menus read "&" as a mnemonic: a literal ampersand is shown escaped.
    {"&File|Summarize Document && Key Facts...", "Ctrl+Shift+U", true, true, "",
     Tessivo::CommandId::SummarizeDocument},
    {"&File|Export Batch OCR Plain Text (.txt)...", "", false, true, "",
     Tessivo::CommandId::ExportBatchOcrText},
    {"&File|Exit", "=Quit", false, false, ""},
    // The toolbar renames the shared undo action.
    {"&Edit && Zones|Undo", "=Undo", true, false, "", Tessivo::CommandId::UndoPageEdit},
    {"&Edit && Zones|Reset Page to Original Scan", "Ctrl+Shift+Z", true, true, "",
     Tessivo::CommandId::ResetPageToOriginal},
    {"&Edit && Zones|Find in Batch OCR...", "=Find", true, true, "",
     Tessivo::CommandId::SearchDialog},
    {"&Edit && Zones|Smart PII Auto-Redaction...", "Ctrl+Shift+R", true, true, "",
     Tessivo::CommandId::PiiRedactDialog},
    {"&Edit && Zones|Pan / Inspect", "", true, false, ""},
    {"&Edit && Zones|Crop Zone", "", true, false, ""},
    {"&Edit && Zones|Erase Noise", "", true, false, ""},
    {"&Edit && Zones|Redact Zone", "", true, false, ""},
    {"&Page Cleanup|Page Cleanup && Style Checklist...", "Ctrl+Shift+K", true, false, "",
     Tessivo::CommandId::PageCleanupPanel},
    {"&Page Cleanup|Document Style|Crisp Text (Adaptive 1-Bit)", "", false, false, ""},
    {"&Page Cleanup|Document Style|Clean Page (White Background)", "", false, false, ""},
    {"&Page Cleanup|Document Style|Faded / Receipt (Contour Rebuild)", "", false, false, ""},
    {"&Page Cleanup|Document Style|Apply Current Style && Threshold to All Pages", "", true, true,
     "", Tessivo::CommandId::ApplyStyleToAllPages},
    {"&Page Cleanup|Rotate && Orientation|Rotate Left 90° CCW", "Ctrl+L", true, true, "",
     Tessivo::CommandId::RotateLeft},
    {"&Page Cleanup|Rotate && Orientation|Rotate Right 90° CW", "Ctrl+R", true, true, "",
     Tessivo::CommandId::RotateRight},
    {"&Page Cleanup|Rotate && Orientation|Rotate 180°", "", false, true, "",
     Tessivo::CommandId::Rotate180},
    {"&Page Cleanup|Rotate && Orientation|Auto-Orient Selected Page(s)", "", true, true, "",
     Tessivo::CommandId::AutoOrientSelected},
    {"&Page Cleanup|Rotate && Orientation|Auto-Orient All Pages in Batch", "", false, true, "",
     Tessivo::CommandId::AutoOrientAll},
    {"&Page Cleanup|Auto-Deskew Selected Page(s)", "Ctrl+D", true, true, "",
     Tessivo::CommandId::AutoDeskewSelected},
    {"&Page Cleanup|Clean Dark Scanner Borders", "", true, true, "",
     Tessivo::CommandId::CleanBordersSelected},
    {"&Page Cleanup|Auto-Crop Dark Borders", "", true, true, "",
     Tessivo::CommandId::AutoCropBordersSelected},
    {"&Page Cleanup|Remove Binder Punch Holes", "", true, true, "",
     Tessivo::CommandId::RemovePunchHolesSelected},
    {"&Page Cleanup|Suppress Duplex Bleed-Through", "", true, true, "",
     Tessivo::CommandId::SuppressBleedThroughSelected},
    {"&Page Cleanup|Remove Blank Pages from Batch", "", true, true, "",
     Tessivo::CommandId::RemoveBlankPages},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Auto-Orient All Pages", "", false, true, "",
     Tessivo::CommandId::AutoOrientAll},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Auto-Deskew All Pages", "", false, true, "",
     Tessivo::CommandId::AutoDeskewAll},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Clean Dark Borders (All Pages)", "", false, true, "",
     Tessivo::CommandId::CleanBordersAll},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Remove Binder Punch Holes (All Pages)", "", false,
     true, "", Tessivo::CommandId::RemovePunchHolesAll},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Suppress Duplex Bleed-Through (All Pages)", "", false,
     true, "", Tessivo::CommandId::SuppressBleedThroughAll},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Remove Blank Pages from Batch", "", false, true, "",
     Tessivo::CommandId::RemoveBlankPages},
    {"&Page Cleanup|Batch Cleanup (All Pages)|Apply Current Style && Threshold to All Pages", "",
     false, true, "", Tessivo::CommandId::ApplyStyleToAllPages},
    {"&Page Cleanup|Auto-Cleanup on Import / Scan|Auto-Orient (90°/180°) on Import / Scan", "",
     false, false, ""},
    {"&Page Cleanup|Auto-Cleanup on Import / Scan|Auto-Deskew on Import / Scan", "", false, false,
     ""},
    {"&Page Cleanup|Auto-Cleanup on Import / Scan|Auto-Clean Dark Borders on Import / Scan", "",
     false, false, ""},
    {"&Page Cleanup|Auto-Cleanup on Import / Scan|Auto-Remove Punch Holes on Import / Scan", "",
     false, false, ""},
    {"&Page Cleanup|Auto-Cleanup on Import / Scan|Auto-Skip Blank Pages on Import / Scan", "",
     false, false, ""},
    {"&Scanner (TWAIN / WIA)|Scan Settings && Acquire...", "F5", true, false, "",
     Tessivo::CommandId::ScanSettingsDialog},
    {"&Scanner (TWAIN / WIA)|Quick Scan: ADF Single-Sided (Simplex)", "", false, false, "",
     Tessivo::CommandId::QuickScanSimplex},
    {"&Scanner (TWAIN / WIA)|Quick Scan: ADF Double-Sided (Duplex)", "", false, false, "",
     Tessivo::CommandId::QuickScanDuplex},
    {"&Scanner (TWAIN / WIA)|Quick Scan: Flatbed (Single Page)", "", false, false, "",
     Tessivo::CommandId::QuickScanFlatbed},
    {"&Scanner (TWAIN / WIA)|Show Native Scanner Driver UI", "", false, false, ""},
    {"&Scanner (TWAIN / WIA)|Select Scanner && Settings...", "", false, false, "",
     Tessivo::CommandId::ScanSettingsDialog},
    {"&View|Zoom In", "=ZoomIn", true, true, ""},
    {"&View|Zoom Out", "=ZoomOut", true, true, ""},
    {"&View|Fit to Window", "Ctrl+0", true, true, ""},
    {"&View|Actual Pixels (100%)", "Ctrl+1", true, true, ""},
    // The toolbar renames the shared view-mode actions.
    {"&View|1-Bit", "", true, false, ""},
    {"&View|Split", "Ctrl+2", true, false, ""},
    {"&View|Dual", "Ctrl+3", true, false, ""},
    {"&View|Grayscale Document Thumbnails", "", false, false, ""},
    {"&View|Theme|Dark (Midnight)", "", false, false, ""},
    {"&View|Theme|Middle (Slate Gray)", "", false, false, ""},
    {"&View|Theme|Light (Daylight)", "", false, false, ""},
    {"&View|Language|Auto (System Language)", "", false, false, ""},
    {"&View|Language|简体中文", "", false, false, ""},
    {"&Workflow && Automation|Save Current Settings as Job Profile...", "", true, false, "",
     Tessivo::CommandId::SaveJobProfile},
    {"&Workflow && Automation|Delete Custom Job Profile...", "", false, false, "",
     Tessivo::CommandId::DeleteJobProfile},
    {"&Workflow && Automation|Quick-Export Using Active Profile Format", "Ctrl+E", false, true, "",
     Tessivo::CommandId::QuickExportProfilePreferred},
    {"&Workflow && Automation|Auto-Split Batch into Documents...", "", true, true, "",
     Tessivo::CommandId::SplitBatchDialog},
    {"&Workflow && Automation|Toggle Document Split Before Selected Page", "Ctrl+Alt+S", false,
     true, "", Tessivo::CommandId::ToggleSplitBefore},
    {"&Workflow && Automation|Rename Current Split Document...", "", false, true, "",
     Tessivo::CommandId::RenameSplitDocument},
    {"&Workflow && Automation|Bates Numbering && Page Endorsements...", "Ctrl+B", true, false, "",
     Tessivo::CommandId::StampDialog},
    {"&Workflow && Automation|Quick-Apply Configured Stamp to Batch", "Ctrl+Shift+B", false, true,
     "", Tessivo::CommandId::QuickStampBatch},
    {"&Workflow && Automation|Configure Watch Folder / Hot Folder...", "", true, false, "",
     Tessivo::CommandId::ConfigureWatchFolder},
    {"&Workflow && Automation|OCR && Neural ICR Preferences...", "", true, false, "",
     Tessivo::CommandId::OcrPreferencesDialog},
    {"&Workflow && Automation|Download / Manage Offline Neural ICR Models...", "", false, false, "",
     Tessivo::CommandId::ManageOcrModels},
    {"&Help|User Guide...", "=HelpContents", false, false, "onUserGuideDialog"},
    {"&Help|Check for Updates...", "", false, false, "", Tessivo::CommandId::CheckForUpdates},
    {"&Help|About Tessivo® Razizizode...", "", false, false, "onAboutDialog"},
};

// Turns the keys column into the full list of shortcuts an action should carry. "" gives an empty
// list, "Ctrl+B" a list of one, and "=Delete" whatever bindings the platform has for that standard
// key, which may be several or none.
QList<QKeySequence> expectedKeys(const char* keys)
{
    static const std::map<QString, QKeySequence::StandardKey> standard{
        {"Open", QKeySequence::Open},     {"Delete", QKeySequence::Delete},
        {"Save", QKeySequence::Save},     {"Print", QKeySequence::Print},
        {"Undo", QKeySequence::Undo},     {"Find", QKeySequence::Find},
        {"ZoomIn", QKeySequence::ZoomIn}, {"ZoomOut", QKeySequence::ZoomOut},
        {"Quit", QKeySequence::Quit},     {"HelpContents", QKeySequence::HelpContents},
    };
    if (!*keys) return {};
    // The text after "=" is the key of the map above, so "=Save" looks up "Save". at() throws for
    // a name that is not listed, so a new standard key needs an entry there first.
    if (keys[0] == '=')
        return QKeySequence::keyBindings(standard.at(QString::fromLatin1(keys + 1)));
    return {portable(keys)};
}

TEST_F(MainWindowMenus, EveryItemHasItsKeysIconPageNeedAndSlot)
{
    DesktopWindow& w = *window;
    for (const ItemRow& row : kItems) {
        const QString path = QString::fromUtf8(row.path);
        QAction* action = menuItem(w, path);
        ASSERT_NE(action, nullptr) << row.path;
        // Compares the whole list, order included. The first sequence is the one menus display, so
        // a swapped order would be a visible change.
        EXPECT_EQ(action->shortcuts(), expectedKeys(row.keys)) << row.path;
        EXPECT_EQ(!action->icon().isNull(), row.icon) << row.path;
        // Checked in both directions: an item that needs a page must be in the set, and one that
        // does not must be absent from it.
        EXPECT_EQ(Access::pageActions(w).contains(action), row.needsPage) << row.path;
        EXPECT_TRUE(action->isVisible()) << row.path;
        // Used by the two Help dialogs. Removing the connection proves that it existed without
        // opening a dialog, but the item no longer works in this window afterwards.
        if (*row.slot) {
            const auto slot = Access::slotNamed(row.slot);
            ASSERT_NE(slot, nullptr) << row.slot;
            // Disconnecting succeeds only for a connection that was there.
            EXPECT_TRUE(QObject::disconnect(action, &QAction::triggered, &w, slot)) << row.path;
        }
        // The signal is emitted directly instead of calling trigger(). No pages have been added,
        // so items that need one are disabled, and trigger() does nothing on a disabled action.
        if (row.command) {
            EXPECT_TRUE(Access::runsCommand(w, *row.command, [action] {
                emit action->triggered();
            })) << row.path;
        }
    }
    // Identity, not just equal text: the menu must show the very action the rest of the window
    // enables and disables, or the two could disagree.
    EXPECT_EQ(menuItem(w, QStringLiteral("&Edit && Zones|Undo")), TessivoTest::undoItem(w));
}

// An item that names a feature's command runs what a feature bound to it: none is left
// without one in a built window.
TEST_F(MainWindowMenus, EveryFeatureCommandOfTheTableIsBound)
{
    int commands = 0;
    // Rows without a command are skipped because there is no binding to look for. The counter
    // makes the test fail if the loop finds nothing to check, which would otherwise pass
    // unnoticed.
    for (const Tessivo::Command& row : Tessivo::MainWindowCommands::table()) {
        if (!row.command) continue;
        ++commands;
        EXPECT_TRUE(Access::bindings(*window).isBound(*row.command))
            << (row.text ? row.text : "(no text)");
    }
    EXPECT_GT(commands, 0);
}

TEST_F(MainWindowMenus, PageItemsFollowTheBatchAndTheRestStayEnabled)
{
    DesktopWindow& w = *window;
    // The counts must rise, because the batch is only ever added to. The differences passed to
    // addPages are 0, then 1, then 3 - 1 = 2.
    for (const int pageCount : {0, 1, 3}) {
        addPages(pageCount - static_cast<int>(records().size()));
        for (const ItemRow& row : kItems) {
            QAction* action = menuItem(w, QString::fromUtf8(row.path));
            ASSERT_NE(action, nullptr) << row.path;
            // Undo follows the current page's undo steps instead.
            if (action == TessivoTest::undoItem(w)) continue;
            // An item that needs no page must be enabled at all three counts; the others are off
            // at 0 and on at 1 and 3. Running through 0 first shows that adding a page switches
            // them on.
            EXPECT_EQ(action->isEnabled(), !row.needsPage || pageCount > 0)
                << row.path << " with " << pageCount << " pages";
        }
    }
}

TEST_F(MainWindowMenus, NoKeySequenceIsBoundTwice)
{
    EXPECT_TRUE(sharedSequences(*window).empty());
    EXPECT_EQ(menuItem(*window, QStringLiteral("&Workflow && Automation|Toggle Document Split "
                                               "Before Selected Page"))
                  ->shortcut(),
              portable("Ctrl+Alt+S"));

    // The walk sees a second binding wherever it is.
    auto* again =
        new QAction(QStringLiteral("again"),
                    Panel::headerLabel(*TessivoTest::windowPart<Tessivo::PageInspector>(*window)));
    // Rotate Left already holds Ctrl+L, so exactly one sequence becomes shared. The extra action
    // hangs on a label deep inside the inspector, which shows that the search is not limited to
    // menus. The label owns it and deletes it.
    again->setShortcut(portable("Ctrl+L"));
    const auto shared = sharedSequences(*window);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared.begin()->first, QStringLiteral("Ctrl+L"));
}

// The command table against the standard keys of the platform the test runs on: the first
// sequence of every row reaches one action alone, and that action carries all the row's
// sequences but the alternatives a standard key brought that another row claims too.
TEST_F(MainWindowMenus, EveryKeyOfTheTableReachesOneActionWithThePlatformsBindings)
{
    // Which actions carry a sequence in the built window. The claims map below counts instead how
    // many table rows ask for it, and the test compares the two.
    std::map<QString, QList<QAction*>> holders;
    for (QAction* action : window->findChildren<QAction*>())
        for (const QKeySequence& keys : action->shortcuts())
            holders[keys.toString(QKeySequence::PortableText)].append(action);
    std::map<QString, int> claims;
    for (const Tessivo::Command& row : Tessivo::MainWindowCommands::table())
        for (const QKeySequence& keys : row.keys.sequences())
            ++claims[keys.toString(QKeySequence::PortableText)];

    int rowsWithKeys = 0;
    for (const Tessivo::Command& row : Tessivo::MainWindowCommands::table()) {
        const QList<QKeySequence> platform = row.keys.sequences();
        // A row may name a standard key for which the platform has no binding; its list is then
        // empty, just like that of a row without keys, and there is nothing to reach.
        if (platform.isEmpty()) continue;
        ++rowsWithKeys;
        // Looking up an unknown sequence adds an empty list, so a key that no action carries fails
        // the size check below with a count of 0. A reference into a std::map stays valid when
        // entries are added.
        const QList<QAction*>& reached = holders[platform[0].toString(QKeySequence::PortableText)];
        ASSERT_EQ(reached.size(), 1) << row.text;
        // The first sequence always stays. With Delete bound to Del and Ctrl+D, as on X11, Ctrl+D
        // is claimed by the deskew row too, so its count is 2 and Delete is expected to keep Del
        // alone.
        QList<QKeySequence> expected{platform[0]};
        for (qsizetype i = 1; i < platform.size(); ++i)
            if (claims[platform[i].toString(QKeySequence::PortableText)] < 2)
                expected.append(platform[i]);
        EXPECT_EQ(reached[0]->shortcuts(), expected) << row.text;
    }
    // Every row with keys but Exit: Quit has no binding on the test's platform.
    EXPECT_EQ(rowsWithKeys, 31);
}

// On Linux the standard keys take the X11 bindings, and Delete's include Ctrl+D, the key of
// "Auto-Deskew Selected Page(s)". On a real X server every sequence an action carries must
// reach that one action, unambiguously, or Qt fires neither.
TEST_F(MainWindowMenus, EveryKeyReachesOneActionOnAnXServer)
{
    // An assertion rather than a skip: without the program the test fails, so this check cannot
    // silently drop out of a run.
    ASSERT_TRUE(TessivoTest::program_available("xvfb-run")) << "install xvfb (scripts/test does)";
    // The probe is a program of its own because a Qt application keeps the platform it was started
    // with, and the key bindings depend on that platform.
    const TessivoTest::CommandResult result = TessivoTest::run_on_x_server(SHORTCUT_PROBE_PATH, {});
    ASSERT_EQ(result.exit_code, 0) << result.output << result.errors;
    std::map<QString, QString> receivers;
    for (const QString& line :
         QString::fromStdString(result.output).split(u'\n', Qt::SkipEmptyParts)) {
        // Each line is a key sequence, a tab and the text of what received it. "Del", tab, "Delete
        // Selected Page(s)" becomes one entry of the map.
        const QStringList parts = line.split(u'\t');
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        receivers[parts[0]] = parts[1];
        // Only the receiver column is searched, so the plus signs inside a sequence such as Ctrl+D
        // do no harm. "none" must be the whole text, which lets a title merely containing that
        // word pass.
        EXPECT_FALSE(parts[1].contains(QStringLiteral(" + ")) ||
                     parts[1].contains(QStringLiteral("(ambiguous)")) ||
                     parts[1] == QStringLiteral("none"))
            << line.toStdString();
    }
    // The pair that would collide: Ctrl+D must go to deskewing while Del still deletes. A sequence
    // missing from the output reads as an empty string here and fails the comparison.
    EXPECT_EQ(receivers[QStringLiteral("Ctrl+D")], QStringLiteral("Auto-Deskew Selected Page(s)"));
    EXPECT_EQ(receivers[QStringLiteral("Del")], QStringLiteral("Delete Selected Page(s)"));
    // The Linux bindings were in force: Quit has keys there and none on Windows.
    EXPECT_EQ(receivers[QStringLiteral("Ctrl+Q")], QStringLiteral("Exit"));
    // This action has no row in kItems, so its key is checked here by name.
    EXPECT_EQ(receivers[QStringLiteral("Ctrl+I")], QStringLiteral("Inspector"));
}

TEST_F(MainWindowMenus, CheckItemsStartAsTheSettingsSay)
{
    DesktopWindow& w = *window;
    // These are the rows of kItems expected to start checked. The total of 7 further down
    // completes the check by showing that no other row is.
    const char* const checkedPaths[] = {
        "&File|Embed Searchable OCR Text Layer in PDFs",
        "&Edit && Zones|Pan / Inspect",
        "&Page Cleanup|Document Style|Crisp Text (Adaptive 1-Bit)",
        "&View|1-Bit",
        "&View|Grayscale Document Thumbnails",
        "&View|Theme|Dark (Midnight)",
        "&View|Language|Auto (System Language)",
    };
    for (const char* path : checkedPaths) {
        QAction* action = menuItem(w, QString::fromUtf8(path));
        ASSERT_NE(action, nullptr) << path;
        EXPECT_TRUE(action->isCheckable() && action->isChecked()) << path;
    }
    int checkable = 0;
    int checked = 0;
    for (const ItemRow& row : kItems) {
        QAction* action = menuItem(w, QString::fromUtf8(row.path));
        // A bool adds 0 or 1. The 24 checkable rows are the 7 listed above plus the 17 that start
        // off: 1 + 3 + 2 + 2 + 2 + 1 + 5 + 1.
        checkable += action->isCheckable();
        checked += action->isChecked();
    }
    // Every other checkable item of the table starts off: the PDF/A-3 toggle, three tools,
    // two styles, two view modes, two themes, one language, the five import cleanups and
    // the scanner's driver dialog.
    EXPECT_EQ(checked, 7);
    EXPECT_EQ(checkable, 24);

    // kItems names just two of the language entries, so the full set is checked here. Entry 0 may
    // be translated with the rest of the interface, while the other seven carry the property that
    // keeps their texts as they are.
    const QList<QAction*> languages = TessivoTest::languageItems(w);
    ASSERT_EQ(languages.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(languages[i]->property("_tq_no_translate").toBool(), i > 0) << i;
}

TEST_F(MainWindowMenus, NativeScannerToggleIsStoredAndReadBack)
{
    const QString key = QStringLiteral("scanner/showNativeUi");
    const QString path = QStringLiteral("&Scanner (TWAIN / WIA)|Show Native Scanner Driver UI");
    QAction* toggle = menuItem(*window, path);
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    // Reads through a new settings object, so the value must have been stored by the click and not
    // just kept in the action.
    EXPECT_TRUE(Tessivo::ProgramSettings().value(key).toBool());

    // A second window stands in for a restart: it takes its check mark from the stored setting
    // while being built. Switching it off there shows that false is written as well as true.
    DesktopWindow restarted;
    EXPECT_TRUE(menuItem(restarted, path)->isChecked());
    menuItem(restarted, path)->trigger();
    EXPECT_FALSE(Tessivo::ProgramSettings().value(key).toBool());
}

// A left click on an item of the menu, as the user makes it.
void clickItem(QMenu* menu, QAction* action)
{
    // actionGeometry() is in the menu's own coordinates, as mouseClick() expects. The menu has to
    // be open, so that its items are laid out and there is something to hit.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

TEST_F(MainWindowMenus, CleanupMenuStaysOpenForCleanupsAndClosesForTheRest)
{
    DesktopWindow& w = *window;
    // Without a page the cleanup items are disabled, and a click on a disabled item triggers
    // nothing.
    addPages(1);
    w.show();
    QMenu* cleanup = menuItem(w, QStringLiteral("&Page Cleanup"))->menu();
    QAction* borders = menuItem(w, QStringLiteral("&Page Cleanup|Clean Dark Scanner Borders"));
    QAction* holes = menuItem(w, QStringLiteral("&Page Cleanup|Remove Binder Punch Holes"));
    QAction* blank = menuItem(w, QStringLiteral("&Page Cleanup|Remove Blank Pages from Batch"));
    QSignalSpy bordersRan(borders, &QAction::triggered);
    QSignalSpy holesRan(holes, &QAction::triggered);
    QSignalSpy blankRan(blank, &QAction::triggered);

    // popup() returns at once, where exec() would block until the menu closes and leave no chance
    // to click.
    cleanup->popup(w.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(cleanup->isVisible());
    clickItem(cleanup, borders);
    // Clicked without opening the menu again: had the first click closed it, this one would not
    // run the command.
    clickItem(cleanup, holes);
    EXPECT_EQ(bordersRan.size(), 1);
    EXPECT_EQ(holesRan.size(), 1);
    EXPECT_TRUE(cleanup->isVisible());
    // Removing blank pages is the counterexample in the same menu: it runs once and the menu
    // closes.
    clickItem(cleanup, blank);
    EXPECT_EQ(blankRan.size(), 1);
    EXPECT_FALSE(cleanup->isVisible());

    // Several import toggles in a row; the keyboard still closes the submenu.
    QMenu* onImport =
        menuItem(w, QStringLiteral("&Page Cleanup|Auto-Cleanup on Import / Scan"))->menu();
    onImport->popup(w.mapToGlobal(QPoint(40, 40)));
    const QList<QAction*> toggles = onImport->actions();
    // Positions in the submenu. Toggling two entries in one opening is the case the menu stays
    // open for.
    clickItem(onImport, toggles[1]);
    clickItem(onImport, toggles[3]);
    EXPECT_TRUE(toggles[1]->isChecked());
    EXPECT_TRUE(toggles[3]->isChecked());
    EXPECT_TRUE(onImport->isVisible());
    // Makes the entry current, as the arrow keys would, so that Return acts on it. The entry must
    // be toggled and the menu closed, unlike after a click.
    onImport->setActiveAction(toggles[0]);
    QTest::keyClick(onImport, Qt::Key_Return);
    EXPECT_TRUE(toggles[0]->isChecked());
    EXPECT_FALSE(onImport->isVisible());

    // Menus without the filter close on a click as usual.
    QMenu* file = menuItem(w, QStringLiteral("&File"))->menu();
    file->popup(w.mapToGlobal(QPoint(40, 40)));
    clickItem(file, menuItem(w, QStringLiteral("&File|Embed Searchable OCR Text Layer in PDFs")));
    EXPECT_FALSE(file->isVisible());
}

// The commands over the whole batch run for a while: clicking one closes its menu, which
// would otherwise cover the canvas while it runs.
TEST_F(MainWindowMenus, CommandsOverTheWholeBatchCloseTheCleanupMenus)
{
    DesktopWindow& w = *window;
    addPages(2);
    w.show();
    // The paths cover three menus, because a batch command also sits under Document Style and
    // under Rotate. Each round ends by processing events until the window is no longer busy, so
    // one command has finished before the next is clicked.
    for (const char* path :
         {"&Page Cleanup|Batch Cleanup (All Pages)|Auto-Orient All Pages",
          "&Page Cleanup|Batch Cleanup (All Pages)|Auto-Deskew All Pages",
          "&Page Cleanup|Batch Cleanup (All Pages)|Clean Dark Borders (All Pages)",
          "&Page Cleanup|Batch Cleanup (All Pages)|Remove Binder Punch Holes (All "
          "Pages)",
          "&Page Cleanup|Batch Cleanup (All Pages)|Suppress Duplex Bleed-Through "
          "(All Pages)",
          "&Page Cleanup|Batch Cleanup (All Pages)|Apply Current Style && "
          "Threshold to All Pages",
          "&Page Cleanup|Document Style|Apply Current Style && Threshold to All "
          "Pages",
          "&Page Cleanup|Rotate && Orientation|Auto-Orient All Pages in Batch"}) {
        const QString item = QString::fromUtf8(path);
        QAction* action = menuItem(w, item);
        ASSERT_NE(action, nullptr) << path;
        // Drops the last part of the path to find the menu holding the item: "&Page Cleanup|Rotate
        // && Orientation|Auto-Orient All Pages in Batch" leaves "&Page Cleanup|Rotate &&
        // Orientation".
        QMenu* menu = menuItem(w, item.section(QLatin1Char('|'), 0, -2))->menu();
        QSignalSpy ran(action, &QAction::triggered);
        menu->popup(w.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(menu->isVisible()) << path;
        clickItem(menu, action);
        EXPECT_EQ(ran.size(), 1) << path;
        EXPECT_FALSE(menu->isVisible()) << path;
        while (TessivoTest::Access::busy(w)) QCoreApplication::processEvents();
    }
}

TEST_F(MainWindowMenus, ItemsWithHandlersOfTheirOwnReachTheirCommands)
{
    DesktopWindow& w = *window;
    // trigger() is ignored by disabled actions, so the save, zoom and style items below need pages
    // in the batch.
    addPages(3);
    // A failed assertion leaves only this lambda, not the test. The steps that follow still run,
    // and the failure names the path.
    const auto trigger = [&w](const char* path) {
        QAction* action = menuItem(w, QString::fromUtf8(path));
        ASSERT_NE(action, nullptr) << path;
        action->trigger();
    };

    // An empty file name is what Qt's file dialogs return on cancel, so both commands get as far
    // as their dialog and then write nothing.
    prompts.chooseSaveFile(QString());
    trigger("&File|Save Processed Document As (TIFF / PNG / PDF)...");
    prompts.chooseSaveFile(QString());
    trigger("&File|Save Current Page As (TIFF / PNG / PDF)...");
    ASSERT_EQ(prompts.saveDialogs().size(), 2);
    // The captions tell the two commands apart: one says Document, the other Page. Swapped
    // handlers would show up here.
    EXPECT_EQ(prompts.saveDialogs()[0].caption, QStringLiteral("Save Processed Document As"));
    EXPECT_EQ(prompts.saveDialogs()[1].caption, QStringLiteral("Save Processed Page As"));

    trigger("&View|Theme|Light (Daylight)");
    EXPECT_EQ(Tessivo::currentThemeId(), Tessivo::AppThemeId::Light);
    EXPECT_EQ(w.statusBar()->currentMessage(),
              QStringLiteral("Theme switched to Light (Daylight)"));

    trigger("&Page Cleanup|Document Style|Faded / Receipt (Contour Rebuild)");
    // The third style in the menu is index 2 of the inspector's list, so this checks that the menu
    // and the inspector stay in step.
    EXPECT_EQ(
        Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(w))->currentIndex(), 2);
    // The restyled page is prepared on the window's task.
    Access::finishLongTask(w);

    Tessivo::DocumentViewer* viewer =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(w, "pageCanvas");
    struct ToolRow {
        const char* path;
        Tessivo::ViewerTool tool;
        const char* message;
    };
    const ToolRow tools[] = {
        {"&Edit && Zones|Crop Zone", Tessivo::ViewerTool::Crop,
         "Crop Tool active: drag a box on the page to crop tightly (Esc to exit)."},
        {"&Edit && Zones|Erase Noise", Tessivo::ViewerTool::Erase,
         "Erase Tool active: drag rectangles over staple marks or border noise to whiten (Esc "
         "for Pan)."},
        {"&Edit && Zones|Redact Zone", Tessivo::ViewerTool::Redact,
         "Redact Tool active: drag rectangles to permanently black-out & strip OCR (Esc for "
         "Pan)."},
    };
    // The tools are chosen one after another without returning to Pan, so each must replace the
    // one before it along with its message.
    for (const ToolRow& row : tools) {
        trigger(row.path);
        EXPECT_EQ(viewer->currentTool(), row.tool) << row.path;
        EXPECT_EQ(w.statusBar()->currentMessage(), QString::fromUtf8(row.message)) << row.path;
    }
    // Cleared first because the Redact message may still be showing. An empty bar afterwards then
    // means that Pan puts up no message of its own.
    w.statusBar()->clearMessage();
    trigger("&Edit && Zones|Pan / Inspect");
    EXPECT_EQ(viewer->currentTool(), Tessivo::ViewerTool::Pan);
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());

    Access::showCurrentRow(w, 0);
    // Started after the page is shown, so a zoom change caused by showing it is not counted among
    // the three below.
    QSignalSpy zooms(viewer, &Tessivo::DocumentViewer::zoomChanged);
    trigger("&View|Actual Pixels (100%)");
    trigger("&View|Zoom In");
    trigger("&View|Zoom Out");
    ASSERT_EQ(zooms.size(), 3);
    // Actual Pixels sets 1.0, one step in gives 1.25, and one step out returns to 1.0. Setting a
    // known zoom first makes the result independent of the size of the window.
    EXPECT_DOUBLE_EQ(zooms[0][0].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(zooms[1][0].toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(zooms[2][0].toDouble(), 1.0);

    // Row 1 is not the current page, which is row 0, so a changed icon shows that the toggle
    // reaches thumbnails beyond the current one. The copy keeps the old icon's key for comparison.
    const QIcon before = TessivoTest::windowPart<Tessivo::BatchThumbnailList>(w)->item(1)->icon();
    trigger("&View|Grayscale Document Thumbnails");
    EXPECT_NE(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(w)->item(1)->icon().cacheKey(),
              before.cacheKey());

    QStringList scanDialogs;
    // One handler for each of the two triggers below. Rejecting the dialog ends it without
    // accepting a scan, and both menu items must have opened the same one.
    for (int i = 0; i < 2; ++i)
        prompts.handleDialog([&scanDialogs](QDialog& dialog) {
            scanDialogs.append(dialog.windowTitle());
            return int(QDialog::Rejected);
        });
    trigger("&Scanner (TWAIN / WIA)|Scan Settings && Acquire...");
    trigger("&Scanner (TWAIN / WIA)|Select Scanner && Settings...");
    EXPECT_EQ(scanDialogs, QStringList(2, QStringLiteral("Scan Document (TWAIN / WIA)")));

    // With nothing unsaved, closing has no changes to ask about. The window is then shown first,
    // because a window that was never shown would pass the visibility check without Exit doing
    // anything.
    Access::batch(w).setUnsavedChanges(false);
    w.show();
    trigger("&File|Exit");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowMenus, KeysReachTheirCommandsInAnActiveWindow)
{
    DesktopWindow& w = *window;
    addPages(3);
    w.show();
    // Qt delivers window shortcuts only in the active window, so the key presses would go nowhere
    // without this.
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(QApplication::activeWindow(), &w);
    select({1});

    // Page 1 is selected, so it gets the split mark. Deleting it next leaves "AC" of the pages A,
    // B and C.
    QTest::keySequence(&w, portable("Ctrl+Alt+S"));
    EXPECT_TRUE(records()[1].splitBefore);
    QTest::keySequence(&w, QKeySequence(QKeySequence::Delete));
    EXPECT_EQ(order(), QStringLiteral("AC"));
    // The answer is queued before the key is pressed, since the question is asked while the key is
    // handled. "No" must leave both remaining pages in the batch.
    prompts.answer(QStringLiteral("No"));
    QTest::keySequence(&w, portable("Ctrl+Shift+X"));
    // Exactly one question in the whole test: clearing the batch asks first, while the Delete key
    // above removed its page without asking.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Clear All Pages"));
    EXPECT_EQ(records().size(), 2);
}

}  // namespace
