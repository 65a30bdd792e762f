// MainWindow's "Studio Workflow Bar", built from the Toolbar rows of the command table
// (commands/main_window_commands.h), and the bar's widgets made in code: the scan, watch,
// zoom, peek, "Save As..." and inspector buttons, the profile selector and the spacer. It
// shows the menu bar's undo, view-mode and scanner actions and is the one place that
// registers icons in iconBindings.

#include "app/shell/main_window.h"

#include "app/shell/commands/main_window_commands.h"
#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/toolbar_compactor.h"
#include "app/shell/viewer/document_viewer.h"

#include <QAction>
#include <QComboBox>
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

// Sets the text, style and size but no icon; the caller gives it one with setThemedIcon. The
// toolbar is the parent and owns the button.
QToolButton* textBesideIconButton(const QString& text, QWidget* toolbar)
{
    auto* button = new QToolButton(toolbar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    return button;
}

// The builders get the bar as a plain QWidget, and static_cast checks nothing at run time, so the
// pointer must really be a QToolBar, as the one from buildToolbar is.
void addWidget(QWidget* toolbar, QWidget* widget)
{
    static_cast<QToolBar*>(toolbar)->addWidget(widget);
}

}  // namespace

// The "Studio Workflow Bar"; the one place that fills iconBindings.
void MainWindow::buildToolbar()
{
    QToolBar* toolbar = addToolBar(QStringLiteral("Studio Workflow Bar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    new ToolBarCompactor(toolbar);

    // Rows are taken in table order, so that order is the left-to-right order of the bar. A row is
    // one of four things, tested in this sequence: a builder function, an action that already
    // exists, a separator, or a new item.
    for (const Command& row : MainWindowCommands::table()) {
        if (row.place != Place::Toolbar) continue;
        // A builder adds its own widgets and makes its own icon bindings, so the row skips the
        // binding step at the end of the loop.
        if (row.fill) {
            row.fill(*this, toolbar);
            continue;
        }
        QAction* action = nullptr;
        // A row with an action but neither slot nor run shows an action made earlier, so
        // windowActions must be filled before the bar is built; a row whose action is still null
        // is left out. The action is shared, so the text, tooltip and icon set here also change
        // wherever else it is shown.
        if (row.action && !row.slot && !row.run) {
            action = windowActions.*row.action;
            if (!action) continue;
            action->setText(QString::fromUtf8(row.text));
            if (row.toolTip) action->setToolTip(QString::fromUtf8(row.toolTip));
            setThemedIcon(action, row.glyph, kToolbarIconSize);
            toolbar->addAction(action);
        } else if (!row.text) {
            // A row without text that shows no existing action is a separator, which has no icon
            // to bind.
            toolbar->addSeparator();
            continue;
        } else {
            action = MainWindowCommands::addItem(*this, row, toolbar, kToolbarIconSize);
            // Only actions created here join needingPages; for an existing action shown again,
            // row.need is not looked at.
            if (row.need == Need::Pages) windowActions.needingPages.append(action);
        }
        // The binding repeats the glyph and size used for the icon. It names either an action or a
        // widget and leaves the other null: here the action, in the button builders the widget.
        if (!(row.flags & UnboundIcon))
            iconBindings.append({action, nullptr, row.glyph, kToolbarIconSize});
    }
}

void MainWindowCommands::addScanButton(MainWindow& window, QWidget* toolbar)
{
    QToolButton* scan = textBesideIconButton(QStringLiteral("Scan"), toolbar);
    scan->setToolTip(
        QStringLiteral("Open Scan Settings (DPI, Simplex/Duplex, Flatbed) & Acquire (F5)"));
    setThemedIcon(scan, IconGlyph::Scanner, kToolbarIconSize);
    window.iconBindings.append({nullptr, scan, IconGlyph::Scanner, kToolbarIconSize});
    auto* menu = new QMenu(scan);
    fillMenu(window, *menu, Place::ScanMenu, kMenuIconSize, 0, {});
    scan->setMenu(menu);
    // MenuButtonPopup splits the button: the main part emits clicked and runs the Scan command,
    // while the arrow only opens the menu.
    scan->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(scan, &QToolButton::clicked, &window,
                     [&window] { window.bindings.run(CommandId::Scan); });
    addWidget(toolbar, scan);
}

void MainWindowCommands::addProfileSelector(MainWindow& window, QWidget* toolbar)
{
    auto* label = new QLabel(QStringLiteral(" Profile:"), toolbar);
    label->setObjectName(QStringLiteral("mutedLabel"));
    label->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 11px;"));
    addWidget(toolbar, label);
    // The combo box gets no entries and no connection here; other code reaches it through
    // controls.profileCombo.
    window.controls.profileCombo = new QComboBox(toolbar);
    window.controls.profileCombo->setObjectName(QStringLiteral("jobProfileCombo"));
    window.controls.profileCombo->setToolTip(
        QStringLiteral("Select a built-in or custom Saved Job Profile"));
    addWidget(toolbar, window.controls.profileCombo);
}

void MainWindowCommands::addWatchButton(MainWindow& window, QWidget* toolbar)
{
    constexpr int kIconSize = 14;
    auto* watch = new QPushButton(QStringLiteral("Watch: OFF"), toolbar);
    watch->setObjectName(QStringLiteral("watchFolderButton"));
    watch->setCheckable(true);
    watch->setToolTip(QStringLiteral("Toggle automated hot-folder intake monitoring"));
    setThemedIcon(watch, IconGlyph::WatchFolder, kIconSize);
    window.iconBindings.append({nullptr, watch, IconGlyph::WatchFolder, kIconSize});
    // It listens to clicked, not toggled: setChecked() from code emits toggled but not clicked, so
    // showing the watch state on the button cannot run the command again. Qt has already flipped
    // the checked state when the command runs.
    QObject::connect(watch, &QPushButton::clicked, &window,
                     [&window] { window.bindings.run(CommandId::ToggleWatchFolder); });
    addWidget(toolbar, watch);
    window.controls.watchButton = watch;
}

void MainWindowCommands::addZoomButton(MainWindow& window, QWidget* toolbar)
{
    auto* zoom = new QToolButton(toolbar);
    zoom->setObjectName(QStringLiteral("zoomButton"));
    zoom->setText(QStringLiteral("100%"));
    zoom->setToolTip(QStringLiteral("Click to choose zoom level or Fit to Window (Ctrl+0)"));
    // With InstantPopup a press anywhere on the button opens the menu, so the button needs no
    // clicked handler.
    zoom->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(zoom);
    QObject::connect(menu->addAction(QStringLiteral("Fit to Window (Ctrl+0)")), &QAction::triggered,
                     &window, [&window] { zoomToFit(window); });
    menu->addSeparator();
    // Each lambda copies its own percent, because the loop variable is gone when the menu is used.
    for (const int percent : {25, 50, 75, 100, 150, 200, 300, 400})
        QObject::connect(menu->addAction(QStringLiteral("%1%").arg(percent)), &QAction::triggered,
                         &window, [&window, percent] {
                             // Dividing by 100.0 keeps the fraction: 25 gives 0.25 and 150 gives
                             // 1.5, where integer division would give 0 and 1. The viewer is
                             // tested when the entry is chosen, so the bar can be built before the
                             // viewer exists.
                             if (window.viewer) window.viewer->setZoom(percent / 100.0);
                         });
    zoom->setMenu(menu);
    addWidget(toolbar, zoom);
    window.controls.zoomButton = zoom;
}

void MainWindowCommands::addPeekButton(MainWindow& window, QWidget* toolbar)
{
    QToolButton* peek = textBesideIconButton(QStringLiteral("Peek"), toolbar);
    peek->setObjectName(QStringLiteral("peekButton"));
    peek->setCheckable(true);
    peek->setToolTip(QStringLiteral(
        "Toggle or hold Spacebar on canvas to peek unedited Original Grayscale scan"));
    setThemedIcon(peek, IconGlyph::Peek, kToolbarIconSize);
    window.iconBindings.append({nullptr, peek, IconGlyph::Peek, kToolbarIconSize});
    // toggled also fires when code calls setChecked(), so the viewer's peek state follows the
    // button whichever way it was changed.
    QObject::connect(peek, &QToolButton::toggled, &window, [&window](bool on) {
        if (window.viewer) window.viewer->setPeekOriginal(on);
    });
    addWidget(toolbar, peek);
    window.controls.peekButton = peek;
}

void MainWindowCommands::addSpacer(MainWindow&, QWidget* toolbar)
{
    auto* spacer = new QWidget(toolbar);
    // The expanding width takes the free space of the bar, which pushes the widgets added after
    // the spacer to the far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(toolbar, spacer);
}

void MainWindowCommands::addSaveAsButton(MainWindow& window, QWidget* toolbar)
{
    QToolButton* save = textBesideIconButton(QStringLiteral("Save As..."), toolbar);
    save->setObjectName(QStringLiteral("primaryToolbarExportBtn"));
    // This icon is drawn for the ground of a primary button, unlike the other icons of the bar,
    // which use the default ground.
    setThemedIcon(save, IconGlyph::Export, kToolbarIconSize, IconGround::PrimaryButton);
    save->setToolTip(
        QStringLiteral("Save processed 1-bit TIFF, PNG, or PDF directly "
                       "(Ctrl+S), or click arrow for Export Studio"));
    auto* menu = new QMenu(save);
    fillMenu(window, *menu, Place::SaveMenu, kMenuIconSize, 0, {});
    save->setMenu(menu);
    save->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(save, &QToolButton::clicked, &window,
                     [&window] { window.bindings.run(CommandId::SaveProcessedAs); });
    addWidget(toolbar, save);
    window.controls.saveAsButton = save;
}

void MainWindowCommands::addInspectorButton(MainWindow& window, QWidget* toolbar)
{
    if (!window.inspector) return;
    // This action belongs to the dock widget: Qt shows or hides the dock when it is triggered and
    // keeps its checked state in step with the dock, so no connection is needed for that.
    QAction* showInspector = window.inspector->toggleViewAction();
    setThemedIcon(showInspector, IconGlyph::Inspector, kToolbarIconSize);
    showInspector->setText(QStringLiteral("Inspector"));
    showInspector->setToolTip(
        QStringLiteral("Show or hide the Right Enhancement & Cleanup Inspector (Ctrl+I)"));
    showInspector->setShortcut(QKeySequence(QStringLiteral("Ctrl+I"), QKeySequence::PortableText));
    // The window holds the action too: a narrow window hides the toolbar's last button in
    // the overflow, and the key must still bring a closed inspector back.
    window.addAction(showInspector);
    // Qt gives the dock's action the dock's title whenever that changes, as a language
    // switch does; the action keeps its own short text, in the language last shown.
    QObject::connect(
        window.inspector, &QWidget::windowTitleChanged, showInspector, [showInspector] {
            // The property is empty until a shown text has been recorded in it; until then the
            // English word is used.
            const QString shown = showInspector->property("_tq_last_text").toString();
            showInspector->setText(shown.isEmpty() ? QStringLiteral("Inspector") : shown);
        });

    auto* button = new QToolButton(toolbar);
    // The default action gives the button its icon, tooltip and checked state, and a click
    // triggers it. The icon-only style is needed because the action also has a text.
    button->setDefaultAction(showInspector);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    addWidget(toolbar, button);
}

}  // namespace Tessivo
