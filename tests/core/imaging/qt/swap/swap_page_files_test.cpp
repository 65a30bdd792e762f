/*
 * Tests the files a swap store keeps for its pages: grey planes, page states, originals, colour
 * layers and undo versions. A typical case saves through the store or a static writer, compares
 * the raw bytes with a layout rebuilt here by le32 and plane_block, and loads the file again.
 * Planes come in two forms, told apart by the first four bytes of the file: compressed blocks,
 * which the writers produce, and plain rows, which the tests write by hand. A refused write leaves
 * the earlier file in place, and a refused load leaves the caller's variables as they were.
 */
#include "core/imaging/bit_packing.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "core/imaging/qt/swap/swap_write_room.h"

#include "tests/support/gui_application.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

using Tessivo::PageSwapStore;
using Tessivo::SwapPageState;

namespace {

std::string file_bytes(const QString& path)
{
    return TessivoTest::read_file_bytes(path.toStdString());
}

// The integers in the files are little-endian: 32769 is 0x8001 and gives the bytes 01 80 00 00.
// Building them by shifts makes the result independent of the byte order of the machine.
std::string le32(std::uint32_t v)
{
    return {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}

// Page planes are written as compressed blocks: the block's byte count, then Qt's
// compressed form. The plane a block holds, or "" when it is not one.
std::string plane_block_at(const std::string& file, std::size_t offset)
{
    if (file.size() < offset + 4) return {};
    // The casts to uint8_t keep a signed char from spreading its sign bit over the other bytes.
    // The last byte is widened to 32 bits first, so that the shift by 24 cannot run into the sign
    // of an int.
    const std::uint32_t count = std::uint8_t(file[offset]) | std::uint8_t(file[offset + 1]) << 8 |
                                std::uint8_t(file[offset + 2]) << 16 |
                                std::uint32_t(std::uint8_t(file[offset + 3])) << 24;
    // substr stops at the end of the file, so a block that was cut short reaches qUncompress
    // incomplete and comes back empty.
    const QByteArray plane = qUncompress(QByteArray::fromStdString(file.substr(offset + 4, count)));
    return plane.toStdString();
}

std::string plane_block(const std::string& plane, int level = 1)
{
    // qCompress puts the expanded size in front of its data as four big-endian bytes. The
    // little-endian count added here covers that prefix as well as the data.
    const QByteArray block = qCompress(QByteArray::fromStdString(plane), level);
    return le32(std::uint32_t(block.size())) + block.toStdString();
}

// A page whose bytes do not compress, so that its file stays about its size.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The fixed start value gives the same page on every run. The pixel takes the top
            // eight bits because the low bits of a generator of this kind repeat after short
            // periods.
            state = state * 1664525u + 1013904223u;
            image.scanLine(y)[x] = uchar(state >> 24);
        }
    return image;
}

QImage gradient(int width, int height)
{
    // Levels rise by 7 along a row and by 13 down a column, so shifted or swapped rows show up: a
    // 3 by 2 image holds 0, 7, 14 and then 13, 20, 27.
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.scanLine(y)[x] = uchar((x * 7 + y * 13) & 0xff);
    return image;
}

}  // namespace

TEST(SwapRawGray, WritesHeaderAndUnpaddedRows)
{
    // A 3-pixel-wide Grayscale8 image has 4-byte scan lines: the padding must not reach the file.
    const QImage image = gradient(3, 2);
    const std::string rows = std::string(reinterpret_cast<const char*>(image.constScanLine(0)), 3) +
                             std::string(reinterpret_cast<const char*>(image.constScanLine(1)), 3);
    const QString path =
        QString::fromStdString((TessivoTest::make_temp_dir("raw") / "p.tqraw").string());
    ASSERT_TRUE(Tessivo::writeRawGray(path, image));
    const std::string file = file_bytes(path);
    // The header is twelve bytes long: four that mark the kind of file, then the width and the
    // height. The block with the plane follows at offset 12.
    EXPECT_EQ(file.substr(0, 12), std::string("\x5a\x47\x51\x54", 4) + le32(3) + le32(2));
    EXPECT_EQ(plane_block_at(file, 12), rows);
    EXPECT_EQ(Tessivo::readRawGray(path), image);

    // The file of an earlier version, its rows as they are, as a recovered session holds it.
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        path.toStdString(), std::string("\x38\x47\x51\x54", 4) + le32(3) + le32(2) + rows));
    EXPECT_EQ(Tessivo::readRawGray(path), image);
}

