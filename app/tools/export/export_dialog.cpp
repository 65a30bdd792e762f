/*
 * Lets the user choose what an export writes and where, and gives the choice back as
 * UnifiedExportOptions. The format index steers everything: 0 is PDF, 1 multi-page TIFF, 2 one
 * file per page and 3 plain text. Changes to the format, page choice, encoding or split box run
 * onFormatChanged, which sets visibility and labels and then lets updateDestinationPath rewrite
 * the destination. lastDirectory holds the folder between these refreshes. The export button goes
 * through saveSettings, which stores the choices and accepts the dialog; options() then reads the
 * widgets.
 */
#include "app/tools/export/export_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/tools/export/cleaned_base_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// The documents location can be empty or name a folder that does not exist, so it is checked
// before use; the home folder is the last resort.
QString documentsOrHome()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

bool endsWithOcr(const QString& name)
{
    return name.endsWith(QStringLiteral("_OCR"), Qt::CaseInsensitive);
}

}  // namespace

// The order matters: the refresh handlers touch widgets from several groups, so all groups are
// built before any signal is connected, and the first refresh comes last.
ExportDialog::ExportDialog(int totalPages, int selectedPages, const QString& baseName,
                           int initialFormat, bool searchableOcr, QWidget* parent,
                           int documentCount, bool embedOriginals)
    : QDialog(parent),
      totalPages(totalPages),
      selectedPages(selectedPages),
      documentCount(std::max(documentCount, 1)),
      baseName(baseName.trimmed())
{
    // The name was trimmed above, so one made only of spaces gets this fallback too. `this->` is
    // needed because the parameter has the same name as the member.
    if (this->baseName.isEmpty()) this->baseName = QStringLiteral("Tessivo_Batch");
    lastDirectory =
        readSettingWithFallback(QStringLiteral("export/lastDirectory"), QString()).toString();
    // A remembered folder may have been deleted or sit on a drive that is no longer there.
    if (lastDirectory.isEmpty() || !QFileInfo(lastDirectory).isDir())
        lastDirectory = documentsOrHome();

    setWindowTitle(QStringLiteral("Export Cleaned Document Batch"));
    setMinimumWidth(580);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(9);

    outer->addWidget(buildFormatGroup(initialFormat, searchableOcr, embedOriginals));
    outer->addWidget(buildMetadataGroup());
    outer->addWidget(buildPagesGroup());
    // Filled in by the builder that receives them; the connects below need them set.
    QPushButton* browseButton = nullptr;
    QPushButton* desktopButton = nullptr;
    outer->addWidget(buildDestinationGroup(browseButton, desktopButton));
    QPushButton* cancelButton = nullptr;
    QPushButton* exportButton = nullptr;
    outer->addLayout(buildButtons(cancelButton, exportButton));

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Not connected to accept() directly: saveSettings accepts the dialog itself, and only when
    // there is a destination.
    connect(exportButton, &QPushButton::clicked, this, &ExportDialog::saveSettings);
    connect(formatCombo, &QComboBox::currentIndexChanged, this, &ExportDialog::onFormatChanged);
    // The other controls send arguments that are not a format index, so this wrapper passes the
    // current format instead.
    const auto refresh = [this] { onFormatChanged(formatCombo->currentIndex()); };
    connect(pageFormatCombo, &QComboBox::currentIndexChanged, this, refresh);
    connect(encodingCombo, &QComboBox::currentIndexChanged, this, refresh);
    connect(allPagesRadio, &QRadioButton::toggled, this, refresh);
    connect(splitCheck, &QCheckBox::toggled, this, refresh);
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::onBrowseClicked);
    connect(desktopButton, &QPushButton::clicked, this, [this] {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // With no desktop location the destination stays as it is; otherwise the folder changes
        // and updateDestinationPath keeps the file name.
        if (desktop.isEmpty()) return;
        lastDirectory = desktop;
        updateDestinationPath();
    });
    // Embedded originals need PDF/A, and PDF/A brings the metadata with it. Switching originals
    // off leaves the other two as they are.
    connect(originalsCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        pdfACheck->setChecked(true);
        metadataGroup->setChecked(true);
    });
    // The reverse direction: giving up PDF/A also gives up the originals. The two handlers cannot
    // call each other endlessly, because toggled is sent only when a box really changes.
    connect(pdfACheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            metadataGroup->setChecked(true);
        else
            originalsCheck->setChecked(false);
    });

    // Sets visibility, labels and destination for the initial format, which was chosen before the
    // handlers were connected.
    onFormatChanged(formatCombo->currentIndex());
}

ExportDialog::~ExportDialog() = default;

// The split box keeps its tick while hidden, so the tick alone is not enough: after a switch to
// text output or to selected pages it may still be on, and the other conditions make this false.
bool ExportDialog::splitOutput() const
{
    return formatCombo->currentIndex() < 2 && documentCount > 1 && allPagesRadio->isChecked() &&
           splitCheck->isChecked();
}

