/*
 * Turns a theme id into Qt style-sheet text, one sheet for the main window and one for dialogs.
 * Each function fetches the theme's palette and replaces the numbered markers of its template with
 * colours, two of them chosen by deepBackground and frameBorder. The templates hold layout and the
 * palette holds colours, apart from the literal #ffffff on the primary blues. Nothing is cached
 * and the theme in force is not consulted, so a returned sheet keeps its colours until the caller
 * builds another one.
 */
#include "app/shell/theme/theme_style_sheets.h"

#include "app/shell/theme/theme_palette.h"

namespace Tessivo {
namespace {

// %1 windowBackground, %2 textPrimary, %3 chromeBackground, %4 textSecondary,
// %5 frameBorder, %6 hoverBackground, %7 accent, %8 controlBorder, %9 textMuted,
// %10 primaryButtonHover, %11 primaryButton, %12 controlBackground, %13 deepBackground,
// %14 panelBackground, %15 selectionBackground, %16 selectionText.
constexpr char kMainWindowTemplate[] = R"(
QMainWindow { background-color: %1; color: %2; }
QMenuBar { background-color: %3; color: %4; border-bottom: 1px solid %5; padding: 2px 4px; }
QMenuBar::item { padding: 4px 8px; border-radius: 4px; }
QMenuBar::item:selected { background-color: %6; color: %7; }
QMenu { background-color: %3; color: %2; border: 1px solid %8; padding: 4px; }
QMenu::item { padding: 5px 22px 5px 12px; border-radius: 4px; }
QMenu::item:selected { background-color: %6; color: %7; }
QMenu::item:disabled { color: %9; }
QToolBar { background-color: %3; border-bottom: 1px solid %5; spacing: 2px; padding: 3px 6px; }
QToolBar::separator { background-color: %8; width: 1px; margin: 5px 4px; }
QToolButton { color: %2; background: transparent; border: 1px solid transparent; border-radius: 6px; padding: 4px 6px; font-weight: 600; font-size: 11px; }
QToolButton:hover { background-color: %6; border-color: %8; }
QToolButton:checked { background-color: %10; color: #ffffff; border-color: %7; }
QToolButton:disabled { color: %9; }
QToolButton[popupMode="1"] { padding-right: 18px; }
QToolButton::menu-button { background: transparent; border: none; border-left: 1px solid %8; width: 16px; }
QToolButton#primaryToolbarExportBtn { background-color: %11; color: #ffffff; border: 1px solid %7; padding: 5px 12px; }
QToolButton#primaryToolbarExportBtn:hover { background-color: %10; }
QToolButton#primaryToolbarExportBtn:disabled { background-color: %12; color: %9; border-color: %8; }
QDockWidget { color: %9; font-weight: 700; font-size: 11px; }
QFrame#dockTitleBar { background-color: %3; border-top: 1px solid %5; border-bottom: 1px solid %5; }
QFrame#dockTitleBar QLabel { color: %9; font-weight: 700; font-size: 11px; }
QToolButton#dockCloseButton { padding: 1px; border-radius: 3px; }
QScrollArea { background-color: %13; border: none; }
QScrollArea > QWidget > QWidget { background-color: %13; }
QFrame#inspectorCard { background-color: %14; border: 1px solid %5; border-radius: 8px; }
QLabel#inspectorCardHeader { color: %7; font-size: 11px; font-weight: 700; letter-spacing: 0.4px; }
QLabel#mutedLabel { color: %9; }
QListWidget { background-color: %13; border: 1px solid %5; border-radius: 6px; color: %4; font-size: 11px; outline: none; }
QListWidget::item { padding: 4px; border-radius: 6px; border: 1px solid transparent; }
QListWidget::item:hover { background-color: %6; border-color: %8; }
QListWidget::item:selected { background-color: %15; color: %16; border: 1px solid %7; }
QSlider::groove:horizontal { height: 6px; background: %12; border: 1px solid %8; border-radius: 3px; }
QSlider::sub-page:horizontal { background: %7; border-radius: 3px; }
QSlider::handle:horizontal { background: %7; border: 2px solid %3; width: 15px; margin: -5px 0; border-radius: 8px; }
QPushButton { background-color: %12; color: %2; border: 1px solid %8; padding: 5px 10px; border-radius: 6px; font-weight: 600; font-size: 11px; }
QPushButton:hover { background-color: %6; border-color: %7; }
QPushButton:checked { background-color: %11; border-color: %7; color: #ffffff; }
QPushButton:disabled { background-color: %3; color: %9; border-color: %5; }
QComboBox { background-color: %12; color: %2; border: 1px solid %8; padding: 4px 8px; border-radius: 6px; font-size: 11px; }
QComboBox:hover { border-color: %7; }
QComboBox:disabled { background-color: %3; color: %9; border-color: %5; }
QComboBox QAbstractItemView { background-color: %3; color: %2; border: 1px solid %8; selection-background-color: %15; selection-color: %16; }
QRadioButton, QCheckBox { color: %4; font-size: 11px; spacing: 5px; }
QRadioButton::indicator { width: 13px; height: 13px; border-radius: 7px; }
QRadioButton::indicator:unchecked { background-color: %12; border: 1px solid %9; }
QRadioButton::indicator:checked { background-color: %7; border: 3px solid %3; }
QCheckBox::indicator:unchecked { width: 12px; height: 12px; background-color: %12; border: 1px solid %9; border-radius: 3px; }
QStatusBar { background-color: %3; color: %9; border-top: 1px solid %5; }
)";

// %1 deepBackground, %2 textPrimary, %3 frameBorder, %4 panelBackground, %5 accent,
// %6 textSecondary, %7 controlBackground, %8 controlBorder, %9 selectionBackground,
// %10 selectionText, %11 primaryButton, %12 hoverBackground, %13 textMuted,
// %14 primaryButtonHover. A spin box's buttons span its border box: inside the inputs'
// padding Qt has room only for bevels, without arrows.
constexpr char kDialogTemplate[] = R"(
QDialog { background-color: %1; color: %2; }
QGroupBox { border: 1px solid %3; background-color: %4; border-radius: 8px; margin-top: 10px; padding: 12px 10px 10px 10px; color: %5; font-weight: 700; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 6px; }
QLabel { color: %6; }
QLabel#mutedLabel { color: %13; }
QRadioButton, QCheckBox { color: %2; spacing: 8px; font-weight: 500; }
QCheckBox::indicator:unchecked { width: 12px; height: 12px; background-color: %7; border: 1px solid %13; border-radius: 3px; }
QComboBox, QLineEdit, QSpinBox, QPlainTextEdit, QTextEdit { background-color: %7; color: %2; border: 1px solid %8; padding: 6px 10px; border-radius: 6px; }
QComboBox:focus, QLineEdit:focus, QSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: %5; }
QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border; width: 18px; }
QSpinBox::up-button { subcontrol-position: top right; margin: 2px 2px 0px 0px; }
QSpinBox::down-button { subcontrol-position: bottom right; margin: 0px 2px 2px 0px; }
QComboBox QAbstractItemView { background-color: %4; color: %2; border: 1px solid %8; selection-background-color: %9; selection-color: %10; }
QListWidget, QTableWidget { background-color: %7; color: %2; border: 1px solid %8; border-radius: 6px; }
QHeaderView::section { background-color: %4; color: %6; border: 1px solid %3; padding: 4px 6px; font-weight: 600; }
QProgressBar { background-color: %7; color: %2; border: 1px solid %8; border-radius: 6px; text-align: center; }
QProgressBar::chunk { background-color: %11; border-radius: 5px; }
QPushButton { background-color: %7; color: %2; border: 1px solid %8; padding: 7px 14px; border-radius: 6px; font-weight: 600; }
QPushButton:hover { background-color: %12; border-color: %5; }
QPushButton:disabled { background-color: %4; color: %13; border-color: %3; }
QPushButton#primaryExportBtn, QPushButton#primaryActionBtn, QPushButton#openBtn { background-color: %11; color: #ffffff; border: 1px solid %5; padding: 8px 18px; }
QPushButton#primaryExportBtn:hover, QPushButton#primaryActionBtn:hover, QPushButton#openBtn:hover { background-color: %14; }
)";

}  // namespace

