// JobProfilesFeature: named sets of the window's settings for new pages, exports and OCR:
// the toolbar's profile list (presets, then custom profiles), choosing one (the selected
// pages are enhanced again with it), saving (CommandId::SaveJobProfile) and deleting
// (CommandId::DeleteJobProfile) custom profiles, and the quick export in the active
// profile's format (CommandId::QuickExportProfilePreferred). Builds on the profile store
// (job_profile_store.h) and the window's page roads. Made by the desktop's assembly; GUI
// thread only.
#pragma once

#include "app/shell/job_profile.h"
#include "app/shell/window_services.h"
#include "core/pipeline/page_threshold.h"

#include <QList>

namespace Tessivo {

class JobProfilesFeature {
public:
    // Binds the feature's commands in `window`'s bindings; `window` outlives the feature.
    explicit JobProfilesFeature(WindowServices& window);

    // Reads the profiles again, refills the toolbar's list and applies the active profile
    // there (the first when none matches its name), without touching any page.
    void reload();
    // The toolbar's list chose profile `index`: applied, and the selected pages are enhanced
    // again with it, each with an undo step. Nothing while a long command runs or for an
    // index out of range.
    void select(int index);
    // Asks for a name and settings starting from the window's, then adds the profile or
    // replaces the custom one of that name (ignoring case) and makes it active. Nothing
    // while a long command runs.
    void save();
    // Asks which custom profile to delete (says so when there is none); every custom profile
    // of exactly that name goes and the default becomes active. Nothing while a long command
    // runs.
    void remove();
    // Exports the batch in the active profile's format (quickExportFormat).
    void quickExport();

    // The window's current settings as a profile, starting from the profile the toolbar's
    // list shows (its name and builtIn flag included).
    JobProfile capture() const;
    // Makes `profile` the window's settings for new pages, exports and OCR (the OCR choice in
    // memory only), shows its caption on the empty canvas and stores it as the active one.
    // With `applyToSelection` the selected pages are enhanced again with it, each with an
    // undo step.
    void apply(const JobProfile& profile, bool applyToSelection);
    // The quick export of the active profile: 0 PDF, 1 TIFF.
    int quickExportFormat() const { return preferredExport; }
    // The presets, then the custom profiles: the order of the toolbar's list.
    const QList<JobProfile>& profiles() const { return jobProfiles; }

private:
    void applyToSelectedPages(const PageStyleLevels& style,
                              const TessivoCore::Pipeline::ThresholdRule& rule);

    WindowServices& window;
    QList<JobProfile> jobProfiles;
    int preferredExport = 0;
};

}  // namespace Tessivo
