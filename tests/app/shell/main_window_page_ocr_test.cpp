/*
 * Checks that recognising a page gives the engine the right image and DPI, stores the words on the
 * page they came from, and reports a failure in the status bar. A fake engine installed by
 * EngineScope answers with the tone and DPI it was handed, so one string shows the whole path from
 * page record to result. Each test starts from three toned pages appended straight to the window's
 * batch. Two tests call ensurePageOcr directly; the third goes through the copy-text command and
 * lets the GUI thread change the batch while the engine waits.
 */
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"

#include "app/shell/page_recognizer.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/page_engine_scope.h"

#include <QDialog>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {

using Tessivo::BatchPage;
using Tessivo::DesktopWindow;
using Tessivo::OcrPageResult;
using Access = Tessivo::MainWindowTestAccess;
using TessivoTest::EngineScope;

// A page whose grey original is `tone` and whose 1-bit page is black, so that the engine's
// word tells which page and which image it was given.
BatchPage tonedPage(qint64 swapId, int tone)
{
    BatchPage page;
    page.swapId = swapId;
    // The tag gives the page's place in its file: id 2 yields "scan.pdf [2/3]", which the failure
    // test expects to be shown as "Page 2 of 'scan.pdf'".
    page.sourceName = QStringLiteral("scan.pdf [%1/3]").arg(swapId);
    page.original = QImage(24, 16, QImage::Format_Grayscale8);
    page.original.fill(QColor(tone, tone, tone));
    // The 1-bit page is held twice, as bytes and as an image, so both are made black at the same
    // 24 by 16 size.
    page.bitonal.assign(24 * 16, 0);
    page.bitonalImage = QImage(24, 16, QImage::Format_Grayscale8);
    page.bitonalImage.fill(Qt::black);
    page.pageWidth = 24;
    page.pageHeight = 16;
    return page;
}

// One word naming the tone of the image's first pixel and the DPI the engine was given.
OcrPageResult wordOfImage(const QImage& image, const Tessivo::OcrSettings& settings)
{
    OcrPageResult result;
    Tessivo::OcrWordBox word;
    // A black page read at 300 DPI gives "tone0@300"; the grey original of the first page would
    // give "tone40@300".
    word.text = QStringLiteral("tone%1@%2").arg(qGray(image.pixel(0, 0))).arg(settings.dpiX);
    result.words.append(word);
    result.text = word.text;
    result.ok = true;
    return result;
}

// Owns a window whose batch holds three pages. Tests reach the records by reference, so a change
// made through records() is a change to the window's own batch.
class PageOcr : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<DesktopWindow>();
        // Gives ids 1, 2, 3 the tones 40, 80, 120. None is 0, so a grey original can't be mistaken
        // for the black 1-bit page.
        for (int i = 0; i < 3; ++i) records().append(tonedPage(i + 1, 40 + 40 * i));
    }
    QList<BatchPage>& records() { return TessivoTest::pageRecords(Access::batch(*window)); }
    // Searches by swapId because a page keeps its id when its index changes. The pointer goes into
    // the list and must not be used after the list is changed; null means the page has been
    // removed.
    const BatchPage* pageWithId(qint64 swapId)
    {
        for (const BatchPage& page : records())
            if (page.swapId == swapId) return &page;
        return nullptr;
    }

    std::unique_ptr<DesktopWindow> window;
};

// Runs the same first page through each engine setting, then asks again to show that a valid
// result is reused.
TEST_F(PageOcr, GivesEachEngineItsImageAndTheDpiAndKeepsAValidResult)
{
    struct Row {
        const char* name;
        int engine;
        int dpi;
        QString expected;
    };
    const Row rows[] = {
        {"operating system OCR reads the 1-bit page", 0, 200, QStringLiteral("tone0@200")},
        {"neural engine reads the 1-bit page too", 1, 300, QStringLiteral("tone0@300")},
        {"automatic engine reads the 1-bit page too", 2, 600, QStringLiteral("tone0@600")},
        {"a page without dpi is read at 300", 1, 0, QStringLiteral("tone0@300")},
    };
    // Atomic because the engine may run on a thread other than the one that checks the count.
    std::atomic<int> calls{0};
    EngineScope engine(
        [&calls](const QImage& image, const Tessivo::OcrSettings& settings, const QList<QRect>&) {
            ++calls;
            return wordOfImage(image, settings);
        });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Access::ocrSettings(*window).engine = row.engine;
        BatchPage& page = records()[0];
        page.dpi = row.dpi;
        // All rows share page 0. Without this the result of the row before would still count as
        // valid and the engine would not be called.
        page.ocrValid = false;
        calls = 0;

        Access::ensurePageOcr(*window, 0);
        ASSERT_TRUE(records()[0].ocrValid);
        ASSERT_EQ(records()[0].ocrWords.size(), 1);
        EXPECT_EQ(records()[0].ocrWords[0].text, row.expected);
        EXPECT_EQ(records()[0].ocrText, row.expected);

        // The first call has left ocrValid set, so this one must return without reaching the
        // engine and the count stays at 1.
        Access::ensurePageOcr(*window, 0);
        EXPECT_EQ(calls, 1) << "a valid result is recognised again";
    }
}

