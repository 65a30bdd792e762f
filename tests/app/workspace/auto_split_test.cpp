// The auto-split command on a real main window: each rule entered in its dialog and applied
// to a small batch, separator pages deleted or kept, barcode sheets drawn from zint symbols,
// header words from a stand-in OCR engine, cancelling, and the refusals.

#include "app/shell/batch/split_document.h"
#include "app/workspace/search_redact_dialog.h"
#include "core/imaging/qt/adapters/page_image_conversion.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/app/workspace/split_rule_entry.h"
#include "tests/support/desktop/page_engine_scope.h"
#include "tests/support/desktop/progress_cancel.h"
#include "tests/support/separator_sheets.h"
#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

using Tessivo::BatchPage;
using Tessivo::OcrPageResult;
using Tessivo::OcrWordBox;
using Tessivo::SplitRule;
using namespace TessivoTest;

constexpr int kSheetWidth = 360;
constexpr int kSheetHeight = 240;

// A white sheet with one symbol of `symbology` ("CODE128", "CODE39") reading `text` printed
// in its upper part, as the scanner would deliver it in grey.
QImage barcodeSheet(const char* symbology, const std::string& text)
{
    std::string error;
    const ModuleGrid grid = zint_symbol({"-b", symbology, "-d", text}, &error);
    // Not an ASSERT, because that needs a function returning void. When zint fails the test is
    // marked as failed and the sheet stays white.
    EXPECT_FALSE(grid.empty()) << error;
    TessivoCore::GrayBuffer page = blank_page(kSheetWidth, kSheetHeight);
    if (!grid.empty()) draw_symbol(page, grid, place_symbol(grid, 40, 30, 2, 60));
    return Tessivo::imageFromGrayBuffer(page);
}

// Has the size of the barcode sheets, so a page with a code differs from its neighbours by its ink
// and not by its format.
QImage whiteSheet()
{
    QImage sheet(kSheetWidth, kSheetHeight, QImage::Format_Grayscale8);
    sheet.fill(Qt::white);
    return sheet;
}

// Width, height and x are the same for all words, so tests place a word in or below the header by
// y alone.
OcrWordBox wordAt(const QString& text, float y)
{
    OcrWordBox word;
    word.text = text;
    word.x = 2.0f;
    word.y = y;
    word.width = 10.0f;
    word.height = 4.0f;
    return word;
}

class AutoSplitTest : public BatchWindowTest {
protected:
    // A fresh batch of `count` pages "A", "B", ...
    void startBatch(int count)
    {
        // Records and list are emptied together, because the window keeps one list row for each
        // page and the next case starts from the same window.
        records().clear();
        list()->clear();
        addPages(count);
        Access::batch(*window).setCurrentIndex(0);
    }

    // Enters `rule` in the auto-split dialog and applies it, to its end.
    void applyRule(const SplitRule& rule)
    {
        // Queued before the command runs, since the dialog opens inside run(). The rule goes
        // through the widgets, so the test also covers how the dialog reads them back.
        prompts.handleDialog([rule](QDialog& dialog) {
            enterSplitRule(dialog, rule);
            buttonWithText<QPushButton>(dialog, QStringLiteral("Apply Split Rule"))->click();
            return dialog.result();
        });
        Access::bindings(*window).run(Tessivo::CommandId::SplitBatchDialog);
        // The command may leave a long task behind. Finishing it here lets callers check records
        // and status at once.
        Access::finishLongTask(*window);
    }

