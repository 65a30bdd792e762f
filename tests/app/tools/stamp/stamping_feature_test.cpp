/*
 * Runs stamping through the main window, by quick command or by dialog, and checks the page
 * images, the undo steps and the stored next number. Expected pages are rendered here from copies
 * taken before the command, with the same renderStamp() function, and compared whole: the tests
 * prove which text lands on which page, not how the letters look. The stored settings are shared
 * by the dialog, the quick command and the range reservation, so a test saves the settings it
 * needs before it runs a command. Tests that loop over rows on the same window undo their stamps
 * before the next row.
 */
#include "app/desktop/desktop_features.h"
#include "app/shell/batch/redaction_rects.h"
#include "app/tools/stamp/stamp_dialog.h"
#include "core/imaging/qt/stamp/stamp_renderer.h"
#include "core/imaging/qt/stamp/stamp_settings.h"
#include "core/imaging/qt/stamp/stamp_text.h"
#include "tests/app/tools/stamp/stamp_dialog_test_access.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/scans/degraded_scan.h"
#include "tests/support/scans/scan_sheet.h"

#include <QSettings>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

namespace {

using Tessivo::StampDialog;
using Tessivo::StampSettings;
using TessivoTest::Access;
using DialogAccess = Tessivo::StampDialogTestAccess;

// Reads the stored value directly and not through loadStampSettings(), so the tests see exactly
// what was written. A missing key gives 0.
qint64 storedNextNumber()
{
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"))
        .value(QStringLiteral("Stamping/StartNumber"))
        .toLongLong();
}

// What the watch folder does for a file of `pages` pages, on a thread of its own.
qint64 reserveOnAnotherThread(int pages)
{
    // Stays -1 when the reservation fails, which no valid start number can equal.
    qint64 start = -1;
    std::thread worker([&] {
        StampSettings reserved;
        QString error;
        if (Tessivo::reserveBatesRange(pages, reserved, error)) start = reserved.startNumber;
    });
    // The worker writes `start` by reference, so it has to end before the value is returned.
    worker.join();
    return start;
}

// Three small pages, plus helpers that drive the dialog and compare the results.
class Stamping : public TessivoTest::PageEditTest {
protected:
    void SetUp() override
    {
        PageEditTest::SetUp();
        // The marks sit at x = 30, 70 and 110, so the pages differ and a stamp or an undo that
        // reached the wrong page is noticed.
        for (int i = 0; i < 3; ++i)
            addPage(TessivoTest::pageWithMark(QSize(400, 300), QPoint(30 + 40 * i, 30)));
    }

    // The returned images share their pixels with the pages until one side writes. The write then
    // detaches it, so this list keeps the state from before a stamp.
    QList<QImage> originals()
    {
        QList<QImage> images;
        for (const Tessivo::BatchPage& p : records()) images.append(p.original);
        return images;
    }

    // Each page is `before` with exactly the stamp `texts[i]` burnt in (the stored settings'
    // place and look, then the page's redactions), or unchanged where the text is empty.
    void expectStamps(const QList<QImage>& before, const QStringList& texts, const char* step)
    {
        // Loaded at the time of the check, so after a dialog run this is the look the dialog has
        // just saved. `texts` holds the final wording, with its tokens already expanded.
        const StampSettings look = Tessivo::loadStampSettings();
        for (int i = 0; i < texts.size(); ++i) {
            QImage expected = texts[i].isEmpty()
                                  ? before[i]
                                  : Tessivo::renderStamp(before[i], texts[i], look, page(i).dpi);
            Tessivo::burnRectsIntoImage(expected, page(i).redactionRects);
            EXPECT_TRUE(page(i).original == expected)
                << step << ": page " << i + 1 << " should show \"" << texts[i].toStdString()
                << "\"";
        }
    }

    // Runs the stamp dialog: `whileOpen` acts on it, then the button `button` is clicked.
    void stampThroughDialog(const QString& button,
                            const std::function<void(StampDialog&)>& whileOpen = {})
    {
        // The handler is registered before run(), because the command opens the dialog and needs
        // the handler there. It returns whatever result the click left in the dialog.
        prompts.handleDialog([=](QDialog& d) {
            auto& dialog = static_cast<StampDialog&>(d);
            if (whileOpen) whileOpen(dialog);
            QPushButton* target = Tessivo::stampDialogButton(dialog, button);
            EXPECT_NE(target, nullptr) << button.toStdString();
            // With no such button the test fails above, and the dialog ends with its current
            // result instead of crashing the run.
            if (target) target->click();
            return dialog.result();
        });
        run(Tessivo::CommandId::StampDialog);
    }

