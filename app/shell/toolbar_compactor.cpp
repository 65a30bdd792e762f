#include "app/shell/toolbar_compactor.h"

#include <QEvent>
#include <QToolBar>
#include <QToolButton>

namespace Tessivo {

ToolBarCompactor::ToolBarCompactor(QToolBar* toolbar) : QObject(toolbar), toolbar(toolbar)
{
    toolbar->installEventFilter(this);
}

void ToolBarCompactor::refit()
{
    if (refitting) return;
    refitting = true;
    setCompact(false);
    // The bar's size hint is the width of all its items as they are shown now.
    if (toolbar->isVisible() && toolbar->sizeHint().width() > toolbar->width()) setCompact(true);
    refitting = false;
}

bool ToolBarCompactor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        refit();
    return QObject::eventFilter(watched, event);
}

void ToolBarCompactor::setCompact(bool on)
{
    if (on == compact) return;
    compact = on;
    if (!on) {
        toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const QPointer<QToolButton>& button : std::as_const(shortened))
            if (button) button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        shortened.clear();
        return;
    }
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Buttons made for actions follow the bar; those added as widgets are set one by one.
    for (QToolButton* button : toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->toolButtonStyle() != Qt::ToolButtonTextBesideIcon || button->icon().isNull())
            continue;
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        shortened.append(button);
    }
}

}  // namespace Tessivo