TEST(SwapRawGray, ConvertsOtherFormatsToGray)
{
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(Qt::white);
    const QString path =
        QString::fromStdString((TessivoTest::make_temp_dir("raw") / "c.tqraw").string());
    ASSERT_TRUE(Tessivo::writeRawGray(path, colour));
    const QImage back = Tessivo::readRawGray(path);
    ASSERT_EQ(back.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(back.pixelColor(2, 2), QColor(Qt::white));
}

TEST(SwapRawGray, RefusesBadWritesAndBadFiles)
{
    const auto dir = TessivoTest::make_temp_dir("raw");
    const QString target = QString::fromStdString((dir / "t.tqraw").string());
    EXPECT_FALSE(Tessivo::writeRawGray(QString(), gradient(2, 2)));
    EXPECT_FALSE(Tessivo::writeRawGray(target, QImage()));
    // A side of 32769 is one more than the largest the manifest reader lets through. The refusal
    // must come before a file is created.
    EXPECT_FALSE(Tessivo::writeRawGray(target, QImage(32769, 1, QImage::Format_Grayscale8)));
    EXPECT_FALSE(QFile::exists(target));

    const std::string magic("\x38\x47\x51\x54", 4);
    const std::string packedMagic("\x5a\x47\x51\x54", 4);
    // The width of 32769 comes with its full 327690 bytes, so it cannot be refused for missing
    // data. The short row has 7 of its 8 bytes, the cut block has 5 bytes after its count, and the
    // last block announces one expanded byte in front of data that is no compressed stream.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"short header", magic + le32(1)},
        {"wrong magic", std::string("\x31\x50\x51\x54", 4) + le32(1) + le32(1) + "x"},
        {"width 32769", magic + le32(32769) + le32(10) + std::string(327690, 'x')},
        {"height 0", magic + le32(1) + le32(0)},
        {"negative width", magic + le32(0xffffffffu) + le32(1) + "x"},
        {"last row cut short", magic + le32(4) + le32(2) + "abcdefg"},
        {"block cut short", packedMagic + le32(4) + le32(2) + plane_block("abcdefgh").substr(0, 9)},
        {"block of another size", packedMagic + le32(4) + le32(2) + plane_block("abcdefg")},
        {"block larger than the plane can take",
         packedMagic + le32(1) + le32(1) + le32(2000) + std::string(2000, 'x')},
        {"block that does not expand",
         packedMagic + le32(1) + le32(1) + le32(8) + std::string("\0\0\0\x01garb", 8)},
    };
    for (const Case& c : cases) {
        // The case name becomes the file name, so a new case needs a name without a slash.
        const auto path = dir / (std::string(c.name) + ".tqraw");
        ASSERT_TRUE(TessivoTest::write_file_bytes(path, c.bytes));
        EXPECT_TRUE(Tessivo::readRawGray(QString::fromStdString(path.string())).isNull()) << c.name;
    }
    EXPECT_TRUE(
        Tessivo::readRawGray(QString::fromStdString((dir / "missing.tqraw").string())).isNull());
    EXPECT_TRUE(Tessivo::readRawGray(QString()).isNull());

    ASSERT_TRUE(
        TessivoTest::write_file_bytes(dir / "trailing.tqraw", magic + le32(1) + le32(1) + "ab"));
    EXPECT_EQ(Tessivo::readRawGray(QString::fromStdString((dir / "trailing.tqraw").string()))
                  .pixelColor(0, 0),
              QColor(97, 97, 97))
        << "bytes after the last row are ignored";
}

