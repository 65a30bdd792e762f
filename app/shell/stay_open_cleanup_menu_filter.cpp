/*
 * Triggers the clicked menu item itself and consumes the release, so that QMenu's own handling,
 * which would close the menu, does not run.
 */
#include "app/shell/stay_open_cleanup_menu_filter.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace Tessivo {

StayOpenCleanupMenuFilter::StayOpenCleanupMenuFilter(QObject* parent) : QObject(parent)
{
}

bool StayOpenCleanupMenuFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);

    QAction* action = menu->actionAt(release->position().toPoint());
    // `actionAt` gives null where the release hits no item.
    if (!action || !action->isEnabled() || action->menu() || action->isSeparator() ||
        action->property("closesMenu").toBool())
        return QObject::eventFilter(watched, event);
    action->trigger();
    menu->update();
    // Passed on, the release would make QMenu trigger the action a second time.
    return true;
}

}  // namespace Tessivo
