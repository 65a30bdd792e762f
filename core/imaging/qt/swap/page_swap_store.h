// PageSwapStore: the disk store behind a page batch. One swap session folder
// ("TessivoSwap_XXXXXX", mode 0700) holds each page's files, numbered undo snapshots, the
// colour original and the recovery manifest; "session.lock", locked for the store's life,
// marks the folder as live. Stale folders of dead sessions are swept at construction;
// crashed desktop sessions can be found and adopted.
//
// Files of a session folder (%1 swap id, %2 undo version, plain decimal):
//   "pristine_%1.tqraw"  grey page as it came in          (writeRawGray / readRawGray)
//   "state_%1.tqpage"    working state                     (savePageState, saveBitonalState)
//   "pending_%1.tqpage"  working state written aside       (writePageStateFile)
//   "retired_%1.tqpage"  second name of a replaced state    (linkRetiredState)
//   "undo_%1_%2.tqraw"   grey image before edit %2         (writeRawGray / readRawGray)
//   "orig_%1.jpg"        colour or grey original, JPEG 90  (saveOriginalJpeg)
//   "layers_%1.bin"      coded colour layers of a page     (saveColourLayers)
//   "recovery_session.json"                                (writeRecoveryManifest)
// Page planes are kept as compressed blocks; files of earlier versions, whose planes lie
// as they are, are still read. Every write goes through a temporary file committed at the
// end: a failed write leaves the previous file as it was. Before each page file the store
// checks that the disk keeps kSwapFreeSpaceReserve free after it (swap_write_room.h), so a
// batch stops with a reason instead of filling the disk. Loads are all-or-nothing.
//
// Swap roots, searched and swept in this order: "SwapSessions" in the per-user application
// data folder, then the temporary folder. Only real folders (never symbolic links) owned
// by the current user are considered, so nothing planted in a shared temporary folder is
// read, adopted or deleted.
//
// Each owner (desktop window, batch job, command line) has its own store and uses it from
// one thread; the static file functions serve other threads on paths the owner gave them.
// Stores of one process and of other processes coordinate only through the
// lock file and the process id in the manifest.
//
// Builds on the 1-bit packing of core/imaging/bit_packing.h and the file lock layer
// (platform/file_lock). Used by the desktop's page batch, batch jobs and the command line.
#pragma once

#include "core/imaging/bitonal_page.h"
#include "core/imaging/qt/swap/recoverable_session.h"
#include "core/imaging/qt/swap/swap_page_state.h"
#include "platform/file_lock/file_lock.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace Tessivo {

class PageSwapStore {
public:
    // Sweeps stale sessions (cleanupStaleSessions), then makes a fresh session folder in
    // the first swap root that can be created and locks it. When no folder can be made the
    // store has no session folder: every write returns false and every read fails.
    PageSwapStore();
    // Releases the lock and removes the session folder with all its files (and an adopted
    // folder). Nothing is left after a normal end.
    ~PageSwapStore();
    PageSwapStore(const PageSwapStore&) = delete;
    PageSwapStore& operator=(const PageSwapStore&) = delete;

    // Destroys and frees an owned store; nothing for a null pointer.
    static void destroyOwned(PageSwapStore* store);

    // The adopted folder when there is one, else the fresh folder; empty when none.
    QString sessionFolder() const;

    // ---- Page files --------------------------------------------------------------------
    // Paths inside the session folder. Empty when the store has no session folder, so that
    // nothing can be written to or read from the working directory by accident.
    QString pristinePath(qint64 id) const;
    QString statePath(qint64 id) const;
    QString undoPath(qint64 id, qint64 version) const;
    QString originalJpegPath(qint64 id) const;
    QString colourLayersPath(qint64 id) const;
    QString manifestPath() const;

    // Why the last failed write of this store's page files (savePageState, saveBitonalState,
    // saveOriginalJpeg, saveColourLayers) failed, naming the folder or file and the cause: no
    // session folder, too little free space, or the system's reason. Empty after a write
    // that succeeded. For messages such as "Swap write failed on page 3: <writeError>".
    QString writeError() const;

    // True when the session folder is set and the state file of `id` exists.
    bool hasState(qint64 id) const;
    // Deletes one undo snapshot; nothing for version 0 or without a session folder.
    void removeUndo(qint64 id, qint64 version);