// Written now, and as an earlier version wrote it (its 1-bit plane as it is), which a
// recovered session still holds: both load alike.
TEST(SwapPageState, OneWhitePixelBatchFile)
{
    PageSwapStore store;
    ASSERT_TRUE(store.saveBitonalState(1, {255}, 1, 1));
    const std::string file = file_bytes(store.statePath(1));
    // The header of a state is sixteen bytes long: the mark, the width, the height, and a number
    // telling which planes follow. The numbers in these tests fit a sum of 1 for a scan map, 2 for
    // a 1-bit plane and 4 for no grey plane, so 6 means a 1-bit plane alone.
    EXPECT_EQ(file.substr(0, 16), std::string("\x32\x50\x51\x54", 4) + le32(1) + le32(1) + le32(6));
    // Pixels fill a byte from its top bit down and white is 1, so a single white pixel is 0x80.
    EXPECT_EQ(plane_block_at(file, 16), "\x80");
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        store.statePath(2).toStdString(),
        std::string("\x31\x50\x51\x54", 4) + le32(1) + le32(1) + le32(6) + "\x80"));

    for (qint64 id : {1, 2}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(store.loadBitonalBytes(id, bytes)) << id;
        EXPECT_EQ(bytes, std::vector<uint8_t>{255}) << id;
        SwapPageState state;
        // Loading fills in just the planes the file has: a batch state gives the 1-bit image and
        // leaves the grey image and the scan map empty.
        ASSERT_TRUE(store.loadPageState(id, state)) << id;
        EXPECT_TRUE(state.gray.isNull()) << id;
        EXPECT_TRUE(state.scanMap.empty()) << id;
        ASSERT_FALSE(state.bitonalImage.isNull()) << id;
        EXPECT_EQ(state.bitonalImage.pixelColor(0, 0), QColor(Qt::white)) << id;
    }
}

TEST(SwapPageState, NinePixelRowsUseTwoBytesWithZeroTail)
{
    PageSwapStore store;
    // Row 0: all white; row 1: black except the last pixel. 128 and above count as white.
    std::vector<uint8_t> bitonal(18, 255);
    for (int x = 0; x < 8; ++x) bitonal[9 + x] = 127;
    bitonal[17] = 128;
    ASSERT_TRUE(store.saveBitonalState(5, bitonal, 9, 2));
    EXPECT_EQ(plane_block_at(file_bytes(store.statePath(5)), 16),
              std::string("\xff\x80\x00\x80", 4));

    std::vector<uint8_t> back;
    ASSERT_TRUE(store.loadBitonalBytes(5, back));
    // Packing keeps one bit of each level, so 127 comes back as 0 and 128 as 255.
    std::vector<uint8_t> expected(18, 255);
    for (int x = 0; x < 8; ++x) expected[9 + x] = 0;
    EXPECT_EQ(back, expected);
}

TEST(SwapPageState, DesktopFormRoundTripsAllPlanes)
{
    PageSwapStore store;
    const QImage gray = gradient(13, 5);
    std::vector<uint8_t> scanMap(13 * 5), bitonal(13 * 5);
    for (size_t i = 0; i < scanMap.size(); ++i) {
        scanMap[i] = uint8_t(i * 3);
        bitonal[i] = (i % 3) ? 255 : 0;
    }
    ASSERT_TRUE(store.savePageState(9, gray, scanMap, bitonal));
    const std::string file = file_bytes(store.statePath(9));
    EXPECT_EQ(file.substr(0, 4), "\x32\x50\x51\x54");
    // 3 is 1 + 2: the scan map and the 1-bit plane both follow the grey plane.
    EXPECT_EQ(file.substr(12, 4), le32(3));

    // An earlier version's file: the planes as they are, one after the other.
    std::string rows;
    for (int y = 0; y < 5; ++y)
        rows.append(reinterpret_cast<const char*>(gray.constScanLine(y)), 13);
    // The packed page is used twice: as the last plane of the file written by hand, and as the
    // rows that loadBitonalPage must return for both ids.
    const TessivoCore::BitonalPage packed =
        TessivoCore::pack_bitonal_page(bitonal.data(), 13, 5, 128, 0);
    ASSERT_TRUE(TessivoTest::write_file_bytes(
        store.statePath(10).toStdString(),
        std::string("\x31\x50\x51\x54", 4) + le32(13) + le32(5) + le32(3) + rows +
            std::string(scanMap.begin(), scanMap.end()) +
            std::string(packed.rows.begin(), packed.rows.end())));

    for (qint64 id : {9, 10}) {
        SwapPageState state;
        ASSERT_TRUE(store.loadPageState(id, state)) << id;
        EXPECT_EQ(state.gray, gray) << id;
        EXPECT_EQ(state.scanMap, scanMap) << id;
        EXPECT_EQ(state.bitonal, bitonal) << id;
        ASSERT_EQ(state.bitonalImage.size(), QSize(13, 5)) << id;
        EXPECT_EQ(state.bitonalImage.pixelColor(0, 0), QColor(Qt::black)) << id;
        EXPECT_EQ(state.bitonalImage.pixelColor(1, 0), QColor(Qt::white)) << id;
        TessivoCore::BitonalPage back;
        ASSERT_TRUE(store.loadBitonalPage(id, back)) << id;
        EXPECT_EQ(back.rows, packed.rows) << id;
    }
}

