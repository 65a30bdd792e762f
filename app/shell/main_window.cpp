/*
 * Ties the window to the batch and the canvas, guards its closing and switches its theme. Batch
 * signals keep the thumbnail list row for row in step with the pages, and canvas signals go to
 * commands, labels and buttons. Closing runs through a fixed sequence: stop running work, refuse
 * if something is still busy, ask about unsaved pages, and after that give up the recovery data
 * and store the window's state. Widgets may be absent while the window is being built, so the
 * handlers test the pointers they use.
 */
#include "app/shell/main_window.h"

#include "app/intake/twain_controller.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/theme/widget_palette.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/pipeline/qt/page_failure_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QListWidgetItem>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace Tessivo {

QString MainWindow::engineStoppedText() const
{
    return engineNotStartedText(engineFailure, QStringLiteral("close Tessivo and start it again"));
}

bool MainWindow::engineReady()
{
    if (scanner) return true;
    showStatusMessage(statusBar(), engineStoppedText());
    // std::exchange sets the flag before the box opens, so a command refused while the box is
    // still up gets the status line alone.
    if (!std::exchange(engineWarned, true))
        showMessage(this, QMessageBox::Warning, QStringLiteral("Binarisation Engine Unavailable"),
                    engineStoppedText());
    return false;
}

// The batch's signals: thumbnail items follow the pages, search results go stale, the
// undo action follows the current page's steps, a page that cannot leave memory is named.
void MainWindow::connectBatch()
{
    connect(batch.get(), &PageBatch::pageAdded, this, [this](int row) {
        // Comes before the list check, because stored search results refer to pages and go stale
        // even when there is no thumbnail list.
        invalidateSearchResults();
        if (!thumbnailList) return;
        auto* item = new QListWidgetItem;
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // The item goes in at the page's own row, not at the end: list rows and batch rows must
        // stay the same numbers, as the removal below relies on it.
        thumbnailList->insertItem(row, item);
    });
    connect(batch.get(), &PageBatch::pageRemoved, this, [this](int row) {
        invalidateSearchResults();
        // takeItem merely detaches the item and hands over its ownership, so it has to be deleted
        // here.
        if (thumbnailList && row < thumbnailList->count()) delete thumbnailList->takeItem(row);
    });
    connect(batch.get(), &PageBatch::cleared, this, [this] {
        invalidateSearchResults();
        if (thumbnailList) thumbnailList->clear();
    });
    connect(batch.get(), &PageBatch::pageChanged, this, &MainWindow::updateUndoAction);
    connect(batch.get(), &PageBatch::currentPageChanged, this, &MainWindow::updateUndoAction);
    connect(batch.get(), &PageBatch::pageNotSwappedOut, this,
            [this](int row, const QString& reason) {
                // Rows count from 0 and page numbers from 1, so row 0 is named as page 1. Both
                // values go into one arg call, which fills the places in a single pass; a percent
                // sign and digit inside `reason` are left alone.
                showStatusMessage(statusBar(),
                                  QStringLiteral("Swap write failed on page %1: %2. The page "
                                                 "stays in memory.")
                                      .arg(QString::number(row + 1), reason));
            });
}

