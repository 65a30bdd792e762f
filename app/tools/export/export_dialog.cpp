#include "app/tools/export/export_dialog.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/prompts.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/tools/export/cleaned_base_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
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

// The dialog style sheet colours "mutedLabel" in the theme's muted grey.
void styleAsHint(QLabel* label)
{
    label->setObjectName(QStringLiteral("mutedLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
}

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

ExportDialog::ExportDialog(int totalPages, int selectedPages, const QString& baseName,
                           int initialFormat, bool searchableOcr, QWidget* parent,
                           int documentCount, bool embedOriginals)
    : QDialog(parent),
      totalPages(totalPages),
      selectedPages(selectedPages),
      documentCount(std::max(documentCount, 1)),
      baseName(baseName.trimmed())
{
    if (this->baseName.isEmpty()) this->baseName = QStringLiteral("Tessivo_Batch");
    lastDirectory =
        readSettingWithFallback(QStringLiteral("export/lastDirectory"), QString()).toString();
    if (lastDirectory.isEmpty() || !QFileInfo(lastDirectory).isDir())
        lastDirectory = documentsOrHome();

    setWindowTitle(QStringLiteral("Export Cleaned Document Batch"));
    setMinimumWidth(580);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(9);

    // 1. Output format, compression and OCR.
    auto* formatGroup =
        new QGroupBox(QStringLiteral("1. Output Format, Compression & Searchable OCR"), this);
    auto* formatLayout = new QVBoxLayout(formatGroup);
    formatLayout->setSpacing(7);
    formatCombo = new QComboBox(formatGroup);
    formatCombo->addItems(
        {QStringLiteral("Multi-Page 1-Bit PDF (.pdf) - CCITT G4 / Archival PDF/A"),
         QStringLiteral("Multi-Page 1-Bit CCITT Group 4 TIFF (.tif) - Razizizode DMS"),
         QStringLiteral("Individual Page Files (1 File per Page into Folder)"),
         QStringLiteral("Extracted Plain-Text OCR Transcript (.txt)")});
    formatCombo->setCurrentIndex(std::clamp(initialFormat, 0, 3));
    formatLayout->addWidget(formatCombo);
    descriptionLabel = new QLabel(formatGroup);
    descriptionLabel->setWordWrap(true);
    styleAsHint(descriptionLabel);
    formatLayout->addWidget(descriptionLabel);

    pageFormatRow = new QWidget(formatGroup);
    auto* pageFormatLayout = new QHBoxLayout(pageFormatRow);
    pageFormatLayout->setContentsMargins(0, 2, 0, 2);
    pageFormatLayout->addWidget(new QLabel(QStringLiteral("Per-Page Format:"), pageFormatRow));
    pageFormatCombo = new QComboBox(pageFormatRow);
    pageFormatCombo->addItems({QStringLiteral("1-Bit CCITT Group 4 TIFF (*.tif)"),
                               QStringLiteral("1-Bit Monochrome PNG (*.png)"),
                               QStringLiteral("Single-Page 1-Bit PDF (*.pdf)")});
    pageFormatLayout->addWidget(pageFormatCombo, 1);
    pageFormatLayout->addSpacing(8);
    pageFormatLayout->addWidget(new QLabel(QStringLiteral("Prefix:"), pageFormatRow));
    prefixEdit = new QLineEdit(this->baseName, pageFormatRow);
    prefixEdit->setMaximumWidth(155);
    pageFormatLayout->addWidget(prefixEdit);
    formatLayout->addWidget(pageFormatRow);

    pdfOptionsPanel = new QWidget(formatGroup);
    auto* pdfLayout = new QVBoxLayout(pdfOptionsPanel);
    pdfLayout->setContentsMargins(0, 2, 0, 0);
    pdfLayout->setSpacing(6);
    auto* encodingRow = new QHBoxLayout;
    encodingRow->addWidget(new QLabel(QStringLiteral("PDF Stream Encoding:"), pdfOptionsPanel));
    encodingCombo = new QComboBox(pdfOptionsPanel);
    encodingCombo->addItems(
        {QStringLiteral("CCITT Group 4 Fax (/CCITTFaxDecode - Ultra-Compact, Recommended)"),
         QStringLiteral("Flate / ZIP Lossless (/FlateDecode)"),
         QStringLiteral("Hybrid Color MRC (Color Stamps & Photos + 300-DPI 1-Bit Text)")});
    const bool storedG4 =
        readSettingWithFallback(QStringLiteral("export/pdfCcittG4"), true).toBool();
    const int storedMode =
        readSettingWithFallback(QStringLiteral("export/pdfEncodingMode"), storedG4 ? 0 : 1).toInt();
    encodingCombo->setCurrentIndex(std::clamp(storedMode, 0, 2));
    encodingRow->addWidget(encodingCombo, 1);
    pdfLayout->addLayout(encodingRow);
    ocrCheck = new QCheckBox(QStringLiteral("Embed invisible Searchable OCR text layer (/Tr 3)"),
                             pdfOptionsPanel);
    ocrCheck->setChecked(searchableOcr);
    pdfLayout->addWidget(ocrCheck);
    pdfACheck = new QCheckBox(
        QStringLiteral("Archival PDF/A Compliance (PDF/A-2b, or PDF/A-3b with embedded original)"),
        pdfOptionsPanel);
    pdfACheck->setChecked(
        embedOriginals ||
        readSettingWithFallback(QStringLiteral("export/pdfACompliant"), false).toBool());
    pdfLayout->addWidget(pdfACheck);
    originalsCheck = new QCheckBox(
        QStringLiteral("Embed original unaltered scan inside PDF (PDF/A-3 Compliance Archive)"),
        pdfOptionsPanel);
    originalsCheck->setChecked(embedOriginals);
    originalsCheck->setToolTip(QStringLiteral(
        "Attaches each page's original source scan as a PDF/A-3 /Source file with a SHA-256 "
        "integrity hash for future reconciliation and compliance audits. Increases PDF size; "
        "off by default."));
    pdfLayout->addWidget(originalsCheck);
    formatLayout->addWidget(pdfOptionsPanel);
    outer->addWidget(formatGroup);

    // Document information.
    metadataGroup = new QGroupBox(
        QStringLiteral("PDF Document Metadata (Title, Author, Subject & Keywords)"), this);
    metadataGroup->setCheckable(true);
    metadataGroup->setChecked(pdfACheck->isChecked());
    auto* grid = new QGridLayout(metadataGroup);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto addField = [&](int row, int column, const QString& label, const QString& text,
                              const QString& placeholder) {
        auto* edit = new QLineEdit(text, metadataGroup);
        edit->setPlaceholderText(placeholder);
        grid->addWidget(new QLabel(label, metadataGroup), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    titleEdit =
        addField(0, 0, QStringLiteral("Title:"), this->baseName, QStringLiteral("Document Title"));
    authorEdit = addField(
        0, 2, QStringLiteral("Author:"),
        readSettingWithFallback(QStringLiteral("export/defaultAuthor"), QString()).toString(),
        QStringLiteral("Author / Organization"));
    subjectEdit = addField(1, 0, QStringLiteral("Subject:"), QString(),
                           QStringLiteral("Subject / Case or Matter #"));
    keywordsEdit = addField(1, 2, QStringLiteral("Keywords:"), QString(),
                            QStringLiteral("Comma-separated tags"));
    outer->addWidget(metadataGroup);

    // 2. Pages and splitting.
    auto* pagesGroup = new QGroupBox(QStringLiteral("2. Pages & Document Splitting"), this);
    auto* pagesLayout = new QVBoxLayout(pagesGroup);
    pagesLayout->setSpacing(6);
    auto* scopeRow = new QHBoxLayout;
    allPagesRadio =
        new QRadioButton(QStringLiteral("All Pages in Batch (%1)").arg(totalPages), pagesGroup);
    allPagesRadio->setChecked(true);
    selectedRadio = new QRadioButton(
        selectedPages >= 2 ? QStringLiteral("Selected Pages Only (%1)").arg(selectedPages)
                           : QStringLiteral("Current Page Only (1)"),
        pagesGroup);
    selectedRadio->setEnabled(selectedPages >= 1 && totalPages >= 2);
    scopeRow->addWidget(allPagesRadio);
    scopeRow->addWidget(selectedRadio);
    scopeRow->addStretch(1);
    pagesLayout->addLayout(scopeRow);
    splitCheck = new QCheckBox(
        QStringLiteral("Split into %1 Separate Document Files (using Batch Split Markers)")
            .arg(this->documentCount),
        pagesGroup);
    splitCheck->setStyleSheet(QStringLiteral("color: #fbbf24; font-weight: 700;"));
    splitCheck->setVisible(this->documentCount >= 2);
    splitCheck->setChecked(this->documentCount >= 2);
    pagesLayout->addWidget(splitCheck);
    splitPrefixRow = new QWidget(pagesGroup);
    auto* splitPrefixLayout = new QHBoxLayout(splitPrefixRow);
    splitPrefixLayout->setContentsMargins(22, 0, 0, 0);
    splitPrefixLayout->addWidget(new QLabel(QStringLiteral("Split File Prefix:"), splitPrefixRow));
    splitPrefixEdit = new QLineEdit(this->baseName, splitPrefixRow);
    splitPrefixEdit->setMaximumWidth(220);
    splitPrefixLayout->addWidget(splitPrefixEdit);
    auto* splitHint = new QLabel(
        QStringLiteral("(saves Prefix_001, Prefix_002, or custom split names)"), splitPrefixRow);
    styleAsHint(splitHint);
    splitPrefixLayout->addWidget(splitHint);
    splitPrefixLayout->addStretch(1);
    pagesLayout->addWidget(splitPrefixRow);
    outer->addWidget(pagesGroup);

    // 3. Destination.
    auto* destinationGroup = new QGroupBox(QStringLiteral("3. Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destinationGroup);
    destinationLabel = new QLabel(QStringLiteral("Save to file:"), destinationGroup);
    destinationLayout->addWidget(destinationLabel);
    auto* destinationRow = new QHBoxLayout;
    destinationEdit = new QLineEdit(destinationGroup);
    destinationRow->addWidget(destinationEdit, 1);
    auto* desktopButton = new QPushButton(QStringLiteral("Desktop"), destinationGroup);
    desktopButton->setToolTip(QStringLiteral("Save directly to your Desktop folder"));
    destinationRow->addWidget(desktopButton);
    auto* browseButton = new QPushButton(QStringLiteral("Browse..."), destinationGroup);
    destinationRow->addWidget(browseButton);
    destinationLayout->addLayout(destinationRow);
    outer->addWidget(destinationGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancelButton);
    auto* exportButton = new QPushButton(QStringLiteral("Export Now"), this);
    exportButton->setIcon(makeIcon(IconGlyph::Export, 16));
    exportButton->setObjectName(QStringLiteral("primaryExportBtn"));
    exportButton->setDefault(true);
    buttons->addWidget(exportButton);
    outer->addLayout(buttons);

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(exportButton, &QPushButton::clicked, this, &ExportDialog::saveSettings);
    connect(formatCombo, &QComboBox::currentIndexChanged, this, &ExportDialog::onFormatChanged);
    const auto refresh = [this] { onFormatChanged(formatCombo->currentIndex()); };
    connect(pageFormatCombo, &QComboBox::currentIndexChanged, this, refresh);
    connect(encodingCombo, &QComboBox::currentIndexChanged, this, refresh);
    connect(allPagesRadio, &QRadioButton::toggled, this, refresh);
    connect(splitCheck, &QCheckBox::toggled, this, refresh);
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::onBrowseClicked);
    connect(desktopButton, &QPushButton::clicked, this, [this] {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (desktop.isEmpty()) return;
        lastDirectory = desktop;
        updateDestinationPath();
    });
    connect(originalsCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        pdfACheck->setChecked(true);
        metadataGroup->setChecked(true);
    });
    connect(pdfACheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            metadataGroup->setChecked(true);
        else
            originalsCheck->setChecked(false);
    });

    onFormatChanged(formatCombo->currentIndex());
}

ExportDialog::~ExportDialog() = default;

bool ExportDialog::splitOutput() const
{
    return formatCombo->currentIndex() < 2 && documentCount > 1 && allPagesRadio->isChecked() &&
           splitCheck->isChecked();
}

bool ExportDialog::folderOutput() const
{
    return formatCombo->currentIndex() == 2 || splitOutput();
}

void ExportDialog::onFormatChanged(int index)
{
    pageFormatRow->setVisible(index == 2);
    const bool pdfOptions = index == 0 || (index == 2 && pageFormatCombo->currentIndex() == 2);
    pdfOptionsPanel->setVisible(pdfOptions);
    metadataGroup->setVisible(pdfOptions);
    splitCheck->setVisible(index < 2 && documentCount > 1 && allPagesRadio->isChecked());
    splitPrefixRow->setVisible(splitCheck->isVisible() && splitCheck->isChecked());

    switch (index) {
        case 0:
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
    updateDestinationPath();
}

void ExportDialog::updateDestinationPath()
{
    if (folderOutput()) {
        destinationEdit->setText(QDir::toNativeSeparators(QDir(lastDirectory).absolutePath()));
        return;
    }
    const int format = formatCombo->currentIndex();
    QString name = cleanedBaseName(baseName);
    const QString typed = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    if (!typed.isEmpty() && !QFileInfo(typed).isDir()) {
        const QString typedName = QFileInfo(typed).completeBaseName();
        if (!typedName.isEmpty()) {
            name = typedName;
            if (format != 3 && endsWithOcr(name)) name.chop(4);
        }
    }
    if (format == 1) {
        name += QStringLiteral(".tif");
    } else if (format == 3) {
        if (!endsWithOcr(name)) name += QStringLiteral("_OCR");
        name += QStringLiteral(".txt");
    } else {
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
    destinationEdit->setText(QDir::toNativeSeparators(file));
}

void ExportDialog::saveSettings()
{
    const QString destination = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    if (destination.isEmpty()) return;
    const QString folder = folderOutput() ? destination : QFileInfo(destination).absolutePath();

    ProgramSettings settings;
    if (!folder.isEmpty()) settings.setValue(QStringLiteral("export/lastDirectory"), folder);
    settings.setValue(QStringLiteral("export/pdfCcittG4"), encodingCombo->currentIndex() == 0);
    settings.setValue(QStringLiteral("export/pdfEncodingMode"), encodingCombo->currentIndex());
    settings.setValue(QStringLiteral("export/pdfACompliant"), pdfACheck->isChecked());
    const QString author = authorEdit->text().trimmed();
    if (!author.isEmpty()) settings.setValue(QStringLiteral("export/defaultAuthor"), author);
    accept();
}

UnifiedExportOptions ExportDialog::options() const
{
    UnifiedExportOptions options;
    options.kind = formatCombo->currentIndex();
    options.pageFormat = pageFormatCombo->currentIndex();
    options.selectedOnly = selectedRadio->isChecked();
    options.splitDocuments =
        options.kind < 2 && documentCount >= 2 && !options.selectedOnly && splitCheck->isChecked();
    options.runOcr = ocrCheck->isChecked();
    options.ccittG4 = encodingCombo->currentIndex() == 0;
    options.mrc = encodingCombo->currentIndex() == 2;
    options.pdfA3Originals = originalsCheck->isChecked();
    options.pdfA = pdfACheck->isChecked() || options.pdfA3Originals;
    if (metadataGroup->isChecked() || options.pdfA) {
        options.title = titleEdit->text().trimmed();
        options.author = authorEdit->text().trimmed();
        options.subject = subjectEdit->text().trimmed();
        options.keywords = keywordsEdit->text().trimmed();
    }
    options.outputPath = QDir::fromNativeSeparators(destinationEdit->text().trimmed());
    const QString prefix =
        (options.splitDocuments ? splitPrefixEdit->text() : prefixEdit->text()).trimmed();
    options.pageFilePrefix = prefix.isEmpty() ? baseName : prefix;
    return options;
}

}  // namespace Tessivo
