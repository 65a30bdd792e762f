/*
 * Writes each format's bytes twice, once whole and once cut to a chosen length, and expects
 * intakeFileLooksComplete to accept the first copy and refuse the second. The image formats start
 * from one drawn page that passes through the fixture's encoders, while the PDF is built object by
 * object. The last checks expect true for plain text and for a path that does not exist.
 */
#include "core/imaging/qt/decoder/intake_file_completeness.h"

#include "tests/app/intake/watch/watch_folder_fixture.h"
#include "tests/support/gui_application.h"
#include "tests/support/minimal_pdf.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TessivoTest::encodeImage;
using TessivoTest::inkedPage;

// Each file whole, then cut short: only the whole one is complete.
TEST(IntakeFileCompleteness, EachFormatIsWholeOnlyToItsOwnEnd)
{
    TessivoTest::ensure_gui_application();
    const std::filesystem::path folder = TessivoTest::make_temp_dir("complete");
    const QImage page = inkedPage(120, 90, 100);
    struct Row {
        const char* name;
        std::string bytes;
        std::size_t cutTo;  // bytes kept of the cut copy
    };
    const std::string tiff = TessivoTest::grayTiff({page, page, page}, 100);
    const std::string png = encodeImage(page, "PNG");
    const std::string jpeg = encodeImage(page, "JPEG");
    const std::string bmp = encodeImage(page, "BMP");
    TessivoTest::MinimalPdf document;
    const int pages = document.add_object("<< /Type /Pages /Kids [] /Count 0 >>");
    // The catalog names the pages object by the number add_object returned, so that object has to
    // be added first.
    const std::string pdf = document.finish(
        document.add_object("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
    // Some cuts take off exactly the closing mark: the last 12 bytes of a PNG are its IEND chunk
    // (length, type and checksum of 4 bytes each), and the last 2 of a JPEG are its end-of-image
    // marker.
    const Row rows[] = {
        {"TIFF missing its last page", tiff, tiff.size() * 6 / 10},
        {"TIFF missing part of its last strip", tiff, tiff.size() - 300},
        {"PNG without its end", png, png.size() - 12},
        {"JPEG without its end", jpeg, jpeg.size() - 2},
        {"BMP without its last rows", bmp, bmp.size() - 100},
        {"PDF without its trailer", pdf, pdf.size() / 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The sizes are unsigned: for an empty TIFF, 0 - 300 wraps to a huge cutTo, and substr
        // would then keep everything. This check stops the row first.
        ASSERT_GT(row.bytes.size(), row.cutTo);
        // The names have no extension, so only the contents can tell the formats apart.
        const std::filesystem::path whole = folder / "whole";
        const std::filesystem::path cut = folder / "cut";
        ASSERT_TRUE(TessivoTest::write_file_bytes(whole, row.bytes));
        ASSERT_TRUE(TessivoTest::write_file_bytes(cut, row.bytes.substr(0, row.cutTo)));
        EXPECT_TRUE(Tessivo::intakeFileLooksComplete(QString::fromStdString(whole.string())));
        EXPECT_FALSE(Tessivo::intakeFileLooksComplete(QString::fromStdString(cut.string())));
    }
    // What it cannot judge, the decoder does.
    ASSERT_TRUE(TessivoTest::write_file_bytes(folder / "text", "plain text"));
    EXPECT_TRUE(
        Tessivo::intakeFileLooksComplete(QString::fromStdString((folder / "text").string())));
    EXPECT_TRUE(
        Tessivo::intakeFileLooksComplete(QString::fromStdString((folder / "gone").string())));
}

}  // namespace
