// PageBatch: the desktop program's page batch as a model without widgets: the pages in
// display order and the current one, their residency within kMaxResidentPages, the swap
// store of the running session, per-page undo, the pages' thumbnails, the split marks, the
// changed-and-unsaved state with its autosave checkpoint, and the rebuild of a batch from a
// crashed session.
//
// Builds on the swap store and binarisation engine of the imaging core. The main window owns
// one, reads its pages through page() and pages(), changes them only through the operations
// here (which keep residency, the dirty state, the access ticks, the unsaved marks, undo and
// the autosave) and wires its views to the signals; the tests drive it directly. GUI thread
// only (the autosave timer lives on it); the autosave writes its files on a thread of the
// global pool.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "app/shell/batch/page_edit_settings.h"
#include "app/shell/batch/page_thumbnails.h"
#include "app/shell/batch/split_document.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TessivoCore::Pipeline {
class Scanner;
}

namespace Tessivo {

class PageSwapStore;
struct PageStepFiles;
struct RecoverablePage;
struct RecoverableSession;
struct SwapPageState;

// What PageBatch::refreshDerived makes from a page's images, computed apart from the page so
// that a long command can make it off the GUI thread (PageBatch::deriveData).
struct PageDerivedData {
    QImage originalThumbnail;  // RGB32 within kThumbnailWidth x kThumbnailHeight; may be null
    QImage bitonalThumbnail;   // the same; null without a display image
    bool isBlankCandidate = false;
    bool hasPatchHeader = false;
};

class PageBatch : public QObject {
    Q_OBJECT

public:
    // Opens the swap store (it sweeps stale sessions, then opens and locks its own). Starts
    // empty, saved, with the document prefix "Doc".
    explicit PageBatch(QObject* parent = nullptr);
    // Waits for a checkpoint's write in flight (it is not taken), releases the pages, then
    // deletes the swap store (its session folder is removed).
    ~PageBatch() override;

    // The pages in display order, read only: every change goes through an operation of the
    // batch. The reference lives until the batch next changes.
    const QList<BatchPage>& pages() const { return pageList; }
    // Page `row`, 0-based; `row` must be within 0..size()-1.
    const BatchPage& page(int row) const { return pageList[row]; }
    int size() const { return static_cast<int>(pageList.size()); }
    bool isEmpty() const { return pageList.isEmpty(); }
    // The row of the page with `swapId`, or -1 when no page has it.
    int rowOf(qint64 swapId) const;
    // Transitional: the job profiles, the OCR preferences and the automatic split still edit
    // pages in place through it, and the tests arrange pages through it
    // (tests/support/desktop/batch_records.h). It goes once those reach the batch through its
    // operations; nothing else may use it.
    QList<BatchPage>& mutablePages() { return pageList; }

    // The thumbnails of the pages, by swap id, read only: the batch keeps them in step with
    // its pages. The reference lives as long as the batch.
    const PageThumbnails& thumbnails() const { return thumbs; }
    // For the tests alone, to arrange thumbnails beside the records they arrange through
    // mutablePages (tests/support/desktop/batch_records.h); nothing else may use it.
    PageThumbnails& mutableThumbnails() { return thumbs; }

    // The page the window shows: 0 for an empty batch; may lag behind a removal until the
    // caller settles it. setCurrentIndex emits currentPageChanged when it changes.
    int currentIndex() const { return current; }
    void setCurrentIndex(int index);

    // The session's swap store; never null.
    PageSwapStore& swapStore() const { return *store; }

    // Appends `page`, marks the batch changed and emits pageAdded with its row. The page has
    // no thumbnails until refreshDerived or an edit makes them.
    void appendPage(BatchPage page);
    // Plans the file work of a page entering the batch on another thread (PageStepFiles): a
    // new swap id, its pristine file and JPEG original (none without a session folder) and the
    // pages to drop so that it fits within kMaxResidentPages, as planStep does (never
    // `keepIndex` or the current page). GUI thread.
    PageStepFiles planNewPage(int keepIndex = -1);
    // Appends `page`, planned by planNewPage, whose step wrote its pristine file, its JPEG
    // original when it keeps one and the planned evictions: it takes the planned swap id, the
    // newest access tick and, as takePlanes does, the thumbnails and flags of `derived`
    // (deriveData of its images), and the evictions are put in place (commitStepEvictions).
    void addPlannedPage(BatchPage page, PageDerivedData derived, PageStepFiles& files);
    // A page planned by planNewPage that does not enter the batch (blank, or it could not be
    // prepared): the evictions are put in place and, unless a later page was planned, its swap
    // id is given back, so that the ids of the pages taken follow one another.
    void dropNewPage(PageStepFiles& files);
    // Takes page `row` out of the batch, the swap store and the thumbnails, emits pageRemoved.
    // When it started a document and the next page starts none, the next page takes over its
    // start and name; the first page then carries no document start. Nothing for an invalid
    // row.
    void removePage(int row);
    // Drops every page, their thumbnails and the session's files (after a checkpoint's write
    // in flight ends), stops the autosave, marks the batch saved and makes page 0 current;
    // emits cleared.
    void clear();

