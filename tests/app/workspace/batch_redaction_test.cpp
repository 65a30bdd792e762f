/*
 * Drives permanent redaction, OCR indexing and the preview of search matches through a main window
 * that holds a small batch. Text to be removed is looked up in a string built from a page's OCR
 * words, its character span is turned back into page rectangles, and those are burned. That lookup
 * needs OCR words, so a test first indexes the batch with an engine of its own or fills the words
 * in by hand. Afterwards the tests compare what is left in the images, the words, the undo steps
 * and the status line. Burning and indexing share the window's busy state, so one that is already
 * busy turns both away.
 */
#include "app/desktop/desktop_features.h"
#include "app/shell/viewer/document_viewer.h"
#include "app/workspace/search/pii_text_adapter.h"
#include "app/workspace/search/search_page_text.h"
#include "core/analysis/pii/pii_category.h"
#include "core/imaging/qt/swap/swap_page_state.h"
#include "tests/app/shell/viewer/document_viewer_test_access.h"
#include "tests/app/workspace/redaction_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/scans/degraded_scan.h"

#include <QAction>
#include <QProgressDialog>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace TessivoTest;
using Rects = QList<QRect>;
using RectsByPage = QMap<int, QList<QRect>>;

class BatchRedaction : public RedactionTest {
protected:
    // Returns the number of pages changed, not of rectangles: 0 when nothing was burnable, -1 when
    // the window was busy and refused.
    int redact(const RectsByPage& rects) { return TessivoTest::redactRegions(*window, rects); }

    // The rectangles of the first occurrence of `needle` in page `index`'s text.
    Rects rectsOf(int index, const QString& needle)
    {
        // The text is rebuilt from the words the page has now, so after a burn only surviving
        // words can be found. The spans tie character positions to word boxes, which lets
        // spanToRects turn a character range into page rectangles.
        const Tessivo::SearchPageText text = Tessivo::buildPageText(page(index).ocrWords);
        const int start = static_cast<int>(text.text.indexOf(needle));
        EXPECT_GE(start, 0) << needle.toStdString();
        return Tessivo::spanToRects(text.spans, start, start + static_cast<int>(needle.size()));
    }
};

// Checks the 1-bit data itself rather than the image made for display. It holds one entry per
// pixel, row after row with pageWidth entries to a row, and 0 is black. There is no bounds check,
// so the rectangle has to lie within the page.
bool bitonalBlack(const Tessivo::BatchPage& page, const QRect& rect)
{
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (page.bitonal[size_t(y) * page.pageWidth + x] != 0) return false;
    return true;
}

