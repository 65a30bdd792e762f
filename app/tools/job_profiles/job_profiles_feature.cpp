/*
 * Carries named sets of scan, style, OCR and import settings between the window's controls and the
 * settings store. capture reads the controls into a profile, apply writes a profile to them, and
 * reload refills the list and the combo from the store and applies the active profile. save and
 * remove change the list, store it with the active name and then reload, so the window shows what
 * was stored. Combo rows and list entries share one index, which capture and select depend on.
 */
#include "app/tools/job_profiles/job_profiles_feature.h"

#include "app/shell/batch/page_batch.h"
#include "app/shell/command_state.h"
#include "app/shell/commands/command_bindings.h"
#include "app/shell/control_state.h"
#include "app/shell/page_reprocessor.h"
#include "app/shell/prompts.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/shell/window_actions.h"
#include "app/shell/window_controls.h"
#include "app/shell/window_services.h"
#include "app/tools/job_profiles/job_profile_store.h"
#include "app/tools/job_profiles/save_job_profile_dialog.h"
#include "core/pipeline/page_threshold.h"
#include "core/recognition/qt/ocr_settings.h"

#include <QComboBox>
#include <QInputDialog>
#include <QSignalBlocker>

#include <algorithm>

namespace Tessivo {

// The handlers capture `this`, so the feature has to live for as long as the bindings can run
// them.
JobProfilesFeature::JobProfilesFeature(WindowServices& window) : window(window)
{
    CommandBindings& bindings = window.commandBindings();
    bindings.bind(CommandId::SaveJobProfile, [this] { save(); });
    bindings.bind(CommandId::DeleteJobProfile, [this] { remove(); });
    bindings.bind(CommandId::QuickExportProfilePreferred, [this] { quickExport(); });
}

// Starts from the profile chosen in the combo, so that its name and any field not read below carry
// over, then overwrites the rest with what the window shows now. save hands the result to its
// dialog.
JobProfile JobProfilesFeature::capture() const
{
    JobProfile profile;
    if (const QComboBox* combo = window.windowControls().profileCombo) {
        const int row = combo->currentIndex();
        // A combo without a selection reports -1; the defaults of JobProfile are then the starting
        // point.
        if (row >= 0 && row < jobProfiles.size()) profile = jobProfiles[row];
    }
    const IntakeDefaults intake = window.intakeDefaults();
    const PageStyleLevels style = window.shownPageStyle();
    const WindowActions& actions = window.actions();
    const OcrSettings& ocr = window.ocrSettingsInUse();
    profile.scanDpi = window.scanResolution();
    profile.styleIndex = style.style;
    profile.strokeIndex = style.stroke;
    profile.despeckleIndex = style.despeckle;
    profile.thresholdMode = intake.thresholdMode;
    profile.fixedThreshold = window.shownThreshold();
    profile.embedSearchableOcr = !actions.ocrLayer || actions.ocrLayer->isChecked();
    profile.embedOriginalPdfA3 = isChecked(actions.embedOriginals);
    profile.ocrEngineIndex = ocr.engine;
    profile.icrModeIndex = ocr.icrMode;
    profile.preferredExport = preferredExport;
    profile.autoOrientOnImport = isChecked(actions.autoOrient);
    profile.autoDeskewOnImport = isChecked(actions.autoDeskew);
    profile.autoCleanBordersOnImport = isChecked(actions.autoCleanBorders);
    profile.autoRemovePunchHolesOnImport = isChecked(actions.autoPunchHoles);
    profile.autoSkipBlankOnImport = isChecked(actions.autoSkipBlank);
    return profile;
}

// Sets the window's controls first and touches pages last, and only if asked: select passes true,
// reload passes false. In both cases the profile becomes the stored active one.
void JobProfilesFeature::apply(const JobProfile& profile, bool applyToSelection)
{
    window.setScanResolution(profile.scanDpi);
    window.setIntakeDefaults({profile.thresholdMode, profile.fixedThreshold});
    preferredExport = profile.preferredExport;
    // A profile can hold any integer here, so each level is forced into its range: a style of 7
    // becomes 2 and a despeckle of -1 becomes 0. The same clamped values go to the controls and to
    // the pages.
    const PageStyleLevels style{std::clamp(profile.styleIndex, 0, 2),
                                std::clamp(profile.strokeIndex, 0, 2),
                                std::clamp(profile.despeckleIndex, 0, 3)};
    window.setPageStyle(style, true);

    WindowActions& actions = window.actions();
    setChecked(actions.ocrLayer, profile.embedSearchableOcr);
    setChecked(actions.embedOriginals, profile.embedOriginalPdfA3);

    // Not stored: the OCR preferences stay the user's, and recognised text stays valid.
    OcrSettings& ocr = window.ocrSettingsInUse();
    // `ocr` refers to the settings in use, so these assignments take effect at once. The engine is
    // shown from the clamped value, not from the profile's raw one.
    ocr.engine = std::clamp(profile.ocrEngineIndex, 0, 2);
    ocr.icrMode = std::clamp(profile.icrModeIndex, 0, 2);
    window.showOcrEngine(ocr.engine);

    setChecked(actions.autoOrient, profile.autoOrientOnImport);
    setChecked(actions.autoDeskew, profile.autoDeskewOnImport);
    setChecked(actions.autoCleanBorders, profile.autoCleanBordersOnImport);
    setChecked(actions.autoPunchHoles, profile.autoRemovePunchHolesOnImport);
    setChecked(actions.autoSkipBlank, profile.autoSkipBlankOnImport);

    if (DocumentViewer* viewer = window.pageViewer()) {
        const QString caption = profile.embedOriginalPdfA3 ? QStringLiteral("%1 • %2 DPI • PDF/A-3")
                                                           : QStringLiteral("%1 • %2 DPI");
        viewer->setProfileCaption(caption.arg(profile.name, QString::number(profile.scanDpi)));
    }
    // Runs on reload as well. A stored name that matches no profile therefore gives way to the
    // name of the first row, which reload falls back to.
    saveActiveJobProfileName(profile.name);

    if (applyToSelection && !window.pageBatch().isEmpty()) {
        applyToSelectedPages(style, TessivoCore::Pipeline::threshold_rule_of_mode(
                                        profile.thresholdMode, profile.fixedThreshold));
    }

    // One pass over the pattern, so that a "%2" inside a custom name stays as typed.
    window.showStatus(QStringLiteral("Active Job Profile: %1 (%2 DPI)")
                          .arg(profile.name, QString::number(profile.scanDpi)),
                      3500);
}

// Each selected page takes `style`, is enhanced again and cut by `rule`, with an undo step.
void JobProfilesFeature::applyToSelectedPages(const PageStyleLevels& style,
                                              const TessivoCore::Pipeline::ThresholdRule& rule)
{
    PageBatch& batch = window.pageBatch();
    for (const int row : window.selectedPageRows()) {
        // A page that cannot be loaded is skipped without an undo step, and the others still take
        // the style.
        if (!batch.ensureResident(row)) continue;
        // The snapshot must come before takeStyle, or undo would bring back the new style instead
        // of the old one. reenhancePage gets no style argument, so the style has to be on the page
        // before that call.
        batch.pushUndoSnapshot(row);
        batch.takeStyle(row, style.style, style.stroke, style.despeckle);
        window.pageReprocessor().reenhancePage(row, false);
        // The enhancement cut the page at its new medium level; the profile's rule may want
        // another.
        const int threshold =
            TessivoCore::Pipeline::rule_threshold(rule, batch.page(row).scanOutput);
        // The rule is evaluated on the scan output after the enhancement. If that left the page at
        // 140 and the rule gives 128, the page is cut again at 128; equal values save the second
        // cut.
        if (threshold != batch.page(row).currentThreshold)
            window.pageReprocessor().rebinarizePage(row, threshold, row == batch.currentIndex(),
                                                    false);
        // Called on every turn, so that loaded pages can be released along the way instead of
        // piling up until the selection is done.
        batch.evictResident(batch.currentIndex());
    }
    window.refreshThumbnailCaptions();
    window.refreshInspector();
}

// Without a combo only the list is loaded, and no profile is applied.
void JobProfilesFeature::reload()
{
    jobProfiles = loadJobProfiles();
    QComboBox* combo = window.windowControls().profileCombo;
    if (!combo) return;
    const QString activeName = loadActiveJobProfileName();
    int activeRow = 0;
    {
        // Clearing and filling the combo would otherwise emit index changes for a half-built list.
        // The blocker ends with this block, and the chosen profile is applied explicitly below.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (int row = 0; row < jobProfiles.size(); ++row) {
            const JobProfile& profile = jobProfiles[row];
            // The star belongs to the shown text only; names are compared through the profile,
            // never through the item.
            combo->addItem(profile.builtIn ? profile.name
                                           : QStringLiteral("★ %1").arg(profile.name));
            // Case is ignored, and with repeated names the last matching row wins.
            if (profile.name.compare(activeName, Qt::CaseInsensitive) == 0) activeRow = row;
        }
        combo->setCurrentIndex(activeRow);
        // The items are new English texts: show them in the language in force.
        retranslateSingleWidget(combo);
    }
    // Indexing needs a list that is not empty, which rests on the presets that loadJobProfiles
    // puts first. Pages are left alone, as refreshing the list is no request to restyle them.
    apply(jobProfiles[activeRow], false);
}