    // The next number the dialog shows when opened now.
    QString numberTheDialogShows()
    {
        QString shown;
        // Only reads the field and then cancels, so that looking at the number does not go through
        // the dialog's save.
        prompts.handleDialog([&](QDialog& d) {
            shown = DialogAccess::nextNumberEdit(static_cast<StampDialog&>(d)).text();
            return int(QDialog::Rejected);
        });
        run(Tessivo::CommandId::StampDialog);
        return shown;
    }
};

TEST_F(Stamping, StampingAllPagesTwiceNumbersOnWhereTheSettingsAskForIt)
{
    // With auto-increment the first run uses 1 to 3, the second 4 to 6, and the dialog then offers
    // 7. Without it, numbers still rise from page to page within a run, but each run begins at 1
    // again.
    const struct {
        const char* name;
        const char* templateText;
        bool autoIncrement;
        QStringList first;
        QStringList second;
        const char* nextShown;
    } rows[] = {
        {"auto-increment",
         "{BATES}",
         true,
         {"DOC-2026-000001", "DOC-2026-000002", "DOC-2026-000003"},
         {"DOC-2026-000004", "DOC-2026-000005", "DOC-2026-000006"},
         "7"},
        {"token in lower case",
         "{bates} Pg {page}/{total}",
         true,
         {"DOC-2026-000001 Pg 1/3", "DOC-2026-000002 Pg 2/3", "DOC-2026-000003 Pg 3/3"},
         {"DOC-2026-000004 Pg 1/3", "DOC-2026-000005 Pg 2/3", "DOC-2026-000006 Pg 3/3"},
         "7"},
        {"auto-increment off",
         "{BATES}",
         false,
         {"DOC-2026-000001", "DOC-2026-000002", "DOC-2026-000003"},
         {"DOC-2026-000001", "DOC-2026-000002", "DOC-2026-000003"},
         "1"},
    };
    for (const auto& row : rows) {
        StampSettings settings;
        settings.templateText = QString::fromUtf8(row.templateText);
        settings.autoIncrement = row.autoIncrement;
        // Must come before the dialog opens, since the dialog takes its values from the stored
        // settings.
        Tessivo::saveStampSettings(settings);
        const QList<QImage> scans = originals();

        stampThroughDialog(QStringLiteral("Stamp All 3 Page(s)"));
        expectStamps(scans, row.first, row.name);
        EXPECT_EQ(status(), QStringLiteral("Stamped 3 page(s) starting with \"%1\" (Ctrl+Z to "
                                           "undo).")
                                .arg(row.first[0]))
            << row.name;
        // The second run stamps on top of the first, so its expected pages start from these images
        // and not from the scans.
        const QList<QImage> once = originals();
        stampThroughDialog(QStringLiteral("Stamp All 3 Page(s)"));
        expectStamps(once, row.second, row.name);
        EXPECT_EQ(numberTheDialogShows(), row.nextShown) << row.name;
        // Each run adds one undo step to every page.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(undoSteps(i), 2) << row.name;

        // The next row starts from the scans again.
        for (int i = 0; i < 3; ++i) {
            // Undo acts on the current page, so each page is made current in turn and undone
            // twice, once per run.
            Access::batch(*window).setCurrentIndex(i);
            run(Tessivo::CommandId::UndoPageEdit);
            run(Tessivo::CommandId::UndoPageEdit);
        }
        Access::batch(*window).setCurrentIndex(0);
        // Empty texts mean unchanged pages: two undos must restore the scans pixel for pixel.
        expectStamps(scans, {"", "", ""}, row.name);
    }
    // The comparison tells numbers apart.
    const StampSettings look = Tessivo::loadStampSettings();
    EXPECT_NE(Tessivo::renderStamp(page(0).original, "DOC-2026-000001", look, 100),
              Tessivo::renderStamp(page(0).original, "DOC-2026-000004", look, 100));
}

// The dialog loads the next number when it opens; the watch folder may reserve numbers
// before it closes. The dialog's save used to write the loaded number back, and the watch
// folder's numbers were stamped again.
TEST_F(Stamping, NumbersReservedWhileTheDialogIsOpenAreNeverHandedOutAgain)
{
    // The other thread reserves five numbers from 1, so 6 is the next free one. Stamping three
    // pages then uses 6 to 8 and stores 9, and saving alone keeps 6. A number the user typed wins
    // over the reservation: 100 is stored as it is, or 100 to 102 are stamped and 103 is stored.
    const struct {
        const char* name;
        const char* typed;  // empty: the number field is left alone
        const char* button;
        QStringList stamps;
        qint64 storedAfter;
    } rows[] = {
        {"stamp all", "", "Stamp All 3 Page(s)", {"EXH-000006", "EXH-000007", "EXH-000008"}, 9},
        {"save only", "", "Save Config Only", {"", "", ""}, 6},
        {"typed number, save only", "100", "Save Config Only", {"", "", ""}, 100},
        {"typed number, stamp all",
         "100",
         "Stamp All 3 Page(s)",
         {"EXH-000100", "EXH-000101", "EXH-000102"},
         103},
    };
    for (const auto& row : rows) {
        // Puts the next number back to 1, since the previous row moved it.
        Tessivo::saveStampSettings(StampSettings());
        const QList<QImage> scans = originals();
        qint64 watchStart = 0;
        stampThroughDialog(QString::fromUtf8(row.button), [&](StampDialog& dialog) {
            // The dialog has loaded its number by now; the reservation below makes that number
            // stale.
            EXPECT_EQ(DialogAccess::nextNumberEdit(dialog).text(), "1") << row.name;
            watchStart = reserveOnAnotherThread(5);
            // Gives the save a real change to write: the new prefix must be stored while the stale
            // number must not.
            DialogAccess::prefixEdit(dialog).setText(QStringLiteral("EXH-"));
            if (*row.typed) {
                // Sent as key presses, because text set by code does not count as a typed number.
                // Selecting everything first makes the new digits replace the old 1.
                DialogAccess::nextNumberEdit(dialog).selectAll();
                QTest::keyClicks(&DialogAccess::nextNumberEdit(dialog), row.typed);
            }
        });
        EXPECT_EQ(watchStart, 1) << row.name;
        expectStamps(scans, row.stamps, row.name);
        EXPECT_EQ(storedNextNumber(), row.storedAfter) << row.name;
        EXPECT_EQ(Tessivo::loadStampSettings().batesPrefix, "EXH-") << row.name;
        if (row.stamps[0].isEmpty()) {
            EXPECT_EQ(status(), "Saved Bates / Endorsement stamp configuration.") << row.name;
        }
        // The save-only rows go through this as well, with nothing to take back.
        for (int i = 0; i < 3; ++i) {
            Access::batch(*window).setCurrentIndex(i);
            run(Tessivo::CommandId::UndoPageEdit);
        }
        Access::batch(*window).setCurrentIndex(0);
    }
}

TEST_F(Stamping, UndoTakesOnePagesStampAwayAndKeepsTheNumbersUsed)
{
    const QList<QImage> scans = originals();
    // The quick command opens no dialog and uses the stored settings, here the defaults.
    run(Tessivo::CommandId::QuickStampBatch);
    expectStamps(scans, {"DOC-2026-000001", "DOC-2026-000002", "DOC-2026-000003"}, "stamped");

    // Only the second page is undone; its neighbours must keep their stamps and their undo steps.
    Access::batch(*window).setCurrentIndex(1);
    run(Tessivo::CommandId::UndoPageEdit);
    expectStamps(scans, {"DOC-2026-000001", "", "DOC-2026-000003"}, "undone");
    EXPECT_EQ(undoSteps(0), 1);
    EXPECT_EQ(undoSteps(1), 0);
    // The number 2 taken off the page is not handed back: three were used, so the next is 4.
    EXPECT_EQ(storedNextNumber(), 4);
    EXPECT_EQ(numberTheDialogShows(), "4");
}

TEST_F(Stamping, StampSelectedTakesTheSelectionInOrderOrTheCurrentPage)
{
    // In the first row the current page lies outside the selection, which shows that the selection
    // wins. Its pages are numbered without a gap: page 1 gets 1 and page 3 gets 2. With nothing
    // selected, the current page alone is stamped.
    const struct {
        const char* name;
        QList<int> selection;
        int current;
        QStringList stamps;
    } rows[] = {
        {"two selected", {0, 2}, 1, {"CONFIDENTIAL 1 of 3", "", "CONFIDENTIAL 2 of 3"}},
        {"no selection", {}, 1, {"", "CONFIDENTIAL 1 of 3", ""}},
    };
    for (const auto& row : rows) {
        StampSettings settings;
        settings.templateText = QStringLiteral("CONFIDENTIAL {BATES}");
        // No prefix and one digit make the number print as a plain "1" or "2".
        settings.batesPrefix.clear();
        settings.zeroPadDigits = 1;
        // Keeps the stored number at 1, so both rows can expect the same numbering.
        settings.autoIncrement = false;
        Tessivo::saveStampSettings(settings);
        const QList<QImage> scans = originals();
        list()->clearSelection();
        for (const int selected : row.selection) list()->item(selected)->setSelected(true);
        Access::batch(*window).setCurrentIndex(row.current);

        // The stored template has no {TOTAL}; expecting "of 3" shows that the text edited in the
        // dialog is the one stamped.
        stampThroughDialog(QStringLiteral("Stamp Selected Page(s)"), [](StampDialog& dialog) {
            DialogAccess::templateEdit(dialog).setText(
                QStringLiteral("CONFIDENTIAL {BATES} of {TOTAL}"));
        });
        // {TOTAL} counts the batch, not the selection.
        expectStamps(scans, row.stamps, row.name);
        for (int i = 0; i < 3; ++i) {
            // A page that was not stamped has no step of its own from this row to undo.
            if (row.stamps[i].isEmpty()) continue;
            Access::batch(*window).setCurrentIndex(i);
            run(Tessivo::CommandId::UndoPageEdit);
        }
    }
}

TEST_F(Stamping, ARedactionStaysBlackUnderTheWhiteBackingBox)
{
    // The stamp's box sits in the bottom-right corner.
    const QRect redaction(250, 200, 150, 100);
    // The rectangle reaches the right edge (250 + 150 = 400) and the bottom edge (200 + 100 = 300)
    // of the page. Pixels and rectangle list are both set by hand, and the list is what
    // expectStamps() burns in again over the stamp.
    Tessivo::burnRectsIntoImage(page(0).original, {redaction});
    page(0).redactionRects = {redaction};
    // Copied after the burn, so the redaction belongs to the expected starting image.
    const QList<QImage> scans = originals();

    run(Tessivo::CommandId::QuickStampBatch);
    expectStamps(scans, {"DOC-2026-000001", "DOC-2026-000002", "DOC-2026-000003"}, "stamped");
    EXPECT_TRUE(TessivoTest::allBlack(page(0).original, redaction));
    // The 1-bit page is an image of its own, so it needs its own check.
    EXPECT_TRUE(TessivoTest::allBlack(page(0).bitonalImage, redaction));
    EXPECT_NE(page(1).original, scans[1]) << "the box is drawn where no redaction lies";
}

// Starts without the three marked pages, because each test adds sheets of its own.
class StampingScans : public TessivoTest::PageEditTest {};

// Stamping used to enhance the whole page again: a blank sheet turned black around white
// stamp text, dust the despeckle had cleaned came back and the white box showed an outline.
TEST_F(StampingScans, OnlyTheStampsBoxChangesOnTheGreyAndTheOneBitPage)
{
    using TessivoTest::DegradedSheet;
    DegradedSheet blank;
    blank.paper = qRgb(244, 244, 240);
    blank.noise = 16;
    DegradedSheet letter;
    letter.lines = {QStringLiteral("Dear customer, thank you for your order."),
                    QStringLiteral("The parts ship next week from our store.")};
    letter.dust = 6;
    letter.noise = 4;
    for (DegradedSheet* sheet : {&blank, &letter}) {
        sheet->widthInches = 4;
        sheet->heightInches = 3;
    }
    // Set before the sheets are added, so that adding them already removes the dust.
    Access::despeckleIndex(*window) = 2;
    for (const DegradedSheet& sheet : {blank, letter})
        ASSERT_TRUE(window->features().intake->addPageImage(TessivoTest::drawDegradedSheet(sheet),
                                                            sheet.dpi, QStringLiteral("sheet.jpg"),
                                                            QStringLiteral("sheet"), true));
    // Both states are taken before the stamp, for the comparison outside the box below.
    const TessivoTest::PageState before[] = {TessivoTest::PageState(page(0)),
                                             TessivoTest::PageState(page(1))};

    run(Tessivo::CommandId::QuickStampBatch);

    const StampSettings look = Tessivo::loadStampSettings();
    // The checks inside the box hold only for a white box without a border, so other defaults stop
    // the test here.
    ASSERT_FALSE(look.drawBorder);
    ASSERT_TRUE(look.whiteBackingBox);
    const char* const names[] = {"blank sheet", "letter"};
    for (int i = 0; i < 2; ++i) {
        // Gives the stamp's ink and its place without drawing on a page. Pages are numbered in
        // order, so index 0 carries 000001 and index 1 carries 000002.
        const Tessivo::StampImprint stamp = Tessivo::stampImprint(
            page(i).original.size(), QStringLiteral("DOC-2026-00000%1").arg(i + 1), look, 300);
        // A null ink image would make the box empty, and the pixel loop below would pass without
        // comparing anything.
        ASSERT_FALSE(stamp.ink.isNull());
        const QRect box(stamp.origin, stamp.ink.size());
        const TessivoTest::PageState after(page(i));
        EXPECT_EQ(TessivoTest::changedOutside(before[i], after, box), 0) << names[i];
        // The levels must be those from before the stamp: stamping may not measure the page again.
        EXPECT_EQ(after.levels, before[i].levels) << names[i];
        // Inside the box the 1-bit page is the stamp: its text on white, no outline.
        int unlike = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                // Read through pixelColor(), which works whatever the image's format, while the
                // ink is read as one byte per pixel.
                const int shown = page(i).bitonalImage.pixelColor(box.x() + x, box.y() + y).red();
                unlike += shown != stamp.ink.constScanLine(y)[x];
            }
        EXPECT_EQ(unlike, 0) << names[i];
    }
}

