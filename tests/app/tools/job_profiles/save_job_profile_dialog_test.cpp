// The dialog that names a custom job profile: what it shows for the profile it is opened
// with, the profile it gives back, and the names it refuses.

#include "app/tools/job_profiles/save_job_profile_dialog.h"

#include "tests/support/desktop/desktop_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Tessivo::JobProfile;
using Tessivo::SaveJobProfileDialog;

// Opens the save dialog on prepared profiles, works its controls and buttons directly, and reads
// back the controls, profile() or result(). The dialog is never run modally, because a click or a
// plain read is enough. button() finds a button by its visible text and records a failure when
// there is none. A warning raised by a click is answered through prompts, so its answer must be
// queued before that click.
class SaveJobProfileDialogTest : public TessivoTest::DesktopTest {
protected:
    static QPushButton* button(QDialog& dialog, const QString& text)
    {
        for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
            if (candidate->text() == text) return candidate;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
};

TEST_F(SaveJobProfileDialogTest, OpensOnTheProfileItWasGiven)
{
    struct Row {
        const char* name;
        JobProfile profile;
        QString nameText;
        QString dpiText;
        int thresholdRow;
    };
    // Being built in, this profile must leave the name field empty, although it has a name.
    JobProfile preset = Tessivo::builtInJobProfiles()[2];  // dark threshold
    JobProfile fine;
    fine.name = QStringLiteral("Blueprints");
    fine.scanDpi = 600;
    // The threshold list is not in the order of the mode numbers: mode 1 is row 0, mode 0 is row
    // 1, and modes 2 and 3 are rows 2 and 3. This profile is therefore expected on row 1.
    fine.thresholdMode = 0;
    fine.preferredExport = 1;
    fine.ocrEngineIndex = 2;
    fine.icrModeIndex = 1;
    fine.embedOriginalPdfA3 = true;
    JobProfile odd;
    odd.name = QStringLiteral("Odd");
    // The resolution list has no item for 1200, so the dialog shows the 300 DPI item.
    odd.scanDpi = 1200;
    odd.thresholdMode = 3;
    odd.fixedThreshold = 77;
    const Row rows[] = {
        {"a preset leaves the name to the user", preset, "", "300 DPI (Standard OCR & Print)", 2},
        {"a custom profile is named", fine, "Blueprints", "600 DPI (Ultra-Fine Engineering)", 1},
        {"a resolution without an item shows 300", odd, "Odd", "300 DPI (Standard OCR & Print)", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SaveJobProfileDialog dialog(row.profile);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Custom Job Profile"));
        EXPECT_EQ(dialog.nameEdit->text(), row.nameText);
        EXPECT_EQ(dialog.dpiCombo->currentText(), row.dpiText);
        EXPECT_EQ(dialog.thresholdCombo->currentIndex(), row.thresholdRow);
        // The last item names the given profile's fixed threshold whichever rule is selected; for
        // the "Odd" profile it reads "Fixed Threshold (77)".
        EXPECT_EQ(dialog.thresholdCombo->itemText(3),
                  QStringLiteral("Fixed Threshold (%1)").arg(row.profile.fixedThreshold));
        // For the export format, the engine and the ICR mode the profile's number is the row
        // itself, unlike the threshold list.
        EXPECT_EQ(dialog.exportCombo->currentIndex(), row.profile.preferredExport);
        EXPECT_EQ(dialog.ocrEngineCombo->currentIndex(), row.profile.ocrEngineIndex);
        EXPECT_EQ(dialog.icrModeCombo->currentIndex(), row.profile.icrModeIndex);
        EXPECT_EQ(dialog.embedOriginalsCheck->isChecked(), row.profile.embedOriginalPdfA3);
    }
}

TEST_F(SaveJobProfileDialogTest, GivesBackTheChoicesAndKeepsWhatItDoesNotShow)
{
    JobProfile captured = Tessivo::builtInJobProfiles()[4];
    // Neither this value nor the OCR flag is set through a control below, so both must come back
    // from the profile the dialog was opened with.
    captured.fixedThreshold = 201;
    captured.embedSearchableOcr = false;
    SaveJobProfileDialog dialog(captured);
    dialog.nameEdit->setText(QStringLiteral("  Night Shift  "));
    dialog.dpiCombo->setCurrentIndex(0);
    dialog.exportCombo->setCurrentIndex(1);
    dialog.ocrEngineCombo->setCurrentIndex(1);
    dialog.icrModeCombo->setCurrentIndex(2);
    dialog.embedOriginalsCheck->setChecked(true);

    // Starting from a copy means that a compared field not listed below has to come back
    // unchanged.
    JobProfile expected = captured;
    expected.name = QStringLiteral("Night Shift");
    // The captured profile was a preset; what the dialog gives back is a custom profile.
    expected.builtIn = false;
    expected.scanDpi = 200;
    expected.preferredExport = 1;
    expected.ocrEngineIndex = 1;
    expected.icrModeIndex = 2;
    expected.embedOriginalPdfA3 = true;
    // Threshold rows: medium, light, dark, fixed (with the captured fixed threshold).
    const int modes[] = {1, 0, 2, 3};
    // One dialog serves the four rows, so profile() has to read the controls at the time of each
    // call.
    for (int row = 0; row < 4; ++row) {
        dialog.thresholdCombo->setCurrentIndex(row);
        expected.thresholdMode = modes[row];
        EXPECT_EQ(dialog.profile(), expected) << "threshold row " << row;
    }
}

TEST_F(SaveJobProfileDialogTest, SavesOnlyUnderANameThatIsNotEmptyOrAPresets)
{
    struct Row {
        const char* name;
        const char* typed;
        const char* warningTitle;  // null: accepted
    };
    const Row rows[] = {
        {"empty", "", "Profile Name Required"},
        {"blank", "   ", "Profile Name Required"},
        {"a preset in other letter case", " invoices & ACCOUNTING ", "Reserved Preset Name"},
        {"a new name", "Invoices & Accounting 2", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SaveJobProfileDialog dialog(JobProfile{});
        dialog.nameEdit->setText(QString::fromUtf8(row.typed));
        // Queued just for the rows that should warn; the accepted name must raise no box.
        if (row.warningTitle) prompts.answer(QStringLiteral("Ok"));
        // The record of boxes grows from row to row, so the checks compare with the count before
        // the click.
        const qsizetype asked = prompts.asked().size();
        button(dialog, QStringLiteral("Save Profile"))->click();
        if (row.warningTitle) {
            ASSERT_EQ(prompts.asked().size(), asked + 1);
            EXPECT_EQ(prompts.asked().last().title, QString::fromUtf8(row.warningTitle));
            EXPECT_EQ(prompts.asked().last().icon, QMessageBox::Warning);
            // Rejected is also the result of a dialog that has not been closed, so this says that
            // the refused click did not accept it.
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_EQ(prompts.asked().size(), asked);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
    SaveJobProfileDialog cancelled(JobProfile{});
    cancelled.nameEdit->setText(QStringLiteral("Valid"));
    // A new dialog already has the result Rejected. Setting Accepted first makes the check below
    // depend on the Cancel button.
    cancelled.setResult(QDialog::Accepted);
    button(cancelled, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

}  // namespace
