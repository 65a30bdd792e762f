// The quick exports, Save As and the export dialog's openers on a main window, and the export
// folder they propose and remember.

#include "app/desktop/desktop_features.h"
#include "app/shell/settings_stores.h"
#include "app/tools/export/export_dialog.h"
#include "app/tools/export/export_directory.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>

namespace {

using Tessivo::MainWindowTestAccess;
using namespace TessivoTest;
namespace fs = std::filesystem;

// Adds just a path helper to the export fixture, which supplies the window, the batch records, the
// scripted prompts and the recorded completion notice. Tests queue the dialog's answer and
// expectCompletion() before running a command, then finish the long task before reading files.
class QuickExportTest : public ExportTest {
protected:
    QString home(const QString& name) const { return QDir::home().filePath(name); }
};

// Pins the order of preference: the remembered folder, then Desktop, then Documents, then the home
// directory itself, skipping those that do not exist.
TEST_F(QuickExportTest, ExportFolderIsTheFirstThatExists)
{
    const QString remembered = QString::fromStdString(make_temp_dir("remembered").string());
    struct Row {
        const char* name;
        QString stored;
        bool desktop;
        bool documents;
        QString expected;
    };
    // The stored path in the fourth row has a space on either side while the expected one has
    // none, so the value must be trimmed before it is looked up.
    const Row rows[] = {
        {"nothing exists", "", false, false, QDir::homePath()},
        {"documents only", "", false, true, home("Documents")},
        {"desktop first", "", true, true, home("Desktop")},
        {"remembered folder wins", " " + remembered + " ", true, true, remembered},
        {"remembered folder gone", "/no/such/folder", true, true, home("Desktop")},
    };
    for (const Row& r : rows) {
        // Both folders are removed and rebuilt per row so that an earlier row cannot decide a
        // later one. The removal acts on whatever QDir::home() returns, so the test needs a
        // scratch home directory.
        QDir(home("Desktop")).removeRecursively();
        QDir(home("Documents")).removeRecursively();
        if (r.desktop) QDir().mkpath(home("Desktop"));
        if (r.documents) QDir().mkpath(home("Documents"));
        Tessivo::ProgramSettings().setValue(QStringLiteral("export/lastDirectory"), r.stored);
        EXPECT_EQ(Tessivo::defaultExportDirectory(), r.expected) << r.name;
    }
    // A gone folder is skipped, not overwritten, and a file in a missing folder is not kept.
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("export/lastDirectory")).toString(),
              "/no/such/folder");
    Tessivo::rememberExportDirectory(QStringLiteral("/no/such/folder/either/x.pdf"));
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("export/lastDirectory")).toString(),
              "/no/such/folder");
    // The argument is a file path and what gets stored is its folder. The file x.pdf does not
    // exist; an existing folder is enough.
    Tessivo::rememberExportDirectory(remembered + QStringLiteral("/x.pdf"));
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("export/lastDirectory")).toString(),
              remembered);
}