    // Marks page `index` as just used and loads its images from the swap store when it was
    // evicted (then enforces the residency limit, keeping it). False for an invalid index or
    // a state file that is missing or does not fit the page; the page is then unchanged.
    bool ensureResident(int index);
    // Brings the resident pages back to kMaxResidentPages by writing the least recently used
    // to the swap store (when their state file is not current) and dropping their images.
    // Never evicts `keepIndex` or the current page. A page whose write fails stays resident
    // and is named by pageNotSwappedOut. Nothing for batches of kMaxResidentPages pages or
    // fewer.
    void evictResident(int keepIndex);
    // Recomputes size, levels, thumbnails and the blank and separator-sheet flags of page
    // `row` from its images. The original's thumbnail is kept unless `forceThumbnail` or the
    // page has none; the 1-bit thumbnail is always rebuilt. Nothing for an invalid row.
    void refreshDerived(int row, bool forceThumbnail);
    // The thumbnails and flags refreshDerived makes, from the grey `original` (its thumbnail
    // only when `originalThumbnail`), the display image `bitonalImage` and the 1-bit plane
    // `bitonal` of `size` pixels. Any thread; reads only its arguments.
    static PageDerivedData deriveData(const QImage& original, bool originalThumbnail,
                                      const QImage& bitonalImage,
                                      const std::vector<uint8_t>& bitonal, QSize size);

    // Saves page `index`'s grey original as a new undo step in the swap store and records its
    // settings; drops the oldest step (and its file) beyond kMaxUndoEntries; emits
    // pageChanged. With an unloadable page or when the write fails no step is taken.
    void pushUndoSnapshot(int index);
    // Takes page `index`'s newest undo step (its file is removed) and, when its image could
    // be read, puts the page's redactions, turns, style, stroke, despeckle and threshold of
    // that step back and returns the image (the caller processes it again); `resized` tells
    // whether the step's size differs from the page's. Null, the step still gone, for an
    // unreadable file; null for an invalid index or a page without steps. Emits pageChanged.
    QImage takeUndoStep(int index, bool& resized);
    // Whether the current page has undo steps.
    bool currentHasUndo() const;

    // ---- A page's edits (page_batch_edits.cpp) ------------------------------------------
    // Each takes what a command computed from page `row` (resident: the caller made it so
    // with ensureResident) and keeps the page whole: one whose images change stays resident,
    // becomes dirty (newer than its state file) and its OCR invalid; every one counts as
    // unsaved and restarts the autosave (markPageChanged). None pushes an undo step: an
    // undoable command calls pushUndoSnapshot before. Nothing for an invalid row.