// The order of rules in the template matters: between selectors of equal weight Qt lets the last
// match win. QToolButton:checked comes after QToolButton:hover, so a checked button under the
// mouse keeps its %10 background, #075985 in each theme. A name after # is matched against the
// widget's objectName; if primaryToolbarExportBtn is renamed on one side only, the button silently
// falls back to the plain QToolButton look.
QString mainWindowStyleSheet(AppThemeId theme)
{
    // Given several strings, QString::arg pairs them with the marker numbers that occur, in
    // ascending order: the first string goes to the lowest number present, and so on. The template
    // must therefore use each of %1 to %16 at least once. If the last %14 were deleted,
    // panelBackground would land in %15 and paint selected list rows, and selectionBackground
    // would become their text colour in %16. A new colour takes %17 and goes at the end of the
    // list.
    const ThemePalette p = themePalette(theme);
    // One pass: a colour never carries a placeholder, and %1 is never read as part of %10.
    return QString::fromUtf8(kMainWindowTemplate)
        .arg(p.windowBackground, p.textPrimary, p.chromeBackground, p.textSecondary, frameBorder(p),
             p.hoverBackground, p.accent, p.controlBorder, p.textMuted, p.primaryButtonHover,
             p.primaryButton, p.controlBackground, deepBackground(p), p.panelBackground,
             p.selectionBackground, p.selectionText);
}

// Dialogs stand on deepBackground: #0b1120 in Dark, where the main window is #090d16, but the
// window's own colour in Middle and Light. The markers are numbered differently from the main
// template. A hovered push button is %6 with border %7 there and %12 with border %5 here, so that
// rule copied over unchanged would take its background from textSecondary and its border from
// controlBackground.
QString dialogStyleSheet(AppThemeId theme)
{
    const ThemePalette p = themePalette(theme);
    // Arguments stand in marker order, %1 to %14, and pair up as in mainWindowStyleSheet. A mix-up
    // can stay hidden in some themes: frameBorder in %3 and controlBorder in %8 are both #cbd5e1
    // in Light and both #4f586b in Middle, so swapping them would show only in Dark, where they
    // are #1e293b and #334155. Check a change to this list in all three themes.
    return QString::fromUtf8(kDialogTemplate)
        .arg(deepBackground(p), p.textPrimary, frameBorder(p), p.panelBackground, p.accent,
             p.textSecondary, p.controlBackground, p.controlBorder, p.selectionBackground,
             p.selectionText, p.primaryButton, p.hoverBackground, p.textMuted,
             p.primaryButtonHover);
}

}  // namespace Tessivo