TEST_F(QuickExportTest, QuickPdfFollowsTheStoredEncodingAndArchiveChoice)
{
    addPages(2);
    struct Row {
        const char* name;
        // Written to the settings as it stands. Mode 7 is outside the modes 0 to 2 used by the
        // other rows and must still give a usable export.
        QVariant mode;
        bool originals;
        // Text that must occur in the pdfimages listing of the exported file.
        const char* encoding;
    };
    const Row rows[] = {
        {"G4", 0, false, "ccitt"},
        {"Flate", 1, false, "image"},
        {"unknown mode means Flate", 7, false, "image"},
        {"mixed raster", 2, false, "jpeg"},
        {"originals toggle", 0, true, "ccitt"},
    };
    QAction* originalsToggle = TessivoTest::embedOriginalsItem(window());
    const fs::path out = folder("quick");
    for (const Row& r : rows) {
        // The mode is stored just before the run, on a window that already exists, so the export
        // has to read the setting when the command starts and not once at start-up.
        Tessivo::ProgramSettings().setValue(QStringLiteral("export/pdfEncodingMode"), r.mode);
        originalsToggle->setChecked(r.originals);
        // The first five characters name the file: "mixed raster" becomes mixed.pdf and "G4" stays
        // G4.pdf. A new row needs a different beginning, or it would write over another row's
        // file.
        const fs::path pdf = out / (std::string(r.name).substr(0, 5) + ".pdf");
        prompts.chooseSaveFile(QString::fromStdString(pdf.string()));
        expectCompletion();
        MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportPdf);
        MainWindowTestAccess::finishLongTask(window());
        const std::string list = toolOutput({"pdfimages", "-list", pdf.string()});
        EXPECT_NE(list.find(r.encoding), std::string::npos) << r.name << list;
        const std::string info = toolOutput({"pdfinfo", pdf.string()});
        // The title is the file's name only for archives (no author is stored).
        EXPECT_EQ(info.find("Title:") != std::string::npos, r.originals) << r.name << info;
        // One original is attached per page, so the count in this text follows addPages(2) above.
        // With the toggle off, the text must be absent.
        EXPECT_EQ(toolOutput({"pdfdetach", "-list", pdf.string()}).find("2 embedded files") !=
                      std::string::npos,
                  r.originals)
            << r.name;
    }
    const auto& dialogs = prompts.saveDialogs();
    // Stops the test before dialogs[0] is read from an empty list.
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs[0].caption, "Export Searchable 1-Bit PDF");
    // The base name carries its "_Cleaned" already: the mark is not given twice.
    EXPECT_TRUE(dialogs[0].proposedPath.endsWith("/Stem_Cleaned.pdf"))
        << dialogs[0].proposedPath.toStdString();
    EXPECT_EQ(dialogs[0].filter, "PDF Documents (*.pdf)");
}

TEST_F(QuickExportTest, QuickTiffAndTranscriptUseTheirOwnNames)
{
    MainWindowTestAccess::bindings(window()).run(
        Tessivo::CommandId::ExportTiff);  // no pages: no dialog at all
    MainWindowTestAccess::finishLongTask(window());
    EXPECT_TRUE(prompts.saveDialogs().isEmpty());
    addPages(2);
    // An empty path stands for a cancelled save dialog. No completion is expected for this run,
    // and its dialog still counts as the first entry in the list checked below.
    prompts.chooseSaveFile(QString());
    MainWindowTestAccess::bindings(window()).run(
        Tessivo::CommandId::ExportTiff);  // cancelled: nothing written
    MainWindowTestAccess::finishLongTask(window());
    const fs::path out = folder("quick");
    prompts.chooseSaveFile(QString::fromStdString((out / "t.tif").string()));
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportTiff);
    MainWindowTestAccess::finishLongTask(window());
    prompts.chooseSaveFile(QString::fromStdString((out / "t.txt").string()));
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportBatchOcrText);
    MainWindowTestAccess::finishLongTask(window());
    // The listing has to match exactly, so temporary files left beside the two outputs would fail
    // the test too.
    EXPECT_EQ(folder_listing(out), (std::vector<std::string>{"t.tif", "t.txt"}));
    const auto& dialogs = prompts.saveDialogs();
    // Three dialogs: the cancelled TIFF, the saved TIFF and the transcript. The run without pages
    // added none, so entries 1 and 2 belong to the two saved files.
    ASSERT_EQ(dialogs.size(), 3);
    EXPECT_TRUE(dialogs[1].proposedPath.endsWith("/Stem_Cleaned.tif"))
        << dialogs[1].proposedPath.toStdString();
    EXPECT_EQ(dialogs[1].caption, "Export 1-Bit CCITT G4 TIFF");
    EXPECT_TRUE(dialogs[2].proposedPath.endsWith("Stem_Cleaned_OCR.txt"));
    EXPECT_EQ(dialogs[2].caption, "Export Batch OCR Plain Text");
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("export/lastDirectory")).toString(),
              QString::fromStdString(out.string()));
}