// The whole road of a burn on a drawn page: the card number and the e-mail address go from
// the grey original, the 1-bit page, the saved page state, the OCR words and an exported
// PDF's text; the rest of the page stays readable; undo brings them back.
TEST_F(BatchRedaction, BurnsHitsOutOfImagesWordsAndExport)
{
    const DrawnPage drawn = sensitivePage();
    // Stays in scope to the end of the test because the page is recognised a second time after the
    // undo.
    const EngineScope engine(drawnWordsEngine(drawn.words));
    addPage(drawn.image);
    // A second page that gets no rectangles, to show that the burn leaves its undo steps alone.
    addPage(pageWithMark(QSize(200, 100), QPoint(20, 20)));
    ASSERT_TRUE(TessivoTest::indexBatchOcr(*window, nullptr));
    ASSERT_TRUE(page(0).ocrValid);
    ASSERT_TRUE(wordTexts(page(0)).contains(QStringLiteral("jane.doe@example.com")));

    const Tessivo::SearchPageText text = Tessivo::buildPageText(page(0).ocrWords);
    const QList<QPair<int, int>> cards = Tessivo::findPersonalData(TessivoCore::PiiCard, text.text);
    ASSERT_EQ(cards.size(), 1);
    // A find is a pair of start and length, while spanToRects takes start and end, so the end is
    // first + second.
    Rects hits = Tessivo::spanToRects(text.spans, cards[0].first, cards[0].first + cards[0].second);
    hits += rectsOf(0, QStringLiteral("jane.doe@example.com"));
    // The card number spans several OCR words, yet gives one rectangle; the address gives the
    // other.
    ASSERT_EQ(hits.size(), 2);
    // Exported before the burn as well, since the missing "4111" afterwards proves something only
    // if the export contained it to begin with.
    const std::string before = exportedText();
    ASSERT_NE(before.find("4111"), std::string::npos);

    EXPECT_EQ(redact({{0, hits}}), 1);

    const Tessivo::BatchPage& burned = page(0);
    Rects grown;
    // The expected rectangles keep the order of the hits, because redactionRects is compared as a
    // list.
    for (const QRect& hit : hits) grown.append(hit.adjusted(-2, -2, 2, 2) & drawn.image.rect());
    EXPECT_EQ(burned.redactionRects, grown);
    // The state in the swap store is a copy apart from the record in memory, so it is loaded and
    // checked for leftover grey pixels too.
    Tessivo::SwapPageState saved;
    ASSERT_TRUE(store().loadPageState(burned.swapId, saved));
    for (const QRect& rect : grown) {
        EXPECT_TRUE(allBlack(burned.original, rect));
        EXPECT_TRUE(allBlack(burned.bitonalImage, rect));
        EXPECT_TRUE(bitonalBlack(burned, rect));
        EXPECT_TRUE(allBlack(saved.gray, rect));
    }
    // The rectangle comes from the words left after the burn, so this needs the tax number to
    // survive both as a word and as pixels.
    EXPECT_TRUE(legibleIn(burned.original, rectsOf(0, QStringLiteral("123-45-6789"))[0]));
    EXPECT_EQ(wordTexts(burned),
              QStringList({"Card", "Tax", "ID", "123-45-6789", "Mail", "Keep", "this", "line"}));
    // The page text has to follow the words: those that are left, joined by single spaces, with no
    // gap where the others stood.
    EXPECT_EQ(burned.ocrText, QStringLiteral("Card Tax ID 123-45-6789 Mail Keep this line"));
    EXPECT_TRUE(burned.ocrValid);
    EXPECT_FALSE(burned.dirty);
    EXPECT_EQ(undoSteps(0), 1);
    EXPECT_EQ(undoSteps(1), 0);
    EXPECT_EQ(status(), QStringLiteral("Permanently redacted 2 region(s) across 1 page(s) and "
                                       "stripped underlying OCR text."));
    EXPECT_TRUE(TessivoTest::undoItem(*window)->isEnabled());

    const std::string after = exportedText();
    EXPECT_EQ(after.find("4111"), std::string::npos) << after;
    EXPECT_EQ(after.find("jane.doe"), std::string::npos) << after;
    EXPECT_NE(after.find("123-45-6789"), std::string::npos) << after;
    EXPECT_NE(after.find("Keep"), std::string::npos) << after;

    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    EXPECT_EQ(page(0).original, drawn.image);
    // Undo brings back the pixels but leaves the OCR marked invalid. Indexing passes over valid
    // pages, so this flag is what makes the next call read the restored page again.
    EXPECT_FALSE(page(0).ocrValid);
    ASSERT_TRUE(TessivoTest::indexBatchOcr(*window, nullptr));
    EXPECT_TRUE(wordTexts(page(0)).contains(QStringLiteral("jane.doe@example.com")));
    EXPECT_TRUE(wordTexts(page(0)).contains(QStringLiteral("4111")));
}

