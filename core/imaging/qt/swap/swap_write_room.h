// Page files written into the swap store's folder: the store's disk budget, checked before
// every page file, the write through a save file, and the one wording of a failed write that
// the command line, the watch folder and the desktop pass on.
//
// Builds on the free-space stand-in (platform/disk_space). Used only by the swap store's
// sources; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tessivo {

// What the store leaves free on the disk of its folder: the output documents, the system and
// other programs still need room when the swap folder has had its share.
inline constexpr qint64 kSwapFreeSpaceReserve = qint64(256) << 20;

// Writes `parts` one after the other as the file at `path`, through a temporary file that
// replaces it only when everything was written, and only when the disk keeps
// kSwapFreeSpaceReserve free after it. False with `error` otherwise, the file that stood at
// `path` untouched: "only <n> MB free in the swap folder '<folder>', which keeps <r> MB
// free; free disk space there", or "could not write '<path>': <the system's reason>". An
// empty part stands for a plane that could not be compressed (out of memory).
bool writeSwapFile(const QString& path, const QList<QByteArray>& parts, QString& error);

}  // namespace Tessivo
