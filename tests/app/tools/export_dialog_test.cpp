// The export dialog: its page scope and split choices, the destination it proposes as the
// format changes, the linked boxes, the request it yields and the settings it keeps.

#include "app/tools/export/export_dialog.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/tools/export/export_complete_dialog.h"
#include "tests/app/shell/screen_colours.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace Tessivo {

// Reaches into the dialog for the widgets the tests read and drive. The pointers are borrowed from
// the dialog and must not be used after it is destroyed.
class ExportDialogTestAccess {
public:
    static QComboBox* format(ExportDialog& d) { return d.formatCombo; }
    static QComboBox* pageFormat(ExportDialog& d) { return d.pageFormatCombo; }
    static QComboBox* encoding(ExportDialog& d) { return d.encodingCombo; }
    static QRadioButton* allPages(ExportDialog& d) { return d.allPagesRadio; }
    static QRadioButton* selected(ExportDialog& d) { return d.selectedRadio; }
    static QCheckBox* split(ExportDialog& d) { return d.splitCheck; }
    static QCheckBox* pdfA(ExportDialog& d) { return d.pdfACheck; }
    static QCheckBox* originals(ExportDialog& d) { return d.originalsCheck; }
    static QGroupBox* metadata(ExportDialog& d) { return d.metadataGroup; }
    static QLineEdit* destination(ExportDialog& d) { return d.destinationEdit; }
    static QLineEdit* author(ExportDialog& d) { return d.authorEdit; }
    static QLineEdit* title(ExportDialog& d) { return d.titleEdit; }
    static QLineEdit* splitPrefix(ExportDialog& d) { return d.splitPrefixEdit; }
    static QLabel* destinationLabel(ExportDialog& d) { return d.destinationLabel; }
};

}  // namespace Tessivo

namespace {

using Tessivo::ExportDialog;
using Access = Tessivo::ExportDialogTestAccess;
using namespace TessivoTest;

// Gives each test a fresh folder, stored as the last export directory, so that the destinations
// the dialog proposes can be compared with exact paths.
class ExportDialogTest : public DesktopTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the setting below is written into the environment it
        // prepares.
        DesktopTest::SetUp();
        remembered = QString::fromStdString(make_temp_dir("remembered").string());
        Tessivo::ProgramSettings().setValue(QStringLiteral("export/lastDirectory"), remembered);
    }

    // Builds a dialog without showing it. The base name carries blanks at both ends on purpose:
    // the tests expect "Report_Cleaned", so they also check that it is trimmed.
    std::unique_ptr<ExportDialog> open(int total, int selected, int documents, int format = 0,
                                       bool originals = false)
    {
        return std::make_unique<ExportDialog>(total, selected, QStringLiteral(" Report_Cleaned "),
                                              format, true, nullptr, documents, originals);
    }
    // Builds the path as the destination box shows it, with the platform's separators. The path in
    // options() is compared without this conversion.
    QString inRemembered(const QString& name) const
    {
        return QDir::toNativeSeparators(QDir(remembered).filePath(name));
    }

    QString remembered;
};

// The second radio is worded by how many pages are selected, and is of use only while the
// selection is smaller than the batch.
TEST_F(ExportDialogTest, PageScopeRadioFollowsTheSelection)
{
    struct Row {
        const char* name;
        int total;
        int selected;
        QString text;
        bool enabled;
    };
    // With 1 page selected out of 1, both radios would export the same page, so the second is
    // expected to be disabled.
    const Row rows[] = {
        {"one of five", 5, 1, "Current Page Only (1)", true},
        {"three of five", 5, 3, "Selected Pages Only (3)", true},
        {"one-page batch", 1, 1, "Current Page Only (1)", false},
    };
    for (const Row& r : rows) {
        const auto dialog = open(r.total, r.selected, 1);
        EXPECT_EQ(Access::allPages(*dialog)->text(),
                  QStringLiteral("All Pages in Batch (%1)").arg(r.total));
        EXPECT_EQ(Access::selected(*dialog)->text(), r.text) << r.name;
        EXPECT_EQ(Access::selected(*dialog)->isEnabled(), r.enabled) << r.name;
    }
}