    // The page's new planes after its grey original changed: `gray` (Grayscale8) becomes its
    // original, `scan` its enhancement and levels, `bitonal` (0/255 bytes of the same size)
    // and `bitonalImage` its 1-bit page and display image, `threshold` its threshold, and
    // `derived` (PageBatch::deriveData of these; a null original thumbnail keeps the page's)
    // its thumbnails and flags. The page also counts as just used.
    void takePlanes(int row, QImage gray, TessivoCore::Pipeline::ScanOutput scan, int threshold,
                    std::vector<uint8_t> bitonal, QImage bitonalImage, PageDerivedData derived);
    // The page's enhancement made again from its original (a style or stroke change): `scan`
    // and its levels. Its 1-bit page is stale until takeBitonal follows.
    void takeEnhancement(int row, TessivoCore::Pipeline::ScanOutput scan);
    // The page's 1-bit page cut again at `threshold` from its enhancement: `bitonal` and its
    // display image `bitonalImage` (same size as the page). The second form takes thumbnails
    // and flags made ahead (deriveData); the first makes them (refreshDerived, GUI thread).
    void takeBitonal(int row, int threshold, std::vector<uint8_t> bitonal, QImage bitonalImage);
    void takeBitonal(int row, int threshold, std::vector<uint8_t> bitonal, QImage bitonalImage,
                     PageDerivedData derived);
    // What an edit changes besides the planes (applyEditSettings): redactions, scan turns
    // and geometry, style, threshold. The planes follow through takePlanes.
    void takeEditSettings(int row, const PageEditSettings& settings);
    // A permanent redaction box `zone` (page pixels): kept with the page, which from now on
    // counts as redacted (BatchPage::hasBeenRedacted). The planes follow through takePlanes.
    void addRedaction(int row, const QRect& zone);
    // What an edit changes of the page after its planes, given as `settle` (the text layer
    // that survives a redaction and the redacted mark); the page counts as unsaved.
    void settleEdit(int row, const std::function<void(BatchPage& page)>& settle);
    // The style (0..2), stroke (0..2) and despeckle (0..3) levels the page is enhanced and cut
    // with from now on (page_batch_style.cpp); its planes follow when it is enhanced again.
    void takeStyle(int row, int styleIndex, int strokeIndex, int despeckleIndex);

    // ---- A page's text (page_batch_text.cpp) --------------------------------------------
    // The OCR of the page with `swapId`: `words` and `text`, valid when `valid`. Changes no
    // image, so the page stays as dirty and as saved as it was. False when no page has the id
    // (it was removed meanwhile).
    bool storeOcr(qint64 swapId, const QList<OcrWordBox>& words, const QString& text, bool valid);
    // Page `row`'s OCR no longer belongs to its image (nothing for an invalid row).
    void invalidateOcr(int row);
    // Every page's recognised text becomes stale (the OCR choice changed): export and search
    // recognise the pages again.
    void invalidateOcr();

    // ---- Order and documents (page_batch_order.cpp) -------------------------------------
    // Moves the pages of `rows` (valid rows, ascending, no duplicates) as one block, in their
    // order, to before page `targetRow` (0..size(); clamped) of the batch as it was; returns
    // the block's first row, or -1 (nothing moved) for no row or a batch of fewer than two
    // pages. The first page then carries no document start; the batch counts as changed.
    // The current page stays the caller's to set.
    int movePages(const QList<int>& rows, int targetRow);
    // Flips whether a new document starts at page `row`; false, changing nothing, for the
    // first page or an invalid row. The batch counts as changed.
    bool toggleSplitBefore(int row);
    // Page `row`'s document stem (empty: the numbered default); the batch counts as changed.
    // Nothing for an invalid row.
    void setDocumentName(int row, const QString& stem);

    // The number of documents the split marks cut the batch into: 0 without pages, else 1
    // plus the pages after the first whose splitBefore is set.
    int documentCount() const;
    // The documents of the batch in order, each named by the stem on its first page or
    // "<prefix>_<nnn>", names unique regardless of letter case; `stemPrefix` empty means
    // splitPrefix(). Empty without pages.
    QList<SplitDocument> splitDocuments(const QString& stemPrefix) const;
    // Clears every document start and name and makes `stemPrefix` the prefix; returns what
    // was there, so that a cancelled split rule can put it back.
    SplitMarkSnapshot clearSplitMarks(const QString& stemPrefix);
    // Puts back the starts, names and prefix of `saved`; rows beyond either list keep theirs.
    void restoreSplitMarks(const SplitMarkSnapshot& saved);
    // The stem prefix of unnamed documents ("Doc" unless a split rule or recovery set one).
    const QString& splitPrefix() const { return prefix; }
    void setSplitPrefix(const QString& stemPrefix) { prefix = stemPrefix; }

