/*
 * Binds each store class to its organisation and application pair through the QSettings
 * constructor, and looks a key up across two of them.
 */
#include "app/shell/settings_stores.h"

namespace Tessivo {

ProgramSettings::ProgramSettings()
    : QSettings(QString::fromUtf8(kOrganisationName), QString::fromUtf8(kSettingsApplicationName))
{
}

OlderProgramSettings::OlderProgramSettings()
    : QSettings(QString::fromUtf8(kOlderOrganisationName),
                QString::fromUtf8(kSettingsApplicationName))
{
}

IdentitySettings::IdentitySettings()
    : QSettings(QString::fromUtf8(kOrganisationName), QString::fromUtf8(kApplicationName))
{
}

QVariant readSettingWithFallback(const QString& key, const QVariant& defaultValue)
{
    const ProgramSettings current;
    // Presence decides, not the value: a key stored empty here still hides the older store's.
    if (current.contains(key)) return current.value(key, defaultValue);
    return OlderProgramSettings().value(key, defaultValue);
}

}  // namespace Tessivo
