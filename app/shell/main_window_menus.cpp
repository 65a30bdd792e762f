// MainWindow's menu bar: the seven menus that reach every command of the program, their
// keys, icons, check states and exclusive groups, and which items need a page.
//
// Notes:
// (1) Ctrl+Alt+S belongs to "Toggle Document Split Before Selected Page" alone (the
//     thumbnail menu names it there); "Save Current Page As" has no keys, since Qt fires
//     neither of two actions that share a sequence.

#include "app/shell/main_window.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/settings_stores.h"
#include "app/shell/stay_open_cleanup_menu_filter.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace Tessivo {

namespace {

constexpr int kMenuIconSize = 16;
constexpr int kNoGlyph = -1;

using Keys = QList<QKeySequence>;

Keys standardKeys(QKeySequence::StandardKey key)
{
    return QKeySequence::keyBindings(key);
}

Keys portableKeys(const char* keys)
{
    return {QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText)};
}

QAction* addItem(QMenu* menu, const QString& text, int glyph = kNoGlyph, const Keys& keys = {})
{
    QAction* action = menu->addAction(text);
    if (glyph != kNoGlyph) setThemedIcon(action, glyph, kMenuIconSize);
    if (!keys.isEmpty()) action->setShortcuts(keys);
    return action;
}

QAction* addToggle(QMenu* menu, const QString& text, bool on, int glyph = kNoGlyph,
                   const Keys& keys = {})
{
    QAction* action = addItem(menu, text, glyph, keys);
    action->setCheckable(true);
    action->setChecked(on);
    return action;
}

}  // namespace

