// Keeps every dialog of the program within the screen it opens on: no dialog opens larger
// than the screen's available area less a window frame (window_fit.h), none opens with a
// part off the screen, and none opens smaller than its contents need, the lines of its
// word-wrapped labels included. Without it, on a 1280 x 720 screen a dialog the program
// sizes itself (the print preview) opens with its bottom off-screen, and dialogs with
// wrapped labels open squeezed until the window manager crushes their fields.
//
// Where the screen is too low for the lines of a dialog's wrapped labels, the dialog opens
// wider, so that they need fewer lines.
//
// Installed on the application by prepareApplication (application_setup.h), so that it sees
// each dialog as it is shown, after the dialog was translated. GUI thread only.
#pragma once

#include <QObject>
#include <QRect>

class QDialog;

namespace Tessivo {

class DialogScreenFit : public QObject {
public:
    explicit DialogScreenFit(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Fits the size and place of `dialog` into `available` (a screen's available geometry,
// pixels) as described above; a dialog whose contents need more than that keeps the room.
// A dialog that Qt placed keeps its centre where it can.
void fitDialogToScreen(QDialog& dialog, const QRect& available);

}  // namespace Tessivo
