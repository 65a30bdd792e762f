#include "app/shell/startup/dialog_screen_fit.h"

#include "app/shell/startup/window_fit.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace Tessivo {
namespace {

// The height `layout` cannot do without at the width `width`: its minimum, and the lines
// its word-wrapped labels need at that width.
int neededHeight(const QLayout& layout, int width)
{
    const int minimum = layout.totalMinimumSize().height();
    return layout.hasHeightForWidth() ? std::max(minimum, layout.totalMinimumHeightForWidth(width))
                                      : minimum;
}

}  // namespace

bool DialogScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->screen())
            fitDialogToScreen(*dialog, dialog->screen()->availableGeometry());
    }
    return QObject::eventFilter(watched, event);
}

void fitDialogToScreen(QDialog& dialog, const QRect& available)
{
    if (available.isEmpty()) return;
    const QSize room = fittedWindowSize(available.size(), available);
    QSize size = dialog.size().boundedTo(room).expandedTo(dialog.minimumSize());
    // A minimum the program set on the dialog hides its layout's own, and the layout's
    // minimum leaves out the lines its wrapped labels need at the width the dialog gets:
    // without room for both, everything is squeezed.
    if (const QLayout* contents = dialog.layout()) {
        size.setWidth(
            std::max(size.width(), std::min(contents->totalMinimumSize().width(), room.width())));
        size.setHeight(std::max(size.height(),
                                std::min(neededHeight(*contents, size.width()), room.height())));
    }
    if (size != dialog.size()) dialog.resize(size);
    // The frame's top left stays on the screen, and so does its bottom right where it can.
    QPoint place = dialog.pos();
    place.setX(std::max(
        available.left(),
        std::min(place.x(), available.right() + 1 - kWindowFrameAllowance.width() - size.width())));
    place.setY(std::max(available.top(),
                        std::min(place.y(), available.bottom() + 1 -
                                                kWindowFrameAllowance.height() - size.height())));
    if (place != dialog.pos()) dialog.move(place);
}

}  // namespace Tessivo
