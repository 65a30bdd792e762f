// The watch-folder settings form: what it shows for a record, what it returns, and the two
// checks that keep it open.

#include "app/tools/watch_folder/watch_folder_dialog.h"

#include "tests/support/desktop/desktop_test.h"

#include "tests/app/intake/qt_test_printers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace TessivoTest {
namespace {

using Tessivo::WatchFolderDialog;
using Tessivo::WatchFolderSettings;

// Loads a settings record into the form, reads it back and compares the two field by field; the
// other tests feed in out-of-range numbers, folder pairs and chosen folders. The dialog is not
// executed: the tests write to its widgets and call its check directly, and a warning it raises is
// answered through the prompts of the desktop fixture, which must be queued beforehand. The
// comparison lists the fields by hand, so a field added to the record has to be added there too,
// or the round trip will not notice its loss.
bool sameSettings(const WatchFolderSettings& a, const WatchFolderSettings& b)
{
    return a.inputFolder == b.inputFolder && a.outputFolder == b.outputFolder &&
           a.outputFormat == b.outputFormat && a.style == b.style && a.despeckle == b.despeckle &&
           a.ocrTextLayer == b.ocrTextLayer && a.ocrEngine == b.ocrEngine &&
           a.icrMode == b.icrMode && a.autoOrient == b.autoOrient && a.autoDeskew == b.autoDeskew &&
           a.cleanBorders == b.cleanBorders && a.removePunchHoles == b.removePunchHoles &&
           a.suppressBleedThrough == b.suppressBleedThrough &&
           a.skipBlankPages == b.skipBlankPages && a.applyStamp == b.applyStamp &&
           a.structuredData == b.structuredData;
}

class WatchFolderForm : public DesktopTest {};

// Loads a record and reads it back without touching a widget, so opening and saving the form may
// not change anything.
TEST_F(WatchFolderForm, EveryChoiceComesBackAsShown)
{
    // Every field away from its fresh value.
    WatchFolderSettings chosen;
    chosen.inputFolder = QStringLiteral("/scans/in");
    chosen.outputFolder = QStringLiteral("/scans/out");
    chosen.outputFormat = 2;
    chosen.style = 1;
    chosen.despeckle = 3;
    chosen.ocrTextLayer = false;
    chosen.ocrEngine = 2;
    chosen.icrMode = 1;
    chosen.autoOrient = true;
    chosen.autoDeskew = false;
    chosen.cleanBorders = false;
    chosen.removePunchHoles = false;
    chosen.suppressBleedThrough = true;
    chosen.skipBlankPages = false;
    chosen.applyStamp = true;
    chosen.structuredData = 3;

    // The fresh record shows that the defaults survive. The second one is needed because a field
    // the form forgot to load would still match as long as the widget starts at the default.
    for (const WatchFolderSettings& settings : {WatchFolderSettings{}, chosen}) {
        WatchFolderDialog dialog(settings);
        EXPECT_TRUE(sameSettings(dialog.settings(), settings));
    }

    WatchFolderDialog dialog(chosen);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Watch Folder & Automated Intake Settings"));
    // Reads the data attached to the row and not the row number, since the value belongs to the
    // choice and need not equal its position in the list.
    EXPECT_EQ(dialog.engineCombo->currentData().toInt(), 2);
    EXPECT_EQ(dialog.icrModeCombo->currentData().toInt(), 1);
    EXPECT_EQ(dialog.structuredDataCombo->currentText(),
              QStringLiteral("Both JSON (.json) & CSV (.csv) Sidecars"));
    EXPECT_EQ(dialog.intakeEdit->placeholderText(),
              QStringLiteral("e.g. C:\\ScannerDrop\\Incoming"));
}

// One out-of-range case. The pointers to members name the record field and the combo box, so a
// single test body serves fields of different combos.
struct RangeRow {
    const char* name;
    int WatchFolderSettings::*field;
    int value;
    QComboBox* WatchFolderDialog::*combo;
    QString shown;
    int returned;
};

// gtest finds this overload through the namespace of the type and prints the name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const RangeRow& row, std::ostream* out)
{
    *out << row.name;
}

// A value-parameterised test needs the parameter interface in its fixture, so these tests cannot
// run on the plain form fixture.
class OutOfRangeValue : public DesktopTest, public testing::WithParamInterface<RangeRow> {};

// A record may hold a number that no row of the combo stands for. The form then shows a valid row
// and returns that row's value, so saving replaces the bad number: a style of 7 shows the last row
// and comes back as 2, a despeckle of -1 shows "Off" and comes back as 0.
TEST_P(OutOfRangeValue, ShowsTheNearestRowAndReturnsIt)
{
    const RangeRow& row = GetParam();
    WatchFolderSettings settings;
    // The dot binds tighter than the pointer-to-member operator, so this reads as
    // settings.*(row.field).
    settings.*row.field = row.value;
    WatchFolderDialog dialog(settings);
    // The parentheses are required, because the arrow would otherwise be applied to row.combo
    // first.
    EXPECT_EQ((dialog.*row.combo)->currentText(), row.shown);
    EXPECT_EQ(dialog.settings().*row.field, row.returned);
}

// The last argument turns the row name into the test name, so the names must be unique and free of
// blanks and punctuation. An engine of 5 falls back to "Auto" with the value 2, and a mode of -4
// to its own "Auto" with the value 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, OutOfRangeValue,
    testing::Values(
        RangeRow{"StyleAboveShowsTheLastRow", &WatchFolderSettings::style, 7,
                 &WatchFolderDialog::styleCombo, "Faded / Receipt (Contour Rebuild)", 2},
        RangeRow{"DespeckleBelowShowsOff", &WatchFolderSettings::despeckle, -1,
                 &WatchFolderDialog::despeckleCombo, "Off", 0},
        RangeRow{"SidecarsAboveShowBoth", &WatchFolderSettings::structuredData, 9,
                 &WatchFolderDialog::structuredDataCombo, "Both JSON (.json) & CSV (.csv) Sidecars",
                 3},
        RangeRow{"EngineAboveShowsAuto", &WatchFolderSettings::ocrEngine, 5,
                 &WatchFolderDialog::engineCombo, "Auto (Neural ICR if Ready, else Windows)", 2},
        RangeRow{"ModeBelowShowsAuto", &WatchFolderSettings::icrMode, -4,
                 &WatchFolderDialog::icrModeCombo, "Auto (Cursive Fallback < 0.82)", 0}),
    [](const testing::TestParamInfo<RangeRow>& info) { return std::string(info.param.name); });