// The black pixels of the 1-bit page outside its redactions, and those inside them.
std::pair<int, int> inkOutsideAndInsideRedactions(const Tessivo::BatchPage& page)
{
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < page.bitonalImage.height(); ++y)
        for (int x = 0; x < page.bitonalImage.width(); ++x) {
            // Reads one byte per pixel, where 0 is black. Rows are addressed by scan line because
            // lines can carry padding at their end.
            if (page.bitonalImage.constScanLine(y)[x] != 0) continue;
            // A pixel under several overlapping rectangles is still counted once.
            const bool redacted =
                std::any_of(page.redactionRects.cbegin(), page.redactionRects.cend(),
                            [&](const QRect& r) { return r.contains(x, y); });
            ++(redacted ? inside : outside);
        }
    return {outside, inside};
}

// A stamped or redacted blank sheet turned black when a later command enhanced its grey page
// again at the threshold of the unmarked sheet: the marks, now the page's only tone, had
// moved its paper far below that level.
TEST_F(StampingScans, AMarkedBlankSheetStaysWhiteWhenALaterCommandEnhancesItAgain)
{
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    // The lambdas hold the fixture and not a window, because the loop below replaces the window
    // for each combination and the command has to act on the new one.
    const Command commands[] = {
        {"style Clean", [this] { run([&] { features().pageStyle->changeStyle(1); }); }},
        {"bold stroke", [this] { run([&] { features().pageStyle->changeStroke(2); }); }},
        {"apply to all", [this] { run(Tessivo::CommandId::ApplyStyleToAllPages); }},
        {"rotate right", [this] { run(Tessivo::CommandId::RotateRight); }},
        {"rotate 180", [this] { run(Tessivo::CommandId::Rotate180); }},
    };
    const struct {
        const char* name;
        bool stamp;
        bool redact;
    } marks[] = {{"stamped", true, false}, {"redacted", false, true}, {"both", true, true}};
    // The sample set's blank sheet (a few specks, shading), and paper without any tone.
    TessivoTest::ScanSheet shaded;
    shaded.dpi = 200;
    shaded.widthInches = 4;
    shaded.heightInches = 3;
    shaded.speckles = 0.00004;
    shaded.shading = 25;
    // Every pixel is 255, so before marking the sheet gives the enhancement no tone at all to go
    // by.
    QImage white(800, 600, QImage::Format_Grayscale8);
    white.fill(255);
    const struct {
        const char* name;
        QImage image;
    } sheets[] = {{"shaded sheet", TessivoTest::drawScanSheet(shaded)}, {"white sheet", white}};

    // Two sheets, three kinds of marks and five commands make 30 combinations; the trace names the
    // one that failed.
    for (const auto& sheet : sheets) {
        for (const auto& mark : marks) {
            for (const Command& command : commands) {
                SCOPED_TRACE(std::string(sheet.name) + " " + mark.name + ", then " + command.name);
                // A new window for each combination, so the page, its style and its marks cannot
                // carry over, and page(0) is the sheet just added.
                window = std::make_unique<Tessivo::DesktopWindow>();
                ASSERT_TRUE(window->features().intake->addPageImage(
                    sheet.image, 200, QStringLiteral("blank.png"), QStringLiteral("blank"), false));
                if (mark.stamp) run(Tessivo::CommandId::QuickStampBatch);
                // Comes after the stamp, so in the "both" case the redaction is added to a page
                // that is already stamped.
                if (mark.redact) zone(Tessivo::ViewerTool::Redact, QRect(100, 80, 200, 120));
                // The baseline is taken with the marks in place but before the command, so only
                // the command's effect is judged.
                const auto [marked, redactedBefore] = inkOutsideAndInsideRedactions(page(0));

                command.run();

                const auto [ink, redacted] = inkOutsideAndInsideRedactions(page(0));
                const int area = page(0).bitonalImage.width() * page(0).bitonalImage.height();
                // Doubling allows for strokes that grow thicker. The one percent floor matters
                // when there is little or no ink outside the redactions: for 800 x 600 = 480000
                // pixels it is 4800, far below what a blackened sheet would show.
                EXPECT_LT(ink, std::max(2 * marked, area / 100)) << "of " << area << " pixels";
                if (mark.stamp) {
                    // The opposite failure: a page that stays white because the stamp was wiped
                    // out must not pass.
                    EXPECT_GT(ink, marked / 2) << "the stamp is still there";
                }
                // The exact count also holds for the rotations, as turning a rectangle along with
                // the page keeps its area.
                EXPECT_EQ(redacted, redactedBefore) << "the redactions stay black";
            }
        }
    }
}