    // Desktop form: grey plane (converted to Grayscale8), plus `scanMap` and `bitonal`
    // (0/255, packed at threshold 128) when each holds exactly width x height bytes; a
    // vector of another size is left out. False without a session folder, for a null image,
    // a side outside 1..32768 or any write failure.
    bool savePageState(qint64 id, const QImage& gray, const std::vector<uint8_t>& scanMap,
                       const std::vector<uint8_t>& bitonal);
    // All planes of the state file, or false with `out` unchanged (missing file, short
    // header or plane, wrong magic, side outside 1..32768, failed allocation).
    bool loadPageState(qint64 id, SwapPageState& out) const;
    // savePageState and loadPageState on the file at `path` (false for an empty path), for
    // any thread: nothing of the store is read. A failed write tells why in *error (may be
    // null), as writeError.
    static bool writePageStateFile(const QString& path, const QImage& gray,
                                   const std::vector<uint8_t>& scanMap,
                                   const std::vector<uint8_t>& bitonal, QString* error = nullptr);
    static bool loadPageStateFile(const QString& path, SwapPageState& out);
    // A state file written aside: another thread writes the pending file
    // (writePageStateFile on pendingStatePath) while the owner keeps the state file, and the
    // owner puts it in place with commitPendingState. So a state file changes only on the
    // owner's thread, in one step, and a write cut short leaves it whole.
    QString pendingStatePath(qint64 id) const;
    // Replaces the state file of `id` by its pending file. False when there is none; false
    // too when it cannot be moved, the pending file then removed and the state file as it was.
    bool commitPendingState(qint64 id);
    // Removes the pending file of `id`, when there is one.
    void removePendingState(qint64 id);
    // A second name for the state file of `id`, linked by another thread before the owner
    // replaces the state file (commitPendingState) and removed by that thread afterwards: the
    // replace then only drops a name, and the old file's blocks are freed away from the
    // owner's thread (on a filesystem that discards freed blocks, freeing a page's file
    // takes tens of milliseconds).
    QString retiredStatePath(qint64 id) const;
    // Any thread: makes `retiredPath` a second name of the file at `statePath` (a file left
    // at `retiredPath` is replaced). False, linking nothing, for an empty path, a missing
    // state file or a filesystem without hard links.
    static bool linkRetiredState(const QString& statePath, const QString& retiredPath);
    // Batch form: only the 1-bit plane. False unless `bitonal` holds width x height bytes
    // and both sides are in 1..32768, and on any write failure.
    bool saveBitonalState(qint64 id, const std::vector<uint8_t>& bitonal, int width, int height);
    // The same from a packed page, whose rows are written as they are (any stride). False
    // unless page.holds_page() and both sides are in 1..32768, and on any write failure.
    bool saveBitonalState(qint64 id, const TessivoCore::BitonalPage& page);
    // The 1-bit plane of any state file as packed rows (stride ceil(width/8), dpi 0), read
    // without the planes before it; or false with `out` unchanged.
    bool loadBitonalPage(qint64 id, TessivoCore::BitonalPage& out) const;
    // The 1-bit plane as 0/255 bytes, or false with `out` unchanged.
    bool loadBitonalBytes(qint64 id, std::vector<uint8_t>& out) const;

    // Saves `image` unchanged (colour or grey) as JPEG quality 90. False for id 0, a null
    // image, no session folder or a failed encode or write.
    bool saveOriginalJpeg(qint64 id, const QImage& image);
    // saveOriginalJpeg on the file at `path` (originalJpegPath), for any thread: nothing of the
    // store is read, so a page's intake writes it before the page joins the batch. False for
    // an empty path, a null image or a failed encode or write, which *error (may be null)
    // tells as writeError.
    static bool writeOriginalJpegFile(const QString& path, const QImage& image,
                                      QString* error = nullptr);
    // The stored JPEG when it exists and is not empty, else the pristine page encoded as
    // grey JPEG 90, else empty.
    QByteArray originalJpegBytes(qint64 id) const;

    // Keeps two coded colour layers of a page (a mixed-raster page's paper and ink JPEGs)
    // as they are, for the export. False for id 0, an empty layer, no session folder or a
    // failed write.
    bool saveColourLayers(qint64 id, const std::vector<uint8_t>& background,
                          const std::vector<uint8_t>& foreground);
    // The layers saveColourLayers kept, or false with both left unchanged (no file, a
    // short or damaged file).
    bool loadColourLayers(qint64 id, std::vector<uint8_t>& background,
                          std::vector<uint8_t>& foreground) const;

