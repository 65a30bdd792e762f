/*
 * Retranslates windows and menus on their Show event. A filter runs before the receiver handles
 * the event, so the texts are replaced first; the event then passes on.
 */
#include "app/shell/translation/auto_translate_event_filter.h"

#include "app/shell/translation/widget_retranslation.h"

#include <QEvent>
#include <QMenu>

namespace Tessivo {

bool AutoTranslateEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() || qobject_cast<QMenu*>(widget)) retranslateWidgetTree(widget);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Tessivo
