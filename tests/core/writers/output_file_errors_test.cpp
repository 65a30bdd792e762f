// Both writers, and the TIFF exporter in front of one, on a full disk, a read-only folder and
// a missing folder: the error names the user's file and the system's reason, the file that
// stood there is kept and no partial file is left beside it.
#include "core/writers/internal/tiff_writer.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"
#include "tests/core/writers/test_pages.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace TessivoCore::Export {
namespace {

namespace fs = std::filesystem;

std::set<std::string> folder_entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Noise codes to far more than the file-size limit below.
const TessivoTest::GrayPage& noise_page()
{
    static const TessivoTest::GrayPage page = TessivoTest::make_noise_page(600, 400, 40, 7);
    return page;
}

using Writer = std::function<bool(const std::string& path, std::string& error)>;

bool write_pdf(const std::string& path, std::string& error)
{
    return PdfWriter::write_streaming_1bit_pdf(
        path, 2,
        [](int, PdfStreamedPage& page) {
            page.pixels = noise_page().pixels.data();
            page.width = noise_page().width;
            page.height = noise_page().height;
            return true;
        },
        PdfExportOptions(), error);
}

bool write_tiff(const std::string& path, std::string& error)
{
    return write_streaming_1bit_tiff(
        path, 2,
        [](int, TiffStreamedPage& page) {
            page.pixels = noise_page().pixels.data();
            page.width = noise_page().width;
            page.height = noise_page().height;
            return true;
        },
        error);
}

bool export_tiff(const std::string& path, std::string& error)
{
    QString message;
    const TessivoTest::GrayPage& page = noise_page();
    const bool written = Tessivo::TiffExporter::writeMultiPage1BitTiff(
        QString::fromStdString(path),
        {{page.pixels.data(), page.width, page.height, 300},
         {page.pixels.data(), page.width, page.height, 300}},
        message);
    error = message.toStdString();
    return written;
}

TEST(OutputFileErrors, NameTheFileAndTheReasonAndLeaveNothingBehind)
{
    struct WriterRow {
        const char* name;
        Writer write;
        const char* file;
    };
    const WriterRow writers[] = {
        {"PDF writer", write_pdf, "out.pdf"},
        {"TIFF writer", write_tiff, "out.tif"},
        {"TIFF exporter", export_tiff, "out.tif"},
    };
    enum class Fault { fullDisk, readOnlyFolder, missingFolder };
    struct FaultRow {
        const char* name;
        Fault fault;
        const char* expected;  // the error, after the quoted path
    };
    const FaultRow faults[] = {
        {"full disk", Fault::fullDisk, "': File too large"},
        {"read-only folder", Fault::readOnlyFolder, "': Permission denied"},
        {"missing folder", Fault::missingFolder, "': No such file or directory"},
    };
    for (const WriterRow& w : writers) {
        for (const FaultRow& f : faults) {
            const std::string label = std::string(w.name) + ", " + f.name;
            const fs::path folder = TessivoTest::make_temp_dir("faults");
            const fs::path target =
                f.fault == Fault::missingFolder ? folder / "gone" / w.file : folder / w.file;
            if (f.fault != Fault::missingFolder) {
                ASSERT_TRUE(TessivoTest::write_file_bytes(target, "earlier")) << label;
            }
            std::string error;
            bool written = false;
            {
                std::optional<TessivoTest::FileSizeLimit> limit;
                std::optional<TessivoTest::ReadOnlyFolder> readOnly;
                if (f.fault == Fault::fullDisk) limit.emplace(4096);
                if (f.fault == Fault::readOnlyFolder) {
                    readOnly.emplace(folder);
                    ASSERT_TRUE(readOnly->active()) << label;
                }
                written = w.write(target.string(), error);
            }
            EXPECT_FALSE(written) << label;
            const std::string verb =
                f.fault == Fault::fullDisk ? "cannot write '" : "cannot create '";
            EXPECT_EQ(error, verb + target.string() + f.expected) << label;
            if (f.fault == Fault::missingFolder) {
                EXPECT_TRUE(folder_entries(folder).empty()) << label;
            } else {
                EXPECT_EQ(TessivoTest::read_file_bytes(target), "earlier") << label;
                EXPECT_EQ(folder_entries(folder), std::set<std::string>{w.file}) << label;
            }
        }
    }
}

}  // namespace
}  // namespace TessivoCore::Export
