// The auto-split dialog: its starting state, which options each rule enables and the rule it
// reads back from the widgets.

#include "app/workspace/split_batch_dialog.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/translation/ui_language.h"
#include "tests/app/workspace/split_rule_entry.h"
#include "tests/support/desktop/desktop_test.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Tessivo::SplitBatchDialog;
using Tessivo::SplitRule;
using namespace TessivoTest;

// Builds a SplitBatchDialog from a page count, a document count and a stem, works its widgets and
// compares what they show, and what rule() returns, with expected values. No test runs the
// dialog's event loop: state is read straight after construction, a click or enterSplitRule().
// Helpers such as pagesSpin() and stemEdit() find the widgets, and sameRule() compares whole
// rules. The language test changes a setting that outlives its dialogs, so it must put it back
// before it ends.
class SplitBatchDialogTest : public DesktopTest {};

// Compares the rules field by field. A field added to SplitRule must be added here too, or the
// tests will not notice a difference in it.
bool sameRule(const SplitRule& a, const SplitRule& b)
{
    return a.mode == b.mode && a.pagesPerDocument == b.pagesPerDocument &&
           a.removeBlankSeparators == b.removeBlankSeparators &&
           a.headerKeyword == b.headerKeyword && a.removePatchSheets == b.removePatchSheets &&
           a.barcodePrefix == b.barcodePrefix && a.nameFromBarcode == b.nameFromBarcode &&
           a.removeBarcodeSheets == b.removeBarcodeSheets && a.stemPrefix == b.stemPrefix;
}

// Recognises the intro label by its English opening words, so it depends on the dialog being shown
// in English. Without a match it returns an empty string, which equals none of the expected
// intros.
QString introText(QWidget& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Divide the "))) return label->text();
    return QString();
}