// An extension typed in the name wins over the chosen filter: "scan.tif" under the PNG filter is
// written as TIFF. The filter decides only for a bare name, whose extension is then added, so
// "doc" becomes doc.pdf.
TEST_F(QuickExportTest, SaveAsDecidesTheFormatByNameThenFilter)
{
    addPages(1);
    const QString png = QStringLiteral("1-Bit Cleaned PNG Image (*.png)");
    const QString pdf = QStringLiteral("Searchable 1-Bit PDF (*.pdf)");
    struct Row {
        const char* name;
        QString typed;
        QString filter;
        const char* written;
        // The extension kept for the next proposal, in lower case: "scan.PDF" keeps its spelling
        // on disk but is remembered as "pdf".
        const char* remembered;
    };
    const Row rows[] = {
        {"PNG filter, bare name", "scan", png, "scan.png", "png"},
        {"PNG filter, TIFF name", "scan.tif", png, "scan.tif", "tif"},
        {"PDF by name", "scan.PDF", png, "scan.PDF", "pdf"},
        {"PDF filter, bare name", "doc", pdf, "doc.pdf", "pdf"},
    };
    for (const Row& r : rows) {
        // A folder per row, so the listing below shows exactly what that one save wrote.
        const fs::path out = folder(r.name);
        prompts.chooseSaveFile(QString::fromStdString((out / r.typed.toStdString()).string()),
                               r.filter);
        expectCompletion();
        MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::SaveProcessedAs);
        MainWindowTestAccess::finishLongTask(window());
        EXPECT_EQ(folder_listing(out), std::vector<std::string>{r.written}) << r.name;
        EXPECT_EQ(
            Tessivo::ProgramSettings().value(QStringLiteral("export/quickSaveExt")).toString(),
            r.remembered)
            << r.name;
    }
    const QImage saved(
        QString::fromStdString((folder("PNG filter, bare name") / "scan.png").string()));
    const auto& dialogs = prompts.saveDialogs();
    ASSERT_EQ(dialogs.size(), 4);
    EXPECT_EQ(dialogs[0].caption, "Save Processed Document As");
    // The proposals depend on the order of the rows, since each save sets the next one's
    // extension. The first shows the default, TIFF; the second shows PNG because the first row
    // saved one; the fourth shows PDF after "scan.PDF".
    EXPECT_TRUE(dialogs[0].proposedPath.endsWith("Stem_Cleaned.tif"))
        << dialogs[0].proposedPath.toStdString();
    EXPECT_EQ(dialogs[0].proposedFilter, "1-Bit Cleaned TIFF - CCITT Group 4 (*.tif *.tiff)");
    EXPECT_TRUE(dialogs[1].proposedPath.endsWith("Stem_Cleaned.png"));
    EXPECT_EQ(dialogs[1].proposedFilter, png);
    EXPECT_TRUE(dialogs[3].proposedPath.endsWith("Stem_Cleaned.pdf"));
    EXPECT_EQ(dialogs[3].proposedFilter, pdf);
}

