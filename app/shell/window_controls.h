// WindowControls: the small widgets of the toolbar, the batch panel and the status bar that
// the main window keeps hold of after building them, because its commands later update them
// (enabled state, text, checked state, progress). Plain pointers: the widgets are Qt children
// of the window, made by buildToolbar, buildBatchDock and buildStatusBarWidgets; any may be
// null in a window that did not build them. Each has an object name, by which the tests find
// it. GUI thread only.
#pragma once

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace Tessivo {

struct WindowControls {
    // The toolbar.
    QComboBox* profileCombo = nullptr;
    QPushButton* watchButton = nullptr;
    QToolButton* zoomButton = nullptr;
    QToolButton* peekButton = nullptr;
    QToolButton* saveAsButton = nullptr;
    // The batch panel.
    QLabel* pageCountLabel = nullptr;
    QPushButton* splitButton = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* clearAllButton = nullptr;
    // The status bar.
    QLabel* pixelInfoLabel = nullptr;
    QLabel* engineStatusLabel = nullptr;
    QProgressBar* watchProgressBar = nullptr;
};

}  // namespace Tessivo
