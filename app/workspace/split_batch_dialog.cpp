/*
 * Builds the form on which the user picks one way of cutting a batch into documents, and turns the
 * state of its widgets into a SplitRule. The constructor creates the widgets, connects the radios
 * to updateControlStates and calls that once, so that the enabled fields match the initial choice.
 * rule() reads the widgets on demand and keeps no copy, so it still works after the dialog has
 * closed, as long as the object exists. A radio's index in ruleRadios is the mode number put into
 * the rule, so the constructor, updateControlStates and rule() must agree on that order.
 */
#include "app/workspace/split_batch_dialog.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/icons/themed_icon.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessivo {

namespace {

// Used both for the starting text and for a field the user has emptied; SplitRule::stemPrefix
// repeats the same text as its default, so change them together.
const QString kDefaultStem = QStringLiteral("Doc");

// The options of a rule sit below its radio, indented so that they read as belonging to it.
QVBoxLayout* addOptionBlock(QVBoxLayout* parent, int spacing)
{
    auto* block = new QVBoxLayout;
    block->setContentsMargins(26, 0, 0, 4);
    // A negative spacing leaves the layout's inherited spacing in place; the blank-sheet block
    // passes -1 because it holds a single check box.
    if (spacing >= 0) block->setSpacing(spacing);
    parent->addLayout(block);
    return block;
}

// Only the edit is returned, since the label is never needed again. The stretch of 1 gives the
// edit all the spare width of the row, and `parent` owns both widgets.
QLineEdit* addLabelledEdit(QVBoxLayout* block, const QString& label, const QString& text,
                           const QString& placeholder, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    auto* edit = new QLineEdit(text, parent);
    edit->setPlaceholderText(placeholder);
    row->addWidget(edit, 1);
    block->addLayout(row);
    return edit;
}

}  // namespace

