#include "tests/app/workspace/page_edit_fixture.h"

#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/support/desktop/event_loop_probe.h"
#include "tests/support/synthetic_text_page.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>

#include <iostream>

namespace {

using TessivoTest::Access;
using TessivoTest::PageState;

// A page of text lines turned by `angle` degrees, 600 x 500 pixels at 100 dpi.
QImage textPage(double angle)
{
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(600, 500, angle, {100}));
}

class LongPageCommands : public TessivoTest::PageEditTest {
protected:
    // `count` pages, every third straight, the others turned by 2 degrees.
    void addTextPages(int count)
    {
        const QImage straight = textPage(0.0);
        const QImage skewed = textPage(2.0);
        for (int i = 0; i < count; ++i) addPage(i % 3 == 0 ? straight : skewed);
    }
    // Starts the window's slot `name` as a menu would; true when it is still running when the
    // slot returns.
    bool start(const char* name)
    {
        EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), name));
        return Access::busy(*window);
    }
    void waitWhileBusy()
    {
        while (Access::busy(*window)) QCoreApplication::processEvents();
    }
};

TEST_F(LongPageCommands, TheWindowKeepsProcessingEventsThroughAHundredPageCommand)
{
    struct Row {
        const char* name;
        const char* slot;
        const char* message;  // empty: starts with `prefix` and names the 100 pages
        const char* prefix;
    };
    const Row rows[] = {
        {"deskew", "onAutoDeskewAll", "Auto-Deskew complete: straightened 66 of 100 page(s).", ""},
        {"style", "onApplyToAllPages", "", "Applied Style, Stroke, Despeckle, and Threshold ("},
    };
    addTextPages(100);
    window->show();
    for (const Row& row : rows) {
        TessivoTest::EventLoopProbe probe;
        EXPECT_TRUE(start(row.slot)) << row.name;
        waitWhileBusy();
        // Each page is computed while the GUI thread goes on with its events, which pass
        // many times per page; a run that keeps the thread passes about once per page.
        EXPECT_GE(probe.turns(), 500) << row.name;
        std::cout << row.name << ": " << probe.turns() << " passes, longest gap "
                  << probe.longestGapMs() << " ms\n";
        if (*row.message)
            EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
        else
            EXPECT_TRUE(status().startsWith(QString::fromUtf8(row.prefix)) &&
                        status().contains(QStringLiteral("to all 100 pages")))
                << status().toStdString();
        EXPECT_FALSE(Access::watchProgressBar(*window)->isVisible()) << row.name;
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(undoSteps(i), i % 3 == 0 ? 1 : 2) << i;
}

TEST_F(LongPageCommands, EachPageTakesTheThumbnailsAndFlagsOfItsNewPlanes)
{
    // Made on the computing thread beside the planes: stale values must not survive, and
    // each page's must be what its own new images give.
    QImage white(600, 500, QImage::Format_Grayscale8);
    white.fill(255);
    addPage(textPage(2.0));
    addPage(white);
    addPage(textPage(0.0));
    for (int i = 0; i < 3; ++i) {
        page(i).originalThumbnail = QPixmap();
        page(i).bitonalThumbnail = QPixmap();
        page(i).isBlankCandidate = i != 1;
    }
    ASSERT_TRUE(start("onApplyToAllPages"));
    waitWhileBusy();

    for (int i = 0; i < 3; ++i) {
        Tessivo::BatchPage fresh = page(i);
        Tessivo::PageBatch::refreshDerived(fresh, true);
        EXPECT_EQ(page(i).isBlankCandidate, i == 1) << i;
        EXPECT_EQ(page(i).hasPatchHeader, fresh.hasPatchHeader) << i;
        EXPECT_FALSE(page(i).originalThumbnail.isNull()) << i;
        EXPECT_EQ(page(i).originalThumbnail.toImage(), fresh.originalThumbnail.toImage()) << i;
        EXPECT_EQ(page(i).bitonalThumbnail.toImage(), fresh.bitonalThumbnail.toImage()) << i;
        EXPECT_EQ(page(i).bitonalImage.size(), page(i).original.size()) << i;
    }
    // Different pages, different thumbnails: none was taken from another page.
    EXPECT_NE(page(0).bitonalThumbnail.toImage(), page(1).bitonalThumbnail.toImage());
}

TEST_F(LongPageCommands, AnotherCommandIsRefusedWhileOneRuns)
{
    addTextPages(6);
    QList<QImage> before;
    for (int i = 0; i < 6; ++i) before.append(page(i).original.copy());
    ASSERT_TRUE(start("onAutoDeskewAll"));
    for (const char* second :
         {"onApplyToAllPages", "onAutoDeskewAll", "onRotateRight", "onCleanBordersAll",
          "onRemovePunchHolesAll", "onQuickStampBatch", "onUndoPageEdit"})
        EXPECT_TRUE(QMetaObject::invokeMethod(window.get(), second)) << second;
    waitWhileBusy();

    for (int i = 0; i < 6; ++i) EXPECT_EQ(undoSteps(i), i % 3 == 0 ? 0 : 1) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(page(i).original == before[i], i % 3 == 0) << i;
    EXPECT_EQ(status(), QStringLiteral("Auto-Deskew complete: straightened 4 of 6 page(s)."));
}

TEST_F(LongPageCommands, ClosingTheWindowCancelsTheRunLeavingEachPageDoneOrUntouched)
{
    constexpr int kPages = 10;
    const QImage skewed = textPage(2.0);
    for (int i = 0; i < kPages; ++i) addPage(skewed);
    QList<PageState> before;
    for (int i = 0; i < kPages; ++i) before.append(PageState(page(i)));
    window->show();
    prompts.answer(QStringLiteral("Close Without Saving"));

    // Closes once the third page is done, as a user would mid-run.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Access::watchProgressBar(*window)->value() < 3) return;
        closer.stop();
        window->close();
    });
    closer.start();
    start("onAutoDeskewAll");
    waitWhileBusy();
    closer.stop();

    EXPECT_FALSE(window->isVisible());
    int done = 0;
    for (int i = 0; i < kPages; ++i) {
        const Tessivo::BatchPage& p = page(i);
        const PageState after(p);
        if (undoSteps(i) == 0) {
            EXPECT_EQ(after.original, before[i].original) << i;
            EXPECT_EQ(after.map, before[i].map) << i;
            EXPECT_EQ(after.bitonal, before[i].bitonal) << i;
            continue;
        }
        ++done;
        // A done page is straightened whole: its planes all belong to its new original.
        const auto pixels = static_cast<size_t>(p.original.width()) * p.original.height();
        EXPECT_NE(after.original, before[i].original) << i;
        EXPECT_EQ(p.scanOutput.map.size(), pixels) << i;
        EXPECT_EQ(p.bitonal.size(), pixels) << i;
        EXPECT_EQ(p.bitonalImage.size(), p.original.size()) << i;
        EXPECT_EQ(p.pageWidth, p.original.width()) << i;
    }
    EXPECT_GE(done, 3);
    EXPECT_LT(done, kPages);
}

}  // namespace