    // Page `row` gets `grey` as its original and its enhancement, and the grey thresholded
    // at 128 as its 1-bit page (white when `blankBitonal`, as if thresholding lost the ink).
    void setPageImage(int row, const QImage& grey, bool blankBitonal = false)
    {
        // Keeps the copies of the page in step: original, sizes, grey map, 1-bit buffer and 1-bit
        // image. The input must have 8 bits per pixel, since its rows are read as one byte for
        // each pixel.
        BatchPage& page = records()[row];
        page.original = grey;
        page.pageWidth = grey.width();
        page.pageHeight = grey.height();
        page.scanOutput.width = grey.width();
        page.scanOutput.height = grey.height();
        // The buffers are appended to below, so the old contents must go first or the new image
        // would follow the old one.
        page.scanOutput.map.clear();
        page.bitonal.clear();
        for (int y = 0; y < grey.height(); ++y) {
            const uchar* line = grey.constScanLine(y);
            // Copies width() bytes of each row, because QImage pads its rows to a multiple of four
            // bytes while the map is packed without gaps.
            page.scanOutput.map.insert(page.scanOutput.map.end(), line, line + grey.width());
            for (int x = 0; x < grey.width(); ++x)
                page.bitonal.push_back(line[x] < 128 && !blankBitonal ? 0 : 255);
        }
        // This constructor wraps the buffer without copying it. copy() gives the image its own
        // memory, so it stays valid when page.bitonal is changed or moved.
        page.bitonalImage = QImage(page.bitonal.data(), grey.width(), grey.height(), grey.width(),
                                   QImage::Format_Grayscale8)
                                .copy();
        // The images were replaced directly in the record. The test with evicted pages needs these
        // new contents to come back from the swap store.
        page.dirty = true;
    }

    // The documents as "name:pages", the pages by their names: "Doc_001:AB Doc_002:C".
    QString documents()
    {
        QStringList parts;
        for (const Tessivo::SplitDocument& document : Access::batch(*window).splitDocuments({})) {
            QString names;
            for (const int row : document.pages) names += records()[row].sourceName;
            parts.append(document.name + QLatin1Char(':') + names);
        }
        return parts.join(QLatin1Char(' '));
    }

    // The starts and stems of every page, to compare before and after.
    QStringList marks()
    {
        // A page that starts a document gets a bar in front: "|B=Kept" is page B with a start and
        // the stem "Kept", while "A=" has neither.
        QStringList rows;
        for (const BatchPage& page : records())
            rows.append((page.splitBefore ? QStringLiteral("|") : QString()) + page.sourceName +
                        QLatin1Char('=') + page.customDocName);
        return rows;
    }

    QString status() { return window->statusBar()->currentMessage(); }
    // The report of a finished auto-split that left `documents` (as documents() gives them).
    static QString completion(const QString& documents)
    {
        // Counts the colons, one for each document: "Part_001:ABC Part_002:D" gives 2 and an empty
        // string gives 0. This works as long as no document name contains a colon.
        return QStringLiteral(
                   "Auto-Split complete: batch divided into %1 separate document(s). "
                   "Open Export Studio to save all files.")
            .arg(documents.count(QLatin1Char(':')));
    }
};

// Leaves the mode at its default, which is the rule that cuts after a fixed number of pages.
SplitRule everyN(int pagesPerDocument, const QString& stem)
{
    SplitRule rule;
    rule.pagesPerDocument = pagesPerDocument;
    rule.stemPrefix = stem;
    return rule;
}

