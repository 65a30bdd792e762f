/*
 * Runs page edits (turns, deskew, redaction, crop, erase, reset, undo) on generated pages in a
 * main window and checks the pixels, redaction boxes, undo depth and messages they leave. A test
 * adds pages through the fixture, acts through run or zone, which work on the window's current
 * page or selection, and then reads the same page records the commands changed. Steps within a
 * test build on each other's state, so their order matters. Redactions are the common thread: each
 * edit must carry them along, and undo must bring them back.
 */
#include "tests/app/workspace/page_edit_fixture.h"

#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/synthetic_text_page.h"

#include <QFile>
#include <QTransform>

#include <functional>
#include <optional>

namespace {

using Tessivo::ViewerTool;
using TessivoTest::Access;
using TessivoTest::allBlack;
using TessivoTest::pageWithMark;

// A page of text lines turned by `angle` degrees, 600 x 500 pixels at 100 dpi.
QImage textPage(double angle)
{
    return Tessivo::imageFromGrayBuffer(TessivoTest::make_text_page(600, 500, angle, {100}));
}

class PageEdits : public TessivoTest::PageEditTest {
protected:
    // The page's redactions are black in its grey original and in its 1-bit page.
    void expectRedactionsBurnt(int index, const char* step)
    {
        // Without this check a page that had lost its redactions would pass, as the loop below
        // would have nothing to test.
        ASSERT_FALSE(page(index).redactionRects.isEmpty()) << step;
        for (const QRect& rect : page(index).redactionRects) {
            // allBlack clips to the image and returns false for an empty overlap, so a box left
            // wholly outside the page fails too.
            EXPECT_TRUE(allBlack(page(index).original, rect)) << step;
            EXPECT_TRUE(allBlack(page(index).bitonalImage, rect)) << step;
        }
    }
};

// After an export, closing asks about the pages edited since, not about the whole batch;
// pages added since count too.
TEST_F(PageEdits, ClosingCountsThePagesChangedSinceTheExport)
{
    for (int i = 0; i < 6; ++i) addPage(textPage(0.0));
    window->show();
    // Hides the fixture's run within this test and handles events until the window is idle, so the
    // edit has finished before close() is called.
    const auto run = [this](Tessivo::CommandId command) {
        Access::bindings(*window).run(command);
        while (Access::busy(*window)) QCoreApplication::processEvents();
    };
    Access::batch(*window).setUnsavedChanges(false);  // as an export that wrote the batch
    Access::showCurrentRow(*window, 2);
    run(Tessivo::CommandId::RotateRight);
    // The answer is set before close(), since the question is asked during that call.
    prompts.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->close());
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().constLast().text,
              QStringLiteral("You have 1 unsaved page in this batch."));

    // Page 2 is turned a second time and page 4 once: three edits since the export but two changed
    // pages, and the message must say 2.
    run(Tessivo::CommandId::RotateRight);
    Access::showCurrentRow(*window, 4);
    run(Tessivo::CommandId::RotateLeft);
    prompts.answer(QStringLiteral("Close Without Saving"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.asked().constLast().text,
              QStringLiteral("You have 2 unsaved pages in this batch."));
}

