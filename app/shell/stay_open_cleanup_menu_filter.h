// The event filter that keeps the Page Cleanup menu and its submenus open while the user
// clicks several cleanups in a row. Installed by the main window's menu builder on each of
// those menus. GUI thread only.
#pragma once

#include <QObject>

namespace Tessivo {

class StayOpenCleanupMenuFilter : public QObject {
public:
    // `parent` owns the filter.
    explicit StayOpenCleanupMenuFilter(QObject* parent);
    ~StayOpenCleanupMenuFilter() override = default;

    // A left-button release on a QMenu item that is enabled, opens no submenu, is no
    // separator and lacks the dynamic property "closesMenu" = true triggers the item and is
    // consumed, so the menu stays open. Everything else passes on: keyboard choices and the
    // items that close the menu close it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace Tessivo