void JobProfilesFeature::select(int index)
{
    // An index of -1, which a combo without a selection reports, is dropped along with requests
    // made during a running operation.
    if (!window.commandState().idle() || index < 0 || index >= jobProfiles.size()) return;
    apply(jobProfiles[index], true);
}

void JobProfilesFeature::save()
{
    if (!window.commandState().idle()) return;
    SaveJobProfileDialog dialog(capture(), window.dialogParent());
    // Idle is tested again because the dialog ran an event loop in which an operation may have
    // started.
    if (prompts().runDialog(dialog) != QDialog::Accepted || !window.commandState().idle()) return;
    const JobProfile saved = dialog.profile();

    const auto sameCustomName = [&saved](const JobProfile& profile) {
        return !profile.builtIn && profile.name.compare(saved.name, Qt::CaseInsensitive) == 0;
    };
    // A custom profile with the same name in any case is replaced in its place: saving "Invoices"
    // over "invoices" keeps the row and takes the new spelling. Otherwise the profile goes to the
    // end.
    const auto existing = std::find_if(jobProfiles.begin(), jobProfiles.end(), sameCustomName);
    if (existing != jobProfiles.end())
        *existing = saved;
    else
        jobProfiles.append(saved);

    // Both writes have to precede reload, which reads the list and the active name back from the
    // store and would discard an unsaved change.
    saveCustomJobProfiles(jobProfiles);
    saveActiveJobProfileName(saved.name);
    reload();
    window.showStatus(QStringLiteral("Saved custom Job Profile '%1'.").arg(saved.name), 4000);
}