TEST_F(PageOcr, AFailedRecognitionStaysInvalidAndShowsItsWarningNamingThePage)
{
    // Sets a warning but neither words nor ok, which is how a failed recognition looks to the
    // window.
    EngineScope engine([](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
        OcrPageResult result;
        result.warning = QStringLiteral("Neural ICR unavailable: no models");
        return result;
    });
    Access::ensurePageOcr(*window, 1);
    EXPECT_FALSE(records()[1].ocrValid);
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Page 2 of 'scan.pdf' could not be read: Neural ICR unavailable: no "
                             "models."));
}

// The engine, on the window's task (here for the copy-text command), waits until the GUI
// thread, running events meanwhile, has changed the batch; the result must reach the page
// it was taken from, wherever that page is by then.
TEST_F(PageOcr, TheWindowRunsDuringRecognitionAndTheResultFollowsItsPage)
{
    struct Row {
        const char* name;
        std::function<void(QList<BatchPage>&)> change;
        bool pageRemains;
    };
    const Row rows[] = {
        {"page stays", [](QList<BatchPage>&) {}, true},
        {"page moved to the end", [](QList<BatchPage>& p) { p.move(0, 2); }, true},
        {"page deleted", [](QList<BatchPage>& p) { p.removeAt(0); }, false},
    };
    // The pages set no dpi, so the word expected further down is "tone0@300", as in the row
    // without dpi above.
    Access::ocrSettings(*window).engine = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row may have moved or deleted a page, so each row starts again with ids 1,
        // 2, 3 in order.
        records().clear();
        for (int i = 0; i < 3; ++i) records().append(tonedPage(i + 1, 40 + 40 * i));

        // Declared before the engine scope, whose lambda refers to it, so it outlives that scope
        // at the end of the row.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> engineWaiting{false};
        EngineScope engine(
            [&](const QImage& image, const Tessivo::OcrSettings& settings, const QList<QRect>&) {
                engineWaiting = true;
                // Bounded only so that a window that stops its events fails instead of hanging.
                released.wait_for(std::chrono::minutes(1));
                return wordOfImage(image, settings);
            });
        bool changedWhileWaiting = false;
        // Queued before the command starts, but run only once events are processed. If the window
        // blocked its GUI thread during recognition, the batch would not change and the engine
        // would sit out its full minute.
        QTimer::singleShot(0, window.get(), [&] {
            changedWhileWaiting = true;
            row.change(records());
            release.set_value();
        });

        Access::batch(*window).setCurrentIndex(0);
        // A dialog is accepted only where the page is still there to have its text copied; for the
        // deleted page no handler is set up.
        if (row.pageRemains) prompts.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
        window->features().pageOcrText->copyCurrentPageText();
        // Brings the task to its end before the checks, which would otherwise race with the result
        // being stored.
        Access::finishLongTask(*window);
        EXPECT_TRUE(changedWhileWaiting) << "no events ran during recognition";
        EXPECT_TRUE(engineWaiting);
        // After the move the page lies at index 2, so index 0 would give the wrong record.
        const BatchPage* recognised = pageWithId(1);
        EXPECT_EQ(recognised != nullptr, row.pageRemains);
        if (recognised) {
            EXPECT_TRUE(recognised->ocrValid);
            ASSERT_EQ(recognised->ocrWords.size(), 1);
            EXPECT_EQ(recognised->ocrWords[0].text, QStringLiteral("tone0@300"));
        }
        for (const BatchPage& other : records()) {
            if (other.swapId == 1) continue;
            EXPECT_FALSE(other.ocrValid) << "page " << other.swapId << " got another's words";
            EXPECT_TRUE(other.ocrWords.isEmpty());
        }
    }
}

}  // namespace