SplitBatchDialog::SplitBatchDialog(int pageCount, int documentCount, const QString& stem,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Batch Document Separation & Auto-Splitting"));
    setMinimumWidth(550);
    const ThemePalette palette = themePalette(currentThemeId());
    // setStyleSheet replaces the whole sheet, so the shared sheet and the button rule go in as one
    // string. The arg call binds to the literal alone, so percent signs in the shared sheet are
    // not touched.
    setStyleSheet(dialogStyleSheet(currentThemeId()) +
                  QStringLiteral("\n        QPushButton#applySplitBtn {\n"
                                 "            background-color: %1;\n"
                                 "            color: #ffffff;\n"
                                 "            border: 1px solid %2;\n"
                                 "            padding: 8px 20px;\n"
                                 "        }\n"
                                 "        QPushButton#applySplitBtn:hover { background-color: "
                                 "%3; }\n    ")
                      .arg(palette.primaryButton, palette.accent, palette.primaryButtonHover));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    // %3 is the plural ending: 1 gives "1 logical document", while 0 and 3 give "0 logical
    // documents" and "3 logical documents".
    auto* intro = new QLabel(QStringLiteral("Divide the %1-page batch (currently %2 logical "
                                            "document%3) into separate multi-page PDFs or "
                                            "TIFFs on export.")
                                 .arg(pageCount)
                                 .arg(documentCount)
                                 .arg(documentCount == 1 ? QString() : QStringLiteral("s")),
                             this);
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("mutedLabel"));
    intro->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(intro);

    auto* ruleGroup = new QGroupBox(QStringLiteral("1. Separation Rule"), this);
    auto* ruleLayout = new QVBoxLayout(ruleGroup);
    ruleLayout->setSpacing(8);

    // An empty batch still gets the valid range 1..1. The start value is 2 where the batch allows
    // it: 1 page gives 1, 40 pages give 2.
    const int maxPages = std::max(1, pageCount);
    // The five radios exclude each other because they share ruleGroup as parent; the nested
    // layouts they sit in play no part in that.
    ruleRadios[0] =
        new QRadioButton(QStringLiteral("Split every fixed number of pages:"), ruleGroup);
    ruleRadios[0]->setChecked(true);
    pagesSpin = new QSpinBox(ruleGroup);
    pagesSpin->setRange(1, maxPages);
    pagesSpin->setValue(std::min(maxPages, 2));
    // The translation passes leave spin box suffixes alone.
    pagesSpin->setSuffix(translateUiText(QStringLiteral(" page(s) per document")));
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(ruleRadios[0]);
    everyRow->addWidget(pagesSpin);
    everyRow->addStretch();
    ruleLayout->addLayout(everyRow);

    ruleRadios[1] = new QRadioButton(
        QStringLiteral("Split on Blank Separator Sheets (< 0.15% ink)"), ruleGroup);
    ruleLayout->addWidget(ruleRadios[1]);
    QVBoxLayout* blankBlock = addOptionBlock(ruleLayout, -1);
    removeBlankBox = new QCheckBox(
        QStringLiteral("Automatically remove the blank separator sheets from the batch"),
        ruleGroup);
    removeBlankBox->setChecked(true);
    blankBlock->addWidget(removeBlankBox);

    ruleRadios[2] = new QRadioButton(
        QStringLiteral("Split on Patch-II / Patch-T Separator Bars or OCR Header Keyword:"),
        ruleGroup);
    ruleLayout->addWidget(ruleRadios[2]);
    QVBoxLayout* keywordBlock = addOptionBlock(ruleLayout, 5);
    // The placeholder shows only once the user clears the preset keyword, which is when its hint
    // about an empty field applies.
    keywordEdit = addLabelledEdit(
        keywordBlock, QStringLiteral("Header Keyword (optional):"), QStringLiteral("SEPARATOR"),
        QStringLiteral("e.g., SEPARATOR, EXHIBIT, INVOICE (leave empty for Patch-Code bars only)"),
        ruleGroup);
    // Left unchecked, as is removeBarcodeBox below, to match the SplitRule defaults: deleting
    // these pages has to be asked for.
    removePatchBox = new QCheckBox(
        QStringLiteral("Remove dedicated Patch-Code / Separator cover sheets after splitting"),
        ruleGroup);
    keywordBlock->addWidget(removePatchBox);

    ruleRadios[3] = new QRadioButton(
        QStringLiteral("Split & Index on 1D Barcodes (Code 128 / Code 39):"), ruleGroup);
    ruleLayout->addWidget(ruleRadios[3]);
    QVBoxLayout* barcodeBlock = addOptionBlock(ruleLayout, 5);
    prefixEdit = addLabelledEdit(
        barcodeBlock, QStringLiteral("Barcode Prefix Filter (optional):"), QString(),
        QStringLiteral("e.g., INV-, CLAIM-, DOC- (leave empty to match any barcode)"), ruleGroup);
    nameFromBarcodeBox = new QCheckBox(QStringLiteral("Auto-name each split document from decoded "
                                                      "barcode text (e.g., INV-20481.pdf)"),
                                       ruleGroup);
    nameFromBarcodeBox->setChecked(true);
    barcodeBlock->addWidget(nameFromBarcodeBox);
    removeBarcodeBox = new QCheckBox(
        QStringLiteral("Remove dedicated barcode cover sheets after splitting"), ruleGroup);
    barcodeBlock->addWidget(removeBarcodeBox);

    ruleRadios[4] = new QRadioButton(
        QStringLiteral("Clear all document split markers (merge back into 1 document)"), ruleGroup);
    ruleLayout->addWidget(ruleRadios[4]);
    layout->addWidget(ruleGroup);

    auto* namingGroup = new QGroupBox(QStringLiteral("2. Fallback Document Naming"), this);
    auto* namingLayout = new QHBoxLayout(namingGroup);
    namingLayout->addWidget(new QLabel(QStringLiteral("Document Stem Prefix:"), namingGroup));
    // A stem of blanks only counts as empty, so "  " starts as "Doc" and " Invoice " as "Invoice".
    const QString startStem = stem.trimmed();
    stemEdit = new QLineEdit(startStem.isEmpty() ? kDefaultStem : startStem, namingGroup);
    namingLayout->addWidget(stemEdit, 1);
    auto* example = new QLabel(QStringLiteral("→ Prefix_001, Prefix_002, ..."), namingGroup);
    example->setObjectName(QStringLiteral("mutedLabel"));
    example->setStyleSheet(QStringLiteral("font-size: 11px;"));
    namingLayout->addWidget(example);
    layout->addWidget(namingGroup);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* applyButton = new QPushButton(makeIcon(IconGlyph::SplitDocument, 16),
                                        QStringLiteral("Apply Split Rule"), this);
    // Must equal the id in the style sheet above, or the button loses its accent colours.
    applyButton->setObjectName(QStringLiteral("applySplitBtn"));
    // Enter pressed in one of the text fields applies the rule.
    applyButton->setDefault(true);
    buttonRow->addWidget(cancelButton);
    buttonRow->addWidget(applyButton);
    layout->addLayout(buttonRow);

    // Both buttons only close the dialog with a result code. rule() answers the same after either,
    // so the caller has to check the code before using it.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &QDialog::accept);
    // Connected last because the slot dereferences all the option widgets; an earlier connection
    // would let setChecked(true) on the first radio run it while they are still null. A change of
    // rule toggles two radios and so runs the slot twice, which is harmless because it works from
    // the whole state.
    for (QRadioButton* radio : ruleRadios)
        connect(radio, &QRadioButton::toggled, this, &SplitBatchDialog::updateControlStates);
    updateControlStates();
}

