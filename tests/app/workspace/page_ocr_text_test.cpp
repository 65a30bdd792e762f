// The copy-text command on a real main window: recognition when needed, the clipboard, the
// dialog and the status text.

#include "app/desktop/desktop_features.h"
#include "tests/app/workspace/summary_fixture.h"

#include "tests/app/intake/qt_test_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>

namespace TessivoTest {
namespace {

// One case of the copy test. The field `text` does two jobs: on a recognised page it is the text
// already stored, otherwise it is what the engine returns when the command reads the page. Either
// way the dialog must show it.
struct CopyRow {
    const char* name;
    bool recognised;  // the page's OCR is valid before the command
    QString text;     // the page's text, or what the engine reads
    int engineCalls;
    QString windowTitle;
    QString label;
    QString status;
    // When false, the clipboard must still hold what was there before the command.
    bool clipboardSet;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CopyRow.
// Failures then print the row's name.
void PrintTo(const CopyRow& row, std::ostream* out)
{
    *out << row.name;
}

class CopyPageOcrText : public SummaryWindowTest, public testing::WithParamInterface<CopyRow> {};

TEST_P(CopyPageOcrText, CopiesAndShowsTheCurrentPageText)
{
    const CopyRow& row = GetParam();
    // Two pages with different texts, so copying the wrong one shows up; the second is made
    // current below.
    addRecognisedPages({QStringLiteral("first page"), row.text});
    // The fixture adds both pages as recognised. Dropping the flag and text of the second forces
    // the command to call the engine.
    if (!row.recognised) {
        records()[1].ocrValid = false;
        records()[1].ocrText.clear();
        engineText = row.text;
    }
    Access::batch(*window).setCurrentIndex(1);
    QApplication::clipboard()->setText(QStringLiteral("earlier"));

    QString title, label, shownText, statusWhileOpen;
    // Registered before the command runs, because the dialog opens during it. The widgets' values
    // are copied out here for the checks that follow once the dialog has closed.
    prompts.handleDialog([&](QDialog& dialog) {
        title = dialog.windowTitle();
        label = dialog.findChild<QLabel*>()->text();
        shownText = dialog.findChild<QPlainTextEdit*>()->toPlainText();
        statusWhileOpen = status();
        EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>()->isReadOnly());
        return int(QDialog::Accepted);
    });
    window->features().pageOcrText->copyCurrentPageText();
    Access::finishLongTask(*window);

    EXPECT_EQ(engineCalls, row.engineCalls);
    EXPECT_EQ(title, row.windowTitle);
    EXPECT_EQ(label, row.label);
    EXPECT_EQ(shownText, row.text);
    EXPECT_EQ(statusWhileOpen, row.status);
    EXPECT_EQ(QApplication::clipboard()->text(),
              row.clipboardSet ? row.text : QStringLiteral("earlier"));
    EXPECT_FALSE(Access::busy(*window));
}

// Words are counted between spaces: "Total due 150.00" gives 3 and "Invoice INV-1001" gives 2. An
// empty result still opens the dialog, with its own label, and leaves the clipboard alone.
INSTANTIATE_TEST_SUITE_P(
    Pages, CopyPageOcrText,
    testing::Values(CopyRow{"RecognisedNow", false, "Total due 150.00", 1,
                            "Recognized OCR Text — Page 2 (3 words)",
                            "Copied 3 recognized word(s) to the clipboard:",
                            "OCR complete: 3 words copied to clipboard.", true},
                    CopyRow{"AlreadyRecognisedIsNotReadAgain", true, "Invoice INV-1001", 0,
                            "Recognized OCR Text — Page 2 (2 words)",
                            "Copied 2 recognized word(s) to the clipboard:",
                            "OCR complete: 2 words copied to clipboard.", true},
                    CopyRow{"NoReadableText", false, "", 1,
                            "Recognized OCR Text — Page 2 (0 words)",
                            "No readable text was detected on this page.",
                            "OCR complete: 0 words copied to clipboard.", false}),
    [](const testing::TestParamInfo<CopyRow>& info) { return std::string(info.param.name); });

TEST_F(SummaryWindowTest, CopyOnAnEmptyBatchOnlyAsksForPages)
{
    prompts.answer(QStringLiteral("Ok"));
    window->features().pageOcrText->copyCurrentPageText();
    Access::finishLongTask(*window);
    // Must be an assertion that stops the test, since the next lines index the first prompt.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("OCR Text"));
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Open or scan a document page first."));
    EXPECT_EQ(engineCalls, 0);
}

// The page already has text, so only the busy state stands in the command's way. The flag must
// also survive, as the refused command did not set it.
TEST_F(SummaryWindowTest, CopyDoesNothingWhileBusy)
{
    addRecognisedPages({QStringLiteral("text")});
    Access::setBusy(*window, true);
    window->features().pageOcrText->copyCurrentPageText();
    Access::finishLongTask(*window);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_TRUE(Access::busy(*window));
}

}  // namespace
}  // namespace TessivoTest
