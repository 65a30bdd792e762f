// Page files of PageSwapStore: state files, undo snapshots and colour originals.
#include "core/imaging/qt/swap/page_swap_store.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/swap/swap_file_access.h"
#include "core/imaging/qt/swap/swap_plane_codec.h"
#include "core/imaging/qt/swap/swap_plane_io.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/imaging/qt/swap/swap_write_room.h"
#include "core/imaging/swap/swap_file_format.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace Tessivo {

using namespace SwapFileFormat;

namespace {

// Turns pages into the files of a session folder and back. A state file is a header of magic,
// width, height and flags, then the grey, scan map and 1-bit planes in that fixed order; the flags
// tell which are present, so writer and readers must agree on both. The store's save methods get
// their path from pageFileToWrite, which resets the failure text, and end in writeSwapFile. Loads
// fill local objects and move them to the caller only once everything has been read. The static
// functions work on a given path without touching the store, so other threads can call them.
bool read_all(QFile& file, void* data, qint64 size)
{
    return file.read(static_cast<char*>(data), size) == size;
}

// The rows of `page`, ceil(width/8) bytes each, compressed as one block.
QByteArray compress_packed_rows(const TessivoCore::BitonalPage& page)
{
    const std::int64_t rowBytes = packed_row_bytes(page.width);
    // Rows without padding are compressed where they lie. Otherwise they are first copied tightly,
    // because read_packed_plane expects exactly ceil(width/8) bytes a row: at width 10 with a
    // stride of 8, 2 bytes of each row are kept and 6 dropped.
    if (page.stride == rowBytes)
        return compress_plane(page.rows.data(), static_cast<qint64>(rowBytes * page.height),
                              PlaneKind::bits);
    std::vector<std::uint8_t> rows(static_cast<size_t>(rowBytes * page.height));
    for (int y = 0; y < page.height; ++y)
        std::memcpy(rows.data() + rowBytes * y, page.row(y), static_cast<size_t>(rowBytes));
    return compress_plane(rows.data(), static_cast<qint64>(rows.size()), PlaneKind::bits);
}

// Writes a state file: header, then as compressed blocks the grey rows when `gray` is not
// null, the scan map when given and the packed 1-bit plane when given.
bool write_state_file(const QString& path, int width, int height, std::uint32_t flags,
                      const QImage& gray, const std::vector<uint8_t>* scanMap,
                      const TessivoCore::BitonalPage* bitonal, QString& error)
{
    QList<QByteArray> blocks;
    // The header takes the first place in the list now and is filled in below. The blocks after it
    // must be appended in the order in which loadPageStateFile reads them and loadBitonalPage
    // skips them.
    blocks.append(QByteArray(kStateHeaderBytes, Qt::Uninitialized));
    if (!gray.isNull()) blocks.append(compress_gray_plane(gray));
    if (scanMap)
        blocks.append(compress_plane(scanMap->data(), static_cast<qint64>(scanMap->size()),
                                     PlaneKind::bytes));
    if (bitonal) blocks.append(compress_packed_rows(*bitonal));
    auto* header = reinterpret_cast<std::uint8_t*>(blocks.front().data());
    // Files are written only with the magic for compressed planes; kPageStateMagic is merely
    // accepted when reading.
    put_u32(header, kPackedStateMagic);
    put_u32(header + 4, static_cast<std::uint32_t>(width));
    put_u32(header + 8, static_cast<std::uint32_t>(height));
    put_u32(header + 12, flags);
    noteSwapFileAccess(path, SwapFileAccess::Write);
    return writeSwapFile(path, blocks, error);
}

// Opens the state file at `path` unbuffered and reads its header, leaving the file at the
// first plane; false unless it opens and the magic and both sides are valid. `packed`: the
// planes are compressed blocks, else they lie as they are (a file of an earlier version).
bool open_state_file(const QString& path, QFile& file, std::int32_t& width, std::int32_t& height,
                     std::uint32_t& flags, bool& packed)
{
    if (path.isEmpty()) return false;
    noteSwapFileAccess(path, SwapFileAccess::Read);
    file.setFileName(path);
    // Unbuffered, so that large planes are not first copied through a buffer of QFile.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    std::uint8_t header[kStateHeaderBytes];
    if (!read_all(file, header, kStateHeaderBytes)) return false;
    // A stored side of 2^31 or more turns negative here and fails is_valid_side, so callers size
    // their memory only from checked values. The output arguments may already be changed when the
    // result is false.
    width = static_cast<std::int32_t>(get_u32(header + 4));
    height = static_cast<std::int32_t>(get_u32(header + 8));
    flags = get_u32(header + 12);
    const std::uint32_t magic = get_u32(header);
    packed = magic == kPackedStateMagic;
    return (packed || magic == kPageStateMagic) && is_valid_side(width) && is_valid_side(height);
}

// The packed 1-bit plane at the file's position, ceil(width/8) bytes a row.
bool read_packed_plane(QFile& file, bool packed, int width, int height,
                       TessivoCore::BitonalPage& page)
{
    // For a page of 2481 x 3508 pixels a row takes 311 bytes and the plane 1,090,988. The size
    // follows from the header alone; a plane that yields fewer bytes fails the read.
    page.width = width;
    page.height = height;
    page.stride = packed_row_bytes(width);
    page.rows.resize(static_cast<size_t>(page.stride * height));
    const auto size = static_cast<qint64>(page.rows.size());
    return packed ? read_plane_block(file, page.rows.data(), size)
                  : read_all(file, page.rows.data(), size);
}

// Serves both a side out of range and a buffer that does not fit the sides, which is why the text
// names both conditions.
QString refusedPageSize(int width, int height)
{
    return QStringLiteral("a page of %1 x %2 pixels is not kept (sides 1 to %3, rows complete)")
        .arg(QString::number(width), QString::number(height), QString::number(kMaxSide));
}

// An empty result is the only sign of failure, so callers must test for it before writing.
QByteArray encode_jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 90)) return {};
    return bytes;
}

}  // namespace