// The 1-bit plane comes back packed from either form of state file, past the grey and scan
// map planes, and a packed page is written as the byte page packs, its row padding left out.
TEST(SwapPageState, PackedPagesRoundTripInBothForms)
{
    PageSwapStore store;
    std::vector<uint8_t> bitonal(13 * 5);
    for (size_t i = 0; i < bitonal.size(); ++i) bitonal[i] = (i % 3) ? 255 : 0;
    const TessivoCore::BitonalPage tight =
        TessivoCore::pack_bitonal_page(bitonal.data(), 13, 5, 128, 0);

    std::vector<uint8_t> scanMap(13 * 5, 7);
    ASSERT_TRUE(store.savePageState(1, gradient(13, 5), scanMap, bitonal));
    ASSERT_TRUE(store.saveBitonalState(2, bitonal, 13, 5));
    TessivoCore::BitonalPage padded = tight;
    padded.stride = 5;
    // Each row of 5 bytes holds 2 bytes of pixels and 3 of the filler 0xC3. If the filler were
    // written, the file would differ from the one for id 2.
    padded.rows.assign(25, 0xC3);
    for (int y = 0; y < 5; ++y) std::copy_n(tight.row(y), tight.stride, padded.row(y));
    ASSERT_TRUE(store.saveBitonalState(3, padded));
    EXPECT_EQ(file_bytes(store.statePath(3)), file_bytes(store.statePath(2)));

    for (qint64 id : {1, 2, 3}) {
        TessivoCore::BitonalPage back;
        ASSERT_TRUE(store.loadBitonalPage(id, back)) << id;
        EXPECT_EQ(back.width, 13) << id;
        EXPECT_EQ(back.height, 5) << id;
        // The stride comes from the width, (13 + 7) / 8 = 2, and not from the page that was saved,
        // which had 5 for id 3.
        EXPECT_EQ(back.stride, 2) << id;
        EXPECT_EQ(back.rows, tight.rows) << id;
    }

    TessivoCore::BitonalPage unchanged = tight;
    ASSERT_TRUE(store.savePageState(4, gradient(13, 5), {}, {}));
    EXPECT_FALSE(store.loadBitonalPage(4, unchanged)) << "a state without 1-bit plane";
    EXPECT_FALSE(store.loadBitonalPage(99, unchanged)) << "no state file";
    EXPECT_EQ(unchanged.rows, tight.rows);
    TessivoCore::BitonalPage shortRows = tight;
    // Five rows of 2 bytes need 10 bytes. With 9 the last row would be read past its end, so the
    // page is refused.
    shortRows.rows.pop_back();
    EXPECT_FALSE(store.saveBitonalState(5, shortRows));
    EXPECT_FALSE(store.saveBitonalState(5, TessivoCore::BitonalPage()));
    EXPECT_FALSE(store.hasState(5));
}

