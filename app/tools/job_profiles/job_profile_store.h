// The job profiles kept in the program's settings store: the custom profiles as a compact
// JSON array in "Workflow/CustomJobProfilesJson" and the active profile's name in
// "Workflow/ActiveJobProfileName". Both are read from the program's store when it holds the
// key, else from the older store; writes go to the program's store only and are not
// checked.
//
// Builds on job_profile.h and settings_stores.h; used by the main window's profile
// commands. GUI thread (one settings store at a time).
#pragma once

#include "app/shell/job_profile.h"

#include <QList>
#include <QString>

namespace Tessivo {

// The presets followed by the stored custom profiles in their stored order. A stored value
// that is not a JSON array gives the presets alone; an element that is not an object, has
// an empty name or a preset's name (ignoring case) is skipped. Custom names may repeat.
QList<JobProfile> loadJobProfiles();

// Stores every profile of `profiles` that is not built in and whose trimmed name is not
// empty, in list order. An empty list is stored too, so that the older store is not read
// again in its place.
void saveCustomJobProfiles(const QList<JobProfile>& profiles);

// The stored active name, kDefaultJobProfileName when none is stored.
QString loadActiveJobProfileName();
void saveActiveJobProfileName(const QString& name);

}  // namespace Tessivo
