/*
 * Builds the stamp dialog directly, without a main window, and checks what goes in against what
 * comes out: settings enter through the constructor, the tests act on the widgets, and results are
 * read from settings(), the preview label, the buttons and chosenAction(). Widgets are reached
 * through the test access class and buttons by their visible text, so a changed label fails here
 * too. The table tests build a new dialog per row to keep rows independent, except the preset
 * test, which walks one dialog through an ordered sequence. Answers to message boxes have to be
 * queued in `prompts` before the click that raises them.
 */
#include "app/tools/stamp/stamp_dialog.h"

#include "tests/app/tools/stamp/stamp_dialog_test_access.h"
#include "tests/support/desktop/desktop_test.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>

namespace {

using Tessivo::StampDialog;
using Tessivo::StampSettings;
using Access = Tessivo::StampDialogTestAccess;

class StampDialogTest : public TessivoTest::DesktopTest {};

// The Bates fields and the three flags all differ from a default StampSettings, so a widget that
// the constructor failed to fill shows up as a mismatch.
StampSettings customSettings()
{
    StampSettings s;
    // One token in lower and one in upper case: the preview has to expand both.
    s.templateText = QStringLiteral("{bates} of {TOTAL}");
    // The leading blank must survive in settings() but not in the preview, which has three spaces
    // after its colon with or without it.
    s.batesPrefix = QStringLiteral(" EXH-");
    s.startNumber = 42;
    s.zeroPadDigits = 4;
    s.autoIncrement = false;
    s.position = 4;
    s.fontSizePt = 20;
    s.whiteBackingBox = false;
    s.drawBorder = true;
    return s;
}

// Compares field by field with EXPECT, so one run reports every field that differs. A field added
// to StampSettings has to be added here as well, or its loss goes unnoticed.
void expectSameSettings(const StampSettings& a, const StampSettings& b, const char* name)
{
    EXPECT_EQ(a.templateText, b.templateText) << name;
    EXPECT_EQ(a.batesPrefix, b.batesPrefix) << name;
    EXPECT_EQ(a.startNumber, b.startNumber) << name;
    EXPECT_EQ(a.zeroPadDigits, b.zeroPadDigits) << name;
    EXPECT_EQ(a.autoIncrement, b.autoIncrement) << name;
    EXPECT_EQ(a.position, b.position) << name;
    EXPECT_EQ(a.fontSizePt, b.fontSizePt) << name;
    EXPECT_EQ(a.whiteBackingBox, b.whiteBackingBox) << name;
    EXPECT_EQ(a.drawBorder, b.drawBorder) << name;
}

TEST_F(StampDialogTest, ShowsTheSettingsReadsThemBackAndOffersStampingOnlyWithPages)
{
    // Number 42 padded to 4 digits prints as 0042. With a page count of 0 the preview still counts
    // one page ("of 1"), while the button drops the number from its text.
    const struct {
        const char* name;
        bool hasPages;
        int pageCount;
        const char* stampAllText;
        const char* preview;
    } rows[] = {
        {"three pages", true, 3, "Stamp All 3 Page(s)", "Page 1 Preview:   EXH-0042 of 3"},
        {"no pages", false, 0, "Stamp All Pages", "Page 1 Preview:   EXH-0042 of 1"},
    };
    for (const auto& row : rows) {
        StampDialog dialog(customSettings(), row.hasPages, row.pageCount);
        expectSameSettings(dialog.settings(), customSettings(), row.name);
        // The template reads back trimmed, the prefix as typed; the preview is the text as
        // it will be printed.
        EXPECT_EQ(Access::preview(dialog), row.preview) << row.name;
        QPushButton* stampAll = Tessivo::stampDialogButton(dialog, row.stampAllText);
        QPushButton* stampSelected =
            Tessivo::stampDialogButton(dialog, QStringLiteral("Stamp Selected Page(s)"));
        QPushButton* saveOnly =
            Tessivo::stampDialogButton(dialog, QStringLiteral("Save Config Only"));
        // A missing button ends the test here, because the lines below dereference all three
        // pointers.
        ASSERT_TRUE(stampAll && stampSelected && saveOnly) << row.name;
        EXPECT_EQ(stampAll->isEnabled(), row.hasPages) << row.name;
        EXPECT_EQ(stampSelected->isEnabled(), row.hasPages) << row.name;
        // Saving the configuration needs no pages, unlike the two stamping buttons.
        EXPECT_TRUE(saveOnly->isEnabled()) << row.name;
        EXPECT_EQ(dialog.chosenAction(), StampDialog::NoAction) << row.name;
    }

    // Values outside the fields' ranges are pulled to the nearest limit: number 0 becomes 1 and 40
    // digits become 12. The template loses its outer blanks.
    StampSettings outOfRange = customSettings();
    outOfRange.startNumber = 0;
    outOfRange.zeroPadDigits = 40;
    outOfRange.templateText = QStringLiteral("  {BATES}  ");
    StampDialog dialog(outOfRange, true, 1);
    EXPECT_EQ(Access::nextNumberEdit(dialog).text(), "1");
    EXPECT_EQ(dialog.settings().zeroPadDigits, 12);
    EXPECT_EQ(dialog.settings().templateText, "{BATES}");
}

TEST_F(StampDialogTest, PresetsReplaceTheTemplateAndBorderOnly)
{
    StampSettings start = customSettings();
    // Starting without a border makes the first step, preset 3, a visible change from false to
    // true.
    start.drawBorder = false;
    StampDialog dialog(start, true, 3);
    // The order matters, since all steps act on the same dialog. Preset 0 changes nothing, so
    // after preset 5 it must still show that preset's template and border; placed first, it would
    // show the custom template.
    const struct {
        int preset;
        const char* templateText;
        bool border;
    } steps[] = {
        {3, "RECEIVED {DATE} {TIME}", true},
        {1, "{BATES}", false},
        {5, "APPROVED {DATE}  •  {BATES}", true},
        {0, "APPROVED {DATE}  •  {BATES}", true},
        {4, "CONFIDENTIAL  •  {BATES}  •  Pg {PAGE}/{TOTAL}", false},
        {2, "{BATES}  |  {DATE}", false},
    };
    EXPECT_EQ(Access::presetCombo(dialog).count(), 6);
    // The dialog opens on entry 0 although it was given a template, so opening must not overwrite
    // the text.
    EXPECT_EQ(Access::presetCombo(dialog).currentIndex(), 0);
    for (const auto& step : steps) {
        // A combo box reports a change only when the index really differs, so neighbouring steps
        // need different presets.
        Access::presetCombo(dialog).setCurrentIndex(step.preset);
        const StampSettings s = dialog.settings();
        // The templates contain a bullet, which is not ASCII, hence the explicit UTF-8 conversion.
        EXPECT_EQ(s.templateText, QString::fromUtf8(step.templateText)) << step.preset;
        EXPECT_EQ(s.drawBorder, step.border) << step.preset;
        EXPECT_EQ(s.batesPrefix, start.batesPrefix) << step.preset;
        EXPECT_EQ(s.startNumber, start.startNumber) << step.preset;
        EXPECT_EQ(s.zeroPadDigits, start.zeroPadDigits) << step.preset;
        EXPECT_EQ(s.position, start.position) << step.preset;
        EXPECT_EQ(s.fontSizePt, start.fontSizePt) << step.preset;
        EXPECT_EQ(s.whiteBackingBox, start.whiteBackingBox) << step.preset;
    }
    // The last step chose preset 2, so this is its template with the untouched number 42 and
    // today's date.
    EXPECT_EQ(Access::preview(dialog),
              QStringLiteral("Page 1 Preview:   EXH-0042  |  ") +
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(StampDialogTest, TokenButtonsInsertAtTheCursorAndThePreviewExpandsThem)
{
    // In the second row the selection starts at 2 and is 2 long, so "XX" is replaced and "A " and
    // " B" stay. The previews are patterns because date and time depend on when the test runs.
    const struct {
        const char* name;
        const char* before;
        int selectFrom;  // cursor position, then the selection's start
        int selectLength;
        const char* button;
        const char* templateText;
        const char* preview;  // a pattern of the whole preview
    } rows[] = {
        {"Bates number at the end", "Exhibit ", 8, 0, "+ {BATES}", "Exhibit {BATES}",
         R"(Exhibit EXH-007)"},
        {"page of total over a selection", "A XX B", 2, 2, "+ {PAGE}/{TOTAL}",
         "A Pg {PAGE}/{TOTAL} B", R"(A Pg 1/4 B)"},
        {"date into an empty field", "", 0, 0, "+ {DATE}", "{DATE}", R"(\d{4}-\d\d-\d\d)"},
        {"time at the start", " in", 0, 0, "+ {TIME}", "{TIME} in", R"(\d\d:\d\d in)"},
    };
    for (const auto& row : rows) {
        StampSettings s;
        s.batesPrefix = QStringLiteral("EXH-");
        s.startNumber = 7;
        s.zeroPadDigits = 3;
        StampDialog dialog(s, true, 4);
        QLineEdit& edit = Access::templateEdit(dialog);
        // setText() leaves the cursor at the end, so cursor or selection must be set after it.
        edit.setText(QString::fromUtf8(row.before));
        if (row.selectLength > 0)
            edit.setSelection(row.selectFrom, row.selectLength);
        else
            edit.setCursorPosition(row.selectFrom);
        QPushButton* button = Tessivo::stampDialogButton(dialog, row.button);
        ASSERT_NE(button, nullptr) << row.name;
        button->click();
        EXPECT_EQ(edit.text(), QString::fromUtf8(row.templateText)) << row.name;
        // Anchored at both ends, so extra text around the expanded template fails too.
        const QRegularExpression preview(QStringLiteral("^Page 1 Preview:   %1$").arg(row.preview));
        EXPECT_TRUE(preview.match(Access::preview(dialog)).hasMatch())
            << row.name << ": " << Access::preview(dialog).toStdString();
    }
}

TEST_F(StampDialogTest, ThePreviewFollowsPrefixNumberAndDigits)
{
    StampDialog dialog(StampSettings(), true, 2);
    EXPECT_EQ(Access::preview(dialog), "Page 1 Preview:   DOC-2026-000001");
    Access::prefixEdit(dialog).setText(QStringLiteral("EXH-A-"));
    Access::nextNumberEdit(dialog).setText(QStringLiteral("1234"));
    // The digit count is a minimum width: 1234 with 2 digits stays 1234 and is not cut.
    Access::digitsSpin(dialog).setValue(2);
    EXPECT_EQ(Access::preview(dialog), "Page 1 Preview:   EXH-A-1234");
    // A template of blanks alone counts as empty, and the preview says so.
    Access::templateEdit(dialog).setText(QStringLiteral("   "));
    EXPECT_EQ(Access::preview(dialog), "Page 1 Preview:   (empty)");
}

// Typing goes through the field's validator, as the user's keys do; only typing counts as
// the user's number.
TEST_F(StampDialogTest, NextNumberAcceptsOnlyNumbersFromOneAndKnowsWhenTheUserTyped)
{
    // A leading 0 is refused: "0" leaves the field empty, which reads back as 1, and "012" leaves
    // "12". Minus signs and letters are dropped, and the thirteenth nine no longer fits.
    const struct {
        const char* typed;
        const char* shown;
        qint64 readBack;
    } rows[] = {
        {"0", "", 1},
        {"012", "12", 12},
        {"-5", "5", 5},
        {"12a3", "123", 123},
        {"9999999999999", "999999999999", 999999999999},
    };
    for (const auto& row : rows) {
        StampSettings s;
        s.startNumber = 77;
        StampDialog dialog(s, true, 1);
        QLineEdit& edit = Access::nextNumberEdit(dialog);
        // Text set by code must not count as typed, even though it changes the field.
        edit.setText(QStringLiteral("78"));
        EXPECT_FALSE(dialog.nextNumberTyped()) << row.typed;
        edit.selectAll();
        // In the "0" row the typed digit is refused, so this deletion is the only change to the
        // text, and it must count as typing.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, QString::fromLatin1(row.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(row.shown)) << row.typed;
        EXPECT_EQ(dialog.settings().startNumber, row.readBack) << row.typed;
        EXPECT_TRUE(dialog.nextNumberTyped()) << row.typed;
    }

    StampDialog dialog(StampSettings(), true, 1);
    Access::presetCombo(dialog).setCurrentIndex(1);
    EXPECT_FALSE(dialog.nextNumberTyped()) << "a preset is no typed number";
}

TEST_F(StampDialogTest, ABlankTemplateIsRefusedWithAWarningAndTheDialogStaysOpen)
{
    StampDialog dialog(StampSettings(), true, 2);
    Access::templateEdit(dialog).setText(QStringLiteral("  "));
    // Queued first, because the click below opens the warning and needs the answer at once.
    prompts.answer(QStringLiteral("Ok"));
    Tessivo::stampDialogButton(dialog, QStringLiteral("Save Config Only"))->click();
    // Stops here when no warning came, since the next lines index the first entry.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked()[0].title, "Empty Stamp");
    EXPECT_EQ(prompts.asked()[0].text, "Please enter stamp text or choose a preset.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.chosenAction(), StampDialog::NoAction);

    // The refusal must leave the dialog usable: the same one accepts once it has text, and reports
    // which button was clicked.
    Access::templateEdit(dialog).setText(QStringLiteral("CONFIDENTIAL"));
    Tessivo::stampDialogButton(dialog, QStringLiteral("Stamp Selected Page(s)"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenAction(), StampDialog::StampSelected);
}

}  // namespace