TEST(SwapPageState, WrongSizedPlanesAreLeftOut)
{
    PageSwapStore store;
    const QImage gray = gradient(4, 4);
    // The grey image sets the size of the page, here 16 pixels. A scan map of 15 bytes is left out
    // and the 1-bit plane of 16 is kept, so the number of planes field is 2. In the next state a
    // plane of 17 bytes is left out too, and the field is 0.
    ASSERT_TRUE(
        store.savePageState(2, gray, std::vector<uint8_t>(15), std::vector<uint8_t>(16, 255)));
    EXPECT_EQ(file_bytes(store.statePath(2)).substr(12, 4), le32(2));
    ASSERT_TRUE(store.savePageState(3, gray, {}, std::vector<uint8_t>(17)));
    EXPECT_EQ(file_bytes(store.statePath(3)).substr(12, 4), le32(0));

    SwapPageState state;
    ASSERT_TRUE(store.loadPageState(2, state));
    EXPECT_TRUE(state.scanMap.empty());
    EXPECT_EQ(state.bitonal.size(), 16u);
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(store.loadBitonalBytes(3, bytes)) << "a state without 1-bit plane";
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(SwapPageState, BadStateFilesLoadNothing)
{
    PageSwapStore store;
    // Both prefixes stop before the number that names the planes, which the cases add. A 2 by 2
    // page needs 4 bytes of grey, 4 of scan map and 2 of 1-bit rows, because each row starts a new
    // byte.
    const std::string header = std::string("\x31\x50\x51\x54", 4) + le32(2) + le32(2);
    const std::string packed = std::string("\x32\x50\x51\x54", 4) + le32(2) + le32(2);
    // In the last case the grey block is absent: the number 2 calls for it first, and the block
    // found in its place expands to 2 bytes instead of 4.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"magic of a raw file",
         std::string("\x38\x47\x51\x54", 4) + le32(2) + le32(2) + le32(0) + "abcd"},
        {"short header", header},
        {"height 32769", std::string("\x31\x50\x51\x54", 4) + le32(1) + le32(32769) + le32(6)},
        {"grey plane cut short", header + le32(0) + "abc"},
        {"scan map cut short", header + le32(1) + "abcd" + "abc"},
        {"1-bit plane cut short", header + le32(6) + "\xff"},
        {"compressed 1-bit plane cut short",
         packed + le32(6) + plane_block("\xff\xff").substr(0, 7)},
        {"compressed 1-bit plane of another size", packed + le32(6) + plane_block("\xff")},
        {"compressed grey plane missing", packed + le32(2) + plane_block("\xff\xff")},
    };
    qint64 id = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(TessivoTest::write_file_bytes(store.statePath(id).toStdString(), c.bytes));
        SwapPageState state;
        // Some files break only after a good first plane, as the one with the cut scan map does.
        // The output may therefore be filled only once the whole file has been read.
        state.scanMap = {7};
        EXPECT_FALSE(store.loadPageState(id, state)) << c.name;
        EXPECT_EQ(state.scanMap, std::vector<uint8_t>{7}) << c.name << ": output untouched";
        ++id;
    }
    SwapPageState state;
    EXPECT_FALSE(store.loadPageState(99, state)) << "missing file";
}

TEST(SwapPageState, RefusedWrites)
{
    PageSwapStore store;
    EXPECT_FALSE(store.savePageState(1, QImage(), {}, {}));
    EXPECT_FALSE(store.savePageState(1, QImage(32769, 1, QImage::Format_Grayscale8), {}, {}));
    EXPECT_FALSE(store.saveBitonalState(1, std::vector<uint8_t>(3), 2, 2));
    EXPECT_FALSE(store.saveBitonalState(1, {}, 0, 0));
    EXPECT_FALSE(store.saveBitonalState(1, std::vector<uint8_t>(32769), 32769, 1));
    EXPECT_FALSE(store.hasState(1));
}

TEST(SwapPageState, FailedWriteKeepsEarlierFile)
{
    PageSwapStore store;
    ASSERT_TRUE(store.saveBitonalState(4, std::vector<uint8_t>(64, 255), 8, 8));
    const std::string before = file_bytes(store.statePath(4));

    // A full disk, as the file size limit: writes past 4 KiB fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Going past the limit also raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write returns an error instead, and the store can report it.
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit small = original;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Noise is needed here: its 40000 bytes stay far above 4096 after compression, while a regular
    // page could shrink below the limit and be written.
    const bool written = store.savePageState(4, noise(200, 200), {}, {});
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_FALSE(written);
    EXPECT_EQ(store.writeError().toStdString(),
              "could not write '" + store.statePath(4).toStdString() + "': File too large");
    EXPECT_EQ(file_bytes(store.statePath(4)), before);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(store.loadBitonalBytes(4, bytes));
    // A count of two also shows that the failed write left no partly written file behind.
    EXPECT_EQ(QDir(store.sessionFolder()).entryList(QDir::Files).size(), 2)
        << "state and lock only";
}