// Tells whether the destination field holds a folder rather than a file; the methods that read or
// write the field must agree on this.
bool ExportDialog::folderOutput() const
{
    return formatCombo->currentIndex() == 2 || splitOutput();
}

// Works everything out from the current state of the controls, not from what changed, so it can be
// run at any time and repeated without harm.
void ExportDialog::onFormatChanged(int index)
{
    pageFormatRow->setVisible(index == 2);
    // Page files can be PDFs as well (page format 2), so the PDF options and metadata also apply
    // there.
    const bool pdfOptions = index == 0 || (index == 2 && pageFormatCombo->currentIndex() == 2);
    pdfOptionsPanel->setVisible(pdfOptions);
    metadataGroup->setVisible(pdfOptions);
    splitCheck->setVisible(index < 2 && documentCount > 1 && allPagesRadio->isChecked());
    // Visible to the dialog, not on the screen: before the dialog is first shown no child
    // is, and the row of a dialog that opens on a split would stay hidden.
    splitPrefixRow->setVisible(splitCheck->isVisibleTo(this) && splitCheck->isChecked());

    switch (index) {
        case 0:
            // The text depends on the encoding, which is why the encoding box triggers this
            // refresh too.
            descriptionLabel->setText(
                encodingCombo->currentIndex() == 2
                    ? QStringLiteral("Writes a 3-layer Hybrid Color MRC PDF (100-DPI color "
                                     "background & foreground + 300-DPI 1-bit text mask) "
                                     "preserving stamps, highlights, and photos.")
                    : QStringLiteral("Writes an ultra-compact 1-bit CCITT Group 4 PDF (~10-25 "
                                     "KB/page) with optional searchable OCR & ISO PDF/A-2b "
                                     "archival headers."));
            destinationLabel->setText(
                splitOutput() ? QStringLiteral("Destination folder for %1 split PDF documents:")
                                    .arg(documentCount)
                              : QStringLiteral("Output PDF file:"));
            break;
        case 1:
            descriptionLabel->setText(
                QStringLiteral("Writes an industry-standard multi-page 1-bit CCITT Group 4 "
                               "facsimile/litigation TIFF."));
            destinationLabel->setText(
                splitOutput() ? QStringLiteral("Destination folder for %1 split TIFF documents:")
                                    .arg(documentCount)
                              : QStringLiteral("Output TIFF file:"));
            break;
        case 2:
            descriptionLabel->setText(QStringLiteral(
                "Writes each exported page as a numbered standalone file (e.g., Prefix_001.tif) "
                "inside the destination folder."));
            destinationLabel->setText(QStringLiteral("Destination folder:"));
            break;
        default:
            descriptionLabel->setText(QStringLiteral(
                "Runs Windows Neural OCR across the chosen pages and exports a clean UTF-8 text "
                "file."));
            destinationLabel->setText(QStringLiteral("Output text file:"));
            break;
    }
    // Comes last and for every format, since a switch between file and folder output changes what
    // the field must hold.
    updateDestinationPath();
}

// Keeps the file name the user typed across format changes, but takes the folder from
// lastDirectory and sets the extension anew. "Smith.pdf" becomes "Smith_OCR.txt" for text output
// and "Smith.pdf" again on the way back.
void ExportDialog::updateDestinationPath()
{
    if (folderOutput()) {
        destinationEdit->setText(QDir::toNativeSeparators(QDir(lastDirectory).absolutePath()));
        return;
    }
    const int format = formatCombo->currentIndex();
    QString name = cleanedBaseName(baseName);
    const QString typed = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    // After folder output the field holds a folder; its last part must not be taken for a file
    // name, so the proposed name is used instead.
    if (!typed.isEmpty() && !QFileInfo(typed).isDir()) {
        // Cuts only the last extension: "Smith.v2.pdf" gives "Smith.v2". A field holding just
        // ".pdf" gives nothing, and the proposal stays.
        const QString typedName = QFileInfo(typed).completeBaseName();
        if (!typedName.isEmpty()) {
            name = typedName;
            // Drops the four characters of "_OCR" that text output added, so they do not end up in
            // a PDF or TIFF name.
            if (format != 3 && endsWithOcr(name)) name.chop(4);
        }
    }
    if (format == 1) {
        name += QStringLiteral(".tif");
    } else if (format == 3) {
        // Tested first so that repeated refreshes do not pile up the suffix.
        if (!endsWithOcr(name)) name += QStringLiteral("_OCR");
        name += QStringLiteral(".txt");
    } else {
        // Page files returned above as folder output, so this branch serves the single PDF.
        name += QStringLiteral(".pdf");
    }
    destinationEdit->setText(QDir::toNativeSeparators(QDir(lastDirectory).filePath(name)));
}