// A pair of typed folders and the title of the warning they should raise. The expected warning
// text follows from the title.
struct FolderRow {
    const char* name;
    QString intake;
    QString output;
    QString warning;  // empty: accepted
};

void PrintTo(const FolderRow& row, std::ostream* out)
{
    *out << row.name;
}

class FolderCheck : public DesktopTest, public testing::WithParamInterface<FolderRow> {};

// Types both folders, runs the check that saving performs and looks at the outcome: either the
// form is accepted with trimmed folders, or it stays open with one warning.
TEST_P(FolderCheck, SavingChecksBothFolders)
{
    const FolderRow& row = GetParam();
    // Relative folders are read against the working folder.
    const QString previous = QDir::currentPath();
    // The row "drop" against "/tmp/Drop" is the same folder just as long as the working folder is
    // /tmp, so the test cannot go on if the change fails.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/tmp")));
    WatchFolderDialog dialog(WatchFolderSettings{});
    dialog.intakeEdit->setText(row.intake);
    dialog.outputEdit->setText(row.output);
    // Queued for refused rows alone, so an accepted row that raises a warning finds no reply
    // waiting for it.
    if (!row.warning.isEmpty()) prompts.answer(QStringLiteral("Ok"));
    dialog.validateAndAccept();
    // Put back before the first check that could end the test early, since the working folder
    // belongs to the whole process.
    QDir::setCurrent(previous);

    if (row.warning.isEmpty()) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.asked().isEmpty());
        // The form hands out trimmed folders, so " /scans/in " is returned as "/scans/in".
        EXPECT_EQ(dialog.settings().inputFolder, row.intake.trimmed());
        EXPECT_EQ(dialog.settings().outputFolder, row.output.trimmed());
        return;
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The checks below index into the list, so an absent warning has to end the test here.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, row.warning);
    EXPECT_EQ(prompts.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(
        prompts.asked()[0].text,
        row.warning == QStringLiteral("Missing Folders")
            ? QStringLiteral("Please specify both an Intake Watch Folder and an Output Folder.")
            : QStringLiteral("Intake and Output folders must be different directories."));
    // The inputs stay as typed.
    EXPECT_EQ(dialog.intakeEdit->text(), row.intake);
    EXPECT_EQ(dialog.outputEdit->text(), row.output);
}

// Folders are compared after trimming, turning backslashes into slashes, resolving dot segments
// and ignoring case. "  \Scans\Drop  " becomes /Scans/Drop and equals "/scans/DROP/";
// "/scans//in/./" and "/scans/out/../in" both become /scans/in. An output folder inside the intake
// folder is a different directory and is accepted. A folder made of blanks counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderCheck,
    testing::Values(FolderRow{"IntakeOfBlanks", "   ", "/scans/out", "Missing Folders"},
                    FolderRow{"NoOutput", "/scans/in", "", "Missing Folders"},
                    FolderRow{"SameFolderOtherCase", "/Scans/In", "/scans/in", "Invalid Folders"},
                    FolderRow{"BlanksAndBackslashesAgainstTrailingSlash", "  \\Scans\\Drop  ",
                              "/scans/DROP/", "Invalid Folders"},
                    FolderRow{"DoubledSlashesAndDotSegments", "/scans//in/./", "/scans/out/../in",
                              "Invalid Folders"},
                    FolderRow{"RelativeAgainstAbsolute", "drop", "/tmp/Drop", "Invalid Folders"},
                    FolderRow{"OutputInsideIntake", "/scans/in", "/scans/in/done", ""},
                    FolderRow{"DifferentFolders", " /scans/in ", "/scans/out", ""}),
    [](const testing::TestParamInfo<FolderRow>& info) { return std::string(info.param.name); });

// The first button gets a folder and the second gets none, so one run shows both the replacement
// and the untouched field.
TEST_F(WatchFolderForm, BrowseReplacesTheFolderOnlyWhenOneIsChosen)
{
    WatchFolderDialog dialog(WatchFolderSettings{});
    dialog.intakeEdit->setText(QStringLiteral("/typed"));
    const QList<QPushButton*> browse = dialog.findChildren<QPushButton*>();
    // The buttons are picked by their order among the children of the dialog. Checking the labels
    // guards against a button placed before them, which would otherwise be clicked instead.
    ASSERT_EQ(browse[0]->text(), QStringLiteral("Browse..."));
    ASSERT_EQ(browse[1]->text(), QStringLiteral("Browse..."));
    prompts.chooseFolder(QStringLiteral("/chosen/in"));
    browse[0]->click();
    // An empty string stands for a folder dialog closed without a choice. The output field must
    // then keep its text, here the empty one of a fresh record.
    prompts.chooseFolder(QString());
    browse[1]->click();
    EXPECT_EQ(dialog.intakeEdit->text(), QStringLiteral("/chosen/in"));
    EXPECT_TRUE(dialog.outputEdit->text().isEmpty());
}

}  // namespace
}  // namespace TessivoTest