// A state written aside by another thread replaces the page's state only when the owner
// commits it, in one step; until then, and when nothing is pending, the state stays.
TEST(SwapPageState, APendingStateReplacesTheStateOnlyWhenCommitted)
{
    PageSwapStore store;
    const QImage first = gradient(13, 5);
    const QImage second = gradient(7, 9);
    ASSERT_TRUE(store.savePageState(3, first, {}, {}));
    // The static writer takes a path and no store, which lets another thread prepare the file
    // without touching the store's members. The plane has 7 * 9 = 63 bytes, one for each pixel.
    ASSERT_TRUE(PageSwapStore::writePageStateFile(store.pendingStatePath(3), second, {},
                                                  std::vector<uint8_t>(63, 255)));
    SwapPageState state;
    ASSERT_TRUE(store.loadPageState(3, state));
    EXPECT_EQ(state.gray, first);

    EXPECT_TRUE(store.commitPendingState(3));
    ASSERT_TRUE(PageSwapStore::loadPageStateFile(store.statePath(3), state));
    EXPECT_EQ(state.gray, second);
    EXPECT_EQ(state.bitonal, std::vector<uint8_t>(63, 255));
    EXPECT_FALSE(QFile::exists(store.pendingStatePath(3)));

    // A commit uses up the pending file, so a second one has nothing to take: it returns false and
    // the state stays.
    EXPECT_FALSE(store.commitPendingState(3)) << "nothing pending";
    EXPECT_FALSE(store.commitPendingState(4)) << "no page";
    ASSERT_TRUE(PageSwapStore::writePageStateFile(store.pendingStatePath(3), first, {}, {}));
    store.removePendingState(3);
    EXPECT_FALSE(store.commitPendingState(3)) << "removed";
    ASSERT_TRUE(store.loadPageState(3, state));
    EXPECT_EQ(state.gray, second);
    EXPECT_FALSE(PageSwapStore::writePageStateFile(QString(), first, {}, {}));
    EXPECT_FALSE(PageSwapStore::loadPageStateFile(QString(), state));
}