void ExportDialog::onBrowseClicked()
{
    const QString current = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    if (folderOutput()) {
        const QString folder =
            prompts().existingFolder(this, QStringLiteral("Select Destination Folder"), current);
        if (folder.isEmpty()) return;
        // Remembered so that the next refresh stays in the chosen folder.
        lastDirectory = folder;
        destinationEdit->setText(QDir::toNativeSeparators(folder));
        return;
    }
    const int format = formatCombo->currentIndex();
    const QString caption = format == 1   ? QStringLiteral("Save Multi-Page CCITT G4 TIFF")
                            : format == 3 ? QStringLiteral("Save Batch OCR Plain Text")
                                          : QStringLiteral("Save Searchable 1-Bit PDF");
    const QString filter = format == 1   ? QStringLiteral("TIFF Documents (*.tif *.tiff)")
                           : format == 3 ? QStringLiteral("Plain Text Files (*.txt)")
                                         : QStringLiteral("PDF Documents (*.pdf)");
    const QString file = prompts().saveFileName(this, caption, current, filter, nullptr);
    if (file.isEmpty()) return;
    lastDirectory = QFileInfo(file).absolutePath();
    // Written directly rather than through updateDestinationPath, so the name and extension stand
    // exactly as chosen until the next refresh.
    destinationEdit->setText(QDir::toNativeSeparators(file));
}

// Runs only for the export button, so cancelling leaves the stored settings alone.
void ExportDialog::saveSettings()
{
    const QString destination = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    // With an empty destination nothing is stored and the dialog stays open.
    if (destination.isEmpty()) return;
    // For folder output the field is the folder itself; taking its parent would make the next
    // export start one level too high.
    const QString folder = folderOutput() ? destination : QFileInfo(destination).absolutePath();

    ProgramSettings settings;
    if (!folder.isEmpty()) settings.setValue(QStringLiteral("export/lastDirectory"), folder);
    // A narrower form of the mode stored next: true for mode 0, false for any other.
    settings.setValue(QStringLiteral("export/pdfCcittG4"), encodingCombo->currentIndex() == 0);
    settings.setValue(QStringLiteral("export/pdfEncodingMode"), encodingCombo->currentIndex());
    settings.setValue(QStringLiteral("export/pdfACompliant"), pdfACheck->isChecked());
    const QString author = authorEdit->text().trimmed();
    // An empty author field does not erase the remembered default.
    if (!author.isEmpty()) settings.setValue(QStringLiteral("export/defaultAuthor"), author);
    accept();
}

// Only reads the widgets, so it gives the same answer until one of them changes.
UnifiedExportOptions ExportDialog::options() const
{
    UnifiedExportOptions options;
    options.kind = formatCombo->currentIndex();
    options.pageFormat = pageFormatCombo->currentIndex();
    options.selectedOnly = selectedRadio->isChecked();
    // The same conditions as splitOutput(), with the page choice read from the other radio button.
    options.splitDocuments =
        options.kind < 2 && documentCount >= 2 && !options.selectedOnly && splitCheck->isChecked();
    options.runOcr = ocrCheck->isChecked();
    options.ccittG4 = encodingCombo->currentIndex() == 0;
    options.mrc = encodingCombo->currentIndex() == 2;
    options.pdfA3Originals = originalsCheck->isChecked();
    // Originals force PDF/A here as well, so the pair holds even if a box was set before the
    // handlers were connected.
    options.pdfA = pdfACheck->isChecked() || options.pdfA3Originals;
    // PDF/A output takes the metadata even when the user has unticked the group afterwards.
    // Without either, the four texts keep their defaults.
    if (metadataGroup->isChecked() || options.pdfA) {
        options.title = titleEdit->text().trimmed();
        options.author = authorEdit->text().trimmed();
        options.subject = subjectEdit->text().trimmed();
        options.keywords = keywordsEdit->text().trimmed();
        // The proposed title names the batch: split documents take their own names instead.
        if (options.splitDocuments && options.title == baseName) options.title.clear();
    }
    options.outputPath = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    const QString prefix =
        (options.splitDocuments ? splitPrefixEdit->text() : prefixEdit->text()).trimmed();
    // An emptied prefix becomes the base name, so in a split export it counts as the proposal.
    // With base name "Scan", an empty field or "Scan" names documents from their pages, while
    // "Box7" numbers them.
    options.pageFilePrefix = prefix.isEmpty() ? baseName : prefix;
    // The proposed prefix names the batch after its first page: split documents are named
    // after their own first pages instead. A prefix the user typed numbers them.
    options.splitNamesFromPages = options.splitDocuments && options.pageFilePrefix == baseName;
    return options;
}

}  // namespace Tessivo
