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

// Runs the layouts of `widget` and its descendants, the deepest first: the sizes of texts
// changed since they last ran (a translation as the dialog is shown) reach a layout's totals
// only when it and the layouts of the widgets inside it ran again.
void activateLayouts(QWidget& widget)
{
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) activateLayouts(*child);
    if (QLayout* layout = widget.layout()) layout->activate();
}

// The narrowest width from `width` to `widest` at which `layout` needs no more than
// `height`, or than it needs at `widest` where no width gives that. Wrapped labels need
// fewer lines as they widen, so the needed height falls as the width grows.
int widthForHeight(const QLayout& layout, int width, int widest, int height)
{
    const int target = std::max(height, neededHeight(layout, widest));
    while (width < widest) {
        const int middle = width + (widest - width) / 2;
        if (neededHeight(layout, middle) <= target)
            widest = middle;
        else
            width = middle + 1;
    }
    return width;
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
    activateLayouts(dialog);
    QSize size = dialog.size().boundedTo(room).expandedTo(dialog.minimumSize());
    // A minimum the program set on the dialog hides its layout's own, and the layout's
    // minimum leaves out the lines its wrapped labels need at the width the dialog gets:
    // without room for both, everything is squeezed. Where the screen is too low for those
    // lines, a wider dialog needs fewer of them.
    if (const QLayout* contents = dialog.layout()) {
        size.setWidth(
            std::max(size.width(), std::min(contents->totalMinimumSize().width(), room.width())));
        if (neededHeight(*contents, size.width()) > room.height())
            size.setWidth(widthForHeight(*contents, size.width(), room.width(), room.height()));
        size.setHeight(std::max(size.height(),
                                std::min(neededHeight(*contents, size.width()), room.height())));
    }
    const QSize before = dialog.size();
    if (size != before) dialog.resize(size);
    // A dialog placed by Qt, not by the program, keeps its centre as it grows; the frame's
    // top left stays on the screen, and so does its bottom right where it can.
    QPoint place = dialog.pos();
    if (!dialog.testAttribute(Qt::WA_Moved))
        place -= QPoint((size.width() - before.width()) / 2, (size.height() - before.height()) / 2);
    place.setX(std::max(
        available.left(),
        std::min(place.x(), available.right() + 1 - kWindowFrameAllowance.width() - size.width())));
    place.setY(std::max(available.top(),
                        std::min(place.y(), available.bottom() + 1 -
                                                kWindowFrameAllowance.height() - size.height())));
    if (place != dialog.pos()) dialog.move(place);
}

}  // namespace Tessivo