// Adds no page, so the command meets an empty batch.
class StampingWithoutPages : public TessivoTest::PageEditTest {};

TEST_F(StampingWithoutPages, QuickStampAsksForPagesFirst)
{
    prompts.answer(QStringLiteral("Ok"));
    run(Tessivo::CommandId::QuickStampBatch);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Bates / Endorsement Stamp");
    EXPECT_EQ(prompts.asked()[0].text, "Open or scan document pages before stamping.");
    // The refusal has to come before any number is reserved, so not even a start number may have
    // been written.
    EXPECT_FALSE(QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"))
                     .contains(QStringLiteral("Stamping/StartNumber")));
}

TEST_F(Stamping, WhenTooFewNumbersAreLeftNothingIsStamped)
{
    StampSettings settings;
    // Close to the twelve-digit ceiling of the number field, so three pages no longer fit.
    settings.startNumber = 999999999998;
    Tessivo::saveStampSettings(settings);
    const QList<QImage> scans = originals();
    prompts.answer(QStringLiteral("Ok"));
    run(Tessivo::CommandId::QuickStampBatch);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked()[0].text,
              "Only 1 Bates numbers are left from 999999999998, too few for 3 pages. Set a new "
              "start number in the stamp settings.");
    // All or nothing: not even the first page is stamped with the number that is left, no undo
    // step appears and the stored number stays where it was.
    expectStamps(scans, {"", "", ""}, "refused");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(undoSteps(i), 0);
    EXPECT_EQ(storedNextNumber(), 999999999998);
}

TEST_F(Stamping, NothingHappensWhileBusy)
{
    const QList<QImage> scans = originals();
    // Both ways into stamping are tried under the busy flag. It is cleared again before the pages
    // are compared, and they must equal the scans.
    Access::setBusy(*window, true);
    run(Tessivo::CommandId::QuickStampBatch);
    run(Tessivo::CommandId::StampDialog);  // an unanswered dialog would fail the test
    Access::setBusy(*window, false);
    expectStamps(scans, {"", "", ""}, "busy");
}

}  // namespace