void MainWindow::buildMenus()
{
    using Slot = void (MainWindow::*)();
    // One item that runs a slot; `needsPage` puts it in pageActions.
    const auto command = [this](QMenu* menu, const QString& text, int glyph, const Keys& keys,
                                Slot slot, bool needsPage) {
        QAction* action = addItem(menu, text, glyph, keys);
        connect(action, &QAction::triggered, this, slot);
        if (needsPage) pageActions.append(action);
        return action;
    };
    const auto pageCommand = [&command](QMenu* menu, const QString& text, int glyph,
                                        const Keys& keys, Slot slot) {
        return command(menu, text, glyph, keys, slot, true);
    };

    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    command(file, QStringLiteral("Open Image / PDF Files..."), IconGlyph::OpenFile,
            standardKeys(QKeySequence::Open), &MainWindow::onOpenFiles, false);
    command(file, QStringLiteral("Import Batch Folder..."), IconGlyph::Folder, {},
            &MainWindow::onOpenFolder, false);
    command(file, QStringLiteral("Inspect / Verify PDF/A-3 Compliance Archive..."), kNoGlyph, {},
            &MainWindow::onInspectPdfA3Archive, false);
    file->addSeparator();
    pageCommand(file, QStringLiteral("Delete Selected Page(s)"), IconGlyph::Delete,
                standardKeys(QKeySequence::Delete), &MainWindow::onDeleteSelectedPages);
    pageCommand(file, QStringLiteral("Clear All Pages"), kNoGlyph, portableKeys("Ctrl+Shift+X"),
                &MainWindow::onClearPages);
    file->addSeparator();
    ocrLayerAction =
        addToggle(file, QStringLiteral("Embed Searchable OCR Text Layer in PDFs"), true);
    embedOriginalsAction =
        addToggle(file, QStringLiteral("Embed Original Scan in PDF (PDF/A-3 Compliance)"), false);
    embedOriginalsAction->setToolTip(QStringLiteral(
        "Opt-in compliance archive mode: preserves the unaltered original scan and embeds it "
        "inside exported PDF/A-3 files with a SHA-256 hash."));
    QAction* saveDocument =
        addItem(file, QStringLiteral("Save Processed Document As (TIFF / PNG / PDF)..."),
                IconGlyph::Export, standardKeys(QKeySequence::Save));
    connect(saveDocument, &QAction::triggered, this, [this] { onSaveProcessedAs(false); });
    pageActions.append(saveDocument);
    QAction* savePage = addItem(file, QStringLiteral("Save Current Page As (TIFF / PNG / PDF)..."));
    connect(savePage, &QAction::triggered, this, [this] { onSaveProcessedAs(true); });
    pageActions.append(savePage);
    file->addSeparator();
    pageCommand(file, QStringLiteral("Export Studio (PDF/A, Split Batch, MRC, OCR)..."),
                IconGlyph::Export, portableKeys("Ctrl+Shift+E"), &MainWindow::onOpenExportStudio);
    pageCommand(file, QStringLiteral("Quick Export Searchable 1-Bit PDF..."), kNoGlyph,
                portableKeys("Ctrl+Shift+S"), &MainWindow::onExportPdf);
    pageCommand(file, QStringLiteral("Quick Export 1-Bit CCITT G4 TIFF..."), kNoGlyph,
                portableKeys("Ctrl+Shift+T"), &MainWindow::onExportTiff);
    pageCommand(file, QStringLiteral("Export Individual Pages..."), kNoGlyph, {},
                &MainWindow::onExportIndividualPages);
    file->addSeparator();
    pageCommand(file, QStringLiteral("Print Cleaned Document..."), IconGlyph::Print,
                standardKeys(QKeySequence::Print), &MainWindow::onPrintDocument);
    pageCommand(file, QStringLiteral("Print Preview..."), kNoGlyph, portableKeys("Ctrl+Shift+P"),
                &MainWindow::onPrintPreview);
    file->addSeparator();
    pageCommand(file, QStringLiteral("Copy Current Page OCR Text..."), IconGlyph::OcrText,
                portableKeys("Ctrl+Shift+C"), &MainWindow::onCopyPageOcrText);
    pageCommand(file, QStringLiteral("Summarize Document & Key Facts..."), IconGlyph::Checklist,
                portableKeys("Ctrl+Shift+U"), &MainWindow::onSummarizeDocument);
    pageCommand(file, QStringLiteral("Export Batch OCR Plain Text (.txt)..."), kNoGlyph, {},
                &MainWindow::onExportBatchOcrText);
    file->addSeparator();
    QAction* exit =
        addItem(file, QStringLiteral("Exit"), kNoGlyph, standardKeys(QKeySequence::Quit));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit && Zones"));
    undoAction = command(edit, QStringLiteral("Undo Page Edit"), IconGlyph::Undo,
                         standardKeys(QKeySequence::Undo), &MainWindow::onUndoPageEdit, false);
    resetAction = pageCommand(edit, QStringLiteral("Reset Page to Original Scan"), IconGlyph::Reset,
                              portableKeys("Ctrl+Shift+Z"), &MainWindow::onResetPageToOriginal);
    edit->addSeparator();
    pageCommand(edit, QStringLiteral("Find in Batch OCR..."), IconGlyph::Search,
                standardKeys(QKeySequence::Find), &MainWindow::onOpenSearchDialog);
    pageCommand(edit, QStringLiteral("Smart PII Auto-Redaction..."), IconGlyph::Redact,
                portableKeys("Ctrl+Shift+R"), &MainWindow::onOpenPiiRedactDialog);
    edit->addSeparator();
    auto* toolGroup = new QActionGroup(this);
    struct ToolItem {
        QAction** member;
        const char* text;
        int glyph;
        ViewerTool tool;
        const char* message;
    };
    const ToolItem toolItems[] = {
        {&panAction, "Pan / Inspect", IconGlyph::Pan, ViewerTool::Pan, nullptr},
        {&cropAction, "Crop Zone", IconGlyph::Crop, ViewerTool::Crop,
         "Crop Tool active: drag a box on the page to crop tightly (Esc to exit)."},
        {&eraseAction, "Erase Noise", IconGlyph::Erase, ViewerTool::Erase,
         "Erase Tool active: drag rectangles over staple marks or border noise to whiten (Esc "
         "for Pan)."},
        {&redactAction, "Redact Zone", IconGlyph::Redact, ViewerTool::Redact,
         "Redact Tool active: drag rectangles to permanently black-out & strip OCR (Esc for "
         "Pan)."},
    };
    for (const ToolItem& item : toolItems) {
        QAction* action =
            addToggle(edit, QString::fromUtf8(item.text), item.tool == ViewerTool::Pan, item.glyph);
        toolGroup->addAction(action);
        *item.member = action;
        connect(action, &QAction::triggered, this, [this, item] {
            if (viewer && viewer->currentTool() != item.tool) viewer->setActiveTool(item.tool);
            if (item.message) showStatusMessage(statusBar(), QString::fromUtf8(item.message), 4500);
        });
    }

    auto* stayOpen = new StayOpenCleanupMenuFilter(this);
    const auto cleanupSubmenu = [stayOpen](QMenu* parent, const QString& title) {
        QMenu* submenu = parent->addMenu(title);
        submenu->installEventFilter(stayOpen);
        return submenu;
    };
    const auto closesMenu = [](QAction* action) { action->setProperty("closesMenu", true); };

    QMenu* cleanup = bar->addMenu(QStringLiteral("&Page Cleanup"));
    cleanup->installEventFilter(stayOpen);
    closesMenu(command(cleanup, QStringLiteral("Page Cleanup && Style Checklist..."),
                       IconGlyph::Checklist, portableKeys("Ctrl+Shift+K"),
                       &MainWindow::onPageCleanupPanelDialog, false));
    cleanup->addSeparator();
    QMenu* style = cleanupSubmenu(cleanup, QStringLiteral("Document Style"));
    auto* styleGroup = new QActionGroup(this);
    const char* const styleNames[] = {"Crisp Text (Adaptive 1-Bit)",
                                      "Clean Page (White Background)",
                                      "Faded / Receipt (Contour Rebuild)"};
    for (int i = 0; i < 3; ++i) {
        styleActions[i] = addToggle(style, QString::fromUtf8(styleNames[i]), i == 0);
        styleGroup->addAction(styleActions[i]);
        // The combo runs onStyleChanged, so menu and inspector share one road.
        connect(styleActions[i], &QAction::triggered, this, [this, i] {
            if (styleCombo && styleCombo->currentIndex() != i) styleCombo->setCurrentIndex(i);
        });
    }
    style->addSeparator();
    pageCommand(style, QStringLiteral("Apply Current Style && Threshold to All Pages"),
                IconGlyph::ApplyToAll, {}, &MainWindow::onApplyToAllPages);

    QMenu* rotate = cleanupSubmenu(cleanup, QStringLiteral("Rotate && Orientation"));
    pageCommand(rotate, QStringLiteral("Rotate Left 90° CCW"), IconGlyph::RotateLeft,
                portableKeys("Ctrl+L"), &MainWindow::onRotateLeft);
    pageCommand(rotate, QStringLiteral("Rotate Right 90° CW"), IconGlyph::RotateRight,
                portableKeys("Ctrl+R"), &MainWindow::onRotateRight);
    pageCommand(rotate, QStringLiteral("Rotate 180°"), kNoGlyph, {}, &MainWindow::onRotate180);
    rotate->addSeparator();
    pageCommand(rotate, QStringLiteral("Auto-Orient Selected Page(s)"), IconGlyph::AutoOrient, {},
                &MainWindow::onAutoOrientCurrent);
    pageCommand(rotate, QStringLiteral("Auto-Orient All Pages in Batch"), kNoGlyph, {},
                &MainWindow::onAutoOrientAll);
    cleanup->addSeparator();
    pageCommand(cleanup, QStringLiteral("Auto-Deskew Selected Page(s)"), IconGlyph::Deskew,
                portableKeys("Ctrl+D"), &MainWindow::onAutoDeskewCurrent);
    pageCommand(cleanup, QStringLiteral("Clean Dark Scanner Borders"), IconGlyph::CleanBorders, {},
                &MainWindow::onCleanBordersCurrent);
    pageCommand(cleanup, QStringLiteral("Auto-Crop Dark Borders"), IconGlyph::CropBorders, {},
                &MainWindow::onAutoCropBordersCurrent);
    pageCommand(cleanup, QStringLiteral("Remove Binder Punch Holes"), IconGlyph::PunchHoles, {},
                &MainWindow::onRemovePunchHolesCurrent);
    pageCommand(cleanup, QStringLiteral("Suppress Duplex Bleed-Through"), IconGlyph::BleedThrough,
                {}, &MainWindow::onSuppressBleedThroughCurrent);
    closesMenu(pageCommand(cleanup, QStringLiteral("Remove Blank Pages from Batch"),
                           IconGlyph::RemoveBlank, {}, &MainWindow::onRemoveBlankPages));
    cleanup->addSeparator();
    QMenu* batch = cleanupSubmenu(cleanup, QStringLiteral("Batch Cleanup (All Pages)"));
    pageCommand(batch, QStringLiteral("Auto-Orient All Pages"), kNoGlyph, {},
                &MainWindow::onAutoOrientAll);
    pageCommand(batch, QStringLiteral("Auto-Deskew All Pages"), kNoGlyph, {},
                &MainWindow::onAutoDeskewAll);
    pageCommand(batch, QStringLiteral("Clean Dark Borders (All Pages)"), kNoGlyph, {},
                &MainWindow::onCleanBordersAll);
    pageCommand(batch, QStringLiteral("Remove Binder Punch Holes (All Pages)"), kNoGlyph, {},
                &MainWindow::onRemovePunchHolesAll);
    pageCommand(batch, QStringLiteral("Suppress Duplex Bleed-Through (All Pages)"), kNoGlyph, {},
                &MainWindow::onSuppressBleedThroughAll);
    closesMenu(pageCommand(batch, QStringLiteral("Remove Blank Pages from Batch"), kNoGlyph, {},
                           &MainWindow::onRemoveBlankPages));
    batch->addSeparator();
    pageCommand(batch, QStringLiteral("Apply Current Style && Threshold to All Pages"), kNoGlyph,
                {}, &MainWindow::onApplyToAllPages);
    QMenu* onImport = cleanupSubmenu(cleanup, QStringLiteral("Auto-Cleanup on Import / Scan"));
    autoOrientAction =
        addToggle(onImport, QStringLiteral("Auto-Orient (90°/180°) on Import / Scan"), false);
    autoDeskewAction = addToggle(onImport, QStringLiteral("Auto-Deskew on Import / Scan"), false);
    autoCleanBordersAction =
        addToggle(onImport, QStringLiteral("Auto-Clean Dark Borders on Import / Scan"), false);
    autoPunchHolesAction =
        addToggle(onImport, QStringLiteral("Auto-Remove Punch Holes on Import / Scan"), false);
    autoSkipBlankAction =
        addToggle(onImport, QStringLiteral("Auto-Skip Blank Pages on Import / Scan"), false);

    QMenu* scannerMenu = bar->addMenu(QStringLiteral("&Scanner (TWAIN / WIA)"));
    QAction* acquire = addItem(scannerMenu, QStringLiteral("Scan Settings & Acquire..."),
                               IconGlyph::Scanner, portableKeys("F5"));
    connect(acquire, &QAction::triggered, this, [this] { openScanDialog(true); });
    scannerMenu->addSeparator();
    const std::pair<const char*, int> quickScans[] = {
        {"Quick Scan: ADF Single-Sided (Simplex)", 1},
        {"Quick Scan: ADF Double-Sided (Duplex)", 2},
        {"Quick Scan: Flatbed (Single Page)", 0},
    };
    for (const auto& [text, sourceMode] : quickScans) {
        QAction* quick = addItem(scannerMenu, QString::fromUtf8(text));
        connect(quick, &QAction::triggered, this,
                [this, mode = sourceMode] { startTwainScan(mode); });
    }
    scannerMenu->addSeparator();
    const QString nativeUiKey = QStringLiteral("scanner/showNativeUi");
    nativeScannerUiAction = addToggle(scannerMenu, QStringLiteral("Show Native Scanner Driver UI"),
                                      ProgramSettings().value(nativeUiKey, false).toBool());
    connect(nativeScannerUiAction, &QAction::toggled, this,
            [nativeUiKey](bool on) { ProgramSettings().setValue(nativeUiKey, on); });
    QAction* selectScanner = addItem(scannerMenu, QStringLiteral("Select Scanner & Settings..."));
    connect(selectScanner, &QAction::triggered, this, [this] { openScanDialog(true); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    const auto zoomItem = [this, view](const QString& text, int glyph, const Keys& keys,
                                       auto zoom) {
        QAction* action = addItem(view, text, glyph, keys);
        connect(action, &QAction::triggered, this, [this, zoom] {
            if (viewer) zoom(*viewer);
        });
        pageActions.append(action);
    };
    zoomItem(QStringLiteral("Zoom In"), IconGlyph::ZoomIn, standardKeys(QKeySequence::ZoomIn),
             [](DocumentViewer& canvas) { canvas.zoomIn(); });
    zoomItem(QStringLiteral("Zoom Out"), IconGlyph::ZoomOut, standardKeys(QKeySequence::ZoomOut),
             [](DocumentViewer& canvas) { canvas.zoomOut(); });
    zoomItem(QStringLiteral("Fit to Window"), IconGlyph::FitToWindow, portableKeys("Ctrl+0"),
             [](DocumentViewer& canvas) { canvas.zoomToFit(); });
    zoomItem(QStringLiteral("Actual Pixels (100%)"), IconGlyph::ActualPixels,
             portableKeys("Ctrl+1"), [](DocumentViewer& canvas) { canvas.zoomActualSize(); });
    view->addSeparator();
    auto* viewGroup = new QActionGroup(this);
    struct ViewItem {
        QAction** member;
        const char* text;
        int glyph;
        const char* keys;
        ViewMode mode;
    };
    const ViewItem viewItems[] = {
        {&cleanedViewAction, "1-Bit Cleaned View", IconGlyph::CleanedView, "", ViewMode::Cleaned},
        {&splitViewAction, "Split-Curtain Before / After Wipe", IconGlyph::SplitCurtain, "Ctrl+2",
         ViewMode::SplitCurtain},
        {&sideBySideViewAction, "Side-by-Side Comparison", IconGlyph::SideBySide, "Ctrl+3",
         ViewMode::SideBySide},
    };
    for (const ViewItem& item : viewItems) {
        QAction* action =
            addToggle(view, QString::fromUtf8(item.text), item.mode == ViewMode::Cleaned,
                      item.glyph, *item.keys ? portableKeys(item.keys) : Keys{});
        viewGroup->addAction(action);
        *item.member = action;
        connect(action, &QAction::triggered, this,
                [this, mode = item.mode] { onViewModeSelected(mode); });
    }
    view->addSeparator();
    grayscaleThumbnailsAction =
        addToggle(view, QStringLiteral("Grayscale Document Thumbnails"), true);
    connect(grayscaleThumbnailsAction, &QAction::toggled, this, [this] {
        for (int i = 0; i < pages.size(); ++i) updateThumbnailIcon(i);
    });
    QMenu* theme = view->addMenu(QStringLiteral("Theme"));
    auto* themeGroup = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        const auto id = static_cast<AppThemeId>(i);
        themeActions[i] = addToggle(theme, themeDisplayName(id), id == currentThemeId());
        themeGroup->addAction(themeActions[i]);
        connect(themeActions[i], &QAction::triggered, this, [this, id] { onThemeSelected(id); });
    }
    QMenu* language = view->addMenu(QStringLiteral("Language"));
    auto* languageGroup = new QActionGroup(this);
    const char* const languageNames[] = {"Auto (System Language)",
                                         "English",
                                         "Tiếng Việt",
                                         "Français",
                                         "Deutsch",
                                         "Español",
                                         "日本語",
                                         "简体中文"};
    const int configured = static_cast<int>(configuredLanguage());
    for (int i = 0; i < 8; ++i) {
        languageActions[i] =
            addToggle(language, QString::fromUtf8(languageNames[i]), i == configured);
        // Each language is named in itself, whatever the interface shows.
        if (i > 0) languageActions[i]->setProperty("_tq_no_translate", true);
        languageGroup->addAction(languageActions[i]);
        connect(languageActions[i], &QAction::triggered, this, [this, i] { switchUiLanguage(i); });
    }

    QMenu* workflow = bar->addMenu(QStringLiteral("&Workflow && Automation"));
    command(workflow, QStringLiteral("Save Current Settings as Job Profile..."),
            IconGlyph::SaveProfile, {}, &MainWindow::onSaveJobProfile, false);
    command(workflow, QStringLiteral("Delete Custom Job Profile..."), kNoGlyph, {},
            &MainWindow::onDeleteJobProfile, false);
    pageCommand(workflow, QStringLiteral("Quick-Export Using Active Profile Format"), kNoGlyph,
                portableKeys("Ctrl+E"), &MainWindow::onQuickExportProfilePreferred);
    workflow->addSeparator();
    pageCommand(workflow, QStringLiteral("Auto-Split Batch into Documents..."),
                IconGlyph::SplitDocument, {}, &MainWindow::onOpenSplitBatchDialog);
    pageCommand(workflow, QStringLiteral("Toggle Document Split Before Selected Page"), kNoGlyph,
                portableKeys("Ctrl+Alt+S"), &MainWindow::onToggleSplitBeforeSelected);
    pageCommand(workflow, QStringLiteral("Rename Current Split Document..."), kNoGlyph, {},
                &MainWindow::onRenameSplitDocument);
    workflow->addSeparator();
    command(workflow, QStringLiteral("Bates Numbering && Page Endorsements..."), IconGlyph::Stamp,
            portableKeys("Ctrl+B"), &MainWindow::onStampDialog, false);
    pageCommand(workflow, QStringLiteral("Quick-Apply Configured Stamp to Batch"), kNoGlyph,
                portableKeys("Ctrl+Shift+B"), &MainWindow::onQuickStampBatch);
    workflow->addSeparator();
    command(workflow, QStringLiteral("Configure Watch Folder / Hot Folder..."),
            IconGlyph::WatchFolder, {}, &MainWindow::onConfigureWatchFolder, false);
    workflow->addSeparator();
    command(workflow, QStringLiteral("OCR && Neural ICR Preferences..."), IconGlyph::OcrText, {},
            &MainWindow::onOcrPreferencesDialog, false);
    command(workflow, QStringLiteral("Download / Manage Offline Neural ICR Models..."), kNoGlyph,
            {}, &MainWindow::onManageOcrModels, false);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    command(help, QStringLiteral("User Guide..."), kNoGlyph,
            standardKeys(QKeySequence::HelpContents), &MainWindow::onUserGuideDialog, false);
    command(help, QStringLiteral("Check for Updates..."), kNoGlyph, {},
            &MainWindow::onCheckForUpdates, false);
    help->addSeparator();
    command(help, QStringLiteral("About Tessivo® Razizizode..."), kNoGlyph, {},
            &MainWindow::onAboutDialog, false);
}

}  // namespace Tessivo
