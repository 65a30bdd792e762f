// The form in which tessivo-cli compares paths to tell whether two names are one file:
// input against input, output and sidecars.
//
// File names on Linux differ by letter case and one file can be reached through symbolic
// links, so paths are compared case-sensitively after resolving links; hard links share no
// path at all, so existing files are also compared by device and inode. Used by input
// collection, the clash checks and the export's name choice. Any thread.
#pragma once

#include <QHashFunctions>
#include <QString>

namespace Tessivo {

// The canonical path (links resolved) when something exists at `path`; else the
// canonical path of its folder joined with its file name when the folder exists; else the
// cleaned absolute path. Relative paths are taken from the current folder. Never ends in
// "/" except for the root.
QString comparablePath(const QString& path);

// Which file a path reaches: its device and inode (links followed).
struct FileIdentity {
    bool exists = false;  // false: nothing is there, and the numbers are 0
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
inline size_t qHash(const FileIdentity& identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.exists, identity.device, identity.inode);
}

// The identity of what exists at `path`; exists false when nothing does (or it cannot be
// looked at).
FileIdentity fileIdentity(const QString& path);

// True when `path` is `folder` or lies below it; both in comparablePath form.
bool isInsideFolder(const QString& path, const QString& folder);

}  // namespace Tessivo