// The canvas's signals: zone rectangles, tool hint, empty-state commands, zoom text,
// peek button, pixel information and the canvas menu.
void MainWindow::connectViewer()
{
    connect(viewer, &DocumentViewer::activeToolChanged, this, &MainWindow::showToolHint);
    connect(viewer, &DocumentViewer::emptyStateActionRequested, this, [this](int actionIndex) {
        // The index is the position of the command in the empty canvas: 0 scan, 1 open files, 2
        // import folder. Other values do nothing.
        switch (actionIndex) {
            case 0:
                bindings.run(CommandId::Scan);
                break;
            case 1:
                bindings.run(CommandId::OpenFiles);
                break;
            case 2:
                bindings.run(CommandId::ImportFolder);
                break;
            default:
                break;
        }
    });
    // The factor is shown as a rounded percentage: 0.756 gives "76%".
    connect(viewer, &DocumentViewer::zoomChanged, this, [this](double zoomFactor) {
        if (controls.zoomButton)
            controls.zoomButton->setText(QStringLiteral("%1%").arg(qRound(zoomFactor * 100.0)));
    });
    connect(viewer, &DocumentViewer::peekOriginalChanged, this, [this](bool peeking) {
        // The button follows a change that began in the viewer. The blocker keeps setChecked from
        // emitting the button's signals, which would report that change as if the user had
        // clicked.
        if (!controls.peekButton || controls.peekButton->isChecked() == peeking) return;
        const QSignalBlocker blocker(controls.peekButton);
        controls.peekButton->setChecked(peeking);
    });
    connect(viewer, &DocumentViewer::cursorPixelInfo, this, &MainWindow::updatePixelInfoLabel);
    connect(viewer, &DocumentViewer::canvasContextMenuRequested, this,
            &MainWindow::showCanvasContextMenu);
}

// Each refusal calls ignore() and returns before the recovery manifest or the settings are
// touched, so a window that stays open keeps both.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // A long page command stops after the page in flight, which is dropped: every page is
    // then changed whole or not at all, and the questions below see the batch at rest. So do
    // the scanned pages still joining, but not while the scanner still delivers.
    if (!twainController->busy()) {
        longTask->cancelAndWait();
        dropScannedPagesWaiting();
    }
    // Asked after the cancelling above, so a page command that has just been stopped does not
    // itself count as a reason to refuse.
    if (!runState->idle()) {
        showStatusMessage(
            statusBar(),
            QStringLiteral(
                "Please wait for the active scan or batch operation to finish before closing."),
            3000);
        event->ignore();
        return;
    }

    if (!batch->isEmpty() && batch->hasUnsavedChanges()) {
        MessagePrompt question;
        question.parent = this;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Unsaved Scanned Pages");
        question.text = QStringLiteral("You have %1 unsaved %2 in this batch.")
                            .arg(QString::number(batch->unsavedPageCount()),
                                 batch->unsavedPageCount() == 1 ? QStringLiteral("page")
                                                                : QStringLiteral("pages"));
        question.informativeText =
            QStringLiteral("Would you like to export them before closing Tessivo®?");
        // The answer is read by position in this list: 0 exports, 1 closes without saving. Cancel,
        // or any other result, keeps the window open, so a button added here must not shift the
        // first two.
        question.buttons = {
            {QStringLiteral("Export PDF..."), QMessageBox::AcceptRole, QMessageBox::NoButton},
            {QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole,
             QMessageBox::NoButton},
            {{}, QMessageBox::RejectRole, QMessageBox::Cancel},
        };
        question.defaultButton = 0;
        const int choice = prompts().ask(question).button;
        if (choice == 0) {
            // The unsaved state is read as soon as run returns, so what counts is an export that
            // has ended by then.
            bindings.run(CommandId::ExportPdf);
            // A cancelled or failed export leaves the pages unsaved: stay open.
            if (batch->hasUnsavedChanges()) {
                event->ignore();
                return;
            }
        } else if (choice != 1) {
            event->ignore();
            return;
        }
    }

    // From here on the close goes through. Autosave stops first so that no save can follow the
    // manifest's removal; removing the manifest any earlier would leave a batch that stays open
    // without its recovery data.
    batch->stopAutosave();
    batch->swapStore().removeRecoveryManifest();

    ProgramSettings settings;
    settings.setValue(QStringLiteral("window/maximized"), isMaximized());
    // A maximised or minimised window would store the screen's size; keep the earlier normal
    // geometry then, unless there is none yet.
    const QString geometryKey = QStringLiteral("window/geometry");
    if (!((isMaximized() || isMinimized()) && settings.contains(geometryKey)))
        settings.setValue(geometryKey, saveGeometry());

    QMainWindow::closeEvent(event);
}

