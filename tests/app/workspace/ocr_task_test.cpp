// Page OCR from the search studio's indexing and the copy-text command: recognised on the
// window's task, off the GUI thread and without a nested event loop, with the results on
// the pages and the search finding them.

#include "app/desktop/desktop_features.h"
#include "app/workspace/search/search_page_text.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/desktop/watched_recogniser.h"

#include <QDialog>
#include <QThread>

namespace {

using TessivoTest::Access;

class OcrTask : public TessivoTest::PageEditTest {};

TEST_F(OcrTask, PagesAreRecognisedOffTheGuiThreadWithoutANestedEventLoop)
{
    struct Row {
        const char* name;
        bool indexing;  // else the copy-text command on the current page
        int recognised;
    };
    const Row rows[] = {{"search indexing", true, 3}, {"copy text", false, 1}};
    for (int i = 0; i < 3; ++i) addPage(TessivoTest::pageWithMark(QSize(120, 90), QPoint(20, 20)));
    const int baseLevel = QThread::currentThread()->loopLevel();
    for (const Row& row : rows) {
        for (int i = 0; i < 3; ++i) {
            page(i).ocrValid = false;
            page(i).ocrText.clear();
        }
        TessivoTest::WatchedRecogniser recogniser;
        if (row.indexing) {
            EXPECT_TRUE(TessivoTest::indexBatchOcr(*window, nullptr)) << row.name;
        } else {
            prompts.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
            window->features().pageOcrText->copyCurrentPageText();
            Access::finishLongTask(*window);
        }
        EXPECT_EQ(recogniser.calls, row.recognised) << row.name;
        EXPECT_FALSE(recogniser.onGuiThread) << row.name;
        EXPECT_FALSE(recogniser.timedOut) << row.name;
        EXPECT_EQ(recogniser.deepestLoop, baseLevel) << row.name;
        EXPECT_FALSE(Access::busy(*window)) << row.name;
        int withText = 0;
        for (int i = 0; i < 3; ++i) withText += page(i).ocrText == "Recognised" ? 1 : 0;
        EXPECT_EQ(withText, row.recognised) << row.name;
    }
    // What the indexing put on the pages is what the search reads.
    const Tessivo::SearchPageText text = Tessivo::buildPageText(page(2).ocrWords);
    EXPECT_EQ(text.text, QStringLiteral("Recognised"));
}

}  // namespace
