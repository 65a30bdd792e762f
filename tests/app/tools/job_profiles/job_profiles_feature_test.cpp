// The main window's job profiles: the toolbar's list at start, selecting a profile (with
// the selected pages enhanced again), saving and deleting custom profiles with their
// prompts, and the quick export in the active profile's format.

#include "app/desktop/desktop_features.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/page_planes.h"
#include "app/shell/settings_stores.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/tools/job_profiles/job_profile_store.h"
#include "app/tools/job_profiles/save_job_profile_dialog.h"
#include "core/imaging/binarisation/scanner.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/app/shell/viewer/document_viewer_test_access.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/page_inspector_test_access.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

using Panel = Tessivo::PageInspectorTestAccess;

using Tessivo::JobProfile;
using TessivoTest::Access;
using Toggle = TessivoTest::IntakeToggle;

// Drives a whole main window through its profile list, the save and delete commands and the quick
// export, then checks controls, pages, status message and settings. The window reads the stored
// profiles when it is built, so a test that needs particular ones writes the settings first and
// then calls reopen(). Answers to dialogs are queued in prompts before the command that opens them
// is run. The six presets hold indexes 0 to 5 and custom profiles follow from 6; the star before a
// custom name belongs to the list's text, not to the profile's name.
const QString kCustomKey = QStringLiteral("Workflow/CustomJobProfilesJson");
const QString kActiveKey = QStringLiteral("Workflow/ActiveJobProfileName");
const QString kDefaultName = QStringLiteral("Standard Office (Default)");

