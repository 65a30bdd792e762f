// How much more may be written to the filesystem that holds a folder: what the page swap
// store checks before each page file, so that a batch stops with a reason before the disk
// is full instead of filling it.
//
// Built on statvfs (the blocks left to unprivileged users). Tests stand in a small figure
// with TESSIVO_TEST_FREE_DISK_BYTES=<bytes>, read at every call, so that a full disk is met
// without filling one. Used by the swap store (core/imaging/qt/swap). Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace TessivoCore {

// Bytes an unprivileged user may still write to the filesystem holding `folder` (which must
// exist). -1 when it cannot be told, with the system's reason in `error`.
std::int64_t free_disk_bytes(const std::string& folder, std::string& error);

}  // namespace TessivoCore
