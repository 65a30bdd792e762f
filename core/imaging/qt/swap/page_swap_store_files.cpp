// Page files of PageSwapStore: state files, undo snapshots and colour originals.
#include "core/imaging/qt/swap/page_swap_store.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/swap/swap_plane_io.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/imaging/swap/swap_file_format.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace Tessivo {

using namespace SwapFileFormat;

namespace {

bool write_all(QSaveFile& file, const void* data, qint64 size)
{
    return file.write(static_cast<const char*>(data), size) == size;
}

bool read_all(QFile& file, void* data, qint64 size)
{
    return file.read(static_cast<char*>(data), size) == size;
}

std::vector<uint8_t> pack_bitonal(const std::vector<uint8_t>& bitonal, int width, int height)
{
    const std::int64_t rowBytes = packed_row_bytes(width);
    std::vector<uint8_t> packed(static_cast<size_t>(rowBytes * height));
    TessivoCore::pack_gray_to_1bit(bitonal.data(), width, height, kBitonalThreshold, packed.data(),
                                   rowBytes);
    return packed;
}

// Writes a state file: header, the grey rows when `gray` is not null, the scan map when
// given, the packed 1-bit plane when given.
bool write_state_file(const QString& path, int width, int height, std::uint32_t flags,
                      const QImage& gray, const std::vector<uint8_t>* scanMap,
                      const std::vector<uint8_t>* bitonal)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::uint8_t header[kStateHeaderBytes];
    put_u32(header, kPageStateMagic);
    put_u32(header + 4, static_cast<std::uint32_t>(width));
    put_u32(header + 8, static_cast<std::uint32_t>(height));
    put_u32(header + 12, flags);
    if (!write_all(file, header, kStateHeaderBytes)) return false;
    if (!gray.isNull() && !write_gray_plane(file, gray)) return false;
    if (scanMap && !write_all(file, scanMap->data(), static_cast<qint64>(scanMap->size())))
        return false;
    if (bitonal) {
        const std::vector<uint8_t> packed = pack_bitonal(*bitonal, width, height);
        if (!write_all(file, packed.data(), static_cast<qint64>(packed.size()))) return false;
    }
    return file.commit();
}

QByteArray encode_jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 90)) return {};
    return bytes;
}

}  // namespace

