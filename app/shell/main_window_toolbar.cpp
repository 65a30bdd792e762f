// MainWindow's "Studio Workflow Bar": scan, open, job profile and watch folder; undo, zoom
// and the comparison views; search, split, save and print; the inspector's show/hide
// button. It shares the menu bar's undo, view-mode and scanner actions and is the one
// place that registers icons in iconBindings.

#include "app/shell/main_window.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/toolbar_compactor.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace Tessivo {

namespace {

constexpr int kToolbarIconSize = 18;
constexpr int kMenuIconSize = 16;

QToolButton* textBesideIconButton(const QString& text, QToolBar* toolbar)
{
    auto* button = new QToolButton(toolbar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    return button;
}

}  // namespace

void MainWindow::buildToolbar()
{
    if (inspectorDock) {
        QAction* showInspector = inspectorDock->toggleViewAction();
        setThemedIcon(showInspector, IconGlyph::Inspector, kToolbarIconSize);
        showInspector->setText(QStringLiteral("Inspector"));
        showInspector->setToolTip(
            QStringLiteral("Show or hide the Right Enhancement & Cleanup Inspector (Ctrl+I)"));
        showInspector->setShortcut(
            QKeySequence(QStringLiteral("Ctrl+I"), QKeySequence::PortableText));
        // The window holds the action too: a narrow window hides the toolbar's last button in
        // the overflow, and the key must still bring a closed inspector back.
        addAction(showInspector);
        // Qt gives the dock's action the dock's title whenever that changes, as a language
        // switch does; the action keeps its own short text, in the language last shown.
        connect(inspectorDock, &QWidget::windowTitleChanged, showInspector, [showInspector] {
            const QString shown = showInspector->property("_tq_last_text").toString();
            showInspector->setText(shown.isEmpty() ? QStringLiteral("Inspector") : shown);
        });
    }

    QToolBar* toolbar = addToolBar(QStringLiteral("Studio Workflow Bar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    new ToolBarCompactor(toolbar);

    const auto bindAction = [this](QAction* action, int glyph, int size = kToolbarIconSize) {
        setThemedIcon(action, glyph, size);
        iconBindings.append({action, nullptr, glyph, size});
    };
    const auto bindButton = [this](QAbstractButton* button, int glyph, int size) {
        setThemedIcon(button, glyph, size);
        iconBindings.append({nullptr, button, glyph, size});
    };
    using Slot = void (MainWindow::*)();
    // A new action of the bar; `needsPage` puts it in pageActions.
    const auto addCommand = [&](const QString& text, int glyph, const QString& toolTip,
                                bool needsPage, bool bound) {
        QAction* action = toolbar->addAction(text);
        action->setToolTip(toolTip);
        if (bound)
            bindAction(action, glyph);
        else
            setThemedIcon(action, glyph, kToolbarIconSize);
        if (needsPage) pageActions.append(action);
        return action;
    };
    const auto addSlotCommand = [&](const QString& text, int glyph, const QString& toolTip,
                                    Slot slot, bool needsPage, bool bound = true) {
        QAction* action = addCommand(text, glyph, toolTip, needsPage, bound);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    const auto addViewerCommand = [this, &addCommand](const QString& text, int glyph,
                                                      const QString& toolTip, auto zoom) {
        QAction* action = addCommand(text, glyph, toolTip, true, true);
        connect(action, &QAction::triggered, this, [this, zoom] {
            if (viewer) zoom(*viewer);
        });
    };

    QToolButton* scan = textBesideIconButton(QStringLiteral("Scan"), toolbar);
    scan->setToolTip(
        QStringLiteral("Open Scan Settings (DPI, Simplex/Duplex, Flatbed) & Acquire (F5)"));
    bindButton(scan, IconGlyph::Scanner, kToolbarIconSize);
    auto* scanMenu = new QMenu(scan);
    connect(scanMenu->addAction(QStringLiteral("Scan Settings & Acquire... (F5)")),
            &QAction::triggered, this, [this] { openScanDialog(true); });
    scanMenu->addSeparator();
    const std::pair<const char*, int> quickScans[] = {
        {"Quick Scan: ADF Single-Sided (Simplex)", 1},
        {"Quick Scan: ADF Double-Sided (Duplex)", 2},
        {"Quick Scan: Flatbed (Single Page)", 0},
    };
    for (const auto& [text, sourceMode] : quickScans)
        connect(scanMenu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
                [this, mode = sourceMode] { startTwainScan(mode); });
    scanMenu->addSeparator();
    if (nativeScannerUiAction) scanMenu->addAction(nativeScannerUiAction);
    connect(scanMenu->addAction(QStringLiteral("Select Scanner & Settings...")),
            &QAction::triggered, this, [this] { openScanDialog(true); });
    scan->setMenu(scanMenu);
    scan->setPopupMode(QToolButton::MenuButtonPopup);
    connect(scan, &QToolButton::clicked, this, &MainWindow::onTwainScan);
    toolbar->addWidget(scan);
    addSlotCommand(
        QStringLiteral("Open"), IconGlyph::OpenFile,
        QStringLiteral("Open PNG, JPEG, BMP, Multi-Page TIFF, or PDF documents (Ctrl+O)"),
        &MainWindow::onOpenFiles, false);
    addSlotCommand(QStringLiteral("Folder"), IconGlyph::Folder,
                   QStringLiteral("Import all supported images, multi-page TIFFs, and PDFs from "
                                  "a folder"),
                   &MainWindow::onOpenFolder, false);
    toolbar->addSeparator();

    auto* profileLabel = new QLabel(QStringLiteral(" Profile:"), toolbar);
    profileLabel->setObjectName(QStringLiteral("mutedLabel"));
    profileLabel->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 11px;"));
    toolbar->addWidget(profileLabel);
    profileCombo = new QComboBox(toolbar);
    profileCombo->setToolTip(QStringLiteral("Select a built-in or custom Saved Job Profile"));
    connect(profileCombo, &QComboBox::currentIndexChanged, this, &MainWindow::onJobProfileSelected);
    toolbar->addWidget(profileCombo);
    addSlotCommand(QString(), IconGlyph::SaveProfile,
                   QStringLiteral("Save current enhancement & intake settings as a reusable Job "
                                  "Profile"),
                   &MainWindow::onSaveJobProfile, false);
    watchButton = new QPushButton(QStringLiteral("Watch: OFF"), toolbar);
    watchButton->setCheckable(true);
    watchButton->setToolTip(QStringLiteral("Toggle automated hot-folder intake monitoring"));
    bindButton(watchButton, IconGlyph::WatchFolder, 14);
    connect(watchButton, &QPushButton::clicked, this, &MainWindow::onWatchFolderToggled);
    toolbar->addWidget(watchButton);
    toolbar->addSeparator();

    if (undoAction) {
        undoAction->setText(QStringLiteral("Undo"));
        bindAction(undoAction, IconGlyph::Undo);
        toolbar->addAction(undoAction);
    }
    addSlotCommand(QString(), IconGlyph::Reset,
                   QStringLiteral("Reset selected page(s) back to original unedited scan "
                                  "(Ctrl+Shift+Z)"),
                   &MainWindow::onResetPageToOriginal, true);
    toolbar->addSeparator();

    addViewerCommand(QString(), IconGlyph::ZoomOut, QStringLiteral("Zoom Out (Ctrl+-)"),
                     [](DocumentViewer& canvas) { canvas.zoomOut(); });
    zoomButton = new QToolButton(toolbar);
    zoomButton->setText(QStringLiteral("100%"));
    zoomButton->setToolTip(QStringLiteral("Click to choose zoom level or Fit to Window (Ctrl+0)"));
    zoomButton->setPopupMode(QToolButton::InstantPopup);
    auto* zoomMenu = new QMenu(zoomButton);
    connect(zoomMenu->addAction(QStringLiteral("Fit to Window (Ctrl+0)")), &QAction::triggered,
            this, [this] {
                if (viewer) viewer->zoomToFit();
            });
    zoomMenu->addSeparator();
    for (const int percent : {25, 50, 75, 100, 150, 200, 300, 400})
        connect(zoomMenu->addAction(QStringLiteral("%1%").arg(percent)), &QAction::triggered, this,
                [this, percent] {
                    if (viewer) viewer->setZoom(percent / 100.0);
                });
    zoomButton->setMenu(zoomMenu);
    toolbar->addWidget(zoomButton);
    addViewerCommand(QString(), IconGlyph::ZoomIn, QStringLiteral("Zoom In (Ctrl++)"),
                     [](DocumentViewer& canvas) { canvas.zoomIn(); });
    addViewerCommand(QStringLiteral("Fit"), IconGlyph::FitToWindow,
                     QStringLiteral("Fit document page to viewport (Ctrl+0)"),
                     [](DocumentViewer& canvas) { canvas.zoomToFit(); });
    toolbar->addSeparator();

    struct SharedView {
        QAction* action;
        const char* text;
        const char* toolTip;
        int glyph;
    };
    const SharedView views[] = {
        {cleanedViewAction, "1-Bit", "View cleaned 1-bit output", IconGlyph::CleanedView},
        {splitViewAction, "Split",
         "Interactive draggable Split-Curtain Before/After comparison (Ctrl+2)",
         IconGlyph::SplitCurtain},
        {sideBySideViewAction, "Dual", "Side-by-side Original vs. 1-Bit comparison (Ctrl+3)",
         IconGlyph::SideBySide},
    };
    for (const SharedView& view : views) {
        if (!view.action) continue;
        view.action->setText(QString::fromUtf8(view.text));
        view.action->setToolTip(QString::fromUtf8(view.toolTip));
        bindAction(view.action, view.glyph);
        toolbar->addAction(view.action);
    }
    peekButton = textBesideIconButton(QStringLiteral("Peek"), toolbar);
    peekButton->setCheckable(true);
    peekButton->setToolTip(QStringLiteral(
        "Toggle or hold Spacebar on canvas to peek unedited Original Grayscale scan"));
    bindButton(peekButton, IconGlyph::Peek, kToolbarIconSize);
    connect(peekButton, &QToolButton::toggled, this, [this](bool on) {
        if (viewer) viewer->setPeekOriginal(on);
    });
    toolbar->addWidget(peekButton);

    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);

    addSlotCommand(QStringLiteral("Find / PII"), IconGlyph::Search,
                   QStringLiteral("Batch OCR Search & Smart PII Auto-Redaction (Ctrl+F / "
                                  "Ctrl+Shift+R)"),
                   &MainWindow::onOpenSearchDialog, true);
    // Not "Split": that is the split-curtain view's name, in every language.
    addSlotCommand(QStringLiteral("Auto-Split"), IconGlyph::SplitDocument,
                   QStringLiteral("Split batch into multiple documents (Every N pages, Blank "
                                  "sheets, Patch-II / Header Keyword)"),
                   &MainWindow::onOpenSplitBatchDialog, true);
    toolbar->addSeparator();

    saveAsButton = textBesideIconButton(QStringLiteral("Save As..."), toolbar);
    saveAsButton->setObjectName(QStringLiteral("primaryToolbarExportBtn"));
    setThemedIcon(saveAsButton, IconGlyph::Export, kToolbarIconSize);
    saveAsButton->setToolTip(
        QStringLiteral("Save processed 1-bit TIFF, PNG, or PDF directly "
                       "(Ctrl+S), or click arrow for Export Studio"));
    auto* saveMenu = new QMenu(saveAsButton);
    const auto addSaveEntry = [&](const QString& text, auto run) {
        connect(saveMenu->addAction(text), &QAction::triggered, this, run);
    };
    QAction* saveDocument = saveMenu->addAction(
        QStringLiteral("Save Processed Document As (TIFF / PNG / PDF)... (Ctrl+S)"));
    setThemedIcon(saveDocument, IconGlyph::Export, kMenuIconSize);
    connect(saveDocument, &QAction::triggered, this, [this] { onSaveProcessedAs(false); });
    addSaveEntry(QStringLiteral("Save Current Page As (TIFF / PNG / PDF)..."),
                 [this] { onSaveProcessedAs(true); });
    saveMenu->addSeparator();
    addSaveEntry(QStringLiteral("Quick Save 1-Bit CCITT G4 TIFF..."), [this] { onExportTiff(); });
    addSaveEntry(QStringLiteral("Quick Save Searchable 1-Bit PDF..."), [this] { onExportPdf(); });
    saveMenu->addSeparator();
    addSaveEntry(QStringLiteral("Export Studio (PDF/A, Hybrid MRC, Batch Split, OCR)..."),
                 [this] { onOpenExportStudio(); });
    addSaveEntry(QStringLiteral("Export Individual Page Files..."),
                 [this] { onExportIndividualPages(); });
    addSaveEntry(QStringLiteral("Export Batch OCR Plain Text (.txt)..."),
                 [this] { onExportBatchOcrText(); });
    saveAsButton->setMenu(saveMenu);
    saveAsButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(saveAsButton, &QToolButton::clicked, this, [this] { onSaveProcessedAs(false); });
    toolbar->addWidget(saveAsButton);
    addSlotCommand(QStringLiteral("Print"), IconGlyph::Print,
                   QStringLiteral("Print cleaned 1-bit document batch or current page (Ctrl+P)"),
                   &MainWindow::onPrintDocument, true, false);

    if (inspectorDock) {
        toolbar->addSeparator();
        auto* inspectorButton = new QToolButton(toolbar);
        inspectorButton->setDefaultAction(inspectorDock->toggleViewAction());
        inspectorButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        inspectorButton->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
        toolbar->addWidget(inspectorButton);
    }
}

}  // namespace Tessivo