TEST_F(PageEdits, RedactionFollowsItsContentThroughTurnsCropAndDeskewUntilReset)
{
    addPage(textPage(3.0));
    // QImage shares its pixels until one of the copies is written to, so this keeps the picture
    // from before the first edit.
    const QImage scan = page(0).original;
    const QRect redaction(100, 120, 60, 30);
    zone(ViewerTool::Redact, redaction);
    EXPECT_EQ(page(0).redactionRects, QList<QRect>{redaction});
    expectRedactionsBurnt(0, "redact");
    EXPECT_EQ(status(), QStringLiteral("Applied permanent black-box redaction & stripped OCR in "
                                       "zone (Ctrl+Z undo)."));

    run(Tessivo::CommandId::AutoDeskewSelected);
    // The turned box is carried as bands that together reach at least its size.
    ASSERT_FALSE(page(0).redactionRects.isEmpty());
    // Starts as a null rectangle, which a union ignores, and grows to the bounding box of the
    // bands. A 60 x 30 box turned by 3 degrees spans about 61.5 x 33.1, hence the "at least" below
    // instead of an exact size.
    QRect reach;
    for (const QRect& band : page(0).redactionRects) reach |= band;
    EXPECT_GE(reach.width(), redaction.width());
    EXPECT_GE(reach.height(), redaction.height());
    expectRedactionsBurnt(0, "deskew");
    EXPECT_TRUE(status().startsWith(QStringLiteral("Straightened page (detected skew: ")))
        << status().toStdString();

    // From here Qt turns and crops a mask of the box alongside, an oracle of where the box
    // belongs.
    const auto maskOf = [](QSize size, const QList<QRect>& rects) {
        // Grayscale8 holds one byte per pixel, so rect.left() serves as a byte offset into the
        // row. Nothing is clipped here: the rectangles must lie inside `size`.
        QImage mask(size, QImage::Format_Grayscale8);
        mask.fill(Qt::white);
        for (const QRect& rect : rects)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                std::fill_n(mask.scanLine(y) + rect.left(), rect.width(), uchar{0});
        return mask;
    };
    // Seeded from the boxes as they are after the deskew, so the loop checks the turns and the
    // crop, not where the deskew put the box.
    QImage mask = maskOf(page(0).original.size(), page(0).redactionRects);

    struct Step {
        const char* name;
        std::optional<Tessivo::CommandId> command;  // none: crop to `crop` with the canvas tool
        // Clockwise, as QTransform turns when y points down; a left turn is therefore 270.
        int degrees;
        QRect crop;
    };
    // The three turns add up to 540 degrees, so the crop meets the page upside down compared with
    // the deskewed one.
    const Step steps[] = {
        {"rotate right", Tessivo::CommandId::RotateRight, 90, {}},
        {"rotate 180", Tessivo::CommandId::Rotate180, 180, {}},
        {"rotate left", Tessivo::CommandId::RotateLeft, 270, {}},
        {"crop", std::nullopt, 0, QRect(40, 60, 420, 330)},
    };
    for (const Step& step : steps) {
        const int undoBefore = undoSteps(0);
        if (step.command) {
            run(*step.command);
            mask = mask.transformed(QTransform().rotate(step.degrees));
        } else {
            zone(ViewerTool::Crop, step.crop);
            mask = mask.copy(step.crop);
        }
        EXPECT_EQ(page(0).original.size(), mask.size()) << step.name;
        // Compares the covered pixels, not the lists, so the bands may be split or ordered
        // differently as long as they cover the same area.
        EXPECT_EQ(maskOf(mask.size(), page(0).redactionRects), mask) << step.name;
        expectRedactionsBurnt(0, step.name);
        EXPECT_EQ(undoSteps(0), undoBefore + 1) << step.name;
    }

    const QList<QRect> beforeReset = page(0).redactionRects;
    const QImage editedBeforeReset = page(0).original;
    run(Tessivo::CommandId::ResetPageToOriginal);
    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    EXPECT_EQ(page(0).original, scan);
    EXPECT_EQ(status(), QStringLiteral("Reset page back to original unedited scan."));

    // The reset is an undo step of its own: undoing it must return the boxes together with the
    // edited picture.
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(0).redactionRects, beforeReset);
    EXPECT_EQ(page(0).original, editedBeforeReset);
    expectRedactionsBurnt(0, "undo of the reset");
    EXPECT_EQ(status(), QStringLiteral("Reverted last page edit."));
}