// Cuts are counted from the first page and replace what was set before. The last document takes
// the remainder.
TEST_F(AutoSplitTest, EveryNPagesCutsFromTheFirstPageAndReplacesEarlierStarts)
{
    struct Case {
        const char* name;
        int pages;
        int pagesPerDocument;
        QString documents;
    };
    // Ten pages in threes give four documents, the last holding J alone. A size equal to the batch
    // gives one document and no empty second one.
    const Case cases[] = {
        {"3 on 10 pages", 10, 3,
         QStringLiteral("Part_001:ABC Part_002:DEF Part_003:GHI Part_004:J")},
        {"1 makes every page a document", 4, 1,
         QStringLiteral("Part_001:A Part_002:B Part_003:C Part_004:D")},
        {"N as large as the batch", 5, 5, QStringLiteral("Part_001:ABCDE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(c.pages);
        // An earlier start on page B with its own name. If it survived, the cases with 3 and 5
        // pages would show an extra cut and the name "Earlier".
        records()[1].splitBefore = true;
        records()[1].customDocName = QStringLiteral("Earlier");
        // The blanks around the stem must be trimmed before the number is added, otherwise the
        // name would not be "Part_001".
        applyRule(everyN(c.pagesPerDocument, QStringLiteral("  Part ")));
        EXPECT_EQ(documents(), c.documents);
        EXPECT_EQ(Access::batch(*window).splitPrefix(), QStringLiteral("Part"));
        EXPECT_EQ(status(), completion(c.documents));
        EXPECT_FALSE(Access::busy(*window));
    }
}

// A blank page ends the document before it. Deleted or kept, it makes the following page start a
// new one.
TEST_F(AutoSplitTest, BlankSheetsSeparateDocumentsAndMayBeDeleted)
{
    struct Case {
        const char* name;
        QString blanks;  // names of the blank pages
        int pages;
        bool remove;
        QString documents;
    };
    // With B, D and E blank, deleting them leaves A, C and F, each a document; the two blanks in a
    // row do not produce an empty one. Keeping them gives AB and CD, then E alone, because D has
    // already ended its document, then F.
    const Case cases[] = {
        // A, blank, B, blank, blank, C.
        {"deleted", QStringLiteral("BDE"), 6, true,
         QStringLiteral("Doc_001:A Doc_002:C Doc_003:F")},
        {"kept, each ending the document before it", QStringLiteral("BDE"), 6, false,
         QStringLiteral("Doc_001:AB Doc_002:CD Doc_003:E Doc_004:F")},
        {"a deleted first page leaves no start on the new first page", QStringLiteral("A"), 3, true,
         QStringLiteral("Doc_001:BC")},
        {"a kept first page is a document of its own", QStringLiteral("A"), 3, false,
         QStringLiteral("Doc_001:A Doc_002:BC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(c.pages);
        QList<qint64> blankIds;
        for (BatchPage& page : records()) {
            page.isBlankCandidate = c.blanks.contains(page.sourceName);
            // The ids are collected before the run, because the records of deleted pages are gone
            // afterwards.
            if (page.isBlankCandidate) blankIds.append(page.swapId);
        }
        SplitRule rule;
        rule.mode = 1;
        rule.removeBlankSeparators = c.remove;
        applyRule(rule);

        EXPECT_EQ(documents(), c.documents);
        // The first page starts a document anyway, so it may not carry a mark, not even when it
        // moved up because the page before it was deleted.
        EXPECT_FALSE(records().first().splitBefore);
        EXPECT_EQ(list()->count(), records().size());
        EXPECT_EQ(records().size(), c.remove ? c.pages - c.blanks.size() : c.pages);
        // Deleting a page must also remove its stored pristine file, and a kept page must still
        // have one. Looking just at the records would miss a file left behind.
        for (const qint64 id : blankIds)
            EXPECT_EQ(QFile::exists(store().pristinePath(id)), !c.remove) << id;
    }
}

// Deletion is the default of the blank rule, so the option is not set here. With no page left, the
// current index must fall back to 0 and the report counts 0 documents.
TEST_F(AutoSplitTest, RemovingEverySeparatorLeavesAnEmptyBatch)
{
    startBatch(3);
    for (BatchPage& page : records()) page.isBlankCandidate = true;
    SplitRule rule;
    rule.mode = 1;
    applyRule(rule);

    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Access::batch(*window).currentIndex(), 0);
    EXPECT_EQ(status(), completion(QString()));
    EXPECT_FALSE(Access::busy(*window));
}

// A page separates documents when its header words contain the keyword or when it carries
// separator bars. A kept sheet begins the new document, unlike a kept blank page, which ends the
// old one.
TEST_F(AutoSplitTest, SeparatorSheetsAndHeaderKeywordsSeparateDocuments)
{
    // Pages 40 x 50: the header band ends at row 17.
    std::atomic<int> recognitions = 0;
    // Stands in for the OCR engine and counts its calls. The counter is atomic because the engine
    // may be called from another thread than the one that checks it.
    const EngineScope engine([&](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
        ++recognitions;
        OcrPageResult result;
        // At 17.4 the word still counts as header text, while page D has its keyword at 17.5 and
        // is not taken for a separator.
        result.words = {wordAt(QStringLiteral("Separator"), 17.4f),
                        wordAt(QStringLiteral("sheet"), 17.4f)};
        result.text = QStringLiteral("Separator sheet");
        result.ok = true;
        return result;
    });
    struct Case {
        const char* name;
        QString keyword;
        bool remove;
        QString documents;
        // Expected engine calls. Pages with valid words must not be recognised again, so at most
        // page B needs a call.
        int recognitions;
    };
    // Deleting B and E leaves A, CD and F. Keeping them gives A, BCD and EF. A keyword of blanks
    // is no keyword: page B is then not recognised at all, and the bars on E make the one cut
    // between D and E.
    const Case cases[] = {
        // B: keyword recognised on demand; D: keyword below the band; E: separator bars.
        {"keyword and bars, sheets deleted", QStringLiteral("separator"), true,
         QStringLiteral("Doc_001:A Doc_002:CD Doc_003:F"), 1},
        {"keyword and bars, sheets kept", QStringLiteral("separator"), false,
         QStringLiteral("Doc_001:A Doc_002:BCD Doc_003:EF"), 1},
        {"no keyword: bars only, no OCR", QStringLiteral("   "), false,
         QStringLiteral("Doc_001:ABCD Doc_002:EF"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(6);
        // Words of the pages A to F. The upper-case "SEPARATOR" on D would match the keyword
        // regardless of case, so its position is what keeps it from separating.
        const QList<QList<OcrWordBox>> words = {
            {wordAt(QStringLiteral("Invoice"), 2.0f)},
            {},
            {wordAt(QStringLiteral("text"), 4.0f)},
            {wordAt(QStringLiteral("Page"), 3.0f), wordAt(QStringLiteral("SEPARATOR"), 17.5f)},
            {},
            {wordAt(QStringLiteral("body"), 30.0f)},
        };
        for (int row = 0; row < 6; ++row) {
            records()[row].ocrWords = words[row];
            // Page B alone has no valid words. E has none either but counts as recognised, so it
            // is found by its bars without an OCR call.
            records()[row].ocrValid = row != 1;
        }
        records()[4].hasPatchHeader = true;
        // The engine lives through all cases, so the counter starts again for each of them.
        recognitions = 0;
        SplitRule rule;
        rule.mode = 2;
        rule.headerKeyword = c.keyword;
        rule.removePatchSheets = c.remove;
        applyRule(rule);

        EXPECT_EQ(documents(), c.documents);
        EXPECT_EQ(recognitions, c.recognitions);
        EXPECT_EQ(status(), completion(c.documents));
    }
}

// A sheet with a readable code starts a document, which may take the value as its name. When the
// sheet is deleted, the name and the start pass to the page after it.
TEST_F(AutoSplitTest, BarcodeSheetsSeparateAndNameDocuments)
{
    struct Case {
        const char* name;
        QString prefix;
        bool nameFromBarcode;
        bool remove;
        QString documents;
    };
    // A reads INV-7 (Code 128), D reads INV-8 (Code 39).
    const Case cases[] = {
        {"named, sheets deleted", QString(), true, true, QStringLiteral("INV-7:BC INV-8:E")},
        {"named, sheets kept", QStringLiteral("inv-"), true, false,
         QStringLiteral("INV-7:ABC INV-8:DE")},
        {"numbered, sheets deleted", QString(), false, true,
         QStringLiteral("Doc_001:BC Doc_002:E")},
        {"a prefix no sheet has", QStringLiteral("clm"), true, true,
         QStringLiteral("Doc_001:ABCDE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(5);
        // All pages get a white image of the same size first, and A and D are then replaced, so
        // the codes are the one thing that can cause a cut.
        for (int row = 0; row < 5; ++row) setPageImage(row, whiteSheet());
        setPageImage(0, barcodeSheet("CODE128", "INV-7"));
        setPageImage(3, barcodeSheet("CODE39", "INV-8"));
        SplitRule rule;
        rule.mode = 3;
        rule.barcodePrefix = c.prefix;
        rule.nameFromBarcode = c.nameFromBarcode;
        rule.removeBarcodeSheets = c.remove;
        applyRule(rule);

        EXPECT_EQ(documents(), c.documents);
        EXPECT_EQ(status(), completion(c.documents));
    }
}

// The middle page is each sheet of separator_sheet_cases: a separator takes the document
// name its value gives, which a value holding personal data never gives (document names
// reach file names and titles).
TEST_F(AutoSplitTest, SeparatorSheetsAsEveryProgramSplitsThem)
{
    for (const SeparatorSheetCase& c : separator_sheet_cases()) {
        SCOPED_TRACE(c.name);
        // Page B is the sheet under test, between two white pages, so a cut there shows clearly in
        // the result.
        startBatch(3);
        for (int row = 0; row < 3; ++row) setPageImage(row, whiteSheet());
        setPageImage(1, Tessivo::imageFromGrayBuffer(separator_sheet(c.code)));
        SplitRule rule;
        rule.mode = 3;
        rule.nameFromBarcode = true;
        rule.removeBarcodeSheets = true;
        applyRule(rule);

        // An empty value means the sheet separates but gives no name. The document then gets its
        // number, which is 002 because A is the first.
        const QString second =
            c.value.empty() ? QStringLiteral("Doc_002") : QString::fromStdString(c.value);
        // A separating sheet is deleted, leaving A and C in two documents. Any other sheet remains
        // as an ordinary page, so all three stay together.
        const QString expected = c.separates ? QStringLiteral("Doc_001:A ") + second + ":C"
                                             : QStringLiteral("Doc_001:ABC");
        EXPECT_EQ(documents().toStdString(), expected.toStdString());
    }
}

// The scan must read pages that are not in memory and must try the grey scan when the 1-bit page
// shows no code. Missing either would lose the cut at N.
TEST_F(AutoSplitTest, BarcodesAreReadOnEvictedPagesAndOnTheGreyScan)
{
    // 14 pages: two must live in the swap store at any time. N is an evicted sheet whose
    // code only the grey scan still shows.
    startBatch(14);
    for (int row = 0; row < 14; ++row) setPageImage(row, whiteSheet());
    setPageImage(5, barcodeSheet("CODE128", "BOX-1"));
    // The flag leaves the 1-bit page white while the grey image keeps the bars of the code.
    setPageImage(13, barcodeSheet("CODE39", "BOX-2"), true);
    // Bringing the first twelve pages into memory pushes out the last ones. Page 0 is then given
    // as the row for the eviction that follows.
    for (int row = 0; row < 12; ++row) ASSERT_TRUE(Access::batch(*window).ensureResident(row));
    Access::batch(*window).evictResident(0);
    // The test proves nothing if N is still in memory, so it stops here in that case.
    ASSERT_FALSE(records()[13].resident);

    SplitRule rule;
    rule.mode = 3;
    applyRule(rule);

    // F and N appear in their documents, so a code sheet is kept by default and its value names
    // the document.
    EXPECT_EQ(documents(), QStringLiteral("Doc_001:ABCDE BOX-1:FGHIJKLM BOX-2:N"));
    // Reading fourteen pages may not leave more of them in memory than the limit allows.
    EXPECT_LE(std::count_if(records().cbegin(), records().cend(),
                            [](const BatchPage& page) { return page.resident; }),
              Tessivo::kMaxResidentPages);
}

// A cancelled scan must change nothing, even for separators it has already found. Starts, stems,
// prefix and pages are compared with their state before the run.
TEST_F(AutoSplitTest, CancellingAScanKeepsStartsStemsAndPrefix)
{
    struct Case {
        const char* name;
        int mode;
    };
    const Case cases[] = {{"header keywords", 2}, {"barcodes", 3}};
    // Answers successfully but without words, so recognition adds no separator of its own and the
    // scan simply goes on to the next page.
    const EngineScope engine([](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
        OcrPageResult result;
        result.ok = true;
        return result;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(5);
        for (int row = 0; row < 5; ++row) setPageImage(row, whiteSheet());
        // Separators on the first two pages, which are scanned before the cancel.
        setPageImage(0, barcodeSheet("CODE128", "INV-7"));
        records()[1].hasPatchHeader = true;
        // Without valid words the header rule has to recognise the pages, which gives the cancel a
        // scan to interrupt.
        for (BatchPage& page : records()) page.ocrValid = false;
        // Gives B a start and a name and D a start without a name, so the comparison covers both
        // kinds of mark.
        records()[1].splitBefore = true;
        records()[1].customDocName = QStringLiteral("Kept");
        records()[3].splitBefore = true;
        Access::batch(*window).setSplitPrefix(QStringLiteral("Old"));
        // Taken after the old split is in place and before the rule runs.
        const QStringList before = marks();

        SplitRule rule;
        rule.mode = c.mode;
        // Both deletions are switched on, so a page removed before the cancel would show in the
        // counts below.
        rule.removePatchSheets = true;
        rule.removeBarcodeSheets = true;
        rule.stemPrefix = QStringLiteral("New");
        {
            // The cancel is armed for this block alone, so it cannot reach the next case.
            const CancelAt cancel(*window, 2);
            applyRule(rule);
        }

        EXPECT_EQ(marks(), before);
        EXPECT_EQ(Access::batch(*window).splitPrefix(), QStringLiteral("Old"));
        EXPECT_EQ(records().size(), 5);
        EXPECT_EQ(list()->count(), 5);
        EXPECT_EQ(status(),
                  QStringLiteral("Auto-Split canceled — kept previous document boundaries."));
        EXPECT_FALSE(Access::busy(*window));
        // The progress dialog of the scan must be gone as well, not just hidden behind the status
        // line.
        EXPECT_TRUE(window->findChildren<QProgressDialog*>().isEmpty());
    }
}

// Clearing removes starts and names, the name of the first page included, and numbers the one
// remaining document with the new stem.
TEST_F(AutoSplitTest, ClearingMergesTheBatchIntoOneDocument)
{
    startBatch(4);
    records()[2].splitBefore = true;
    records()[2].customDocName = QStringLiteral("Second");
    records()[0].customDocName = QStringLiteral("First");
    SplitRule rule;
    rule.mode = 4;
    rule.stemPrefix = QStringLiteral("Merged");
    applyRule(rule);

    EXPECT_EQ(documents(), QStringLiteral("Merged_001:ABCD"));
    EXPECT_EQ(status(),
              QStringLiteral("Cleared all batch document split markers (1 combined document)."));
    EXPECT_FALSE(Access::busy(*window));
}

// Results found before a split name the old documents: every run that sets the split drops
// them, also when no page is deleted.
TEST_F(AutoSplitTest, EveryRunDropsOpenSearchResults)
{
    SplitRule blanksKept;
    blanksKept.mode = 1;
    blanksKept.removeBlankSeparators = false;
    SplitRule clear;
    clear.mode = 4;
    // Covers a rule that needs no scan, a rule that could delete but keeps its pages, and the
    // clearing, since a deletion would drop the results by itself.
    const struct {
        const char* name;
        SplitRule rule;
    } cases[] = {
        {"every 2 pages", everyN(2, QStringLiteral("Doc"))},
        {"blank sheets kept", blanksKept},
        {"clear all markers", clear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startBatch(4);
        for (BatchPage& page : records()) {
            page.ocrWords = {wordAt(QStringLiteral("Invoice"), 2.0f)};
            page.ocrValid = true;
        }
        records()[2].splitBefore = true;
        Access::bindings(*window).run(Tessivo::CommandId::SearchDialog);
        auto* studio = window->findChild<Tessivo::SearchRedactDialog*>();
        ASSERT_NE(studio, nullptr);
        studio->queryEdit->setText(QStringLiteral("invoice"));
        // Starts the search by the name of the method. The call returns false when there is no
        // such method, so a renamed one fails here and not in the count below.
        ASSERT_TRUE(QMetaObject::invokeMethod(studio, "onRunSearch"));
        auto* results = studio->findChild<QTreeWidget*>();
        // One hit for each page. Without hits there would be nothing to drop and the later check
        // would pass for no reason.
        ASSERT_EQ(results->topLevelItemCount(), 4);

        applyRule(c.rule);
        // No page went away, so the emptied result list is due to the new split alone.
        EXPECT_EQ(records().size(), 4);
        EXPECT_EQ(results->topLevelItemCount(), 0);
    }
}

// Covers the ways in which the command must leave the batch alone: too few pages, a busy window, a
// cancelled dialog and a window that became busy behind the dialog.
TEST_F(AutoSplitTest, RefusesWithoutTwoPagesWhileBusyAndWhenDismissed)
{
    // One page: a notice instead of the dialog.
    startBatch(1);
    prompts.answer(QStringLiteral("OK"));
    Access::bindings(*window).run(Tessivo::CommandId::SplitBatchDialog);
    // The checks below read the first prompt, so the test ends here when no notice was given.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Split Batch into Documents"));
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("Load or scan at least 2 pages in the batch queue to configure "
                             "multi-document splitting."));

    // Busy: nothing at all (an unexpected dialog or notice would fail the test).
    startBatch(4);
    Access::setBusy(*window, true);
    Access::bindings(*window).run(Tessivo::CommandId::SplitBatchDialog);
    Access::setBusy(*window, false);

    struct Case {
        const char* name;
        std::function<int(QDialog&)> handler;
    };
    const Case cases[] = {
        {"cancelled dialog",
         [](QDialog& dialog) {
             // The rule is filled in before cancelling. If it were applied anyway, each page would
             // become a document with the stem "New".
             enterSplitRule(dialog, everyN(1, QStringLiteral("New")));
             buttonWithText<QPushButton>(dialog, QStringLiteral("Cancel"))->click();
             return dialog.result();
         }},
        {"a long operation started while the dialog was open",
         [this](QDialog& dialog) {
             enterSplitRule(dialog, everyN(1, QStringLiteral("New")));
             // The dialog is accepted, but the window is busy by then. The command therefore has
             // to look at the busy state again after the dialog closes and not just before it
             // opens.
             Access::setBusy(*window, true);
             return static_cast<int>(QDialog::Accepted);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that a change made by one case cannot hide in the next.
        records()[2].splitBefore = true;
        records()[2].customDocName = QStringLiteral("Kept");
        Access::batch(*window).setSplitPrefix(QStringLiteral("Old"));
        const QStringList before = marks();
        prompts.handleDialog(c.handler);
        Access::bindings(*window).run(Tessivo::CommandId::SplitBatchDialog);
        // The second handler leaves the window busy, and this ends that state before the checks.
        Access::setBusy(*window, false);
        EXPECT_EQ(marks(), before);
        EXPECT_EQ(Access::batch(*window).splitPrefix(), QStringLiteral("Old"));
    }
}

}  // namespace