TEST_F(SplitBatchDialogTest, StartsOnEveryNPagesWithTheDefaultRule)
{
    struct Case {
        const char* name;
        int pages;
        int documents;
        QString stem;
        // The page count itself: N can be at most the whole batch.
        int spinMaximum;
        // Starts at 2 unless the batch is shorter: 10 pages give 2, a single page gives 1.
        int spinValue;
        QString stemShown;
        // The noun follows the document count: "1 logical document" but "3 logical documents".
        QString intro;
    };
    // The stem is trimmed before it is shown, so "  Case  " becomes "Case"; one that is blank or
    // missing becomes "Doc".
    const Case cases[] = {
        {"one document, stem kept trimmed", 10, 1, QStringLiteral("  Case  "), 10, 2,
         QStringLiteral("Case"),
         QStringLiteral("Divide the 10-page batch (currently 1 logical document) into separate "
                        "multi-page PDFs or TIFFs on export.")},
        {"several documents, blank stem", 7, 3, QStringLiteral("   "), 7, 2, QStringLiteral("Doc"),
         QStringLiteral("Divide the 7-page batch (currently 3 logical documents) into separate "
                        "multi-page PDFs or TIFFs on export.")},
        {"a single page bounds N to 1", 1, 1, QString(), 1, 1, QStringLiteral("Doc"),
         QStringLiteral("Divide the 1-page batch (currently 1 logical document) into separate "
                        "multi-page PDFs or TIFFs on export.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitBatchDialog dialog(c.pages, c.documents, c.stem, nullptr);
        EXPECT_EQ(dialog.windowTitle(),
                  QStringLiteral("Batch Document Separation & Auto-Splitting"));
        EXPECT_EQ(introText(dialog), c.intro);
        EXPECT_EQ(pagesSpin(dialog)->minimum(), 1);
        EXPECT_EQ(pagesSpin(dialog)->maximum(), c.spinMaximum);
        EXPECT_EQ(stemEdit(dialog)->text(), c.stemShown);

        // Only the count and the stem differ from a default SplitRule, so this also pins the
        // starting mode and all options to the defaults of that struct.
        SplitRule expected;
        expected.pagesPerDocument = c.spinValue;
        expected.stemPrefix = c.stemShown;
        EXPECT_TRUE(sameRule(dialog.rule(), expected));
    }
}

// The page count's unit is part of the spin box, which the translation passes leave alone:
// the dialog writes it in the interface language.
TEST_F(SplitBatchDialogTest, ThePageCountsUnitFollowsTheLanguage)
{
    struct Row {
        Tessivo::UiLanguage language;
        QString suffix;
    };
    for (const Row& row : {Row{Tessivo::UiLanguage::German, " Seite(n) pro Dokument"},
                           Row{Tessivo::UiLanguage::Japanese, " ページ / 文書"},
                           Row{Tessivo::UiLanguage::English, " page(s) per document"}}) {
        // Set before the dialog is built, and each row builds a new one, so the suffix checked is
        // the one written for that row's language.
        Tessivo::setConfiguredLanguage(row.language);
        SplitBatchDialog dialog(10, 1, QStringLiteral("Doc"), nullptr);
        EXPECT_EQ(pagesSpin(dialog)->suffix(), row.suffix);
    }
    // Other tests compare English text, so the setting must not stay on a row's language. The
    // checks above are EXPECT, not ASSERT, so this line is reached even after a mismatch.
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto);
}

TEST_F(SplitBatchDialogTest, ApplyButtonIsTheStyledDefaultAndAccepts)
{
    SplitBatchDialog dialog(4, 1, QStringLiteral("Doc"), nullptr);
    QPushButton* apply = buttonWithText<QPushButton>(dialog, QStringLiteral("Apply Split Rule"));
    // Stops the test here on a missing button, since the lines below dereference the pointer.
    ASSERT_NE(apply, nullptr);
    // The style sheet's #applySplitBtn selector matches on this object name; renaming one without
    // the other would lose the button's colours.
    EXPECT_EQ(apply->objectName(), QStringLiteral("applySplitBtn"));
    EXPECT_TRUE(apply->isDefault());
    EXPECT_FALSE(apply->icon().isNull());
    const Tessivo::ThemePalette palette = Tessivo::themePalette(Tessivo::currentThemeId());
    // Only the end of the sheet is compared, so other rules may come before it. The tail must
    // match character for character, line breaks and indentation included, with %1, %2 and %3
    // filled from the current theme's primary button, accent and hover colours.
    EXPECT_TRUE(dialog.styleSheet().endsWith(
        QStringLiteral("\n        QPushButton#applySplitBtn {\n            background-color: "
                       "%1;\n            color: #ffffff;\n            border: 1px solid %2;\n    "
                       "        padding: 8px 20px;\n        }\n        "
                       "QPushButton#applySplitBtn:hover { background-color: %3; }\n    ")
            .arg(palette.primaryButton, palette.accent, palette.primaryButtonHover)));

    apply->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Cancel gets its own dialog because the first one already holds Accepted as its result.
    SplitBatchDialog other(4, 1, QStringLiteral("Doc"), nullptr);
    buttonWithText<QPushButton>(other, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

TEST_F(SplitBatchDialogTest, EachRuleEnablesOnlyItsOwnOptions)
{
    SplitBatchDialog dialog(6, 1, QStringLiteral("Doc"), nullptr);
    struct Row {
        const char* name;
        QWidget* widget;
        int enabledInMode;  // -1: every mode but clearing
    };
    // The rows keep plain pointers to the dialog's widgets, so the dialog must be declared first
    // and outlive them.
    const Row rows[] = {
        {"pages per document", pagesSpin(dialog), 0},
        {"remove blank sheets", removeBlankBox(dialog), 1},
        {"keyword", keywordEdit(dialog), 2},
        {"remove separator sheets", removePatchBox(dialog), 2},
        {"barcode prefix", barcodePrefixEdit(dialog), 3},
        {"name from barcode", nameFromBarcodeBox(dialog), 3},
        {"remove barcode sheets", removeBarcodeBox(dialog), 3},
        {"stem prefix", stemEdit(dialog), -1},
    };
    // Back to the first rule last: the states follow every switch, not just the first.
    for (const int mode : {0, 1, 2, 3, 4, 0}) {
        // The index into kSplitRuleRadios is the mode number, so the order of those texts must
        // match the values of SplitRule::mode.
        buttonWithText<QRadioButton>(dialog, kSplitRuleRadios[mode])->click();
        for (const Row& row : rows) {
            // The keyword row holds 2 and is expected enabled in mode 2 alone. The stem row holds
            // -1 and is expected enabled in modes 0 to 3 but not in 4, which clears the splits and
            // names nothing.
            const bool expected = row.enabledInMode < 0 ? mode != 4 : mode == row.enabledInMode;
            EXPECT_EQ(row.widget->isEnabled(), expected) << row.name << " in mode " << mode;
        }
    }
}

TEST_F(SplitBatchDialogTest, RuleReadsTheWidgetsTrimmedAndWithinRange)
{
    struct Case {
        const char* name;
        // What is put into the widgets; it may hold untrimmed text or a count outside the range.
        SplitRule entered;
        SplitRule expected;
    };
    // Fills fields that belong to other modes as well, such as the keyword of mode 2. They must
    // come back although their widgets are disabled in mode 3, so rule() reads every widget
    // whatever the mode.
    SplitRule barcodes;
    barcodes.mode = 3;
    barcodes.pagesPerDocument = 5;
    barcodes.removeBlankSeparators = false;
    barcodes.headerKeyword = QStringLiteral("  Exhibit ");
    barcodes.removePatchSheets = true;
    barcodes.barcodePrefix = QStringLiteral(" inv- ");
    barcodes.nameFromBarcode = false;
    barcodes.removeBarcodeSheets = true;
    barcodes.stemPrefix = QStringLiteral("  Box 1 ");
    // Copied from the entered rule, so that only the trimmed texts differ. Trimming touches the
    // ends alone: "  Box 1 " keeps its inner space.
    SplitRule barcodesRead = barcodes;
    barcodesRead.headerKeyword = QStringLiteral("Exhibit");
    barcodesRead.barcodePrefix = QStringLiteral("inv-");
    barcodesRead.stemPrefix = QStringLiteral("Box 1");

    // A count of 0 is read back as 1. Blank texts differ by field: the keyword becomes empty,
    // while the stem falls back to "Doc".
    SplitRule belowRange;
    belowRange.pagesPerDocument = 0;
    belowRange.headerKeyword = QStringLiteral("   ");
    belowRange.stemPrefix = QStringLiteral("   ");
    SplitRule belowRangeRead;
    belowRangeRead.pagesPerDocument = 1;
    belowRangeRead.headerKeyword = QString();
    belowRangeRead.stemPrefix = QStringLiteral("Doc");

    // 99 is read back as 6, the page count given to the dialog below; changing that count means
    // changing this expectation.
    SplitRule aboveRange;
    aboveRange.mode = 2;
    aboveRange.pagesPerDocument = 99;
    SplitRule aboveRangeRead = aboveRange;
    aboveRangeRead.pagesPerDocument = 6;

    // Clearing has no options of its own, so the default values must pass through unchanged beside
    // mode 4.
    SplitRule clearing;
    clearing.mode = 4;

    const Case cases[] = {
        {"every field of the barcode rule", barcodes, barcodesRead},
        {"N below 1, blank keyword and stem", belowRange, belowRangeRead},
        {"N above the page count", aboveRange, aboveRangeRead},
        {"clear all", clearing, clearing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the entries of one from reaching the next.
        SplitBatchDialog dialog(6, 2, QStringLiteral("Doc"), nullptr);
        enterSplitRule(dialog, c.entered);
        EXPECT_TRUE(sameRule(dialog.rule(), c.expected));
    }
}

}  // namespace