// The helpers look up the window's parts afresh on each call, because reopen() replaces the window
// and a pointer kept from before would dangle.
class JobProfileCommands : public TessivoTest::PageEditTest {
protected:
    // A new window over the settings stored now, as at the next start.
    void reopen()
    {
        // The old window is destroyed first; assigning the new one directly would build it while
        // the old one still existed.
        window.reset();
        window = std::make_unique<Tessivo::DesktopWindow>();
    }
    // Writes the JSON as it stands, past the saving code, so a test can store duplicates, preset
    // names and values outside their limits. It shows in the window after the next reopen().
    void storeCustom(const char* json)
    {
        Tessivo::ProgramSettings().setValue(kCustomKey, QByteArray(json));
    }
    Tessivo::JobProfilesFeature& feature() { return *window->features().jobProfiles; }
    QComboBox* combo() { return TessivoTest::windowPart<QComboBox>(*window, "jobProfileCombo"); }
    QStringList comboItems()
    {
        QStringList items;
        for (int i = 0; i < combo()->count(); ++i) items.append(combo()->itemText(i));
        return items;
    }
    // Reads the feature's own profiles, so these names carry no star, unlike those from
    // comboItems().
    QStringList customNames()
    {
        QStringList names;
        for (const JobProfile& profile : feature().profiles())
            if (!profile.builtIn) names.append(profile.name);
        return names;
    }
    QString caption()
    {
        return Tessivo::DocumentViewerTestAccess::profileCaption(
            *TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas"));
    }
    // Reads the setting and not the window, which gives the name the next start would find.
    QString activeName() { return Tessivo::ProgramSettings().value(kActiveKey).toString(); }
    static QStringList presetItems()
    {
        QStringList names;
        for (const JobProfile& profile : Tessivo::builtInJobProfiles()) names.append(profile.name);
        return names;
    }
    // The save dialog's answer: `edit` fills it in, then its own "Save Profile" button
    // decides.
    void saveWith(const std::function<void(Tessivo::SaveJobProfileDialog&)>& edit)
    {
        // The handler has to be in place before the command runs, since it answers the dialog
        // while the command is waiting for it.
        prompts.handleDialog([edit](QDialog& dialog) {
            // The cast to a reference throws if some other dialog was opened, so a wrong dialog
            // cannot pass for the expected one.
            auto& save = dynamic_cast<Tessivo::SaveJobProfileDialog&>(dialog);
            edit(save);
            // Clicking the real button runs the dialog's own checks on the name, and the result
            // handed back is what those checks decided.
            for (QPushButton* button : save.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Save Profile")) button->click();
            return save.result();
        });
        run(Tessivo::CommandId::SaveJobProfile);
    }
    // The picker's answer: checks its items, then chooses `choice` (empty: cancels).
    void deleteChoosing(const QStringList& items, const QString& choice)
    {
        prompts.handleDialog([items, choice](QDialog& dialog) {
            auto& picker = dynamic_cast<QInputDialog&>(dialog);
            EXPECT_EQ(picker.windowTitle(), QStringLiteral("Delete Custom Job Profile"));
            EXPECT_EQ(picker.labelText(), QStringLiteral("Select custom profile to remove:"));
            EXPECT_EQ(picker.comboBoxItems(), items);
            EXPECT_FALSE(picker.isComboBoxEditable());
            // The first item is preselected. This also means that the expected list must not be
            // empty.
            EXPECT_EQ(picker.textValue(), items.first());
            if (choice.isEmpty()) return int(QDialog::Rejected);
            picker.setTextValue(choice);
            return int(QDialog::Accepted);
        });
        run(Tessivo::CommandId::DeleteJobProfile);
    }
};

// Goes through three starts: with nothing stored, with custom profiles and an active name in other
// letters, and with an active name that no profile has.
TEST_F(JobProfileCommands, StartListsPresetsThenCustomProfilesAndAppliesTheActiveOne)
{
    // A fresh start applies the default preset and remembers it.
    EXPECT_EQ(comboItems(), presetItems());
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(caption(), QStringLiteral("Standard Office (Default) • 300 DPI"));
    EXPECT_EQ(activeName(), kDefaultName);

    // "Night" carries values outside their limits for the clamping check below. The second entry
    // has a preset's name and is left out of the list. "night" differs from "Night" in letter case
    // alone, and both are kept.
    storeCustom(R"json([{"name": "Night", "scanDpi": 50, "thresholdMode": 3, "fixedThreshold": 999},
                        {"name": "standard office (default)", "scanDpi": 600},
                        {"name": "night", "scanDpi": 400, "styleIndex": 2,
                         "autoDeskewOnImport": true, "embedOriginalPdfA3": true}])json");
    // Neither custom name is spelled like this, but indexes 6 and 7 both match when letter case is
    // ignored, and 7 is the one applied.
    Tessivo::ProgramSettings().setValue(kActiveKey, QStringLiteral("NIGHT"));
    reopen();
    EXPECT_EQ(comboItems(), (presetItems() + QStringList{"★ Night", "★ night"}));
    // The last of the names that match in any letter case.
    EXPECT_EQ(combo()->currentIndex(), 7);
    EXPECT_EQ(window->features().scanning->settings().dpi, 400);
    EXPECT_EQ(Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                  ->currentIndex(),
              2);
    EXPECT_TRUE(TessivoTest::intakeToggle(*window, Toggle::Deskew)->isChecked());
    EXPECT_EQ(caption(), QStringLiteral("night • 400 DPI • PDF/A-3"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Active Job Profile: night (400 DPI)"));
    // The setting now holds the profile's own spelling in place of "NIGHT".
    EXPECT_EQ(activeName(), QStringLiteral("night"));

    // Stored values outside their limits arrive clamped.
    combo()->setCurrentIndex(6);
    // 50 DPI is raised to 100, and the fixed threshold of 999 is lowered to 245.
    EXPECT_EQ(window->features().scanning->settings().dpi, 100);
    EXPECT_EQ(Access::thresholdMode(*window), 3);
    EXPECT_EQ(Access::fixedThreshold(*window), 245);

    // An active name that matches nothing falls back to the first profile.
    Tessivo::ProgramSettings().setValue(kActiveKey, QStringLiteral("Gone"));
    reopen();
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(window->features().scanning->settings().dpi, 300);
    // The fallback is written back too, so the unknown name does not outlive the start.
    EXPECT_EQ(activeName(), kDefaultName);
}

// The expected values are read from the feature's own profiles, so this checks the path from a
// profile to the controls and back through capture(), not the values chosen for the presets.
TEST_F(JobProfileCommands, SelectingAProfileSetsEveryControlItCarries)
{
    storeCustom(R"([{"name": "Handwritten Forms", "scanDpi": 600, "strokeIndex": 2,
                     "despeckleIndex": 3, "thresholdMode": 0, "embedSearchableOcr": false,
                     "ocrEngineIndex": 2, "icrModeIndex": 2, "preferredExport": 1,
                     "autoCleanBordersOnImport": true}])");
    reopen();
    const QList<JobProfile> profiles = feature().profiles();
    // Six presets and the one stored profile.
    ASSERT_EQ(profiles.size(), 7);
    for (int index = 0; index < profiles.size(); ++index) {
        const JobProfile& profile = profiles[index];
        SCOPED_TRACE(profile.name.toStdString());
        // In the first round index 0 is already current and the combo box emits no change, so that
        // round checks what the start applied. The later rounds are real selections.
        combo()->setCurrentIndex(index);
        EXPECT_EQ(window->features().scanning->settings().dpi, profile.scanDpi);
        EXPECT_EQ(Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                      ->currentIndex(),
                  profile.styleIndex);
        EXPECT_TRUE(TessivoTest::styleItem(*window, profile.styleIndex)->isChecked());
        EXPECT_EQ(Panel::strokeCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                      ->currentIndex(),
                  profile.strokeIndex);
        EXPECT_EQ(Panel::despeckleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                      ->currentIndex(),
                  profile.despeckleIndex);
        EXPECT_EQ(Access::thresholdMode(*window), profile.thresholdMode);
        EXPECT_EQ(feature().quickExportFormat(), profile.preferredExport);
        EXPECT_EQ(TessivoTest::ocrLayerItem(*window)->isChecked(), profile.embedSearchableOcr);
        EXPECT_EQ(TessivoTest::embedOriginalsItem(*window)->isChecked(),
                  profile.embedOriginalPdfA3);
        EXPECT_EQ(Access::ocrSettings(*window).engine, profile.ocrEngineIndex);
        EXPECT_EQ(Access::ocrSettings(*window).icrMode, profile.icrModeIndex);
        // The engine is compared through the item's data and not its row, so the order of the
        // items does not matter here.
        EXPECT_EQ(Panel::ocrEngineCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
                      ->currentData()
                      .toInt(),
                  profile.ocrEngineIndex);
        const std::pair<Toggle, bool> toggles[] = {
            {Toggle::Orient, profile.autoOrientOnImport},
            {Toggle::Deskew, profile.autoDeskewOnImport},
            {Toggle::CleanBorders, profile.autoCleanBordersOnImport},
            {Toggle::PunchHoles, profile.autoRemovePunchHolesOnImport},
            {Toggle::SkipBlank, profile.autoSkipBlankOnImport}};
        for (const auto& [toggle, on] : toggles)
            EXPECT_EQ(TessivoTest::intakeToggle(*window, toggle)->isChecked(), on);
        EXPECT_EQ(window->statusBar()->currentMessage(),
                  QStringLiteral("Active Job Profile: %1 (%2 DPI)")
                      .arg(profile.name, QString::number(profile.scanDpi)));
        EXPECT_EQ(activeName(), profile.name);

        // What the window captures is the profile it shows.
        Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
            ->setValue(profile.fixedThreshold);
        // capture() takes the fixed threshold from the slider, which is why the slider is set to
        // the profile's value just before the comparison.
        EXPECT_EQ(feature().capture(), profile);
    }
    // The OCR choice of a profile lives in memory only.
    EXPECT_FALSE(Tessivo::ProgramSettings().contains(QStringLiteral("ocr/engine")));
    // The loop ended on the custom profile. It does not set embedOriginalPdfA3, so its caption has
    // no "PDF/A-3" part.
    EXPECT_EQ(caption(), QStringLiteral("Handwritten Forms • 600 DPI"));
}

// Runs the scanner directly on the page originals to get the expected levels, then compares them
// with what selecting a profile left on the pages. Profiles that are in no list are applied
// through the feature itself.
TEST_F(JobProfileCommands, SelectingAProfileEnhancesTheSelectedPagesAgainEachWithUndo)
{
    // The mark sits at x = 10, 30 and 50, so the three pages differ. Their resolution of 150 is
    // passed again to the scan that gives the expected levels.
    for (int i = 0; i < 3; ++i)
        addPage(TessivoTest::pageWithMark({90, 70}, {10 + 20 * i, 15}, 12), 150);
    // Taken before a profile is selected, as the values an unselected page must keep.
    const QList<int> untouchedThresholds = {page(0).currentThreshold, page(1).currentThreshold,
                                            page(2).currentThreshold};
    // Leaving out the page in the middle shows that the selected rows are used and not the whole
    // range between them.
    select({0, 2});
    combo()->setCurrentIndex(2);  // "Faded Receipts & Thermal": style 2, stroke 2, dark rule

    TessivoCore::Pipeline::Scanner engine;
    for (const int row : {0, 2}) {
        SCOPED_TRACE(row);
        // Scans the original image, not the enhanced one, with style 2 and stroke 2 as the profile
        // has them.
        const TessivoCore::Pipeline::ScanOutput expected = engine.scan(
            Tessivo::grayViewOf(page(row).original), 150, Tessivo::pageScanParameters(2, 2));
        EXPECT_EQ(page(row).styleIndex, 2);
        EXPECT_EQ(page(row).strokeIndex, 2);
        EXPECT_EQ(page(row).despeckleIndex, 1);
        EXPECT_EQ(page(row).tDark, expected.tDark);
        EXPECT_EQ(page(row).currentThreshold, expected.tDark);
        // If the dark and medium levels were equal for these pages, the check before this one
        // could not tell which rule had been used.
        EXPECT_NE(expected.tDark, expected.tMedium);
        // Style, stroke, despeckle and threshold change together in a single undo step per page.
        EXPECT_EQ(undoSteps(row), 1);
    }
    EXPECT_EQ(page(1).styleIndex, 0);
    EXPECT_EQ(page(1).currentThreshold, untouchedThresholds[1]);
    EXPECT_EQ(undoSteps(1), 0);

    // The other rules: light level, and the fixed threshold within 15..245.
    JobProfile light;
    light.name = QStringLiteral("Light");
    light.thresholdMode = 0;
    // Applied without going through the list. Threshold mode 0 takes the page's own light level.
    feature().apply(light, true);
    EXPECT_EQ(page(0).currentThreshold, page(0).tLight);
    JobProfile fixed = light;
    fixed.thresholdMode = 3;
    // This profile never passed through the store, so applying it has to bring 250 down to 245 by
    // itself.
    fixed.fixedThreshold = 250;
    feature().apply(fixed, true);
    EXPECT_EQ(QList<int>({page(0).currentThreshold, page(2).currentThreshold}),
              QList<int>({245, 245}));
    // One step each for the profile from the list, the light one and the fixed one.
    EXPECT_EQ(undoSteps(0), 3);

    // One undo step takes page 0 back to its settings before the last profile.
    run(Tessivo::CommandId::UndoPageEdit);
    // The step undone is the fixed threshold of 245, which brings back the light level set by the
    // profile before it.
    EXPECT_EQ(page(0).currentThreshold, page(0).tLight);

    // While a long operation runs, selecting does nothing.
    Access::setBusy(*window, true);
    combo()->setCurrentIndex(4);
    EXPECT_EQ(window->features().scanning->settings().dpi, 300);
    // Page 2 still has its three steps: the undo above acted on page 0, and the refused selection
    // added nothing.
    EXPECT_EQ(undoSteps(2), 3);
}

// A name that matches a custom profile when letter case is ignored replaces that profile, and
// another name is appended. The list therefore has 7 entries after the first save and still 7
// after the second.
TEST_F(JobProfileCommands, SaveAddsOrReplacesACustomProfileAndMakesItActive)
{
    Panel::styleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
        ->setCurrentIndex(1);
    Panel::despeckleCombo(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
        ->setCurrentIndex(2);
    // These controls are moved away from the active preset by hand, so the saved profile has to
    // come from the window and not from the preset.
    TessivoTest::intakeToggle(*window, Toggle::PunchHoles)->setChecked(true);
    Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))
        ->setValue(180);