void JobProfilesFeature::remove()
{
    if (!window.commandState().idle()) return;
    QStringList names;
    for (const JobProfile& profile : jobProfiles)
        if (!profile.builtIn) names.append(profile.name);
    if (names.isEmpty()) {
        showMessage(
            window.dialogParent(), QMessageBox::Information,
            QStringLiteral("Delete Custom Profile"),
            QStringLiteral(
                "No custom Job Profiles have been saved yet.\nBuilt-in enterprise presets are "
                "permanent."));
        return;
    }

    QInputDialog picker(window.dialogParent());
    picker.setWindowTitle(QStringLiteral("Delete Custom Job Profile"));
    picker.setLabelText(QStringLiteral("Select custom profile to remove:"));
    picker.setComboBoxItems(names);
    picker.setComboBoxEditable(false);
    picker.setTextValue(names.first());
    if (prompts().runDialog(picker) != QDialog::Accepted) return;
    const QString choice = picker.textValue();
    // The picker ran an event loop: a long operation may have started under it.
    if (choice.isEmpty() || !window.commandState().idle()) return;

    // Walks backwards so that a removal does not shift rows still to be visited. The match is
    // exact, as the picker returns one of the listed names, and custom profiles sharing that name
    // go together.
    for (qsizetype row = jobProfiles.size() - 1; row >= 0; --row) {
        if (!jobProfiles[row].builtIn && jobProfiles[row].name == choice) jobProfiles.removeAt(row);
    }
    saveCustomJobProfiles(jobProfiles);
    // The default becomes active even if another profile than the deleted one was in use, and
    // reload then applies it to the controls.
    saveActiveJobProfileName(QString::fromUtf8(kDefaultJobProfileName));
    reload();
    window.showStatus(QStringLiteral("Deleted custom Job Profile '%1'.").arg(choice), 3500);
}

void JobProfilesFeature::quickExport()
{
    // Goes through the command bindings, so it runs whatever handler is bound to the export
    // command. Any preference other than 1 means PDF.
    window.commandBindings().run(preferredExport == 1 ? CommandId::ExportTiff
                                                      : CommandId::ExportPdf);
}

}  // namespace Tessivo