// With several pages the typed name serves as a pattern: Invoice.png leads to Invoice_001.png up
// to Invoice_007.png, numbered from 1 and padded to three digits.
TEST_F(QuickExportTest, SavingPngOfABatchWritesNumberedPagesBesideTheName)
{
    addPages(7);
    const fs::path out = folder("png_batch");
    prompts.chooseSaveFile(QString::fromStdString((out / "Invoice.png").string()));
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::SaveProcessedAs);
    MainWindowTestAccess::finishLongTask(window());
    const std::vector<std::string> files = folder_listing(out);
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files.front(), "Invoice_001.png");
    EXPECT_EQ(files.back(), "Invoice_007.png");
    EXPECT_EQ(completion.value(0), "Individual Pages Exported");

    // The current page alone: its number in the proposal, the PNG written directly.
    MainWindowTestAccess::batch(window()).setCurrentIndex(2);
    const fs::path page = folder("png_page") / "third.png";
    prompts.chooseSaveFile(QString::fromStdString(page.string()));
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::SaveCurrentPageAs);
    MainWindowTestAccess::finishLongTask(window());
    EXPECT_TRUE(prompts.saveDialogs().last().proposedPath.endsWith("Stem_Cleaned_p3.png"));
    EXPECT_EQ(prompts.saveDialogs().last().caption, "Save Processed Page As");
    EXPECT_EQ(completion.value(0), "Processed PNG Saved");
    EXPECT_TRUE(completion.value(1).endsWith("• 1-Bit Monochrome PNG (300 DPI)"));
    // PNG stores its resolution in dots per metre: 300 / 0.0254 = 11811.02, rounded to 11811. The
    // file's own figure thus agrees with the 300 DPI in the completion text.
    EXPECT_EQ(QImage(QString::fromStdString(page.string())).dotsPerMeterX(), 11811);
    EXPECT_EQ(window().statusBar()->currentMessage(), "Saved 1-bit PNG: third.png");
}

// Saving and the export dialog each explain the missing pages in a message box, while the
// individual pages command stays silent: three commands run, two answers are queued and two
// prompts are recorded.
TEST_F(QuickExportTest, CommandsWithoutPagesExplainThemselves)
{
    prompts.answer(QStringLiteral("Ok"));
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::SaveProcessedAs);
    MainWindowTestAccess::finishLongTask(window());
    prompts.answer(QStringLiteral("Ok"));
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportStudio);
    MainWindowTestAccess::finishLongTask(window());
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportIndividualPages);
    MainWindowTestAccess::finishLongTask(window());
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[0].title, "Save Processed Document");
    EXPECT_EQ(prompts.asked()[0].text, "Scan or open a document page before saving.");
    EXPECT_EQ(prompts.asked()[1].title, "Export Studio");
    EXPECT_EQ(prompts.asked()[1].text, "Scan or open document pages before exporting.");
}

// Names come from the batch, not from the page on screen: the dialog proposes the batch's
// first page, split documents are named and titled after their own first pages, and a page
// opened from an exported file does not get its "_Cleaned" mark twice.
TEST_F(QuickExportTest, ExportNamesComeFromTheBatchAndKeepOneCleanedMark)
{
    addPages(4);
    // Pads the number to two digits, giving p01, p02, p03 and p04, so a name in the results can be
    // traced to its page.
    for (int i = 0; i < 4; ++i)
        records()[i].sourceStem = QStringLiteral("p%1").arg(i + 1, 2, 10, QChar('0'));
    // The split falls before the third page, which makes two documents, pages 1 and 2 and pages 3
    // and 4. Their names must therefore start with p01 and p03.
    records()[2].splitBefore = true;
    window().show();
    // Puts the fourth page on screen. A dialog that took its name from the visible page would
    // propose p04 and fail the check below.
    MainWindowTestAccess::showCurrentRow(window(), 3);
    const fs::path out = folder("split");
    QString proposedTitle;
    prompts.handleDialog([&](QDialog& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text().startsWith("Archival PDF/A")) box->setChecked(true);
        // The fields are found by position: the second line edit holds the title and the last one
        // the destination. Adding or reordering line edits in the dialog changes what this handler
        // reads and writes.
        proposedTitle = dialog.findChildren<QLineEdit*>().value(1)->text();
        // The destination here is a folder, since the split batch gives several files; the export
        // dialog test further down gives a file path in the same field.
        dialog.findChildren<QLineEdit*>().last()->setText(QString::fromStdString(out.string()));
        // The handler returns dialog.result() and not a fixed Accepted, so saveSettings() has to
        // run first, as its outcome decides whether the export goes ahead.
        static_cast<Tessivo::ExportDialog&>(dialog).saveSettings();
        return dialog.result();
    });
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportStudio);
    MainWindowTestAccess::finishLongTask(window());
    EXPECT_EQ(proposedTitle, "p01_Cleaned");
    ASSERT_EQ(folder_listing(out),
              (std::vector<std::string>{"p01_Cleaned.pdf", "p03_Cleaned.pdf"}));
    for (const std::string name : {"p01_Cleaned", "p03_Cleaned"}) {
        const QString info =
            QString::fromStdString(toolOutput({"pdfinfo", (out / (name + ".pdf")).string()}));
        // Takes what follows "Title:" up to the end of that line; trimming then removes the
        // padding pdfinfo puts between label and value.
        const QString title = info.section(QStringLiteral("Title:"), 1).section('\n', 0, 0);
        EXPECT_EQ(title.trimmed().toStdString(), name) << info.toStdString();
    }

    // The fourth record is the current page and also the last. The quick PDF's proposal follows
    // its stem, not p01 as in the export dialog, and the mark it already carries is not added
    // again.
    records()[3].sourceStem = QStringLiteral("reimport_Cleaned");
    prompts.chooseSaveFile(QString());
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportPdf);
    MainWindowTestAccess::finishLongTask(window());
    ASSERT_EQ(prompts.saveDialogs().size(), 1);
    EXPECT_TRUE(prompts.saveDialogs()[0].proposedPath.endsWith("/reimport_Cleaned.pdf"))
        << prompts.saveDialogs()[0].proposedPath.toStdString();
}

