// MainWindow's fixed frame: the batch panel dock and the status bar, and the handlers that
// keep the window on the thumbnail list's current row and selection.

#include "app/shell/main_window.h"

#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/dock_title_bar.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/viewer/document_viewer.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace Tessivo {

namespace {

QPushButton* batchButton(const QString& text, int glyph, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    if (glyph >= 0) setThemedIcon(button, glyph, 14);
    button->setToolTip(toolTip);
    return button;
}

QPushButton* iconOnlyBatchButton(int glyph, const QString& toolTip, QWidget* parent)
{
    QPushButton* button = batchButton(QString(), glyph, toolTip, parent);
    button->setFixedSize(26, 24);
    return button;
}

}  // namespace

// The window's frame: title and first size, the canvas, the batch panel dock and the status
// bar's permanent widgets.
void MainWindow::setupUi()
{
    setWindowTitle(QStringLiteral("Tessivo® Razizizode - Cognitive Document Imaging Studio"));
    resize(1500, 930);
    setAcceptDrops(true);
    setCentralWidget(viewer);
    if (viewer) {
        // Files dropped on the canvas are the window's: the view's scene would take the drag
        // and then drop nothing.
        viewer->setAcceptDrops(false);
        viewer->viewport()->setAcceptDrops(false);
    }
    buildBatchDock();
    buildStatusBarWidgets();
}

// The "Batch Queue" dock: the page count and page order buttons, the thumbnail list, and
// the delete and clear buttons.
void MainWindow::buildBatchDock()
{
    batchDock = new QDockWidget(QStringLiteral("Batch Queue"), this);
    batchDock->setObjectName(QStringLiteral("batchDock"));
    batchDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    batchDock->setFeatures(QDockWidget::DockWidgetMovable);
    installDockTitleBar(batchDock);

    auto* panel = new QWidget(batchDock);
    panel->setMinimumWidth(186);
    panel->setMaximumWidth(250);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->setSpacing(6);
    panelLayout->addLayout(buildBatchPanelHeader(panel));

    thumbnailList->setParent(panel);
    thumbnailList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(thumbnailList, &QWidget::customContextMenuRequested, this,
            &MainWindow::showThumbnailContextMenu);
    connect(thumbnailList, &BatchThumbnailList::externalUrlsDropped, this,
            &MainWindow::importDroppedUrls);
    panelLayout->addWidget(thumbnailList, 1);
    panelLayout->addLayout(buildBatchPanelFooter(panel));

    batchDock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, batchDock);
    connect(thumbnailList, &QListWidget::currentRowChanged, this, &MainWindow::showCurrentRow);
    connect(thumbnailList, &QListWidget::itemSelectionChanged, this,
            &MainWindow::syncSelectionControls);
}

// The page count, then the split, move-up and move-down buttons.
QBoxLayout* MainWindow::buildBatchPanelHeader(QWidget* panel)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 2, 0);
    header->setSpacing(4);
    controls.pageCountLabel = new QLabel(QStringLiteral("0 Pages"), panel);
    controls.pageCountLabel->setStyleSheet(
        QStringLiteral("color: #94a3b8; font-size: 11px; font-weight: 700;"));
    controls.splitButton = iconOnlyBatchButton(
        IconGlyph::SplitDocument,
        QStringLiteral(
            "Split batch into multiple documents (Every N pages, Blank sheets, Patch-II/Keyword)"),
        panel);
    controls.moveUpButton = iconOnlyBatchButton(
        IconGlyph::MoveUp, QStringLiteral("Move selected page(s) earlier in batch"), panel);
    controls.moveDownButton = iconOnlyBatchButton(
        IconGlyph::MoveDown, QStringLiteral("Move selected page(s) later in batch"), panel);
    controls.pageCountLabel->setObjectName(QStringLiteral("batchPageCount"));
    controls.splitButton->setObjectName(QStringLiteral("batchSplitButton"));
    controls.moveUpButton->setObjectName(QStringLiteral("batchMoveUpButton"));
    controls.moveDownButton->setObjectName(QStringLiteral("batchMoveDownButton"));
    header->addWidget(controls.pageCountLabel, 1);
    header->addWidget(controls.splitButton, 0);
    header->addWidget(controls.moveUpButton, 0);
    header->addWidget(controls.moveDownButton, 0);
    connect(controls.splitButton, &QPushButton::clicked, this,
            [this] { bindings.run(CommandId::SplitBatchDialog); });
    connect(controls.moveUpButton, &QPushButton::clicked, this,
            [this] { bindings.run(CommandId::MoveSelectedPagesUp); });
    connect(controls.moveDownButton, &QPushButton::clicked, this,
            [this] { bindings.run(CommandId::MoveSelectedPagesDown); });
    return header;
}