    // ---- The steps of a long page command (PageStepFiles) -------------------------------
    // Plans the file work of a step that edits page `row` on another thread: marks the page
    // as just used; its state file to read when it is evicted; a fresh undo version with
    // the page's settings (none without a session folder); its pending state file; and the
    // pages to drop so that the resident pages, `row` among them, stay within
    // kMaxResidentPages (never `row` or the current page; least recently used first): those
    // whose state file is current are dropped at once, the others planned with copies of
    // their planes. Nothing planned (row -1) for an invalid row.
    PageStepFiles planStep(int row);
    // A copy of page `row` (valid) without its packed planes (enhancement map, 1-bit plane),
    // which no edit reads: copying them would cost the GUI thread two page-sized buffers per
    // page. The step's thread edits the copy; a mark edit takes the planes from the page or
    // the step's loaded state there. The page itself is unchanged.
    BatchPage editCopy(int row);
    // Makes the step's page resident from what it read, unless it holds its images already.
    // False, changing nothing, when it does not and the step read no whole page.
    bool takeStepPage(PageStepFiles& files);
    // Puts the written state of each planned eviction in place when the page still holds the
    // images it had when planned (the page is then no longer dirty; else the file is
    // removed), then brings the resident pages back within the limit keeping the step's page,
    // dropping only pages whose state is current. A planned page whose write failed stays
    // resident and is named by pageNotSwappedOut.
    void commitStepEvictions(PageStepFiles& files);
    // After the step's page took its edit: records its undo step when the file was written
    // (the oldest beyond kMaxUndoEntries go) and, when its new planes were written and the
    // page holds them, puts their state in place (the page is then no longer dirty). Emits
    // pageChanged.
    void commitStepEdit(PageStepFiles& files);
    // A step not taken: removes the undo and pending state files it wrote.
    void dropStep(PageStepFiles& files);
    // While held, checkpoint writes no page and leaves its recovery manifest to the next
    // planned step (planStep), whose thread writes it: a long page command writes the pages
    // it changes on its own thread, and the GUI thread neither writes a page nor waits for
    // the disk meanwhile. Dirty pages wait for the first checkpoint after; releasing the hold
    // with a manifest no step took starts the autosave timer. Holding first waits for a
    // checkpoint's write in flight (finishCheckpoint): the steps write the same pending files.
    void holdPageWrites(bool hold);

    // Changed since the last export or clear.
    bool hasUnsavedChanges() const { return unsaved; }
    // The pages added or edited since the last export or clear; every page when only the
    // batch as a whole changed (order, split marks); 0 while nothing is unsaved.
    int unsavedPageCount() const;
    // After an edit: a batch with pages becomes unsaved, and the autosave checkpoint runs
    // 650 ms after the last change.
    void markChanged();
    // After an edit of page `row`: markChanged, and the page counts as unsaved.
    void markPageChanged(int row);
    // False after an export that wrote the batch: no page counts as unsaved any more.
    void setUnsavedChanges(bool changed);
    // The autosave's single-shot 650 ms timer: markChanged restarts it, its timeout runs
    // checkpoint.
    QTimer& autosaveTimer() { return autosave; }
    // Stops a pending autosave (the window closes).
    void stopAutosave() { autosave.stop(); }
    // The autosave: writes dirty resident pages and the recovery manifest to the swap store
    // on a thread of the global pool (while held, holdPageWrites, no page and the manifest
    // through the next step); an empty batch removes the manifest at once. The GUI thread
    // only copies what to write (the images are shared, the planes copied), the first dirty
    // page at once and one more per turn of its event loop; the manifest is made when the
    // last is copied, and the write starts then. Each page goes
    // to its pending state file, put in place when the write ends (checkpointWritten) if the
    // page still holds the images written; it is then no longer dirty. A page changed
    // meanwhile, or whose write failed, stays dirty for the next run; failures are not
    // reported. One write at a time: a checkpoint asked for while one is in flight starts
    // the autosave timer again when it ends.
    void checkpoint();
    // Copies the pages a checkpoint still has to copy, waits for its write in flight and takes
    // its result as its end would; nothing when none is in flight. For callers that read the
    // files next.
    void finishCheckpoint();

    // Rebuilds the batch from a crashed session after adopting its folder: each page from its
    // state file, else from its pristine scan turned as the page was and binarised by
    // `scanner` (later edits lost), else left out. A redacted page is rebuilt from its scan
    // only when the page is that scan turned (BatchPage::scanTurns and the recorded size
    // agree); otherwise it is left out and named in `leftOut` ("page <n> (<name>)"). False,
    // changing nothing, when the session lists no pages or cannot be adopted; false too when
    // no page could be rebuilt. Once the folder is adopted, the pages there were and their
    // thumbnails are gone. Emits cleared, then pageAdded per page. A checkpoint's write in
    // flight is taken first (finishCheckpoint).
    bool restoreSession(const RecoverableSession& session, TessivoCore::Pipeline::Scanner& scanner,
                        QStringList& leftOut);