TEST_F(ExportDialogTest, SplitOutputGoesToAFolderUntilSelectedPagesAreChosen)
{
    // Six pages, two of them selected, in three documents: enough for both the split and the
    // selection to be on offer.
    const auto dialog = open(6, 2, 3);
    // isVisible() is false for every child of a dialog that is not shown, so the visibility checks
    // need this call first.
    dialog->show();
    EXPECT_TRUE(Access::split(*dialog)->isVisible());
    EXPECT_TRUE(Access::split(*dialog)->isChecked());
    EXPECT_EQ(Access::split(*dialog)->text(),
              "Split into 3 Separate Document Files (using Batch Split Markers)");
    EXPECT_EQ(Access::destinationLabel(*dialog)->text(),
              "Destination folder for 3 split PDF documents:");
    // A split writes several files, so the destination is the bare folder with no file name.
    EXPECT_EQ(Access::destination(*dialog)->text(), QDir::toNativeSeparators(remembered));
    EXPECT_TRUE(Access::splitPrefix(*dialog)->isVisible());
    EXPECT_TRUE(dialog->options().splitDocuments);

    // Choosing the selected pages means one output file. The split controls have to disappear and
    // the destination has to turn from a folder into a file path, all without reopening the
    // dialog.
    Access::selected(*dialog)->setChecked(true);
    EXPECT_FALSE(Access::split(*dialog)->isVisible());
    EXPECT_FALSE(Access::splitPrefix(*dialog)->isVisible());
    EXPECT_EQ(Access::destinationLabel(*dialog)->text(), "Output PDF file:");
    EXPECT_EQ(Access::destination(*dialog)->text(), inRemembered("Report_Cleaned.pdf"));
    const Tessivo::UnifiedExportOptions options = dialog->options();
    EXPECT_TRUE(options.selectedOnly);
    // The request itself must drop the split too, not just hide its box, since the batch still has
    // three documents.
    EXPECT_FALSE(options.splitDocuments);
    EXPECT_EQ(options.pageFilePrefix, "Report_Cleaned");
}

// Where the export opens on a split, the row of the split file prefix is there to be typed
// in from the start, not only after a choice was changed.
TEST_F(ExportDialogTest, SplitPrefixRowShowsWhenTheDialogOpensOnASplit)
{
    struct Row {
        const char* name;
        int documents;
        int format;
        bool shown;
    };
    // The format column is the index in the format box: 0 is PDF, 1 TIFF, 2 page files and 3 the
    // transcript. Only the first two have a split prefix, and only when there is more than one
    // document.
    const Row rows[] = {
        {"split PDF", 3, 0, true},
        {"split TIFF", 2, 1, true},
        {"page files of a split batch", 3, 2, false},
        {"transcript of a split batch", 3, 3, false},
        {"one document", 1, 0, false},
    };
    for (const Row& r : rows) {
        const auto dialog = open(6, 1, r.documents, r.format);
        // isVisibleTo() tells whether the row would appear once the dialog is shown, so this
        // checks the state left by the constructor alone.
        EXPECT_EQ(Access::splitPrefix(*dialog)->isVisibleTo(dialog.get()), r.shown) << r.name;
        dialog->show();
        // Lets pending layout and show events run before the sizes are read.
        QCoreApplication::processEvents();
        QLineEdit* prefix = Access::splitPrefix(*dialog);
        EXPECT_EQ(prefix->isVisible(), r.shown) << r.name;
        // A widget can count as visible and still have no area on screen; an empty region catches
        // a row that was squeezed out or clipped away.
        EXPECT_EQ(!prefix->visibleRegion().isEmpty(), r.shown) << r.name;
        if (r.shown) {
            EXPECT_GE(prefix->height(), prefix->minimumSizeHint().height()) << r.name;
        }
    }
}

