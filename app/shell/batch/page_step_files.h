// PageStepFiles: the swap-store file work of one page of a long page command, done away from
// the GUI thread. PageBatch::planStep plans it on the GUI thread: the page's state file to
// read when the page is evicted, the undo file its edit takes, its pending state file, the
// pages to drop so that it fits within the residency limit, with copies of the planes of
// those whose state file is not current, and the recovery manifest the batch made meanwhile.
// The step's work (one thread) does it with the functions below; it touches no page of the
// batch and writes only files of its own: a fresh undo file, pending state files (which only
// the GUI thread puts in place), second names of the state files they replace, and the
// manifest. PageBatch's takeStepPage, commitStepEvictions, commitStepEdit and dropStep take
// it back on the GUI thread; the files it leaves behind (`obsolete`) go on a later step's
// thread. Used by the main window's long page commands and by PageBatch's autosave
// checkpoint, whose writes are planned evictions that drop no page.
#pragma once

#include "app/shell/batch/batch_page.h"
#include "core/imaging/qt/swap/recoverable_session.h"
#include "core/imaging/qt/swap/swap_page_state.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Tessivo {

class PageSwapStore;

struct PageStepFiles {
    // A page to drop once its planes are in its state file.
    struct Eviction {
        int row = -1;
        qint64 swapId = 0;
        QString pendingPath;
        QString statePath;  // the state file its pending file replaces
        QString retiredPath;
        // The page's images when planned (QImage::cacheKey): it is dropped only while it
        // still holds them.
        qint64 originalKey = 0;
        qint64 bitonalKey = 0;
        // Its planes, written to `pendingPath` and then released.
        QImage original;
        std::vector<std::uint8_t> map;
        std::vector<std::uint8_t> bitonal;
        bool written = false;
        QString writeError{};  // why the write failed (PageSwapStore::writeError); else empty
    };

    int row = -1;  // -1: nothing planned
    qint64 swapId = 0;
    // A page entering the batch (PageBatch::planNewPage): its pristine file and its JPEG
    // original, which the step writes (empty without a session folder).
    QString pristinePath;
    QString originalPath;
    // Set when the page was evicted: its state file, which readPage reads into `loaded`.
    QString statePath;
    SwapPageState loaded;
    // The undo step of the edit: its file (empty without a session folder) and the page's
    // settings when planned; writeUndo adds the size.
    QString undoPath;
    PageUndoEntry undo;
    bool undoWritten = false;
    // The page's new planes: the pending state file, and the new original's cacheKey; the
    // state file it replaces and the second name linked to that (PageSwapStore::
    // linkRetiredState).
    QString pendingPath;
    qint64 stateKey = 0;
    bool stateWritten = false;
    QString replacedPath;
    QString retiredPath;
    std::vector<Eviction> evictions;
    // The recovery manifest PageBatch::checkpoint made while page writes were held (its
    // pages, prefix and active page); empty `manifestPath` when none waits.
    QString manifestPath;
    RecoverableSession manifest;
    // Files to remove once the step is taken or dropped: the second names of the replaced
    // state files and the undo files the commit trimmed. Removing a page-sized file frees its
    // blocks, which is left to a later step's thread (removeFiles).
    QStringList obsolete;

    // GUI thread. Plans the write of resident page `row` (`page`) to its pending state file
    // in `store` as an eviction, with copies of its planes.
    void planPageWrite(int row, const BatchPage& page, const PageSwapStore& store);

    // The step's thread. When the page was planned evicted, reads its state file and gives
    // `page` (the page's copy) its grey original, display image and plane size from it.
    // False when the file is missing or does not fit a page; true for a page planned
    // resident.
    bool readPage(BatchPage& page);
    // The step's thread. Writes `before` (the page's grey original before the edit) as the
    // undo file; false without a session folder or on a failed write (no step is then taken).
    bool writeUndo(const QImage& before);
    // The step's thread. Writes the page's new planes (as PageSwapStore::savePageState) to
    // its pending state file; false on a failed write (the page then stays dirty).
    bool writeState(const QImage& gray, const std::vector<std::uint8_t>& map,
                    const std::vector<std::uint8_t>& bitonal);
    // The step's thread. Writes each eviction's planes to its pending state file and releases
    // them; a page whose write fails stays resident, its eviction telling why.
    void writeEvictions();
    // The step's thread. Writes the waiting recovery manifest, if any.
    void writeManifest();
    // Any thread: removes the files at `paths`.
    static void removeFiles(const QStringList& paths);
};

// Whether `state` holds a whole page: a grey original and a display image, and a map and a
// 1-bit plane of its size. Any thread.
bool isWholePageState(const SwapPageState& state);

}  // namespace Tessivo
