/*
 * Keeps the custom job profiles and the active profile's name in the program settings. Loading
 * starts from the built-in presets and appends the stored profiles that pass its checks; saving
 * leaves the presets out again, so a loaded list can be handed back whole. The active name is
 * stored apart and is not compared with the list here.
 */
#include "app/tools/job_profiles/job_profile_store.h"

#include "app/shell/settings_stores.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Tessivo {

namespace {

const QString kCustomProfilesKey = QStringLiteral("Workflow/CustomJobProfilesJson");
const QString kActiveProfileKey = QStringLiteral("Workflow/ActiveJobProfileName");

}  // namespace

QList<JobProfile> loadJobProfiles()
{
    QList<JobProfile> profiles = builtInJobProfiles();
    const QByteArray stored =
        readSettingWithFallback(kCustomProfilesKey, QByteArray()).toByteArray();
    if (stored.isEmpty()) return profiles;
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    if (!document.isArray()) return profiles;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) continue;
        const JobProfile profile = jobProfileFromJson(element.toObject());
        // Presets take precedence: a stored entry under a preset's name would be a second row that
        // a lookup by name could not tell from it.
        if (profile.name.isEmpty() || isBuiltInJobProfileName(profile.name)) continue;
        profiles.append(profile);
    }
    return profiles;
}

void saveCustomJobProfiles(const QList<JobProfile>& profiles)
{
    QJsonArray array;
    for (const JobProfile& profile : profiles) {
        if (profile.builtIn || profile.name.trimmed().isEmpty()) continue;
        array.append(jobProfileToJson(profile));
    }
    ProgramSettings().setValue(kCustomProfilesKey,
                               QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString loadActiveJobProfileName()
{
    return readSettingWithFallback(kActiveProfileKey, QString::fromUtf8(kDefaultJobProfileName))
        .toString();
}

void saveActiveJobProfileName(const QString& name)
{
    ProgramSettings().setValue(kActiveProfileKey, name);
}

}  // namespace Tessivo