// The proposed split prefix and title name the batch after its first page: left as they
// are, each document is named and titled after its own first page; a prefix the user types
// numbers the documents under it.
TEST_F(ExportDialogTest, SplitDocumentsAreNamedAfterTheirPagesUnlessAPrefixIsTyped)
{
    const auto dialog = open(6, 1, 3);
    // With the metadata group off the title is empty in any case. Switching it on makes the empty
    // title below a result of the untouched proposal.
    Access::metadata(*dialog)->setChecked(true);
    Tessivo::UnifiedExportOptions options = dialog->options();
    EXPECT_TRUE(options.splitNamesFromPages);
    EXPECT_EQ(options.pageFilePrefix, "Report_Cleaned");
    EXPECT_EQ(options.title, "");

    // Both texts now differ from what the dialog proposed, which is what marks them as the user's
    // own and has them passed on unchanged.
    Access::splitPrefix(*dialog)->setText(QStringLiteral("Box"));
    Access::title(*dialog)->setText(QStringLiteral("Lease"));
    options = dialog->options();
    EXPECT_FALSE(options.splitNamesFromPages);
    EXPECT_EQ(options.pageFilePrefix, "Box");
    EXPECT_EQ(options.title, "Lease");

    Access::selected(*dialog)->setChecked(true);  // one file: nothing is split
    EXPECT_FALSE(dialog->options().splitNamesFromPages);
}

// The split box's own colour stands out from its panel in every theme.
TEST_F(ExportDialogTest, TheSplitBoxCanBeReadInEveryTheme)
{
    for (const Tessivo::AppThemeId theme :
         {Tessivo::AppThemeId::Dark, Tessivo::AppThemeId::Middle, Tessivo::AppThemeId::Light}) {
        // The theme is set before the dialog is built, so that the dialog takes its colours from
        // it.
        Tessivo::setCurrentThemeId(theme);
        const auto dialog = open(6, 1, 3);
        dialog->show();
        QCheckBox* split = Access::split(*dialog);
        // The whole dialog: the panel behind the box is painted by its group box.
        const QImage shown = dialog->grab().toImage();
        // The image covers the whole dialog, so the box's corner is mapped into the dialog's
        // coordinates before its rectangle is sampled.
        const QColor panel =
            dominantColour(shown, QRect(split->mapTo(dialog.get(), QPoint(0, 0)), split->size()));
        EXPECT_GE(contrast(split->palette().color(QPalette::WindowText), panel), 3.0)
            << static_cast<int>(theme) << " "
            << split->palette().color(QPalette::WindowText).name().toStdString() << " on "
            << panel.name().toStdString();
    }
    // The theme is shared by the whole process; without this, later tests would run in Light, the
    // last one tried. The loop uses EXPECT, which does not return early, so a failed contrast
    // check still gets here.
    Tessivo::setCurrentThemeId(Tessivo::storedThemeId());
}

TEST_F(ExportDialogTest, DestinationFollowsTheFormat)
{
    // One document, so there is no split and the destination starts out as a file path.
    const auto dialog = open(4, 1, 1);
    QComboBox* format = Access::format(*dialog);
    QLineEdit* destination = Access::destination(*dialog);
    EXPECT_EQ(destination->text(), inRemembered("Report_Cleaned.pdf"));
    format->setCurrentIndex(3);
    EXPECT_EQ(destination->text(), inRemembered("Report_Cleaned_OCR.txt"));
    // Going back to PDF has to take the "_OCR" off again, or the name would turn into
    // "Report_Cleaned_OCR.pdf".
    format->setCurrentIndex(0);
    EXPECT_EQ(destination->text(), inRemembered("Report_Cleaned.pdf"));
    format->setCurrentIndex(1);
    EXPECT_EQ(destination->text(), inRemembered("Report_Cleaned.tif"));
    // Page files go into a folder, so the file name disappears from the box here.
    format->setCurrentIndex(2);
    EXPECT_EQ(destination->text(), QDir::toNativeSeparators(remembered));
    // The box held only a folder just before, so the file name has to be rebuilt from the batch
    // name.
    format->setCurrentIndex(0);
    EXPECT_EQ(destination->text(), inRemembered("Report_Cleaned.pdf"));

    // A name typed in another folder keeps its name but lands in the remembered folder.
    const QString elsewhere =
        QString::fromStdString((make_temp_dir("elsewhere") / "Mine.pdf").string());
    // Replaces the proposal with a path outside the remembered folder; the format change that
    // follows swaps the extension and the folder but keeps "Mine".
    destination->setText(elsewhere);
    format->setCurrentIndex(1);
    EXPECT_EQ(destination->text(), inRemembered("Mine.tif"));
    EXPECT_EQ(dialog->options().outputPath, QDir(remembered).filePath("Mine.tif"));

    // A base name without the mark gets it, once.
    ExportDialog plain(4, 1, QStringLiteral("Tessivo_Batch"), 0, true, nullptr, 1, false);
    // "Report_Cleaned" above got no second mark although its capital differs from the "_cleaned"
    // added here, so a mark in either case has to count.
    EXPECT_EQ(Access::destination(plain)->text(), inRemembered("Tessivo_Batch_cleaned.pdf"));
}