QString PageSwapStore::writeError() const
{
    return writeFailure;
}

// The path of a page file to write, or empty with writeFailure saying why there is none.
QString PageSwapStore::pageFileToWrite(const QString& path)
{
    // Each save through the store starts here, so the reason for an earlier failure does not
    // outlive the next attempt.
    writeFailure.clear();
    if (path.isEmpty())
        writeFailure = folderFailure.isEmpty() ? QStringLiteral("the swap store has no folder")
                                               : folderFailure;
    return path;
}

// The page paths and the manifest path are all built here. QDir would take an empty folder name as
// the working directory, hence the empty result instead.
QString PageSwapStore::sessionFile(const QString& name) const
{
    const QString folder = sessionFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

// Like the other paths, this one follows sessionFolder() at the time of the call: a path fetched
// before adoptSession still points into the folder that was dropped.
QString PageSwapStore::pristinePath(qint64 id) const
{
    return sessionFile(QStringLiteral("pristine_%1.tqraw").arg(id));
}

QString PageSwapStore::statePath(qint64 id) const
{
    return sessionFile(QStringLiteral("state_%1.tqpage").arg(id));
}

QString PageSwapStore::pendingStatePath(qint64 id) const
{
    return sessionFile(QStringLiteral("pending_%1.tqpage").arg(id));
}

QString PageSwapStore::undoPath(qint64 id, qint64 version) const
{
    return sessionFile(QStringLiteral("undo_%1_%2.tqraw").arg(id).arg(version));
}

QString PageSwapStore::originalJpegPath(qint64 id) const
{
    return sessionFile(QStringLiteral("orig_%1.jpg").arg(id));
}

QString PageSwapStore::colourLayersPath(qint64 id) const
{
    return sessionFile(QStringLiteral("layers_%1.bin").arg(id));
}

QString PageSwapStore::manifestPath() const
{
    return sessionFile(QStringLiteral("recovery_session.json"));
}

bool PageSwapStore::hasState(qint64 id) const
{
    const QString path = statePath(id);
    return !path.isEmpty() && QFile::exists(path);
}

bool PageSwapStore::commitPendingState(qint64 id)
{
    const QString pending = pendingStatePath(id);
    if (pending.isEmpty() || !QFile::exists(pending)) return false;
    // std::filesystem::rename replaces the state file in one step; QFile::rename refuses to.
    std::error_code error;
    // Both names lie in the session folder, so the rename stays within one directory and has no
    // data to copy.
    std::filesystem::rename(pending.toStdU16String(), statePath(id).toStdU16String(), error);
    if (!error) return true;
    // Dropping the pending file keeps a later commit from putting this outdated state in place.
    QFile::remove(pending);
    return false;
}

void PageSwapStore::removePendingState(qint64 id)
{
    const QString pending = pendingStatePath(id);
    if (!pending.isEmpty()) QFile::remove(pending);
}

QString PageSwapStore::retiredStatePath(qint64 id) const
{
    return sessionFile(QStringLiteral("retired_%1.tqpage").arg(id));
}

bool PageSwapStore::linkRetiredState(const QString& statePath, const QString& retiredPath)
{
    if (statePath.isEmpty() || retiredPath.isEmpty()) return false;
    const std::filesystem::path target = retiredPath.toStdU16String();
    std::error_code error;
    // A hard link cannot be made over an existing name, so a leftover is removed first. A failed
    // removal is not judged by itself: create_hard_link sets `error` anew, and its outcome alone
    // decides the result.
    std::filesystem::remove(target, error);
    std::filesystem::create_hard_link(statePath.toStdU16String(), target, error);
    return !error;
}

void PageSwapStore::removeUndo(qint64 id, qint64 version)
{
    const QString path = undoPath(id, version);
    // Version 0 stands for "no snapshot", so it must not reach the disk as a file name.
    if (version != 0 && !path.isEmpty()) QFile::remove(path);
}

bool PageSwapStore::savePageState(qint64 id, const QImage& gray,
                                  const std::vector<uint8_t>& scanMap,
                                  const std::vector<uint8_t>& bitonal)
{
    const QString path = pageFileToWrite(statePath(id));
    return !path.isEmpty() && writePageStateFile(path, gray, scanMap, bitonal, &writeFailure);
}

bool PageSwapStore::writePageStateFile(const QString& path, const QImage& gray,
                                       const std::vector<uint8_t>& scanMap,
                                       const std::vector<uint8_t>& bitonal, QString* error)
{
    if (path.isEmpty() || gray.isNull()) return false;
    // A plane that is already Grayscale8 is shared, not copied. The conversion gives a null image
    // when memory runs out, which is tested below.
    const QImage plane = gray.format() == QImage::Format_Grayscale8
                             ? gray
                             : gray.convertToFormat(QImage::Format_Grayscale8);
    const int width = plane.width();
    const int height = plane.height();
    if (plane.isNull() || !is_valid_side(width) || !is_valid_side(height)) return false;

    const auto n = static_cast<size_t>(std::int64_t{width} * height);
    // A vector of the wrong size clears its flag instead of failing the save. At 100 x 50 pixels
    // only exactly 5000 bytes count; an empty vector is thus the way to leave a plane out.
    const bool withMap = scanMap.size() == n;
    const bool withBitonal = bitonal.size() == n;
    const std::uint32_t flags = (withMap ? kFlagScanMap : 0) | (withBitonal ? kFlagBitonal : 0);
    // Packing takes the 5000 bytes of that 100 x 50 page down to 13 bytes a row, 650 in all,
    // before compression.
    const TessivoCore::BitonalPage packed =
        withBitonal
            ? TessivoCore::pack_bitonal_page(bitonal.data(), width, height, kBitonalThreshold, 0)
            : TessivoCore::BitonalPage();
    // Collected locally because `error` may be null; the caller's text stays untouched on success.
    QString failure;
    if (write_state_file(path, width, height, flags, plane, withMap ? &scanMap : nullptr,
                         withBitonal ? &packed : nullptr, failure))
        return true;
    if (error != nullptr) *error = failure;
    return false;
}

bool PageSwapStore::saveBitonalState(qint64 id, const std::vector<uint8_t>& bitonal, int width,
                                     int height)
{
    if (pageFileToWrite(statePath(id)).isEmpty()) return false;
    // Checked before packing, because pack_bitonal_page gets a bare pointer and cannot know how
    // many bytes lie behind it. The sides are tested before they are multiplied, so a negative one
    // never reaches the conversion to size_t.
    if (!is_valid_side(width) || !is_valid_side(height) ||
        bitonal.size() != static_cast<size_t>(std::int64_t{width} * height)) {
        writeFailure = refusedPageSize(width, height);
        return false;
    }
    return saveBitonalState(
        id, TessivoCore::pack_bitonal_page(bitonal.data(), width, height, kBitonalThreshold, 0));
}

bool PageSwapStore::saveBitonalState(qint64 id, const TessivoCore::BitonalPage& page)
{
    const QString path = pageFileToWrite(statePath(id));
    if (path.isEmpty()) return false;
    if (!is_valid_side(page.width) || !is_valid_side(page.height) || !page.holds_page()) {
        writeFailure = refusedPageSize(page.width, page.height);
        return false;
    }
    // The null image and kFlagNoGray belong together: the image makes write_state_file leave the
    // grey block out, and the flag tells readers so. With only one of them, a reader would take
    // the 1-bit block for the grey one or the reverse.
    return write_state_file(path, page.width, page.height, kFlagBitonal | kFlagNoGray, QImage(),
                            nullptr, &page, writeFailure);
}

bool PageSwapStore::loadPageState(qint64 id, SwapPageState& out) const
{
    return loadPageStateFile(statePath(id), out);
}

bool PageSwapStore::loadPageStateFile(const QString& path, SwapPageState& out)
{
    QFile file;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t flags = 0;
    bool packed = false;
    if (!open_state_file(path, file, width, height, flags, packed)) return false;
    const auto n = static_cast<size_t>(std::int64_t{width} * height);

    SwapPageState loaded;
    // The grey flag works the other way round from the next two: a set bit means the plane is
    // absent.
    if (!(flags & kFlagNoGray)) {
        loaded.gray = QImage(width, height, QImage::Format_Grayscale8);
        if (loaded.gray.isNull()) return false;
        if (!(packed ? read_gray_plane_block(file, loaded.gray)
                     : read_gray_plane(file, loaded.gray)))
            return false;
    }
    if (flags & kFlagScanMap) {
        loaded.scanMap.resize(n);
        const auto size = static_cast<qint64>(n);
        if (!(packed ? read_plane_block(file, loaded.scanMap.data(), size)
                     : read_all(file, loaded.scanMap.data(), size)))
            return false;
    }
    if (flags & kFlagBitonal) {
        TessivoCore::BitonalPage packedPage;
        if (!read_packed_plane(file, packed, width, height, packedPage)) return false;
        // The 1-bit plane is handed out in two forms, as tight bytes and as an image with the same
        // values.
        loaded.bitonal = TessivoCore::unpack_bitonal_page(packedPage);
        loaded.bitonalImage = QImage(width, height, QImage::Format_Grayscale8);
        if (loaded.bitonalImage.isNull()) return false;
        // Copied row by row because QImage pads rows to a multiple of 4 bytes: at width 10 an
        // image row takes 12 bytes, a row of `bitonal` 10.
        for (int y = 0; y < height; ++y)
            std::memcpy(loaded.bitonalImage.scanLine(y),
                        loaded.bitonal.data() + static_cast<size_t>(y) * width, width);
    }
    // Nothing was written to `out` before this point, so each early return above leaves it as it
    // was.
    out = std::move(loaded);
    return true;
}

bool PageSwapStore::loadBitonalPage(qint64 id, TessivoCore::BitonalPage& out) const
{
    QFile file;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t flags = 0;
    bool packed = false;
    if (!open_state_file(statePath(id), file, width, height, flags, packed) ||
        !(flags & kFlagBitonal))
        return false;
    // Counts the planes stored ahead of the 1-bit one: 2 with grey and scan map, 0 for a file from
    // saveBitonalState.
    const int before = (flags & kFlagNoGray ? 0 : 1) + (flags & kFlagScanMap ? 1 : 0);
    if (packed) {
        // Compressed blocks differ in length, so the position of the 1-bit plane cannot be
        // calculated and the blocks are passed one at a time.
        for (int k = 0; k < before; ++k)
            if (!skip_plane_block(file)) return false;
    } else if (before > 0 && !file.seek(kStateHeaderBytes + before * (qint64{width} * height))) {
        // Planes of an earlier version lie as they are, width x height bytes each.
        return false;
    }
    TessivoCore::BitonalPage loaded;
    if (!read_packed_plane(file, packed, width, height, loaded)) return false;
    out = std::move(loaded);
    return true;
}

bool PageSwapStore::loadBitonalBytes(qint64 id, std::vector<uint8_t>& out) const
{
    TessivoCore::BitonalPage page;
    if (!loadBitonalPage(id, page)) return false;
    out = TessivoCore::unpack_bitonal_page(page);
    return true;
}

bool PageSwapStore::saveOriginalJpeg(qint64 id, const QImage& image)
{
    const QString path = pageFileToWrite(originalJpegPath(id));
    // The path is asked for first, so that a missing folder is reported even when id or image
    // would be refused as well.
    if (path.isEmpty() || id == 0 || image.isNull()) return false;
    return writeOriginalJpegFile(path, image, &writeFailure);
}

bool PageSwapStore::writeOriginalJpegFile(const QString& path, const QImage& image, QString* error)
{
    if (path.isEmpty() || image.isNull()) return false;
    QString failure;
    // Encoded completely in memory first, so an image that does not encode leaves an existing file
    // untouched.
    const QByteArray jpeg = encode_jpeg(image);
    if (jpeg.isEmpty()) {
        failure = QStringLiteral("the page of '%1' does not encode as JPEG").arg(path);
    } else {
        noteSwapFileAccess(path, SwapFileAccess::Write);
        if (writeSwapFile(path, {jpeg}, failure)) return true;
    }
    if (error != nullptr) *error = failure;
    return false;
}

QByteArray PageSwapStore::originalJpegBytes(qint64 id) const
{
    if (sessionFolder().isEmpty() || id == 0) return {};
    QFile original(originalJpegPath(id));
    if (original.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = original.readAll();
        // An empty file counts as no original and falls through to the pristine page, as does one
        // that cannot be opened.
        if (!bytes.isEmpty()) return bytes;
    }
    const QImage pristine = readRawGray(pristinePath(id));
    // This fallback is encoded again on each call and not stored, so hasty repeated calls cost a
    // read and an encode each time.
    return pristine.isNull() ? QByteArray() : encode_jpeg(pristine);
}

// A layers file: the background's size (4 bytes), the background JPEG, the foreground JPEG.
bool PageSwapStore::saveColourLayers(qint64 id, const std::vector<uint8_t>& background,
                                     const std::vector<uint8_t>& foreground)
{
    const QString path = pageFileToWrite(colourLayersPath(id));
    // The background must fit the 4-byte size field. The foreground needs no such limit, because
    // its size is not stored but follows from the file's length.
    if (path.isEmpty() || id == 0 || background.empty() || foreground.empty() ||
        background.size() > 0xFFFFFFFFu)
        return false;
    std::uint8_t size[4];
    put_u32(size, static_cast<std::uint32_t>(background.size()));
    // fromRawData does not copy: `size` and both vectors must stay alive and unchanged until
    // writeSwapFile returns.
    const auto bytes = [](const void* data, std::size_t count) {
        return QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(count));
    };
    return writeSwapFile(path,
                         {bytes(size, 4), bytes(background.data(), background.size()),
                          bytes(foreground.data(), foreground.size())},
                         writeFailure);
}

bool PageSwapStore::loadColourLayers(qint64 id, std::vector<uint8_t>& background,
                                     std::vector<uint8_t>& foreground) const
{
    const QString path = colourLayersPath(id);
    if (path.isEmpty() || id == 0) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    std::uint8_t size[4];
    if (!read_all(file, size, 4)) return false;
    const qint64 backgroundSize = get_u32(size);
    // Whatever follows the background is the foreground: in a file of 10,004 bytes with a stored
    // size of 6000 it has 4000. A stored size beyond the file's end makes this 0 or negative and
    // is refused before any memory is taken.
    const qint64 foregroundSize = file.size() - 4 - backgroundSize;
    if (backgroundSize < 1 || foregroundSize < 1) return false;
    std::vector<uint8_t> back(static_cast<size_t>(backgroundSize));
    std::vector<uint8_t> fore(static_cast<size_t>(foregroundSize));
    if (!read_all(file, back.data(), backgroundSize) ||
        !read_all(file, fore.data(), foregroundSize))
        return false;
    // Both layers are handed over together, only after both were read in full, so the caller never
    // gets one new layer beside an old one.
    background = std::move(back);
    foreground = std::move(fore);
    return true;
}

}  // namespace Tessivo
