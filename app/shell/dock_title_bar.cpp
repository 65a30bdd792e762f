/*
 * Replaces a dock's title bar with a frame holding a label and a close button. Both are set once
 * from the dock's present state and then kept current by its signals, so callers change only the
 * dock.
 */
#include "app/shell/dock_title_bar.h"

#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace Tessivo {

void installDockTitleBar(QDockWidget* dock)
{
    auto* bar = new QFrame(dock);
    bar->setObjectName(QStringLiteral("dockTitleBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(4);

    // The dock's title is what the translation passes change; the label only repeats it.
    auto* title = new QLabel(dock->windowTitle(), bar);
    // Plain text keeps a title containing markup characters from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setProperty("_tq_no_translate", true);
    // The stretch of 1 gives the label all spare width and so holds the button at the right edge.
    layout->addWidget(title, 1);
    QObject::connect(dock, &QWidget::windowTitleChanged, title, &QLabel::setText);

    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("dockCloseButton"));
    close->setIcon(dock->style()->standardIcon(QStyle::SP_DockWidgetCloseButton, nullptr, dock));
    close->setIconSize(QSize(12, 12));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(close, 0, Qt::AlignVCenter);
    QObject::connect(close, &QToolButton::clicked, dock, &QWidget::close);
    const auto showClose = [close](QDockWidget::DockWidgetFeatures features) {
        close->setVisible(features.testFlag(QDockWidget::DockWidgetClosable));
    };
    // featuresChanged reports later changes only, so the present features are applied here first.
    showClose(dock->features());
    QObject::connect(dock, &QDockWidget::featuresChanged, close, showClose);

    dock->setTitleBarWidget(bar);
}

}  // namespace Tessivo