    saveWith([](Tessivo::SaveJobProfileDialog& dialog) {
        // A preset is active: the name is left to the user.
        EXPECT_EQ(dialog.nameEdit->text(), QString());
        // The spaces around the name are removed before it is stored and listed.
        dialog.nameEdit->setText(QStringLiteral(" Ledger "));
        // Row 3 is the fixed threshold, the rule that uses the slider's 180.
        dialog.thresholdCombo->setCurrentIndex(3);
    });
    // The slider moving afterwards does not change what was captured.
    Panel::thresholdSlider(*TessivoTest::windowPart<Tessivo::PageInspector>(*window))->setValue(60);
    EXPECT_EQ(customNames(), QStringList{"Ledger"});
    EXPECT_EQ(comboItems().last(), QStringLiteral("★ Ledger"));
    EXPECT_EQ(combo()->currentIndex(), 6);
    EXPECT_EQ(activeName(), QStringLiteral("Ledger"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Saved custom Job Profile 'Ledger'."));
    // Loaded through the store and not taken from the feature, to show that the profile was
    // written to the settings.
    QList<JobProfile> stored = Tessivo::loadJobProfiles();
    ASSERT_EQ(stored.size(), 7);
    // Index 6 is the first place after the presets. Style, despeckle, punch holes and the
    // threshold value come from the window; the threshold mode comes from the dialog.
    EXPECT_EQ(stored[6].styleIndex, 1);
    EXPECT_EQ(stored[6].despeckleIndex, 2);
    EXPECT_TRUE(stored[6].autoRemovePunchHolesOnImport);
    EXPECT_EQ(stored[6].thresholdMode, 3);
    EXPECT_EQ(stored[6].fixedThreshold, 180);

    // The same name in other letters replaces it; a custom profile opens with its name.
    saveWith([](Tessivo::SaveJobProfileDialog& dialog) {
        EXPECT_EQ(dialog.nameEdit->text(), QStringLiteral("Ledger"));
        dialog.nameEdit->setText(QStringLiteral("LEDGER"));
        // Row 2 of the resolution list is 400 DPI.
        dialog.dpiCombo->setCurrentIndex(2);
    });
    EXPECT_EQ(customNames(), QStringList{"LEDGER"});
    stored = Tessivo::loadJobProfiles();
    ASSERT_EQ(stored.size(), 7);
    EXPECT_EQ(stored[6].scanDpi, 400);
    // Saving also applies the profile, so the scanning resolution follows the one chosen in the
    // dialog.
    EXPECT_EQ(window->features().scanning->settings().dpi, 400);

    // Cancelled, or a long operation started while the dialog was open: nothing changes.
    prompts.handleDialog([](QDialog&) { return int(QDialog::Rejected); });
    run(Tessivo::CommandId::SaveJobProfile);
    // The window becomes busy after the dialog has opened and before "Save Profile" is clicked. A
    // check made when the command starts would miss that, so the state must be looked at again
    // once the dialog is accepted.
    saveWith([this](Tessivo::SaveJobProfileDialog& dialog) {
        dialog.nameEdit->setText(QStringLiteral("Late"));
        Access::setBusy(*window, true);
    });
    run(Tessivo::CommandId::SaveJobProfile);  // refused before any dialog
    EXPECT_EQ(customNames(), QStringList{"LEDGER"});
    EXPECT_EQ(Tessivo::loadJobProfiles().size(), 7);
}

// Saving fills the list again from the profiles, whose preset names are English. The refilled
// items must still appear in the chosen language and be able to return to English.
TEST_F(JobProfileCommands, RefilledListIsShownInTheLanguageInForce)
{
    TessivoTest::chooseLanguage(*window, 3);  // French
    EXPECT_EQ(combo()->itemText(0), QStringLiteral("Bureau standard (par défaut)"));
    saveWith([](Tessivo::SaveJobProfileDialog& dialog) {
        dialog.nameEdit->setText(QStringLiteral("Relevés"));
    });
    // The same text as before the save, now on an item that was added again.
    EXPECT_EQ(combo()->itemText(0), QStringLiteral("Bureau standard (par défaut)"));
    EXPECT_EQ(combo()->itemText(1), QStringLiteral("Factures & comptabilité"));
    // A custom name is the user's own text, so it stays as typed in both languages.
    EXPECT_EQ(combo()->itemText(6), QStringLiteral("★ Relevés"));
    TessivoTest::chooseLanguage(*window, 1);  // English
    EXPECT_EQ(combo()->itemText(0), kDefaultName);
    EXPECT_EQ(combo()->itemText(6), QStringLiteral("★ Relevés"));
}

// Covers the command with nothing to delete, with the picker cancelled, and with a name that two
// profiles share.
TEST_F(JobProfileCommands, DeleteRemovesTheChosenCustomProfileAndReturnsToTheDefault)
{
    prompts.answer(QStringLiteral("Ok"));
    run(Tessivo::CommandId::DeleteJobProfile);
    // Without custom profiles the command shows a message in place of the picker. The count must
    // hold before the first entry is read.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Delete Custom Profile"));
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("No custom Job Profiles have been saved yet.\nBuilt-in enterprise "
                             "presets are permanent."));

    // "A" occurs twice and "a" once, which separates removal by exact name from removal by
    // position or by name in any letter case.
    storeCustom(R"([{"name": "A", "scanDpi": 200}, {"name": "B", "scanDpi": 400},
                    {"name": "A", "scanDpi": 600}, {"name": "a"}])");
    // "B" is made active so that the return to the default after deleting "A" can be seen as a
    // change from 400 to 300 DPI.
    Tessivo::ProgramSettings().setValue(kActiveKey, QStringLiteral("B"));
    reopen();
    ASSERT_EQ(window->features().scanning->settings().dpi, 400);

