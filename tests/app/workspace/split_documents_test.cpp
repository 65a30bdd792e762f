// The document split model on a real main window: documents and names from the marks and
// stems, and the two manual commands.

#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/batch/split_document.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <gtest/gtest.h>

#include <QInputDialog>
#include <QStatusBar>

#include <memory>

namespace {

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Tessivo::MainWindowTestAccess;
using Tessivo::SplitDocument;

// Fills the batch of a real window with bare page records and checks how split marks, stems and a
// prefix divide and name its documents. fillBatch() writes the records directly, splitDocuments()
// works out the documents from them, and describe() turns the result into one line of text to
// compare. The tests of the two commands choose the current page first, then call the command
// through features().splitMarks and check the records or documents and the status bar. The answer
// to the rename dialog must be registered before the command runs.
struct Mark {
    int row;
    QString stem;
};

// `count` pages; each mark sets splitBefore (and the stem) on its row.
void fillBatch(DesktopWindow& window, int count, const QList<Mark>& marks)
{
    // A reference to the batch's own records, so the changes below act on the window at once.
    QList<BatchPage>& pages = TessivoTest::pageRecords(MainWindowTestAccess::batch(window));
    // Tests reuse one window for all their cases, so the pages, marks and stems of the case before
    // must go.
    pages.clear();
    for (int i = 0; i < count; ++i) {
        BatchPage page;
        // The records carry no image: they are marked as not resident and get distinct ids from 1.
        page.swapId = i + 1;
        page.resident = false;
        pages.append(page);
    }
    // Runs after all pages exist, because a mark indexes the list directly; its row counts from 0
    // and must be below `count`.
    for (const Mark& mark : marks) {
        pages[mark.row].splitBefore = true;
        pages[mark.row].customDocName = mark.stem;
    }
}

// Rows become page numbers from 1, so two documents read as "Doc_001:1,2 Invoice:3,4". An empty
// list gives an empty string.
QString describe(const QList<SplitDocument>& documents)
{
    QStringList parts;
    for (const SplitDocument& document : documents) {
        QStringList rows;
        for (const int row : document.pages) rows.append(QString::number(row + 1));
        parts.append(document.name + QStringLiteral(":") + rows.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}

class SplitDocumentsTest : public TessivoTest::DesktopTest {
protected:
    // The base fixture is set up first, so the window is created in the environment it prepares.
    void SetUp() override
    {
        DesktopTest::SetUp();
        owned = std::make_unique<DesktopWindow>();
    }

    // Each test gets a new window, destroyed with this fixture before its base class part.
    std::unique_ptr<DesktopWindow> owned;
};

struct SplitCase {
    const char* name;
    int pages;
    QList<Mark> marks;
    QString prefix;
    QString expected;  // name:pages ...
};

TEST_F(SplitDocumentsTest, MarksAndStemsGiveUniquelyNamedDocuments)
{
    DesktopWindow& window = *owned;
    // A document without a stem is numbered by its position among all documents: after Doc_001 and
    // Invoice comes Doc_003, not Doc_002. Names are unique regardless of case, and a later clash
    // gets a suffix: "report" after "Report" becomes report_2, and the second document finds
    // doc_002 taken and becomes Doc_002_2. A stem or prefix that cleans to nothing counts as not
    // given.
    const SplitCase cases[] = {
        {"marks on 3 and 5, stem on 3",
         7,
         {{2, "Invoice"}, {4, ""}},
         "",
         "Doc_001:1,2 Invoice:3,4 Doc_003:5,6,7"},
        {"stems equal but for case",
         4,
         {{0, "Report"}, {2, "report"}},
         "",
         "Report:1,2 report_2:3,4"},
        {"numbered name taken by a stem",
         3,
         {{0, "doc_002"}, {1, ""}, {2, ""}},
         "",
         "doc_002:1 Doc_002_2:2 Doc_003:3"},
        {"stem that cleans to nothing", 2, {{1, " ./.. "}}, "", "Doc_001:1 Doc_002:2"},
        {"stem cleaned, reserved name guarded", 2, {{1, " Q3: a/b "}}, "", "Doc_001:1 Q3_a_b:2"},
        {"mark on the first page starts nothing new", 3, {{0, ""}}, "", "Doc_001:1,2,3"},
        {"prefix given and cleaned", 2, {{1, ""}}, " Case 7 ", "Case_7_001:1 Case_7_002:2"},
        {"prefix that cleans to nothing", 2, {{1, ""}}, "???", "Doc_001:1 Doc_002:2"},
    };
    for (const SplitCase& c : cases) {
        fillBatch(window, c.pages, c.marks);
        EXPECT_EQ(describe(MainWindowTestAccess::batch(window).splitDocuments(c.prefix)),
                  c.expected)
            << c.name;
    }
}

TEST_F(SplitDocumentsTest, EmptyPrefixUsesTheWindowsPrefixAndNumbersGrowPast999)
{
    DesktopWindow& window = *owned;
    fillBatch(window, 0, {});
    // Without pages there is no document at all, not one empty document.
    EXPECT_TRUE(MainWindowTestAccess::batch(window).splitDocuments(QString()).isEmpty());

    QList<Mark> marks;
    // Starts at row 1 because the first page opens a document without a mark: 999 marks give 1000
    // documents.
    for (int row = 1; row < 1000; ++row) marks.append({row, QString()});
    fillBatch(window, 1000, marks);
    MainWindowTestAccess::batch(window).setSplitPrefix(QStringLiteral("Batch"));
    const QList<SplitDocument> documents =
        MainWindowTestAccess::batch(window).splitDocuments(QString());
    ASSERT_EQ(documents.size(), 1000);
    // Numbers are padded to at least three digits, not cut to three: 1 becomes 001 and 1000 stays
    // whole.
    EXPECT_EQ(documents.first().name, "Batch_001");
    EXPECT_EQ(documents.last().name, "Batch_1000");
}

TEST_F(SplitDocumentsTest, SanitizeStemFallsBackUncleaned)
{
    // Outer spaces are trimmed and the inner one becomes an underscore; letters outside ASCII
    // stay.
    EXPECT_EQ(Tessivo::sanitizeStem(QStringLiteral("  Überweisung März  "), "x"),
              QStringLiteral("Überweisung_März"));
    // Dots alone clean to nothing, and the fallback is returned as it is, slash included. A caller
    // that needs a valid file name must pass a fallback that already is one.
    EXPECT_EQ(Tessivo::sanitizeStem(QStringLiteral("..."), QStringLiteral("a/b")), "a/b");
    // CON is a device name on Windows even with an extension, so the stem gets a prefix rather
    // than being replaced by the fallback.
    EXPECT_EQ(Tessivo::sanitizeStem(QStringLiteral("con.txt"), QString()), "Doc_con.txt");
}

TEST_F(SplitDocumentsTest, ToggleFlipsTheCurrentPageButNeverTheFirst)
{
    DesktopWindow& window = *owned;
    struct Row {
        const char* name;
        int pages;
        int current;
        // A busy window refuses the toggle silently: no message and no mark, so the batch stays
        // one document.
        bool busy;
        QString message;
        // For the third page the new mark sits on row 2, giving pages 1 and 2, then page 3: two
        // documents.
        int documents;
    };
    const Row rows[] = {
        {"one page", 1, 0, false, "Add at least 2 pages to insert document split boundaries.", 1},
        {"first page", 3, 0, false,
         "Select Page 2 or later to toggle a document split boundary before it.", 1},
        {"third page", 3, 2, false,
         "Updated split boundary — Batch currently divided into 2 document(s).", 2},
        {"busy", 3, 2, true, "", 1},
    };
    for (const Row& r : rows) {
        fillBatch(window, r.pages, {});
        // Without this, the message of the row before could still be showing when the busy row
        // expects none.
        window.statusBar()->clearMessage();
        MainWindowTestAccess::batch(window).setCurrentIndex(r.current);
        MainWindowTestAccess::setBusy(window, r.busy);
        window.features().splitMarks->toggleSplitBeforeSelected();
        // Released before the checks, so that the next row can fill the batch and move to its page
        // in an idle window.
        MainWindowTestAccess::setBusy(window, false);
        EXPECT_EQ(window.statusBar()->currentMessage(), r.message) << r.name;
        EXPECT_EQ(MainWindowTestAccess::batch(window).splitDocuments({}).size(), r.documents)
            << r.name;
    }
    // A second toggle takes the mark away again, keeping the stem.
    fillBatch(window, 3, {{2, "Kept"}});
    MainWindowTestAccess::batch(window).setCurrentIndex(2);
    window.features().splitMarks->toggleSplitBeforeSelected();
    EXPECT_FALSE(TessivoTest::pageRecords(MainWindowTestAccess::batch(window))[2].splitBefore);
    EXPECT_EQ(TessivoTest::pageRecords(MainWindowTestAccess::batch(window))[2].customDocName,
              "Kept");
}

TEST_F(SplitDocumentsTest, RenameNamesTheDocumentOfTheCurrentPage)
{
    DesktopWindow& window = *owned;
    struct Row {
        const char* name;
        QString typed;
        int result;
        // The stem expected on the record afterwards. It stays empty when the typed text cleans to
        // nothing, although the message then shows the numbered name.
        QString stem;
        QString message;
    };
    const Row rows[] = {
        {"typed stem is cleaned", " Q3 / Report ", QDialog::Accepted, "Q3_Report",
         "Document #2 stem set to \"Q3_Report\"."},
        {"stem cleaning to nothing clears it", "//", QDialog::Accepted, "",
         "Document #2 stem set to \"Doc_002\"."},
        {"cancel keeps the stem", "Other", QDialog::Rejected, "Old", ""},
    };
    for (const Row& r : rows) {
        // One mark on row 2 makes two documents: pages 1 and 2, then pages 3 to 5.
        fillBatch(window, 5, {{2, ""}});
        TessivoTest::pageRecords(MainWindowTestAccess::batch(window))[2].customDocName =
            QStringLiteral("Old");
        // The clearing row starts without a stem, so that its dialog has to propose the numbered
        // name Doc_002 instead of "Old".
        if (r.stem.isEmpty() && r.result == QDialog::Accepted)
            TessivoTest::pageRecords(MainWindowTestAccess::batch(window))[2].customDocName.clear();
        // Page 4 lies inside document 2 but does not start it. The new stem must still land on row
        // 2, the document's first page, which is where the checks below look.
        MainWindowTestAccess::batch(window).setCurrentIndex(3);
        window.statusBar()->clearMessage();
        QString title, label, proposal;
        // Registered before the command, which opens the dialog during its call. The handler
        // writes to the locals above by reference, so they must live until the command returns,
        // and its return value is the dialog's result.
        prompts.handleDialog([&](QDialog& dialog) {
            // The cast is unchecked: it relies on the rename command asking through a
            // QInputDialog.
            auto& input = static_cast<QInputDialog&>(dialog);
            title = input.windowTitle();
            label = input.labelText();
            proposal = input.textValue();
            input.setTextValue(r.typed);
            return r.result;
        });
        window.features().splitMarks->renameSplitDocument();
        EXPECT_EQ(title, "Rename Split Document #2") << r.name;
        EXPECT_EQ(label, "Filename stem for Document #2 (starting at Page 3):") << r.name;
        // The proposal is the stem held before the command, or the numbered name when there was
        // none.
        EXPECT_EQ(proposal, r.stem.isEmpty() && r.result == QDialog::Accepted ? "Doc_002" : "Old")
            << r.name;
        // On Rejected the typed "Other" must be dropped: the stem stays "Old" and no message
        // appears.
        EXPECT_EQ(TessivoTest::pageRecords(MainWindowTestAccess::batch(window))[2].customDocName,
                  r.stem)
            << r.name;
        EXPECT_EQ(window.statusBar()->currentMessage(), r.message) << r.name;
    }
}

}  // namespace