QString PageSwapStore::sessionFile(const QString& name) const
{
    const QString folder = sessionFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QString PageSwapStore::pristinePath(qint64 id) const
{
    return sessionFile(QStringLiteral("pristine_%1.tqraw").arg(id));
}

QString PageSwapStore::statePath(qint64 id) const
{
    return sessionFile(QStringLiteral("state_%1.tqpage").arg(id));
}

QString PageSwapStore::undoPath(qint64 id, qint64 version) const
{
    return sessionFile(QStringLiteral("undo_%1_%2.tqraw").arg(id).arg(version));
}

QString PageSwapStore::originalJpegPath(qint64 id) const
{
    return sessionFile(QStringLiteral("orig_%1.jpg").arg(id));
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

void PageSwapStore::removeUndo(qint64 id, qint64 version)
{
    const QString path = undoPath(id, version);
    if (version != 0 && !path.isEmpty()) QFile::remove(path);
}

bool PageSwapStore::savePageState(qint64 id, const QImage& gray,
                                  const std::vector<uint8_t>& scanMap,
                                  const std::vector<uint8_t>& bitonal)
{
    const QString path = statePath(id);
    if (path.isEmpty() || gray.isNull()) return false;
    const QImage plane = gray.format() == QImage::Format_Grayscale8
                             ? gray
                             : gray.convertToFormat(QImage::Format_Grayscale8);
    const int width = plane.width();
    const int height = plane.height();
    if (plane.isNull() || !is_valid_side(width) || !is_valid_side(height)) return false;

    const auto n = static_cast<size_t>(std::int64_t{width} * height);
    const bool withMap = scanMap.size() == n;
    const bool withBitonal = bitonal.size() == n;
    const std::uint32_t flags = (withMap ? kFlagScanMap : 0) | (withBitonal ? kFlagBitonal : 0);
    return write_state_file(path, width, height, flags, plane, withMap ? &scanMap : nullptr,
                            withBitonal ? &bitonal : nullptr);
}

bool PageSwapStore::saveBitonalState(qint64 id, const std::vector<uint8_t>& bitonal, int width,
                                     int height)
{
    const QString path = statePath(id);
    if (path.isEmpty() || !is_valid_side(width) || !is_valid_side(height)) return false;
    if (bitonal.size() != static_cast<size_t>(std::int64_t{width} * height)) return false;
    return write_state_file(path, width, height, kFlagBitonal | kFlagNoGray, QImage(), nullptr,
                            &bitonal);
}

bool PageSwapStore::loadPageState(qint64 id, SwapPageState& out) const
{
    const QString path = statePath(id);
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;

    std::uint8_t header[kStateHeaderBytes];
    if (!read_all(file, header, kStateHeaderBytes)) return false;
    const auto width = static_cast<std::int32_t>(get_u32(header + 4));
    const auto height = static_cast<std::int32_t>(get_u32(header + 8));
    const std::uint32_t flags = get_u32(header + 12);
    if (get_u32(header) != kPageStateMagic || !is_valid_side(width) || !is_valid_side(height))
        return false;
    const auto n = static_cast<size_t>(std::int64_t{width} * height);

    SwapPageState loaded;
    if (!(flags & kFlagNoGray)) {
        loaded.gray = QImage(width, height, QImage::Format_Grayscale8);
        if (loaded.gray.isNull() || !read_gray_plane(file, loaded.gray)) return false;
    }
    if (flags & kFlagScanMap) {
        loaded.scanMap.resize(n);
        if (!read_all(file, loaded.scanMap.data(), static_cast<qint64>(n))) return false;
    }
    if (flags & kFlagBitonal) {
        const std::int64_t rowBytes = packed_row_bytes(width);
        std::vector<uint8_t> packed(static_cast<size_t>(rowBytes * height));
        if (!read_all(file, packed.data(), static_cast<qint64>(packed.size()))) return false;
        loaded.bitonalImage = QImage(width, height, QImage::Format_Grayscale8);
        if (loaded.bitonalImage.isNull()) return false;
        loaded.bitonal.resize(n);

        const UnpackTable& table = unpack_table();
        const int wholeBytes = width / 8;
        const int tail = width % 8;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = packed.data() + y * rowBytes;
            uint8_t* dst = loaded.bitonal.data() + static_cast<size_t>(y) * width;
            for (int b = 0; b < wholeBytes; ++b) std::memcpy(dst + 8 * b, table[src[b]].data(), 8);
            if (tail) std::memcpy(dst + 8 * wholeBytes, table[src[wholeBytes]].data(), tail);
            std::memcpy(loaded.bitonalImage.scanLine(y), dst, width);
        }
    }
    out = std::move(loaded);
    return true;
}

bool PageSwapStore::loadBitonalBytes(qint64 id, std::vector<uint8_t>& out) const
{
    SwapPageState state;
    if (!loadPageState(id, state) || state.bitonal.empty()) return false;
    out = std::move(state.bitonal);
    return true;
}

bool PageSwapStore::saveOriginalJpeg(qint64 id, const QImage& image)
{
    const QString path = originalJpegPath(id);
    if (path.isEmpty() || id == 0 || image.isNull()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (!image.save(&file, "JPEG", 90)) return false;
    return file.commit();
}

QByteArray PageSwapStore::originalJpegBytes(qint64 id) const
{
    if (sessionFolder().isEmpty() || id == 0) return {};
    QFile original(originalJpegPath(id));
    if (original.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = original.readAll();
        if (!bytes.isEmpty()) return bytes;
    }
    const QImage pristine = readRawGray(pristinePath(id));
    return pristine.isNull() ? QByteArray() : encode_jpeg(pristine);
}

}  // namespace Tessivo
