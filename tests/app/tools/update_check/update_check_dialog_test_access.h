// The update check tests' way into UpdateCheckDialog's widgets.
#pragma once

#include "app/tools/update_check/update_check_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace Tessivo {

class UpdateCheckDialogTestAccess {
public:
    // True once the manifest request has ended (the busy bar is hidden).
    static bool answered(const UpdateCheckDialog& d) { return d.progressBar->isHidden(); }
    static QString status(const UpdateCheckDialog& d) { return d.statusLabel->text(); }
    // Empty while the details are hidden.
    static QString details(const UpdateCheckDialog& d)
    {
        return d.detailsLabel->isHidden() ? QString() : d.detailsLabel->text();
    }
    static bool installerOffered(const UpdateCheckDialog& d)
    {
        return !d.installerButton->isHidden();
    }
    static bool pageOffered(const UpdateCheckDialog& d) { return !d.pageButton->isHidden(); }
    static QString closeText(const UpdateCheckDialog& d) { return d.cancelButton->text(); }
    static void clickCancel(UpdateCheckDialog& d) { d.cancelButton->click(); }
};

}  // namespace Tessivo