// Rectangles are grown by 2 px and clipped to the page; what is then thinner than 2 px is
// not burnt and not counted. Rows outside the batch and empty lists are passed over.
// Burning a box used to enhance the whole page again: the levels moved and dust elsewhere
// on the page vanished or came back. Both ways of redacting change only the box.
TEST_F(BatchRedaction, ARedactionChangesOnlyItsOwnBox)
{
    TessivoTest::DegradedSheet letter;
    letter.lines = {QStringLiteral("Card number 4539 1488 0343 6467 on file."),
                    QStringLiteral("Please call us with any question.")};
    letter.dust = 6;
    letter.noise = 4;
    letter.widthInches = 4;
    letter.heightInches = 3;
    const QRect box(300, 250, 500, 60);
    // The two ways in burn different areas: a zone drawn on the canvas is taken as it is, while a
    // search hit grows by 2 px a side, here from (300, 250) 500 x 60 to (298, 248) 504 x 64. The
    // calls are stored and run in the loop, so each meets a fresh page.
    const struct {
        const char* name;
        std::function<void()> burn;
        QRect burned;
    } rows[] = {
        {"canvas zone", [&] { zone(Tessivo::ViewerTool::Redact, box); }, box},
        {"search studio",
         [&] {
             redact({{0, {box}}});
         },
         box.adjusted(-2, -2, 2, 2)},
    };
    for (const auto& row : rows) {
        // Records and list items go together, one item per page, so both are emptied before the
        // sheet is added again as page 0.
        records().clear();
        list()->clear();
        // Set ahead of the intake, so the same level is in force while the page is added and while
        // it is burned.
        Access::despeckleIndex(*window) = 2;
        ASSERT_TRUE(window->features().intake->addPageImage(
            TessivoTest::drawDegradedSheet(letter), letter.dpi, QStringLiteral("letter.jpg"),
            QStringLiteral("letter"), true));
        // The canvas row passes only a tool and a box, no page number, so the page to be burned
        // has to be the current one.
        Access::batch(*window).setCurrentIndex(0);
        const PageState before(page(0));

        row.burn();

        const PageState after(page(0));
        EXPECT_EQ(page(0).redactionRects, Rects{row.burned}) << row.name;
        // Measured against the burned area, not the requested box; otherwise the 2 px rim of a
        // search hit would count as a change outside.
        EXPECT_EQ(changedOutside(before, after, row.burned), 0) << row.name;
        EXPECT_EQ(after.levels, before.levels) << row.name;
        EXPECT_TRUE(allBlack(page(0).original, row.burned)) << row.name;
        EXPECT_TRUE(bitonalBlack(page(0), row.burned)) << row.name;
    }
}

TEST_F(BatchRedaction, GrowsClipsAndSkipsRectangles)
{
    addPage(pageWithMark(QSize(100, 80), QPoint(50, 50)));
    addPage(pageWithMark(QSize(100, 80), QPoint(50, 50)));
    // The page covers x 0..99 and y 0..79. A hit may lie wholly off the page and still burn: rows
    // 80..84 grow to 78..86 and are clipped to 78..79, which is 2 px and enough. Columns 101..105
    // grow to 99..107 and leave only column 99, which is too thin.
    const struct {
        const char* name;
        QRect hit;
        QRect burned;  // null: not burnt
    } cases[] = {
        {"inside", QRect(20, 20, 10, 5), QRect(18, 18, 14, 9)},
        {"at the top left corner", QRect(0, 0, 5, 5), QRect(0, 0, 7, 7)},
        {"2 px left at the bottom", QRect(10, 80, 5, 5), QRect(8, 78, 9, 2)},
        {"1 px left at the right", QRect(101, 10, 5, 5), QRect()},
        {"off the page", QRect(200, 200, 5, 5), QRect()},
    };
    Rects hits;
    Rects expected;
    for (const auto& c : cases) {
        hits.append(c.hit);
        // Skipped cases are still passed in among the others, so the burnable ones must come
        // through in their order with no empty entries between them.
        if (!c.burned.isNull()) expected.append(c.burned);
    }
    // Page 1 has an empty list, and rows 7 and -1 do not exist in a batch of two. Their rectangles
    // would fit a page, so only the row can be the reason to pass them over.
    EXPECT_EQ(redact({{0, hits}, {1, {}}, {7, {QRect(1, 1, 9, 9)}}, {-1, {QRect(1, 1, 9, 9)}}}), 1);
    EXPECT_EQ(page(0).redactionRects, expected);
    for (const QRect& rect : expected) EXPECT_TRUE(allBlack(page(0).original, rect));
    EXPECT_EQ(undoSteps(1), 0);
    // Counts the three rectangles burned, not the five given for page 0.
    EXPECT_EQ(status(), QStringLiteral("Permanently redacted 3 region(s) across 1 page(s) and "
                                       "stripped underlying OCR text."));

    // Nothing burnable: no page changes, and no undo step pushes a real one out.
    EXPECT_EQ(redact({{1, {QRect(101, 10, 5, 5)}}}), 0);
    EXPECT_EQ(undoSteps(1), 0);
    EXPECT_TRUE(page(1).redactionRects.isEmpty());
}

