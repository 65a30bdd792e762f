// The settings stores of the desktop program. On Linux each is an INI file under
// XDG_CONFIG_HOME ("<organisation>/<application>.conf").
//
// - ProgramSettings ("Orvane Labs" / "TessivoEnterprise"): every key of the program.
// - OlderProgramSettings ("OrvaneLabs" / "TessivoEnterprise"): the store of earlier
//   releases; some keys are read from it when the program's store lacks them, never written.
// - IdentitySettings ("Orvane Labs" / "Tessivo Razizizode"): the store named by the
//   application identity; it holds "twain/suppressOneBitWarning" only.
//
// Each object opens its own QSettings; use one on the GUI thread at a time.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace Tessivo {

inline constexpr char kOrganisationName[] = "Orvane Labs";
inline constexpr char kOlderOrganisationName[] = "OrvaneLabs";
inline constexpr char kSettingsApplicationName[] = "TessivoEnterprise";
inline constexpr char kApplicationName[] = "Tessivo Razizizode";

class ProgramSettings : public QSettings {
public:
    ProgramSettings();
};

class OlderProgramSettings : public QSettings {
public:
    OlderProgramSettings();
};

class IdentitySettings : public QSettings {
public:
    IdentitySettings();
};

// `key` from the program's store when it holds the key, else from the older store, else
// `defaultValue`.
QVariant readSettingWithFallback(const QString& key, const QVariant& defaultValue);

}  // namespace Tessivo
