// The stamp tests' way into StampDialog's widgets, as the user would reach them.
#pragma once

#include "app/tools/stamp/stamp_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace Tessivo {

class StampDialogTestAccess {
public:
    static QComboBox& presetCombo(StampDialog& d) { return *d.presetCombo; }
    static QLineEdit& templateEdit(StampDialog& d) { return *d.templateEdit; }
    static QLineEdit& prefixEdit(StampDialog& d) { return *d.prefixEdit; }
    static QLineEdit& nextNumberEdit(StampDialog& d) { return *d.nextNumberEdit; }
    static QSpinBox& digitsSpin(StampDialog& d) { return *d.digitsSpin; }
    static QComboBox& positionCombo(StampDialog& d) { return *d.positionCombo; }
    static QSpinBox& fontSizeSpin(StampDialog& d) { return *d.fontSizeSpin; }
    static QCheckBox& borderCheck(StampDialog& d) { return *d.borderCheck; }
    static QString preview(StampDialog& d) { return d.previewLabel->text(); }
};

// The dialog's push button showing `text`; null when there is none.
inline QPushButton* stampDialogButton(QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

}  // namespace Tessivo