TEST_F(QuickExportTest, ExportStudioRunsWhatTheDialogDescribes)
{
    addPages(3);
    // The active profile exports TIFF.
    Tessivo::JobProfile tiff = window().features().jobProfiles->capture();
    // Must come back as the format index the dialog opens with, which is checked through
    // startFormat after the run.
    tiff.preferredExport = 1;
    window().features().jobProfiles->apply(tiff, false);
    // Switched on here so that unticking the box in the dialog has a visible effect: the window's
    // own item must be off after the export.
    TessivoTest::ocrLayerItem(window())->setChecked(true);
    const fs::path out = folder("studio");
    int startFormat = -1;
    prompts.handleDialog([&](QDialog& dialog) {
        auto& exportDialog = static_cast<Tessivo::ExportDialog&>(dialog);
        auto* format = dialog.findChild<QComboBox*>();
        // Read before the handler picks another format, because the next line would overwrite the
        // value taken from the profile.
        startFormat = format->currentIndex();
        // Index 0 is the PDF format, as the page count of studio.pdf confirms below. The choice in
        // the dialog thus outranks the TIFF preference of the profile.
        format->setCurrentIndex(0);
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text().startsWith("Embed invisible")) box->setChecked(false);
        exportDialog.findChildren<QLineEdit*>().last()->setText(
            QString::fromStdString((out / "studio.pdf").string()));
        exportDialog.saveSettings();
        return dialog.result();
    });
    expectCompletion();
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportStudio);
    MainWindowTestAccess::finishLongTask(window());
    EXPECT_EQ(startFormat, 1);
    EXPECT_EQ(pdfPageCount(out / "studio.pdf"), 3);
    EXPECT_FALSE(TessivoTest::ocrLayerItem(window())->isChecked());
    EXPECT_TRUE(completion.value(1).endsWith("• 1-Bit CCITT G4"))
        << completion.value(1).toStdString();

    // "Export Individual Pages" starts on page files; a cancelled dialog writes nothing.
    prompts.handleDialog([&](QDialog& dialog) {
        // Reuses the variable, which held 1 from the first dialog, so the later check for 2 also
        // shows that this second handler ran.
        startFormat = dialog.findChild<QComboBox*>()->currentIndex();
        return int(QDialog::Rejected);
    });
    MainWindowTestAccess::bindings(window()).run(Tessivo::CommandId::ExportIndividualPages);
    MainWindowTestAccess::finishLongTask(window());
    EXPECT_EQ(startFormat, 2);
    // Still the single studio.pdf from the first run, so rejecting the dialog added no page files.
    EXPECT_EQ(folder_listing(out).size(), 1u);
}

}  // namespace