    // ---- Split rules (page_batch_split_rules.cpp) ---------------------------------------
    // Page `row` starts a document (the first page always does, and carries no mark) and,
    // when `stem` is not empty, that document takes `stem` as its name. Changes nothing else:
    // the rule that sets the marks refreshes the views, which marks the batch changed.
    // Nothing for an invalid row.
    void markDocumentStart(int row, const QString& stem = QString());

signals:
    void pageAdded(int row);
    void pageRemoved(int row);
    // A page's undo steps changed.
    void pageChanged(int row);
    // Page `row` could not be written to the swap store to leave memory and stays resident;
    // `reason` names the swap folder or file and the cause (PageSwapStore::writeError).
    void pageNotSwappedOut(int row, const QString& reason);
    void currentPageChanged(int row);
    void cleared();
    // A checkpoint's write ended and its result was taken (checkpoint).
    void checkpointWritten();

private:
    // refreshDerived with `data` made by deriveData from the page's current images: size and
    // levels from the page, thumbnails (a null original thumbnail keeps the page's) and flags
    // from `data`. The page's swap id names its thumbnails.
    void takeDerived(BatchPage& page, PageDerivedData data);
    // Resident with its grey original and display image.
    static bool holdsImages(const BatchPage& page);
    // The page takes the images of `state` (a whole page) and becomes resident.
    static void installState(BatchPage& page, SwapPageState state);
    // Frees the page's images; it is no longer resident (nor dirty).
    static void dropPageImages(BatchPage& page);
    // Resident pages other than `keepIndex` and the current one, least recently used first.
    QList<int> evictionOrder(int keepIndex) const;
    // Puts the written state of each of the files' evictions in place when the page still
    // holds the images it had when planned (the page is then no longer dirty); else the
    // pending file is removed.
    void commitWrittenStates(PageStepFiles& files);
    // The checkpoint copies the next page queued (all of them when `whole`), and starts its
    // write once none is left.
    void planCheckpointPages(bool whole);
    // The recovery manifest of the batch as it is now.
    RecoverableSession recoverableSession() const;
    // The end of a checkpoint's write, once its work finished: nothing otherwise.
    void takeCheckpoint();
    // evictResident; with `writeDirty` false, only pages whose state is current are dropped.
    void evictPages(int keepIndex, bool writeDirty);
    int residentCount() const;
    // Never `keepIndex`; `pageCount` pages in the batch once the step's page is in.
    void planEvictions(PageStepFiles& files, int keepIndex, int resident, int pageCount);
    // The recovery manifest made while page writes were held goes with the step.
    void takeHeldManifest(PageStepFiles& files);
    // The undo step `version` of `page` as it is now.
    static PageUndoEntry undoEntryOf(const BatchPage& page, qint64 version);
    // Appends page `entry` at `position` of its session, rebuilt from its state file or its
    // pristine scan (restoreSession); false when it stays out.
    bool rebuildPage(TessivoCore::Pipeline::Scanner& scanner, const RecoverablePage& entry,
                     qsizetype position, QStringList& leftOut);
    // Drops the oldest undo steps beyond kMaxUndoEntries with their files, or adds the files
    // to `obsolete` for their remover when given.
    void trimUndo(BatchPage& page, QStringList* obsolete = nullptr);

    // Declared before the pages: the pages go first.
    std::unique_ptr<PageSwapStore> store;
    QList<BatchPage> pageList;
    PageThumbnails thumbs;  // of the pages of pageList, by swap id
    QTimer autosave;
    quint64 lruCounter = 0;
    int current = 0;
    bool unsaved = false;
    QSet<qint64> unsavedPages;  // swap ids of the pages added or edited since the last export
    bool pageWritesHeld = false;
    // The manifest checkpoint made while page writes were held, for the next step to write.
    // Only its pages, prefix and active page are set.
    std::unique_ptr<RecoverableSession> heldManifest;
    QString prefix = QStringLiteral("Doc");
    // The checkpoint's write in flight: its files (null when none), its work, whether a
    // checkpoint was asked for meanwhile, and the replaced state files' second names its
    // commit left, which the next write removes.
    std::unique_ptr<PageStepFiles> checkpointFiles;
    // The dirty pages (swap ids) it has still to copy, and the zero-time timer that copies the
    // next one.
    QList<qint64> checkpointQueue;
    QTimer checkpointPlanning;
    QFutureWatcher<void> checkpointWatcher;
    bool checkpointAgain = false;
    QStringList retiredFiles;
};

}  // namespace Tessivo