// A word goes when its box, rounded to whole pixels and at least 1 x 1, shares a pixel with
// a burnt rectangle.
TEST_F(BatchRedaction, WordsUnderBurntRectanglesAreDropped)
{
    addPage(pageWithMark(QSize(100, 80), QPoint(80, 60)));
    // A word without a usable position cannot be shown to overlap a burn, and the rule is to keep
    // it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The words sit just inside or just outside an edge of the burn, so an error of one pixel in
    // growing or rounding flips one of them.
    const struct {
        const char* text;
        float x, y, width, height;
        bool kept;
    } words[] = {
        {"touching", 40, 10, 10, 10, false},       // rows 10..19, the burn starts at row 19
        {"above", 40, 9, 10, 10, true},            // rows 9..18
        {"halfway", 61.5f, 20, 5, 5, true},        // column 62 after rounding; the burn ends at 61
        {"sliver", 37.6f, 27, 0.2f, 0.4f, false},  // grows to the pixel (38, 27)
        {"unplaced", nan, 20, 5, 5, true},        {"elsewhere", 5, 60, 20, 10, true},
    };
    QStringList expected;
    for (const auto& w : words) {
        page(0).ocrWords.append({w.text, w.x, w.y, w.width, w.height, -1.0f, false});
        if (w.kept) expected.append(w.text);
    }
    // Set by hand, since no engine runs here; the check at the end then shows that dropping words
    // does not invalidate the rest.
    page(0).ocrValid = true;

    ASSERT_EQ(redact({{0, {QRect(40, 21, 20, 5)}}}), 1);  // burns (38, 19) .. (61, 27)
    EXPECT_EQ(wordTexts(page(0)), expected);
    EXPECT_EQ(page(0).ocrText, expected.join(QChar(u' ')));
    EXPECT_TRUE(page(0).ocrValid);
}

