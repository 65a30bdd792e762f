// The widgets of ExportDialog, group by group; the dialog's behaviour is in export_dialog.cpp.

#include "app/tools/export/export_dialog.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/settings_stores.h"
#include "app/shell/theme/app_theme_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// The dialog style sheet colours "mutedLabel" in the theme's muted grey.
void styleAsHint(QLabel* label)
{
    // The label's own style sheet sets only the font size, so the colour still comes from the
    // dialog's sheet, which finds the label by this object name.
    label->setObjectName(QStringLiteral("mutedLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
}

}  // namespace

// Builds the first group and, through buildPageFilesRow and buildPdfOptionsPanel, the controls for
// page files and PDF. baseName must already be set, because the page files row copies it into its
// prefix field. pdfACheck is created on this path and buildMetadataGroup reads it, so this group
// has to be built before that one.
QGroupBox* ExportDialog::buildFormatGroup(int initialFormat, bool searchableOcr,
                                          bool embedOriginals)
{
    auto* formatGroup =
        new QGroupBox(QStringLiteral("1. Output Format, Compression & Searchable OCR"), this);
    auto* formatLayout = new QVBoxLayout(formatGroup);
    formatLayout->setSpacing(7);
    formatCombo = new QComboBox(formatGroup);
    // The position of an entry is the output kind: initialFormat selects by it, and
    // ExportFeature::execute takes 0 as PDF, 1 as TIFF, 2 as page files and 3 as the transcript.
    // Reordering the entries alone would preselect the wrong output.
    formatCombo->addItems(
        {QStringLiteral("Multi-Page 1-Bit PDF (.pdf) - CCITT G4 / Archival PDF/A"),
         QStringLiteral("Multi-Page 1-Bit CCITT Group 4 TIFF (.tif) - Razizizode DMS"),
         QStringLiteral("Individual Page Files (1 File per Page into Folder)"),
         QStringLiteral("Extracted Plain-Text OCR Transcript (.txt)")});
    // Kinds out of range land on the nearest entry: -1 selects the PDF and 7 the transcript.
    formatCombo->setCurrentIndex(std::clamp(initialFormat, 0, 3));
    formatLayout->addWidget(formatCombo);
    descriptionLabel = new QLabel(formatGroup);
    descriptionLabel->setWordWrap(true);
    styleAsHint(descriptionLabel);
    formatLayout->addWidget(descriptionLabel);
    formatLayout->addWidget(buildPageFilesRow(formatGroup));
    formatLayout->addWidget(buildPdfOptionsPanel(formatGroup, searchableOcr, embedOriginals));
    return formatGroup;
}

QWidget* ExportDialog::buildPageFilesRow(QWidget* formatGroup)
{
    // The row is a widget of its own rather than a bare layout, so one call on pageFormatRow can
    // show or hide the labels, combo box and prefix together.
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
    return pageFormatRow;
}

QWidget* ExportDialog::buildPdfOptionsPanel(QWidget* formatGroup, bool searchableOcr,
                                            bool embedOriginals)
{
    pdfOptionsPanel = new QWidget(formatGroup);
    auto* pdfLayout = new QVBoxLayout(pdfOptionsPanel);
    pdfLayout->setContentsMargins(0, 2, 0, 0);
    pdfLayout->setSpacing(6);
    // Created without a parent; the addLayout call below makes it part of the panel's layout,
    // which then owns it.
    auto* encodingRow = new QHBoxLayout;
    encodingRow->addWidget(new QLabel(QStringLiteral("PDF Stream Encoding:"), pdfOptionsPanel));
    encodingCombo = new QComboBox(pdfOptionsPanel);
    encodingCombo->addItems(
        {QStringLiteral("CCITT Group 4 Fax (/CCITTFaxDecode - Ultra-Compact, Recommended)"),
         QStringLiteral("Flate / ZIP Lossless (/FlateDecode)"),
         QStringLiteral("Hybrid Color MRC (Color Stamps & Photos + 300-DPI 1-Bit Text)")});
    // pdfCcittG4 is a yes/no choice that only supplies the default for pdfEncodingMode, so a
    // stored mode wins over it. With no mode stored, true gives 0 (Group 4) and false gives 1
    // (Flate); with neither stored the result is 0. The hybrid entry, 2, can come only from a
    // stored mode.
    const bool storedG4 =
        readSettingWithFallback(QStringLiteral("export/pdfCcittG4"), true).toBool();
    const int storedMode =
        readSettingWithFallback(QStringLiteral("export/pdfEncodingMode"), storedG4 ? 0 : 1).toInt();
    // A stored number outside 0..2 is pulled to the nearest entry, so 5 selects the hybrid one;
    // text that is not a number reads as 0.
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
    // Embedded originals go with the PDF/A-3b form named in the label, so asking for them ticks
    // this box even when the stored choice is off. The setting is read only when embedOriginals is
    // false.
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
    return pdfOptionsPanel;
}

// Takes its starting state from pdfACheck, which is null until buildFormatGroup has run. The group
// is checkable: while it is unticked Qt disables the fields inside it, and it starts ticked just
// when the PDF/A box does.
QGroupBox* ExportDialog::buildMetadataGroup()
{
    metadataGroup = new QGroupBox(
        QStringLiteral("PDF Document Metadata (Title, Author, Subject & Keywords)"), this);
    metadataGroup->setCheckable(true);
    metadataGroup->setChecked(pdfACheck->isChecked());
    auto* grid = new QGridLayout(metadataGroup);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Each field takes two neighbouring grid columns, label then edit, so the calls pass column 0
    // or 2: the title fills columns 0 and 1, the author 2 and 3.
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

    return metadataGroup;
}

// Reads totalPages, selectedPages, documentCount and baseName for its texts and starting states,
// so all four must be set before it runs.
QGroupBox* ExportDialog::buildPagesGroup()
{
    auto* pagesGroup = new QGroupBox(QStringLiteral("2. Pages & Document Splitting"), this);
    auto* pagesLayout = new QVBoxLayout(pagesGroup);
    pagesLayout->setSpacing(6);
    auto* scopeRow = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other, so making pagesGroup the parent of
    // both is enough and no QButtonGroup is needed.
    allPagesRadio =
        new QRadioButton(QStringLiteral("All Pages in Batch (%1)").arg(totalPages), pagesGroup);
    allPagesRadio->setChecked(true);
    selectedRadio = new QRadioButton(
        selectedPages >= 2 ? QStringLiteral("Selected Pages Only (%1)").arg(selectedPages)
                           : QStringLiteral("Current Page Only (1)"),
        pagesGroup);
    // In a batch of one page this choice would equal all pages, and with nothing selected it would
    // be empty, so either case disables the button: 1 selected of 5 enables it, 1 of 1 does not.
    selectedRadio->setEnabled(selectedPages >= 1 && totalPages >= 2);
    scopeRow->addWidget(allPagesRadio);
    scopeRow->addWidget(selectedRadio);
    scopeRow->addStretch(1);
    pagesLayout->addLayout(scopeRow);
    splitCheck = new QCheckBox(
        QStringLiteral("Split into %1 Separate Document Files (using Batch Split Markers)")
            .arg(this->documentCount),
        pagesGroup);
    // The amber of the dark themes cannot be read on the light theme's white panels.
    splitCheck->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;")
                                  .arg(currentThemeId() == AppThemeId::Light
                                           ? QStringLiteral("#b45309")
                                           : QStringLiteral("#fbbf24")));
    // A single document leaves nothing to split: the box is then both hidden and unticked, so no
    // option the user cannot see starts switched on. From two documents it is shown and starts
    // ticked.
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

    return pagesGroup;
}

