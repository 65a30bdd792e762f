// Filling the auto-split dialog as a user would: the widgets found by their texts, so that
// the tests need nothing private of the dialog.
#pragma once

#include "app/workspace/split_batch_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace TessivoTest {

// The radio of each SplitRule::mode, in mode order.
inline const QString kSplitRuleRadios[5] = {
    QStringLiteral("Split every fixed number of pages:"),
    QStringLiteral("Split on Blank Separator Sheets (< 0.15% ink)"),
    QStringLiteral("Split on Patch-II / Patch-T Separator Bars or OCR Header Keyword:"),
    QStringLiteral("Split & Index on 1D Barcodes (Code 128 / Code 39):"),
    QStringLiteral("Clear all document split markers (merge back into 1 document)"),
};

// The radio button or check box of this text; null (and a failure) when there is none.
template <class Button>
Button* buttonWithText(QWidget& dialog, const QString& text)
{
    for (Button* button : dialog.findChildren<Button*>())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The line edit of this placeholder; null (and a failure) when there is none.
inline QLineEdit* editWithPlaceholder(QWidget& dialog, const QString& placeholder)
{
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->placeholderText() == placeholder) return edit;
    ADD_FAILURE() << "no line edit " << placeholder.toStdString();
    return nullptr;
}

inline QLineEdit* keywordEdit(QWidget& dialog)
{
    return editWithPlaceholder(
        dialog,
        QStringLiteral("e.g., SEPARATOR, EXHIBIT, INVOICE (leave empty for Patch-Code bars only)"));
}
inline QLineEdit* barcodePrefixEdit(QWidget& dialog)
{
    return editWithPlaceholder(
        dialog, QStringLiteral("e.g., INV-, CLAIM-, DOC- (leave empty to match any barcode)"));
}
inline QLineEdit* stemEdit(QWidget& dialog)
{
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->title() == QStringLiteral("2. Fallback Document Naming"))
            return group->findChild<QLineEdit*>();
    ADD_FAILURE() << "no naming group";
    return nullptr;
}
inline QSpinBox* pagesSpin(QWidget& dialog)
{
    return dialog.findChild<QSpinBox*>();
}

inline QAbstractButton* removeBlankBox(QWidget& dialog)
{
    return buttonWithText<QAbstractButton>(
        dialog, QStringLiteral("Automatically remove the blank separator sheets from the batch"));
}
inline QAbstractButton* removePatchBox(QWidget& dialog)
{
    return buttonWithText<QAbstractButton>(
        dialog,
        QStringLiteral("Remove dedicated Patch-Code / Separator cover sheets after splitting"));
}
inline QAbstractButton* nameFromBarcodeBox(QWidget& dialog)
{
    return buttonWithText<QAbstractButton>(
        dialog, QStringLiteral("Auto-name each split document from decoded barcode text (e.g., "
                               "INV-20481.pdf)"));
}
inline QAbstractButton* removeBarcodeBox(QWidget& dialog)
{
    return buttonWithText<QAbstractButton>(
        dialog, QStringLiteral("Remove dedicated barcode cover sheets after splitting"));
}

// Clicks the rule's radio and enters each of its fields.
inline void enterSplitRule(QWidget& dialog, const Tessivo::SplitRule& rule)
{
    buttonWithText<QAbstractButton>(dialog, kSplitRuleRadios[rule.mode])->click();
    pagesSpin(dialog)->setValue(rule.pagesPerDocument);
    removeBlankBox(dialog)->setChecked(rule.removeBlankSeparators);
    keywordEdit(dialog)->setText(rule.headerKeyword);
    removePatchBox(dialog)->setChecked(rule.removePatchSheets);
    barcodePrefixEdit(dialog)->setText(rule.barcodePrefix);
    nameFromBarcodeBox(dialog)->setChecked(rule.nameFromBarcode);
    removeBarcodeBox(dialog)->setChecked(rule.removeBarcodeSheets);
    stemEdit(dialog)->setText(rule.stemPrefix);
}

}  // namespace TessivoTest