    // An empty choice cancels the picker, and the four profiles stay.
    deleteChoosing({"A", "B", "A", "a"}, QString());
    EXPECT_EQ(customNames(), QStringList({"A", "B", "A", "a"}));

    // Every profile of exactly that name goes, and the default becomes active although
    // another profile was.
    deleteChoosing({"A", "B", "A", "a"}, QStringLiteral("A"));
    // Both profiles named "A" are gone and "a" remains. Deleting compares names exactly, whereas
    // finding the active profile and replacing on save ignore letter case.
    EXPECT_EQ(customNames(), QStringList({"B", "a"}));
    EXPECT_EQ(comboItems(), (presetItems() + QStringList{"★ B", "★ a"}));
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(window->features().scanning->settings().dpi, 300);
    EXPECT_EQ(activeName(), kDefaultName);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Deleted custom Job Profile 'A'."));
    // The new window reads the settings again, which shows that the deletion was stored and not
    // just made in the list on screen.
    reopen();
    EXPECT_EQ(customNames(), QStringList({"B", "a"}));
}

TEST_F(JobProfileCommands, ProfilesOfTheOlderStoreStayDeletedOnceTheListIsSaved)
{
    // The window has started once by now but has saved no custom list, so the program's store
    // still lacks this key and the next start reads the older one.
    Tessivo::OlderProgramSettings().setValue(kCustomKey,
                                             QByteArray(R"([{"name": "Legacy Scans"}])"));
    reopen();
    EXPECT_EQ(customNames(), QStringList{"Legacy Scans"});
    deleteChoosing({"Legacy Scans"}, QStringLiteral("Legacy Scans"));
    reopen();
    EXPECT_EQ(customNames(), QStringList());
    // The empty list has to be stored as a value. If the key were absent, loading would turn to
    // the older store and "Legacy Scans" would come back.
    EXPECT_EQ(Tessivo::ProgramSettings().value(kCustomKey).toByteArray(), QByteArray("[]"));
}

TEST_F(JobProfileCommands, QuickExportUsesTheActiveProfilesFormat)
{
    addPage(TessivoTest::pageWithMark({60, 40}, {10, 10}));
    struct Row {
        int profileIndex;
        const char* caption;
    };
    // The window starts on index 0, so taking 3 first and 0 second makes both selections real
    // changes.
    const Row rows[] = {
        {3, "Export 1-Bit CCITT G4 TIFF"},  // "Legal Discovery (CCITT G4)"
        {0, "Export Searchable 1-Bit PDF"},
    };
    for (const Row& row : rows) {
        combo()->setCurrentIndex(row.profileIndex);
        // An empty path is what a cancelled save dialog returns, so the caption can be checked
        // without choosing a file.
        prompts.chooseSaveFile(QString());
        run(Tessivo::CommandId::QuickExportProfilePreferred);
        // Guards the call to last(), which needs a list with at least one entry.
        ASSERT_FALSE(prompts.saveDialogs().isEmpty());
        EXPECT_EQ(prompts.saveDialogs().last().caption, QString::fromUtf8(row.caption));
    }
}

}  // namespace