// The delete and clear-all buttons, side by side.
QBoxLayout* MainWindow::buildBatchPanelFooter(QWidget* panel)
{
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(6);
    controls.deleteButton =
        batchButton(QStringLiteral("Delete"), IconGlyph::Delete,
                    QStringLiteral("Remove selected page(s) from batch (Del)"), panel);
    controls.clearAllButton =
        batchButton(QStringLiteral("Clear All"), -1,
                    QStringLiteral("Discard all pages in batch queue (Ctrl+Shift+X)"), panel);
    controls.deleteButton->setObjectName(QStringLiteral("batchDeleteButton"));
    controls.clearAllButton->setObjectName(QStringLiteral("batchClearAllButton"));
    footer->addWidget(controls.deleteButton, 1);
    footer->addWidget(controls.clearAllButton, 1);
    connect(controls.deleteButton, &QPushButton::clicked, this,
            [this] { bindings.run(CommandId::DeleteSelectedPages); });
    connect(controls.clearAllButton, &QPushButton::clicked, this,
            [this] { bindings.run(CommandId::ClearPages); });
    return footer;
}

// The status bar's permanent widgets: the watch-folder progress (hidden until a job runs),
// the pixel under the pointer and the engine status.
void MainWindow::buildStatusBarWidgets()
{
    controls.watchProgressBar = new QProgressBar(this);
    controls.watchProgressBar->setMaximumWidth(180);
    controls.watchProgressBar->hide();
    controls.pixelInfoLabel = new QLabel(this);
    controls.pixelInfoLabel->setStyleSheet(
        QStringLiteral("color: #64748b; font-size: 11px; padding-right: 8px;"));
    controls.engineStatusLabel = new QLabel(this);
    controls.engineStatusLabel->setStyleSheet(
        QStringLiteral("color: #94a3b8; font-size: 11px; padding-right: 10px;"));
    controls.watchProgressBar->setObjectName(QStringLiteral("watchProgressBar"));
    controls.pixelInfoLabel->setObjectName(QStringLiteral("pixelInfoLabel"));
    controls.engineStatusLabel->setObjectName(QStringLiteral("engineStatusLabel"));
    statusBar()->addPermanentWidget(controls.watchProgressBar);
    statusBar()->addPermanentWidget(controls.pixelInfoLabel);
    statusBar()->addPermanentWidget(controls.engineStatusLabel);
}

// The thumbnail list's current row becomes the current page: shown in the canvas when
// it can be loaded, described in the inspector either way. Nothing while busy or for a
// row outside the batch (a cleared list).
void MainWindow::showCurrentRow(int row)
{
    if (!runState->idle() || row < 0 || row >= batch->size()) return;
    batch->setCurrentIndex(row);
    showPageInViewer(row, true);
    refreshInspector();
    updateUndoAction();
}

// A new selection in the thumbnail list: inspector and batch controls follow, unless
// busy (they catch up with the next change).
void MainWindow::syncSelectionControls()
{
    if (!runState->idle()) return;
    refreshInspector();
    updateBatchControls();
}

}  // namespace Tessivo
