// MainWindow's job profiles: capturing the window's settings as a profile, applying one
// (optionally to the selected pages), the toolbar's profile list, and the save, delete and
// quick-export commands.

#include "app/shell/main_window.h"

#include "app/shell/control_state.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/tools/job_profiles/job_profile_store.h"
#include "app/tools/job_profiles/save_job_profile_dialog.h"
#include "app/tools/ocr_preferences/ocr_preferences_dialog.h"
#include "core/pipeline/page_threshold.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>

#include <algorithm>

namespace Tessivo {

// The window's current settings as a profile, starting from the profile the toolbar's
// combo shows (its name and builtIn flag included).
JobProfile MainWindow::captureJobProfile() const
{
    JobProfile profile;
    if (controls.profileCombo) {
        const int row = controls.profileCombo->currentIndex();
        if (row >= 0 && row < jobProfiles.size()) profile = jobProfiles[row];
    }
    profile.scanDpi = scanResolution();
    profile.styleIndex = inspector ? inspector->styleIndex() : styleIndex;
    profile.strokeIndex = inspector ? inspector->strokeIndex() : strokeIndex;
    profile.despeckleIndex = inspector ? inspector->despeckleIndex() : despeckleIndex;
    profile.thresholdMode = thresholdMode;
    profile.fixedThreshold = inspector ? inspector->threshold() : 128;
    profile.embedSearchableOcr = !windowActions.ocrLayer || windowActions.ocrLayer->isChecked();
    profile.embedOriginalPdfA3 = isChecked(windowActions.embedOriginals);
    profile.ocrEngineIndex = ocrSettings.engine;
    profile.icrModeIndex = ocrSettings.icrMode;
    profile.preferredExport = preferredExport;
    profile.autoOrientOnImport = isChecked(windowActions.autoOrient);
    profile.autoDeskewOnImport = isChecked(windowActions.autoDeskew);
    profile.autoCleanBordersOnImport = isChecked(windowActions.autoCleanBorders);
    profile.autoRemovePunchHolesOnImport = isChecked(windowActions.autoPunchHoles);
    profile.autoSkipBlankOnImport = isChecked(windowActions.autoSkipBlank);
    return profile;
}

// Makes `profile` the window's settings for new pages, exports and OCR (the OCR choice in
// memory only), shows its caption on the empty canvas and stores it as the active profile.
// With `applyToSelection` the selected pages are enhanced again with it, each with an undo
// step.
void MainWindow::applyJobProfile(const JobProfile& profile, bool applyToSelection)
{
    setScanResolution(profile.scanDpi);
    thresholdMode = profile.thresholdMode;
    fixedThreshold = profile.fixedThreshold;
    preferredExport = profile.preferredExport;

    styleIndex = std::clamp(profile.styleIndex, 0, 2);
    strokeIndex = std::clamp(profile.strokeIndex, 0, 2);
    despeckleIndex = std::clamp(profile.despeckleIndex, 0, 3);
    if (inspector) inspector->showStyle(styleIndex, strokeIndex, despeckleIndex);
    syncStyleActions();

    setChecked(windowActions.ocrLayer, profile.embedSearchableOcr);
    setChecked(windowActions.embedOriginals, profile.embedOriginalPdfA3);

    // Not stored: the OCR preferences stay the user's, and recognised text stays valid.
    ocrSettings.engine = std::clamp(profile.ocrEngineIndex, 0, 2);
    ocrSettings.icrMode = std::clamp(profile.icrModeIndex, 0, 2);
    if (inspector) inspector->showOcrEngine(ocrSettings.engine);

    setChecked(windowActions.autoOrient, profile.autoOrientOnImport);
    setChecked(windowActions.autoDeskew, profile.autoDeskewOnImport);
    setChecked(windowActions.autoCleanBorders, profile.autoCleanBordersOnImport);
    setChecked(windowActions.autoPunchHoles, profile.autoRemovePunchHolesOnImport);
    setChecked(windowActions.autoSkipBlank, profile.autoSkipBlankOnImport);

    if (viewer) {
        const QString caption = profile.embedOriginalPdfA3 ? QStringLiteral("%1 • %2 DPI • PDF/A-3")
                                                           : QStringLiteral("%1 • %2 DPI");
        viewer->setProfileCaption(caption.arg(profile.name, QString::number(profile.scanDpi)));
    }
    saveActiveJobProfileName(profile.name);

    if (applyToSelection && !batch->pages().isEmpty()) {
        for (const int row : selectedPageRows()) {
            if (!batch->ensureResident(row)) continue;
            batch->pushUndoSnapshot(row);
            BatchPage& page = batch->mutablePages()[row];
            page.styleIndex = styleIndex;
            page.strokeIndex = strokeIndex;
            page.despeckleIndex = despeckleIndex;
            reenhancePage(row, false);
            // The enhancement cut the page at its new medium level; the profile's rule may
            // want another.
            const int threshold = TessivoCore::Pipeline::rule_threshold(
                TessivoCore::Pipeline::threshold_rule_of_mode(thresholdMode, fixedThreshold),
                batch->pages()[row].scanOutput);
            if (threshold != batch->pages()[row].currentThreshold)
                rebinarizePage(row, threshold, row == batch->currentIndex(), false);
            batch->evictResident(batch->currentIndex());
        }
        refreshThumbnailCaptions();
        refreshInspector();
    }

    // One pass over the pattern, so that a "%2" inside a custom name stays as typed.
    showStatusMessage(statusBar(),
                      QStringLiteral("Active Job Profile: %1 (%2 DPI)")
                          .arg(profile.name, QString::number(profile.scanDpi)),
                      3500);
}

// Reloads jobProfiles, refills the toolbar's combo and applies the active profile there
// (falling back to the first), without touching any page.
void MainWindow::reloadJobProfiles()
{
    jobProfiles = loadJobProfiles();
    if (!controls.profileCombo) return;
    const QString activeName = loadActiveJobProfileName();
    int activeRow = 0;
    {
        const QSignalBlocker blocker(controls.profileCombo);
        controls.profileCombo->clear();
        for (int row = 0; row < jobProfiles.size(); ++row) {
            const JobProfile& profile = jobProfiles[row];
            controls.profileCombo->addItem(
                profile.builtIn ? profile.name : QStringLiteral("★ %1").arg(profile.name));
            if (profile.name.compare(activeName, Qt::CaseInsensitive) == 0) activeRow = row;
        }
        controls.profileCombo->setCurrentIndex(activeRow);
        // The items are new English texts: show them in the language in force.
        retranslateSingleWidget(controls.profileCombo);
    }
    applyJobProfile(jobProfiles[activeRow], false);
}

void MainWindow::onJobProfileSelected(int index)
{
    if (!runState->idle() || index < 0 || index >= jobProfiles.size()) return;
    applyJobProfile(jobProfiles[index], true);
}

void MainWindow::onSaveJobProfile()
{
    if (!runState->idle()) return;
    SaveJobProfileDialog dialog(captureJobProfile(), this);
    if (prompts().runDialog(dialog) != QDialog::Accepted || !runState->idle()) return;
    const JobProfile saved = dialog.profile();

    const auto sameCustomName = [&saved](const JobProfile& profile) {
        return !profile.builtIn && profile.name.compare(saved.name, Qt::CaseInsensitive) == 0;
    };
    const auto existing = std::find_if(jobProfiles.begin(), jobProfiles.end(), sameCustomName);
    if (existing != jobProfiles.end())
        *existing = saved;
    else
        jobProfiles.append(saved);

    saveCustomJobProfiles(jobProfiles);
    saveActiveJobProfileName(saved.name);
    reloadJobProfiles();
    showStatusMessage(statusBar(), QStringLiteral("Saved custom Job Profile '%1'.").arg(saved.name),
                      4000);
}

void MainWindow::onDeleteJobProfile()
{
    if (!runState->idle()) return;
    QStringList names;
    for (const JobProfile& profile : jobProfiles)
        if (!profile.builtIn) names.append(profile.name);
    if (names.isEmpty()) {
        showMessage(
            this, QMessageBox::Information, QStringLiteral("Delete Custom Profile"),
            QStringLiteral(
                "No custom Job Profiles have been saved yet.\nBuilt-in enterprise presets are "
                "permanent."));
        return;
    }

    QInputDialog picker(this);
    picker.setWindowTitle(QStringLiteral("Delete Custom Job Profile"));
    picker.setLabelText(QStringLiteral("Select custom profile to remove:"));
    picker.setComboBoxItems(names);
    picker.setComboBoxEditable(false);
    picker.setTextValue(names.first());
    if (prompts().runDialog(picker) != QDialog::Accepted) return;
    const QString choice = picker.textValue();
    // The picker ran an event loop: a long operation may have started under it.
    if (choice.isEmpty() || !runState->idle()) return;

    for (qsizetype row = jobProfiles.size() - 1; row >= 0; --row) {
        if (!jobProfiles[row].builtIn && jobProfiles[row].name == choice) jobProfiles.removeAt(row);
    }
    saveCustomJobProfiles(jobProfiles);
    saveActiveJobProfileName(QString::fromUtf8(kDefaultJobProfileName));
    reloadJobProfiles();
    showStatusMessage(statusBar(), QStringLiteral("Deleted custom Job Profile '%1'.").arg(choice),
                      3500);
}

void MainWindow::onQuickExportProfilePreferred()
{
    bindings.run(preferredExport == 1 ? CommandId::ExportTiff : CommandId::ExportPdf);
}

}  // namespace Tessivo