// The two buttons go back through the reference parameters because they are not kept as members.
// No signal is connected here, so that is left to the caller. The path field starts empty;
// updateDestinationPath proposes its text.
QGroupBox* ExportDialog::buildDestinationGroup(QPushButton*& browseButton,
                                               QPushButton*& desktopButton)
{
    auto* destinationGroup = new QGroupBox(QStringLiteral("3. Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destinationGroup);
    destinationLabel = new QLabel(QStringLiteral("Save to file:"), destinationGroup);
    destinationLayout->addWidget(destinationLabel);
    auto* destinationRow = new QHBoxLayout;
    destinationEdit = new QLineEdit(destinationGroup);
    destinationRow->addWidget(destinationEdit, 1);
    desktopButton = new QPushButton(QStringLiteral("Desktop"), destinationGroup);
    desktopButton->setToolTip(QStringLiteral("Save directly to your Desktop folder"));
    destinationRow->addWidget(desktopButton);
    browseButton = new QPushButton(QStringLiteral("Browse..."), destinationGroup);
    destinationRow->addWidget(browseButton);
    destinationLayout->addLayout(destinationRow);
    return destinationGroup;
}

// The returned layout has no parent yet, so the caller must add it to the dialog's own layout; the
// buttons already belong to the dialog.
QHBoxLayout* ExportDialog::buildButtons(QPushButton*& cancelButton, QPushButton*& exportButton)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancelButton);
    exportButton = new QPushButton(QStringLiteral("Export Now"), this);
    exportButton->setIcon(makeIcon(IconGlyph::Export, 16));
    exportButton->setObjectName(QStringLiteral("primaryExportBtn"));
    // Lets Enter press Export Now.
    exportButton->setDefault(true);
    buttons->addWidget(exportButton);

    return buttons;
}

}  // namespace Tessivo