// How a page lies on its scan (its quarter turns, lost to a crop) and whether it was ever
// redacted follow every edit and its undo.
TEST_F(PageEdits, PageKeepsHowItLiesOnItsScanAndThatItWasRedacted)
{
    addPage(pageWithMark({200, 120}, {20, 20}));
    struct Step {
        const char* name;
        std::function<void()> act;
        // Clockwise quarter turns modulo 4: the right turn gives 1, the half turn 3, and the left
        // turn adds 3 to make 6, which is 2.
        int scanTurns;
        bool redacted;
        qsizetype redactions;
    };
    const auto undo = [&] { run(Tessivo::CommandId::UndoPageEdit); };
    // Each row starts from the state the row above left. The box at (10, 10) on the 120 x 200 page
    // goes to (90, 170) with the half turn and to (170, 10) with the left turn, outside the crop's
    // x range of 10 to 129. Cropping it away empties the list but keeps the redacted flag; only
    // undoing the redaction or resetting clears that.
    const Step steps[] = {
        {"rotate right", [&] { run(Tessivo::CommandId::RotateRight); }, 1, false, 0},
        {"redact", [&] { zone(ViewerTool::Redact, QRect(10, 10, 20, 20)); }, 1, true, 1},
        {"rotate 180", [&] { run(Tessivo::CommandId::Rotate180); }, 3, true, 1},
        {"rotate left", [&] { run(Tessivo::CommandId::RotateLeft); }, 2, true, 1},
        // The box now lies at (170, 10) of the 200 x 120 page.
        {"crop the redaction away", [&] { zone(ViewerTool::Crop, QRect(10, 40, 120, 70)); },
         Tessivo::kScanGeometryLost, true, 0},
        {"undo the crop", undo, 2, true, 1},
        {"undo the left turn", undo, 3, true, 1},
        {"undo the half turn", undo, 1, true, 1},
        {"undo the redaction", undo, 1, false, 0},
        {"reset to the scan", [&] { run(Tessivo::CommandId::ResetPageToOriginal); }, 0, false, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(page(0).scanTurns, step.scanTurns) << step.name;
        EXPECT_EQ(page(0).hasBeenRedacted, step.redacted) << step.name;
        EXPECT_EQ(page(0).redactionRects.size(), step.redactions) << step.name;
    }
}

TEST_F(PageEdits, CropBoxesUnder32PixelsAreRefusedAndTinyBoxesIgnored)
{
    struct Row {
        const char* name;
        QRect box;
        QSize sizeAfter;
        const char* message;
    };
    // One side under 32 is enough for a refusal, and 32 itself is accepted. The fourth box is
    // measured after clipping: from (100, 60) only 20 x 20 of it lies on the 120 x 80 page. The
    // last row expects no message at all.
    const Row rows[] = {
        {"40 x 31", QRect(10, 10, 40, 31), QSize(120, 80),
         "Selected crop area is too small (minimum 32×32 px)."},
        {"31 x 40", QRect(10, 10, 31, 40), QSize(120, 80),
         "Selected crop area is too small (minimum 32×32 px)."},
        {"32 x 32", QRect(10, 10, 32, 32), QSize(32, 32),
         "Cropped page to 32×32 px (Ctrl+Z to undo)."},
        {"past the page edge, clipped", QRect(100, 60, 50, 50), QSize(120, 80),
         "Selected crop area is too small (minimum 32×32 px)."},
        {"3 pixels high", QRect(10, 10, 100, 3), QSize(120, 80), ""},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh page 0 and an empty status bar; otherwise the refusal message of
        // the fourth row could still show in the last one, which expects none.
        records().clear();
        list()->clear();
        window->statusBar()->clearMessage();
        addPage(pageWithMark({120, 80}, {50, 40}));
        zone(ViewerTool::Crop, row.box);
        EXPECT_EQ(page(0).original.size(), row.sizeAfter) << row.name;
        EXPECT_EQ(status(), QString::fromUtf8(row.message)) << row.name;
        // A refused or ignored box must not leave an undo step behind.
        EXPECT_EQ(undoSteps(0), row.sizeAfter == QSize(120, 80) ? 0 : 1) << row.name;
    }
}

TEST_F(PageEdits, UndoRestoresSizeAndRedactionsAndErasingNeverUncoversARedaction)
{
    addPage(pageWithMark({200, 120}, {20, 20}));
    const QImage scan = page(0).original;
    zone(ViewerTool::Redact, QRect(150, 80, 20, 20));
    zone(ViewerTool::Redact, QRect(10, 90, 20, 20));
    const QImage redacted = page(0).original;

    zone(ViewerTool::Crop, QRect(100, 50, 90, 60));
    EXPECT_EQ(page(0).original.size(), QSize(90, 60));
    // The first box moves with the crop origin; the second lies outside and goes.
    EXPECT_EQ(page(0).redactionRects, QList<QRect>{QRect(50, 30, 20, 20)});
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(0).original, redacted);
    EXPECT_EQ(page(0).redactionRects.size(), 2);

    // Erasing across a redaction whitens the rest of the zone only.
    zone(ViewerTool::Erase, QRect(0, 0, 200, 120));
    EXPECT_TRUE(allBlack(page(0).original, QRect(150, 80, 20, 20)));
    EXPECT_TRUE(allBlack(page(0).bitonalImage, QRect(10, 90, 20, 20)));
    // This is where the page's own mark was, so the erasing did take effect outside the
    // redactions.
    EXPECT_FALSE(allBlack(page(0).original, QRect(20, 20, 6, 6)));
    EXPECT_EQ(status(), QStringLiteral("Whitened noise zone (Ctrl+Z undo, Esc when finished)."));

    // Three steps remain: the erasing and the two redactions. The crop's step was already used up
    // by the undo above.
    for (int i = 0; i < 3; ++i) run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_EQ(page(0).original, scan);
    EXPECT_TRUE(page(0).redactionRects.isEmpty());
    EXPECT_EQ(undoSteps(0), 0);
    EXPECT_FALSE(TessivoTest::undoItem(*window) && TessivoTest::undoItem(*window)->isEnabled());
}