// A blank page costs next to nothing on disk and a text page a fraction of its 1-bit plane:
// a document of thousands of empty pages must not fill the disk with swap files.
TEST(SwapPageState, PagesAreKeptCompressed)
{
    // Drawing text needs Qt's font support, which is set up together with the GUI application.
    TessivoTest::ensure_gui_application();
    PageSwapStore store;
    const int width = 2480;  // A4 at 300 dpi
    const int height = 3508;
    // A row takes 310 bytes, and 3508 rows make 1087480, so the text page has to fit into 271870
    // bytes.
    const std::int64_t packedBytes = std::int64_t{(width + 7) / 8} * height;
    std::vector<uint8_t> blank(std::size_t(width) * height, 255);
    ASSERT_TRUE(store.saveBitonalState(1, blank, width, height));

    QImage text(width, height, QImage::Format_Grayscale8);
    text.fill(255);
    {
        // The painter has a block of its own so that it is finished with the image before the rows
        // are read.
        QPainter painter(&text);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(42);
        painter.setFont(font);
        for (int line = 0; line < 50; ++line)
            painter.drawText(
                250, 300 + 60 * line,
                QStringLiteral("Line %1 of a letter, with words of every length.").arg(line));
    }
    std::vector<uint8_t> bytes(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(text.constScanLine(y), width, bytes.begin() + std::ptrdiff_t(y) * width);
    ASSERT_TRUE(store.saveBitonalState(2, bytes, width, height));
    ASSERT_TRUE(Tessivo::writeRawGray(store.pristinePath(3), text));

    EXPECT_LT(file_bytes(store.statePath(1)).size(), 4096u);
    EXPECT_LT(std::int64_t(file_bytes(store.statePath(2)).size()), packedBytes / 4);
    EXPECT_LT(std::int64_t(file_bytes(store.pristinePath(3)).size()),
              std::int64_t{width} * height / 10);
    std::vector<uint8_t> back;
    ASSERT_TRUE(store.loadBitonalBytes(2, back));
    // Grey levels at the edges of the letters are lost in a 1-bit plane, so the expected bytes are
    // put through the same limit of 128 first. The raw grey file keeps them and is compared as it
    // is.
    for (std::size_t i = 0; i < back.size(); ++i) bytes[i] = bytes[i] >= 128 ? 255 : 0;
    EXPECT_TRUE(back == bytes);
    EXPECT_EQ(Tessivo::readRawGray(store.pristinePath(3)), text);
}

// Every page file leaves the disk its reserve: short of it, the write fails before a byte is
// written, the earlier file stays, and the store says which folder ran short and by how much.
TEST(SwapPageState, WritesStopShortOfTheDisksReserve)
{
    PageSwapStore store;
    ASSERT_TRUE(store.saveBitonalState(1, std::vector<uint8_t>(64, 255), 8, 8));
    const std::string before = file_bytes(store.statePath(1));
    const std::string folder = store.sessionFolder().toStdString();
    // The free space is set to one byte less than 256 MB, which the message rounds down to 255.
    const std::string shortOfRoom = "only 255 MB free in the swap folder '" + folder +
                                    "', which keeps 256 MB free; free disk space there";
    // The lambdas refer to the store and run later, in the loop, after the free space has been
    // set. Page 1 already has a white state and its write would make it black, so a comparison
    // with the saved bytes shows whether the file was touched.
    const struct {
        const char* name;
        std::function<bool()> write;
        QString path;
    } writes[] = {
        {"1-bit state",
         [&] { return store.saveBitonalState(1, std::vector<uint8_t>(64, 0), 8, 8); },
         store.statePath(1)},
        {"desktop state", [&] { return store.savePageState(2, gradient(8, 8), {}, {}); },
         store.statePath(2)},
        {"original", [&] { return store.saveOriginalJpeg(3, gradient(8, 8)); },
         store.originalJpegPath(3)},
        {"colour layers", [&] { return store.saveColourLayers(4, {1}, {2}); },
         store.colourLayersPath(4)},
    };
    // The room check takes the free space from this variable in place of the disk's own. It has to
    // be removed again before the test ends, or it would hold for later tests in the same process.
    ASSERT_EQ(setenv("TESSIVO_TEST_FREE_DISK_BYTES",
                     std::to_string(Tessivo::kSwapFreeSpaceReserve - 1).c_str(), 1),
              0);
    for (const auto& w : writes) {
        EXPECT_FALSE(w.write()) << w.name;
        EXPECT_EQ(store.writeError().toStdString(), shortOfRoom) << w.name;
    }
    // The static writers have no store whose writeError they could set, so they hand the text back
    // through a pointer.
    QString rawError;
    EXPECT_FALSE(Tessivo::writeRawGray(store.pristinePath(5), gradient(8, 8), &rawError));
    EXPECT_EQ(rawError.toStdString(), shortOfRoom);
    QString originalError;
    EXPECT_FALSE(PageSwapStore::writeOriginalJpegFile(store.originalJpegPath(5), gradient(8, 8),
                                                      &originalError));
    EXPECT_EQ(originalError.toStdString(), shortOfRoom);
    const std::string roomForOnePage = std::to_string(Tessivo::kSwapFreeSpaceReserve + 4096);
    ASSERT_EQ(setenv("TESSIVO_TEST_FREE_DISK_BYTES", roomForOnePage.c_str(), 1), 0);
    const bool writtenWithRoom = store.saveBitonalState(6, std::vector<uint8_t>(64, 0), 8, 8);
    unsetenv("TESSIVO_TEST_FREE_DISK_BYTES");

    EXPECT_EQ(file_bytes(store.statePath(1)), before);
    for (const auto& w : writes)
        EXPECT_EQ(QFile::exists(w.path), w.path == store.statePath(1)) << w.name;
    EXPECT_FALSE(QFile::exists(store.pristinePath(5)));
    EXPECT_FALSE(QFile::exists(store.originalJpegPath(5)));
    EXPECT_TRUE(writtenWithRoom);
    // The last write succeeded, and success clears the message of the failures before it.
    EXPECT_TRUE(store.writeError().isEmpty());
}

// Coded colour layers come back as they were kept; refused and damaged files leave the
// caller's layers as they were.
TEST(SwapColourLayers, KeptLayersComeBackAsTheyWere)
{
    PageSwapStore store;
    const std::vector<uint8_t> background{0xFF, 0xD8, 1, 2, 3};
    const std::vector<uint8_t> foreground{0xFF, 0xD8, 9};
    ASSERT_TRUE(store.saveColourLayers(3, background, foreground));
    std::vector<uint8_t> back, fore;
    ASSERT_TRUE(store.loadColourLayers(3, back, fore));
    EXPECT_EQ(back, background);
    EXPECT_EQ(fore, foreground);

    EXPECT_FALSE(store.saveColourLayers(0, background, foreground)) << "id 0";
    EXPECT_FALSE(store.saveColourLayers(4, {}, foreground)) << "empty background";
    EXPECT_FALSE(store.saveColourLayers(4, background, {})) << "empty foreground";
    EXPECT_FALSE(QFile::exists(store.colourLayersPath(4)));

    const std::vector<uint8_t> kept{7};
    // Both outputs hold a marker, so a load that filled in the background before it noticed the
    // missing foreground would be caught.
    back = fore = kept;
    EXPECT_FALSE(store.loadColourLayers(4, back, fore)) << "no file";
    QFile file(store.colourLayersPath(3));
    ASSERT_TRUE(file.resize(4 + 5));  // the background only: no foreground left
    EXPECT_FALSE(store.loadColourLayers(3, back, fore)) << "cut file";
    EXPECT_EQ(back, kept);
    EXPECT_EQ(fore, kept);
    store.removePageFiles(3);
    EXPECT_FALSE(QFile::exists(store.colourLayersPath(3)));
}

TEST(SwapOriginal, JpegThenPristineFallback)
{
    PageSwapStore store;
    EXPECT_TRUE(store.originalJpegBytes(1).isEmpty()) << "neither file";

    ASSERT_TRUE(Tessivo::writeRawGray(store.pristinePath(1), gradient(16, 16)));
    // With no JPEG on disk the bytes are coded from the grey plane when asked for. FF D8 is the
    // marker that a JPEG starts with.
    const QByteArray fromPristine = store.originalJpegBytes(1);
    ASSERT_TRUE(fromPristine.startsWith("\xff\xd8"));
    QImage decoded = QImage::fromData(fromPristine, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(16, 16));
    EXPECT_TRUE(decoded.isGrayscale());

    ASSERT_TRUE(TessivoTest::write_file_bytes(store.originalJpegPath(1).toStdString(), ""));
    EXPECT_EQ(store.originalJpegBytes(1), fromPristine) << "an empty original counts as missing";

    QImage colour(20, 10, QImage::Format_RGB32);
    colour.fill(QColor(200, 30, 40));
    // From here on the stored JPEG is preferred to the grey plane. It is handed out byte for byte,
    // since decoding and coding it again would lose quality.
    ASSERT_TRUE(store.saveOriginalJpeg(1, colour));
    const QByteArray stored = store.originalJpegBytes(1);
    QFile file(store.originalJpegPath(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored, file.readAll());
    decoded = QImage::fromData(stored, "JPEG");
    EXPECT_EQ(decoded.size(), QSize(20, 10));
    EXPECT_FALSE(decoded.isGrayscale());
    // Written by another thread on the store's path, an original holds the same bytes.
    ASSERT_TRUE(PageSwapStore::writeOriginalJpegFile(store.originalJpegPath(2), colour));
    EXPECT_EQ(store.originalJpegBytes(2), stored);

    EXPECT_FALSE(PageSwapStore::writeOriginalJpegFile(QString(), colour));
    EXPECT_FALSE(PageSwapStore::writeOriginalJpegFile(store.originalJpegPath(3), QImage()));
    EXPECT_FALSE(QFile::exists(store.originalJpegPath(3)));
    // Id 0 stands for no page: it is refused for writing and gives no bytes when read.
    EXPECT_FALSE(store.saveOriginalJpeg(0, colour));
    EXPECT_FALSE(store.saveOriginalJpeg(2, QImage()));
    EXPECT_TRUE(store.originalJpegBytes(0).isEmpty());
}

TEST(SwapOriginal, DjpegReadsTheStoredJpeg)
{
    PageSwapStore store;
    QImage colour(24, 12, QImage::Format_RGB32);
    colour.fill(QColor(10, 120, 230));
    ASSERT_TRUE(store.saveOriginalJpeg(3, colour));
    // djpeg is the command line decoder that comes with libjpeg, so the file is checked by a
    // program outside Qt. The tool must be installed for this test to pass.
    const auto result =
        TessivoTest::run_command({"djpeg", "-pnm", store.originalJpegPath(3).toStdString()});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    // P6 heads a colour image, where a grey one would start with P5. Searching backwards from
    // position 0 tests the start of the output only.
    EXPECT_EQ(result.output.rfind("P6\n24 12\n", 0), 0u);
}

TEST(SwapUndo, RemoveUndoDeletesOnlyThatVersion)
{
    PageSwapStore store;
    ASSERT_TRUE(Tessivo::writeRawGray(store.undoPath(3, 1), gradient(2, 2)));
    ASSERT_TRUE(Tessivo::writeRawGray(store.undoPath(3, 2), gradient(2, 2)));
    EXPECT_TRUE(store.undoPath(3, 2).endsWith("/undo_3_2.tqraw"));
    // Version 0 has no file, and removing it must leave versions 1 and 2 alone.
    store.removeUndo(3, 0);
    store.removeUndo(3, 1);
    EXPECT_FALSE(QFile::exists(store.undoPath(3, 1)));
    EXPECT_EQ(Tessivo::readRawGray(store.undoPath(3, 2)), gradient(2, 2));
}