// The links run one way: originals switch on PDF/A and metadata, and clearing PDF/A clears the
// originals, but metadata stays as it is until it is cleared itself.
TEST_F(ExportDialogTest, ArchiveBoxesAreLinked)
{
    const auto dialog = open(2, 1, 1);
    QCheckBox* pdfA = Access::pdfA(*dialog);
    QCheckBox* originals = Access::originals(*dialog);
    QGroupBox* metadata = Access::metadata(*dialog);
    EXPECT_FALSE(pdfA->isChecked());
    EXPECT_FALSE(metadata->isChecked());
    EXPECT_TRUE(dialog->options().title.isEmpty());

    // One click has to bring both other boxes along, as neither was checked before.
    originals->setChecked(true);
    EXPECT_TRUE(pdfA->isChecked());
    EXPECT_TRUE(metadata->isChecked());
    Tessivo::UnifiedExportOptions options = dialog->options();
    EXPECT_TRUE(options.pdfA3Originals);
    EXPECT_TRUE(options.pdfA);
    // The title was empty while the metadata group was off; now the trimmed batch name comes
    // through.
    EXPECT_EQ(options.title, "Report_Cleaned");

    pdfA->setChecked(false);
    EXPECT_FALSE(originals->isChecked());
    EXPECT_TRUE(metadata->isChecked());
    // Clearing the group is enough to empty the title in the request, with no edit to the title
    // box.
    metadata->setChecked(false);
    options = dialog->options();
    EXPECT_FALSE(options.pdfA);
    EXPECT_TRUE(options.title.isEmpty());

    // Opened with originals on, PDF/A starts checked whatever was stored.
    const auto archival = open(2, 1, 1, 0, true);
    // Nothing was saved by the first dialog, so the checked boxes here come from the constructor
    // argument alone.
    EXPECT_TRUE(Access::pdfA(*archival)->isChecked());
    EXPECT_TRUE(Access::metadata(*archival)->isChecked());
}

TEST_F(ExportDialogTest, ExportNowKeepsTheChoicesForNextTime)
{
    {
        // The first dialog lives only in this block, so what is checked afterwards comes from the
        // settings and not from its widgets.
        const auto dialog = open(3, 1, 1);
        Access::encoding(*dialog)->setCurrentIndex(2);
        Access::pdfA(*dialog)->setChecked(true);
        Access::author(*dialog)->setText(QStringLiteral("  Legal Dept  "));
        Access::destination(*dialog)->clear();
        dialog->saveSettings();  // empty destination: nothing happens
        // Rejected is also the result of a dialog nobody has answered, so the missing key on the
        // next line is what shows that nothing was stored.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(Tessivo::ProgramSettings().contains(QStringLiteral("export/pdfEncodingMode")));
        // Fills the cleared destination with the proposal again, which lets the second save go
        // through.
        dialog->updateDestinationPath();
        dialog->saveSettings();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    Tessivo::ProgramSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("export/pdfEncodingMode")).toInt(), 2);
    EXPECT_FALSE(settings.value(QStringLiteral("export/pdfCcittG4")).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("export/pdfACompliant")).toBool());
    // The author was typed with two blanks on each side and is stored without them.
    EXPECT_EQ(settings.value(QStringLiteral("export/defaultAuthor")).toString(), "Legal Dept");
    // The folder of the destination is kept, not the whole file path.
    EXPECT_EQ(settings.value(QStringLiteral("export/lastDirectory")).toString(), remembered);

    const auto next = open(3, 1, 1);
    EXPECT_EQ(Access::encoding(*next)->currentIndex(), 2);
    EXPECT_TRUE(Access::pdfA(*next)->isChecked());
    EXPECT_EQ(Access::author(*next)->text(), "Legal Dept");
    // The two choices are treated differently on saving: an unchecked PDF/A box overwrites the
    // stored true, while an empty author leaves the stored name alone.
    Access::pdfA(*next)->setChecked(false);
    Access::author(*next)->clear();  // an erased author does not clear the stored one
    next->saveSettings();
    EXPECT_FALSE(Tessivo::ProgramSettings().value(QStringLiteral("export/pdfACompliant")).toBool());
    EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("export/defaultAuthor")).toString(),
              "Legal Dept");
}

