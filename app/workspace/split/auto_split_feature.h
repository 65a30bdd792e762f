// AutoSplitFeature: the batch's auto-split. One rule of the split dialog (SplitBatchDialog)
// sets the document starts and stems of the whole batch, and the separator rules may delete
// their separator pages. The keyword and barcode passes read the pages on the window's task
// and can be cancelled; the batch then keeps its earlier starts and names. Its command:
// CommandId::SplitBatchDialog.
//
// Works through the window's narrow face (WindowServices): the batch and its split marks, the
// command state, the window's task and the OCR road. Made by the window's assembly; the
// window outlives it (closing it cancels the task first). GUI thread only.
#pragma once

#include <QList>

#include <functional>

namespace Tessivo {

class WindowServices;
struct SplitMarkSnapshot;
struct SplitRule;

class AutoSplitFeature {
public:
    // Binds the feature's command in the window's command bindings.
    explicit AutoSplitFeature(WindowServices& window);

    // The split dialog on a batch of two pages or more (an information box otherwise), then
    // the chosen rule on the whole batch: its earlier starts and stems are cleared first, and
    // the batch keeps them when a separator pass is cancelled. Nothing while not idle.
    void openSplitDialog();

private:
    // Whether a separator pass ran to its end, and the separator rows it deletes.
    using PassEnd = std::function<void(bool finished, const QList<int>& removal)>;

    // The separator passes: on pages whose starts were cleared they set document starts
    // (and, for barcodes, stems) and collect the separator pages the rule deletes,
    // ascending, then call `done`(true, those rows). Not idle meanwhile; the pages are read
    // on the window's task under a cancellable progress dialog, and a cancel (or a closed
    // window) ends in `done`(false, {}) with the marks half set.
    //
    // The keyword pass: a page that looks like a separator sheet, or whose header band holds
    // the keyword (any letter case), is a separator. Pages without valid OCR are recognised
    // first and keep their OCR after a cancel; without a keyword only the separator-sheet
    // flags count, at once.
    void markHeaderSeparators(const SplitRule& rule, const PassEnd& done);
    // The barcode pass: a page with a barcode that starts with the rule's prefix is a
    // separator, and the document it starts may take the barcode's text as its stem.
    void markBarcodeSeparators(const SplitRule& rule, const PassEnd& done);

    // The end of an auto-split whose marks are set: the separator pages of `removal`
    // (ascending) are deleted and the split reported.
    void finish(const QList<int>& removal);
    // Puts back the starts, stems and prefix of `saved` (rows beyond either list keep
    // theirs) and reports the cancelled auto-split.
    void restoreMarkers(const SplitMarkSnapshot& saved);

    WindowServices& window;
};

}  // namespace Tessivo
