// MainWindowAutoSplit: the steps of the main window's auto-split (onOpenSplitBatchDialog)
// after its rule is chosen and the batch's starts are cleared: the separator passes that read
// the pages on the window's task, and the end of a split, finished or cancelled.
//
// A handle on the window, a friend of MainWindow: it reads and marks the batch and runs the
// window's task. The task's callbacks keep copies of it, so its members are const: the handle
// never changes, the window does. GUI thread only; the window must outlive a pass (closing it
// cancels the task first).
#pragma once

#include <QList>

#include <functional>

namespace Tessivo {

class MainWindow;
struct SplitMarkSnapshot;
struct SplitRule;

class MainWindowAutoSplit {
public:
    // Whether a separator pass ran to its end, and the separator rows it deletes.
    using PassEnd = std::function<void(bool finished, const QList<int>& removal)>;

    explicit MainWindowAutoSplit(MainWindow& window) : window(window) {}

    // The separator passes: on pages whose starts were cleared they set document starts
    // (and, for barcodes, stems) and collect the separator pages the rule deletes,
    // ascending, then call `done`(true, those rows). Busy meanwhile; the pages are read on
    // the window's task under a cancellable progress dialog, and a cancel (or a closed
    // window) ends in `done`(false, {}) with the marks half set.
    //
    // The keyword pass: a page that looks like a separator sheet, or whose header band holds
    // the keyword (any letter case), is a separator. Pages without valid OCR are recognised
    // first and keep their OCR after a cancel; without a keyword only the separator-sheet
    // flags count, at once.
    void markHeaderSeparators(const SplitRule& rule, const PassEnd& done) const;
    // The barcode pass: a page with a barcode that starts with the rule's prefix is a
    // separator, and the document it starts may take the barcode's text as its stem.
    void markBarcodeSeparators(const SplitRule& rule, const PassEnd& done) const;

    // The end of an auto-split whose marks are set: the separator pages of `removal`
    // (ascending) are deleted and the split reported.
    void finish(const QList<int>& removal) const;
    // Puts back the starts, stems and prefix of `saved` (rows beyond either list keep
    // theirs) and reports the cancelled auto-split.
    void restoreMarkers(const SplitMarkSnapshot& saved) const;

private:
    MainWindow& window;
};

}  // namespace Tessivo