TEST_F(ExportDialogTest, StoredSettingsAreReadWithTheirFallbacks)
{
    Tessivo::ProgramSettings().remove(QStringLiteral("export/lastDirectory"));
    // The older store is consulted for keys the current one lacks, so the encoding and the author
    // are set only here.
    Tessivo::OlderProgramSettings older;
    older.setValue(QStringLiteral("export/pdfCcittG4"), false);
    older.setValue(QStringLiteral("export/defaultAuthor"), QStringLiteral("Older Store"));
    older.sync();
    Tessivo::ProgramSettings().setValue(QStringLiteral("export/lastDirectory"),
                                        QStringLiteral("/no/such/folder"));
    const auto dialog = open(2, 1, 1);
    EXPECT_EQ(Access::encoding(*dialog)->currentIndex(), 1);  // Flate from the older G4 flag
    EXPECT_EQ(Access::author(*dialog)->text(), "Older Store");
    // A remembered folder that is gone gives way to Documents, else the home folder.
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    // The next check expects the home folder, which holds only while there is no Documents folder.
    // ASSERT stops the test here, before it creates that folder itself.
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(QFileInfo(Access::destination(*dialog)->text()).absolutePath(), QDir::homePath());
    QDir().mkpath(documents);
    // The folder is looked up when a dialog is built, so a new one is opened. The temporary lives
    // to the end of the full expression, which keeps the borrowed widget valid while its text is
    // read.
    EXPECT_EQ(QFileInfo(Access::destination(*open(2, 1, 1))->text()).absolutePath(), documents);

    // The older flag is still set and would give index 1, so getting 2 shows both that the current
    // key wins and that 9 is brought down to the last index.
    Tessivo::ProgramSettings().setValue(QStringLiteral("export/pdfEncodingMode"), 9);
    EXPECT_EQ(Access::encoding(*open(2, 1, 1))->currentIndex(), 2);  // clamped
}

}  // namespace

namespace {

using namespace TessivoTest;

TEST_F(ExportDialogTest, CompletionDialogOpensOrRevealsTheResult)
{
    struct Row {
        const char* name;
        bool isFolder;
        QString click;
        QStringList buttons;
        bool reveal;
    };
    // A file can be opened or revealed in its folder; a folder has a single open button and is
    // never revealed. The buttons are listed in the order in which they are expected.
    const Row rows[] = {
        {"file, reveal",
         false,
         "Show in Explorer",
         {"Open Exported File", "Show in Explorer", "Done"},
         true},
        {"file, open",
         false,
         "Open Exported File",
         {"Open Exported File", "Show in Explorer", "Done"},
         false},
        {"folder", true, "Open Folder", {"Open Folder", "Done"}, false},
    };
    for (const Row& r : rows) {
        QStringList buttons;
        // The handler has to be in place before the dialog is shown, because it is what answers
        // the dialog. It captures the button list by reference, so the texts can be checked after
        // the call returns.
        prompts.handleDialog([&](QDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                buttons.append(button->text());
                // The text is recorded before the click, and the loop goes on after it, so the
                // list also holds the buttons that follow the clicked one.
                if (button->text() == r.click) button->click();
            }
            return dialog.result();
        });
        Tessivo::showExportCompleteDialog(nullptr, QStringLiteral("Done"), QString(),
                                          QStringLiteral("/out/result.pdf"), r.isFolder);
        EXPECT_EQ(buttons, r.buttons) << r.name;
        // last() must not be called on an empty list, so a row that opened nothing ends the test
        // here.
        ASSERT_FALSE(prompts.shownPaths().isEmpty()) << r.name;
        EXPECT_EQ(prompts.shownPaths().last().first, "/out/result.pdf") << r.name;
        // The paths pile up over the rows, so the last entry is the one from this click. Its
        // second part tells revealing (true) from opening (false).
        EXPECT_EQ(prompts.shownPaths().last().second, r.reveal) << r.name;
    }
}

}  // namespace