// Disabling a field keeps its content, so a prefix typed for the barcode rule is still there when
// the user switches away and back.
void SplitBatchDialog::updateControlStates()
{
    pagesSpin->setEnabled(ruleRadios[0]->isChecked());
    removeBlankBox->setEnabled(ruleRadios[1]->isChecked());
    keywordEdit->setEnabled(ruleRadios[2]->isChecked());
    removePatchBox->setEnabled(ruleRadios[2]->isChecked());
    prefixEdit->setEnabled(ruleRadios[3]->isChecked());
    nameFromBarcodeBox->setEnabled(ruleRadios[3]->isChecked());
    removeBarcodeBox->setEnabled(ruleRadios[3]->isChecked());
    // The stem stays editable in barcode mode too, since it is the fallback for documents without
    // a name of their own.
    stemEdit->setEnabled(!ruleRadios[4]->isChecked());
}

// Fills in the options of every mode, including the disabled ones; `mode` tells the caller which
// of them count.
SplitRule SplitBatchDialog::rule() const
{
    SplitRule rule;
    // At most one radio is checked, so the loop finds one index; with none checked, mode keeps its
    // default 0. The bound must follow the size of ruleRadios.
    for (int mode = 0; mode < 5; ++mode)
        if (ruleRadios[mode]->isChecked()) rule.mode = mode;
    rule.pagesPerDocument = pagesSpin->value();
    rule.removeBlankSeparators = removeBlankBox->isChecked();
    rule.headerKeyword = keywordEdit->text().trimmed();
    rule.removePatchSheets = removePatchBox->isChecked();
    rule.barcodePrefix = prefixEdit->text().trimmed();
    rule.nameFromBarcode = nameFromBarcodeBox->isChecked();
    rule.removeBarcodeSheets = removeBarcodeBox->isChecked();
    // The user may have emptied the field since the constructor filled it, so the fallback is
    // applied again to keep stemPrefix non-empty.
    const QString stem = stemEdit->text().trimmed();
    rule.stemPrefix = stem.isEmpty() ? kDefaultStem : stem;
    return rule;
}

}  // namespace Tessivo