TEST_F(PageEdits, EditsAndUndoReachPagesThatWereWrittenOut)
{
    // Two pages more than may stay in memory, so that pages 0 and 1 can both be written out.
    const int count = Tessivo::kMaxResidentPages + 2;
    // The mark moves 4 pixels per page, which tells the pages apart. pageWithMark does not clip,
    // so 4 * i + 4 must stay within the width of 60, enough for 15 pages.
    for (int i = 0; i < count; ++i) addPage(pageWithMark({60, 40}, {4 * i, 10}, 4));
    // Uses every other page, so that the pages of `out` are the least recently used.
    const auto writeOut = [&](QList<int> out) {
        Access::batch(*window).setCurrentIndex(count - 1);
        for (int i = 0; i < count; ++i)
            if (!out.contains(i)) Access::batch(*window).ensureResident(i);
        Access::batch(*window).evictResident(count - 1);
        // Confirms the setup: if these pages were still in memory, the edits below would not
        // exercise reloading.
        for (const int i : out) ASSERT_FALSE(page(i).resident) << i;
    };

    writeOut({0, 1});
    Access::batch(*window).setCurrentIndex(0);
    // Page 0 drawn anew from its arguments, so the comparison after the undo does not depend on
    // what was reloaded.
    const QImage before = pageWithMark({60, 40}, {0, 10}, 4);
    zone(ViewerTool::Erase, QRect(0, 0, 30, 40));
    // The mark covers x 0 to 3 and y 10 to 13, so this pixel was black before the erasing.
    EXPECT_EQ(page(0).original.pixelColor(1, 11), QColor(Qt::white));

    Access::batch(*window).setCurrentIndex(1);
    zone(ViewerTool::Redact, QRect(30, 0, 20, 20));
    EXPECT_TRUE(allBlack(page(1).bitonalImage, QRect(30, 0, 20, 20)));

    // Page 0 is written out again after its edit, so the undo has to work on a page that is not in
    // memory.
    writeOut({0});
    Access::batch(*window).setCurrentIndex(0);
    run(Tessivo::CommandId::UndoPageEdit);
    EXPECT_TRUE(page(0).resident);
    EXPECT_EQ(page(0).original, before);
    // Undo and reprocessing leave the batch within its memory limit.
    int resident = 0;
    for (const Tessivo::BatchPage& p : records()) resident += p.resident ? 1 : 0;
    EXPECT_LE(resident, Tessivo::kMaxResidentPages);
}

TEST_F(PageEdits, ResetOfSeveralPagesTakesOneUndoStepEachAndSkipsPagesWithoutAScan)
{
    for (int i = 0; i < 4; ++i) addPage(pageWithMark({60, 40}, {10 * i, 5}));
    // Page 3 loses the file its scan would be restored from but stays in memory, so it can still
    // be redacted.
    ASSERT_TRUE(QFile::remove(store().pristinePath(page(3).swapId)));
    for (int i = 0; i < 4; ++i) {
        // The zone tool acts on the current page, so each page is made current before its
        // redaction.
        Access::batch(*window).setCurrentIndex(i);
        zone(ViewerTool::Redact, QRect(40, 20, 10, 10));
    }
    Access::batch(*window).setCurrentIndex(0);
    select({0, 1, 2, 3});
    run(Tessivo::CommandId::ResetPageToOriginal);

    for (int i = 0; i < 3; ++i) {
        // One step for the redaction and one for the reset.
        EXPECT_EQ(undoSteps(i), 2) << i;
        EXPECT_TRUE(page(i).redactionRects.isEmpty()) << i;
    }
    // The skipped page keeps its box and gains no step, and the message counts 3 pages although 4
    // were selected.
    EXPECT_EQ(undoSteps(3), 1);
    EXPECT_EQ(page(3).redactionRects.size(), 1);
    EXPECT_EQ(status(), QStringLiteral("Reset 3 selected pages back to original scans."));
}

}  // namespace
