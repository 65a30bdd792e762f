// Keeps a toolbar's commands in view on narrow windows: while the bar is narrower than its
// items with their texts, every tool button that has an icon shows the icon alone (its tool
// tip still names it); what still does not fit goes to Qt's overflow menu ("»"). Used by
// MainWindow::buildToolbar; GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QToolBar;
class QToolButton;

namespace Tessivo {

class ToolBarCompactor : public QObject {
    Q_OBJECT

public:
    // Watches `toolbar`, whose child it becomes, and refits it on every resize.
    explicit ToolBarCompactor(QToolBar* toolbar);

    // Measures the bar with its texts again and shows them when they fit; call after the
    // button texts changed (a language switch).
    void refit();

    bool isCompact() const { return compact; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCompact(bool on);

    QToolBar* toolbar;
    bool compact = false;
    bool refitting = false;
    // Buttons added as widgets keep their own style; the ones made icon-only get it back.
    QList<QPointer<QToolButton>> shortened;
};

}  // namespace Tessivo