TEST_F(BatchRedaction, BusyWindowRefuses)
{
    addPage(pageWithMark(QSize(100, 80), QPoint(50, 50)));
    addPage(pageWithMark(QSize(100, 80), QPoint(50, 50)));
    std::atomic<int> calls = 0;
    const EngineScope engine(drawnWordsEngine({}, &calls));
    // Only the flag is set and no task runs, so whatever changes below comes from a call that
    // should have been refused.
    Access::setBusy(*window, true);

    EXPECT_EQ(redact({{0, {QRect(10, 10, 10, 10)}}}), -1);
    EXPECT_FALSE(TessivoTest::indexBatchOcr(*window, nullptr));
    // Asks for page 1 while page 0 is current, so an unchanged current index shows that the
    // preview was refused.
    window->features().searchRedaction->showSearchMatches(1, {QRect(1, 1, 5, 5)},
                                                          QRect(1, 1, 5, 5));

    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    EXPECT_EQ(undoSteps(0), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_TRUE(Tessivo::DocumentViewerTestAccess::highlights(
                    *TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas"))
                    .isEmpty());
    // A refused call must not clear a busy state that it did not set.
    EXPECT_TRUE(Access::busy(*window));
}

// The burn runs as the window's task: the call returns while the window is busy with it, and a
// cancel after the first page keeps that page burned and leaves the others as they were.
TEST_F(BatchRedaction, BurnRunsAsTheWindowsTaskAndACancelKeepsThePagesDone)
{
    for (int i = 0; i < 3; ++i) addPage(pageWithMark(QSize(100, 80), QPoint(50, 50)));
    const QRect box(10, 10, 20, 10);
    const RectsByPage rects = {{0, {box}}, {1, {box}}, {2, {box}}};

    // Cancel is pressed while the first page is burned.
    QObject::connect(&Access::longTask(*window), &Tessivo::PageTask::progressed, window.get(),
                     [this](int done, int) {
                         if (done != 1) return;
                         for (QProgressDialog* dialog : window->findChildren<QProgressDialog*>())
                             dialog->cancel();
                     });
    // -2 is none of the results a burn reports (-1, 0 or a page count), so it would show that the
    // callback never ran.
    int changed = -2;
    QList<int> burnedRows;
    // The callback writes to locals of this test by reference, so the task has to be finished
    // before they go out of scope.
    window->features().searchRedaction->redactRegions(rects,
                                                      [&](int pages, const QList<int>& rows) {
                                                          changed = pages;
                                                          burnedRows = rows;
                                                      });
    EXPECT_TRUE(Access::busy(*window));
    // Nothing is burned yet when the call returns; the work happens while finishLongTask sees the
    // task through.
    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    Access::finishLongTask(*window);

    EXPECT_EQ(changed, 1);
    // The callback also gets the rows that were really burned, which after a cancel are fewer than
    // those asked for.
    EXPECT_EQ(burnedRows, QList<int>{0});
    EXPECT_EQ(page(0).redactionRects, Rects{box.adjusted(-2, -2, 2, 2)});
    EXPECT_TRUE(allBlack(page(0).original, box));
    EXPECT_EQ(undoSteps(0), 1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(page(i).redactionRects.isEmpty()) << i;
        EXPECT_FALSE(allBlack(page(i).original, box)) << i;
        EXPECT_EQ(undoSteps(i), 0) << i;
    }
    EXPECT_FALSE(Access::busy(*window));
    EXPECT_EQ(status(), QStringLiteral("Permanently redacted 1 region(s) across 1 page(s) and "
                                       "stripped underlying OCR text."));
}

// Indexing recognises only the pages without valid OCR; a cancel keeps what was done and
// frees the window.
TEST_F(BatchRedaction, IndexingRecognisesMissingPagesAndStopsOnCancel)
{
    for (int i = 0; i < 4; ++i) addPage(pageWithMark(QSize(60, 40), QPoint(10, 10)));
    // Marked valid without any words: indexing goes by the flag alone, so three of the four pages
    // reach the engine.
    page(1).ocrValid = true;
    std::atomic<int> calls = 0;
    {
        // The block ends this engine's scope before the second call, which has no page left to
        // recognise and still reports success.
        const EngineScope engine(drawnWordsEngine({}, &calls));
        EXPECT_TRUE(TessivoTest::indexBatchOcr(*window, nullptr));
    }
    EXPECT_EQ(calls, 3);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(page(i).ocrValid) << i;
    EXPECT_TRUE(TessivoTest::indexBatchOcr(*window, nullptr));  // nothing left to do
    EXPECT_FALSE(Access::busy(*window));

    for (int i = 0; i < 4; ++i) page(i).ocrValid = false;
    calls = 0;
    Tessivo::DesktopWindow* owner = window.get();
    // The cancel is queued to the window's own thread rather than called from inside the engine.
    // The second recognition therefore still returns its result, and page 1 counts as done.
    const EngineScope cancelling(
        [&calls, owner](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
            // The second page's recognition presses Cancel, as a user would meanwhile.
            if (++calls == 2)
                QMetaObject::invokeMethod(
                    owner,
                    [owner] {
                        for (QProgressDialog* dialog : owner->findChildren<QProgressDialog*>())
                            dialog->cancel();
                    },
                    Qt::QueuedConnection);
            Tessivo::OcrPageResult result;
            // A result with ok set and no words is a success, so a page without text becomes valid
            // too and is not tried again.
            result.ok = true;
            return result;
        });
    // False stands for a cancelled run as well as a refused one; the pages' ocrValid flags tell
    // how far it got.
    EXPECT_FALSE(TessivoTest::indexBatchOcr(*window, nullptr));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(page(0).ocrValid);
    EXPECT_TRUE(page(1).ocrValid);
    EXPECT_FALSE(page(2).ocrValid);
    EXPECT_FALSE(page(3).ocrValid);
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(BatchRedaction, PreviewSwitchesToThePageAndHighlights)
{
    for (int i = 0; i < 3; ++i) addPage(pageWithMark(QSize(300, 200), QPoint(10, 10)));
    const Rects rects = {QRect(10, 10, 40, 12), QRect(100, 150, 30, 12)};
    // The last argument picks the match to focus; it is one of the rectangles in the list, which
    // are all highlighted.
    window->features().searchRedaction->showSearchMatches(2, rects, rects[1]);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 2);
    EXPECT_EQ(list()->currentRow(), 2);
    const Tessivo::DocumentViewer& viewer =
        *TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas");
    EXPECT_EQ(Tessivo::DocumentViewerTestAccess::highlights(viewer), rects);
    EXPECT_EQ(Tessivo::DocumentViewerTestAccess::focusedHighlight(viewer), rects[1]);

    // Row 3 is one past the end of a batch of three. The call is ignored as a whole, so the
    // current page and the earlier highlights both stay.
    window->features().searchRedaction->showSearchMatches(3, {QRect(1, 1, 2, 2)}, QRect());
    EXPECT_EQ(Access::batch(*window).currentIndex(), 2);
    EXPECT_EQ(Tessivo::DocumentViewerTestAccess::highlights(viewer), rects);
}

}  // namespace