    // ---- Recovery manifest ("recovery_session.json") ------------------------------------
    // Writes the manifest of the whole batch with this process's id and the current UTC
    // time. An empty page list removes the manifest and returns true. False without a
    // session folder or on a write failure (the previous manifest stays).
    bool writeRecoveryManifest(const QList<RecoverablePage>& pages, const QString& splitDocPrefix,
                               int activePageIndex);
    // writeRecoveryManifest on the file at `path` (manifestPath()), for any thread: a long
    // command's thread writes the manifest its owner made while the command runs, so that
    // the owner never waits for the disk to take it. False for an empty path.
    static bool writeRecoveryManifestFile(const QString& path, const QList<RecoverablePage>& pages,
                                          const QString& splitDocPrefix, int activePageIndex);
    void removeRecoveryManifest();
    // Reads the manifest of any session folder. False, with `out` unchanged, when the file
    // is missing, larger than 64 MiB, holds more than 4096 JSON values for each page with
    // files in the folder (more than the session can hold; it is then not parsed), is not
    // a JSON object, has no non-empty "pages" array or none of its pages has a swap id in
    // 1..kMaxSwapId with a state or pristine file. A page whose id an earlier page has is
    // left out. Values read from disk are made safe: sizes 0..32768, thresholds 0..255, dpi
    // 50..2400, indices 0 or more (the active index within the pages), redactions cut to
    // the page, names with path separators or control characters or over 255 characters
    // replaced by defaults, scan turns missing or outside 0..3 read as -1 (unknown), and a
    // page with redactions marked as redacted.
    static bool readRecoveryManifest(const QString& folder, RecoverableSession& out);

    // ---- Session life ---------------------------------------------------------------------
    static QStringList swapRoots();
    // Replaces the held lock by one on folder/"session.lock"; no lock for an empty folder or
    // when the file cannot be opened or locked (lockError() then says why).
    void acquireSessionLock(const QString& folder);
    // Why the last acquireSessionLock left the session unlocked (the lock file and the
    // system's reason); empty while the lock is held or when no folder was given. An
    // unlocked session works, but another process may judge it abandoned and remove it.
    QString lockError() const;
    // True when this process is `pid`, when folder/"session.lock" is locked by anyone, or,
    // when the lock file is missing or cannot be opened, when process `pid` is running.
    static bool isSessionInUse(const QString& folder, qint64 pid);
    // Removes session folders not in use: after 3 days with a readable manifest, after 1 day
    // without one (by the folder's modification time). Folders that cannot be removed stay.
    static void cleanupStaleSessions();
    // Sessions with a readable manifest that are not in use, newest first, without
    // `excludeFolder`.
    static QList<RecoverableSession> findRecoverableSessions(const QString& excludeFolder);
    // Deletes a crashed session's folder with all its files. Nothing, false, when `folder`
    // is empty or not a real folder of this user, or while its lock is held (its owner
    // runs, or a store adopted it since it was found).
    static bool removeSession(const QString& folder);
    // Takes over a crashed session's folder: locks `folder`, drops the fresh folder, makes
    // new swap ids start above `maxKeptId`, restarts undo numbering, deletes every undo
    // snapshot and pending state file and (when `keepIds` is not empty) the pristine and state
    // files of other ids. False, changing nothing, when `folder` is empty, missing or not a folder
    // of this user, when its lock is held (by another process, or another store of this one), or
    // when `maxKeptId` is above kMaxSwapId.
    bool adoptSession(const QString& folder, qint64 maxKeptId, const QSet<qint64>& keepIds);
    // Deletes the pristine, original, colour layer, state, pending state and undo files of
    // one page.
    void removePageFiles(qint64 id);
    // Deletes every file of the session folder except "session.lock"; sub-folders stay.
    void clearSessionFiles();

    // Counters the owners draw from: take the value plus one and store it back. 0 = none.
    qint64 lastSwapId = 0;
    // The largest swap id read from disk: ids are JSON numbers in the manifest, exact in
    // every reader up to 2^53, and the counter can go on from it for ever after.
    static constexpr qint64 kMaxSwapId = (qint64(1) << 53) - 1;
    qint64 lastUndoVersion = 0;

private:
    QString sessionFile(const QString& name) const;
    QString pageFileToWrite(const QString& path);

    std::unique_ptr<QTemporaryDir> tempDir;
    QString adoptedFolder;
    bool removeAdoptedOnClose = true;
    TessivoCore::FileLock lockHandle;
    QString lockFailure;
    QString folderFailure;  // why the store has no session folder
    QString writeFailure;   // writeError()
};

}  // namespace Tessivo