// "(x, y) • Src: <grey> → Black|White" under the cursor; cleared for x or y below 0.
void MainWindow::updatePixelInfoLabel(int x, int y, int originalGray, bool is1BitBlack)
{
    if (!controls.pixelInfoLabel) return;
    if (x < 0 || y < 0) {
        controls.pixelInfoLabel->clear();
        return;
    }
    // Black or White is the caller's finding for the pixel, not worked out here from the grey
    // value. A black pixel of grey 97 at x 12, y 40 reads "(12, 40) • Src: 97 → Black".
    controls.pixelInfoLabel->setText(
        QStringLiteral("(%1, %2) • Src: %3 → %4")
            .arg(QString::number(x), QString::number(y), QString::number(originalGray),
                 is1BitBlack ? QStringLiteral("Black") : QStringLiteral("White")));
}

// Checks the tool's action and shows its one-line hint.
void MainWindow::showToolHint(ViewerTool tool)
{
    // The order must match the numeric values of ViewerTool, since the tool's value is the index
    // here. A value outside 0 to 3 checks no action, but the inspector still gets its hint.
    QAction* const toolActions[] = {windowActions.pan, windowActions.crop, windowActions.erase,
                                    windowActions.redact};
    const int index = static_cast<int>(tool);
    if (index >= 0 && index < 4 && toolActions[index]) toolActions[index]->setChecked(true);
    if (inspector) inspector->showToolHint(tool);
}

// The theme is made current before anything is redrawn: makeIcon is given a glyph and a size but
// no colours, so icons made earlier would come out in the old theme.
void MainWindow::applyTheme(AppThemeId theme)
{
    setCurrentThemeId(theme);
    ProgramSettings().setValue(QStringLiteral("ui/theme"), static_cast<int>(theme));
    // The palette applies to the whole application, other top-level windows included, whereas the
    // style sheet covers this window and its children.
    QApplication::setPalette(widgetPalette(theme));
    setStyleSheet(mainWindowStyleSheet(theme));
    const ThemePalette palette = themePalette(theme);
    if (viewer) viewer->setCanvasBackground(palette.canvasBackground);

    // Sets all three actions, not just the chosen one, so the menu is also right when the theme
    // did not come from a click there.
    for (int i = 0; i < 3; ++i) {
        if (windowActions.themes[i])
            windowActions.themes[i]->setChecked(i == static_cast<int>(theme));
    }

    // The muted colour is written into each label's own style sheet as text, so it does not follow
    // the window's sheet and has to be set again at every switch.
    if (controls.pageCountLabel) {
        controls.pageCountLabel->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(palette.textMuted));
    }
    if (controls.pixelInfoLabel) {
        controls.pixelInfoLabel->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px; padding-right: 8px;")
                .arg(palette.textMuted));
    }
    if (controls.engineStatusLabel) {
        controls.engineStatusLabel->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px; padding-right: 10px;")
                .arg(palette.textMuted));
    }
    if (inspector) inspector->applyTheme(palette);

    // Two sets of icons need redrawing: those registered on widgets under this window, and those
    // in iconBindings, where an entry may name an action, a button or both.
    redrawThemedIcons(this);
    for (const IconBinding& binding : iconBindings) {
        if (binding.action) binding.action->setIcon(makeIcon(binding.glyph, binding.pixelSize));
        if (binding.button) binding.button->setIcon(makeIcon(binding.glyph, binding.pixelSize));
    }
}

// The message is kept out of applyTheme, so that applying the current theme while the window is
// built announces nothing.
void MainWindow::onThemeSelected(AppThemeId theme)
{
    applyTheme(theme);
    showStatusMessage(statusBar(),
                      QStringLiteral("Theme switched to %1").arg(themeDisplayName(theme)), 3000);
}

}  // namespace Tessivo
