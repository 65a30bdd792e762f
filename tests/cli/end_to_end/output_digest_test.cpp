// The bytes tessivo-cli writes are pinned: every output format, over a grey page, a colour
// page, a stamped and a redacted run, must give the same file (dates and identifiers
// blanked) as when these digests were taken. Any change to a page's pixels, to its coding or
// to the file layout fails here, so that a change meant to keep outputs proves it does.
#include "tests/support/documents/output_digest.h"
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/gui_application.h"

#include <QColor>
#include <QPainter>

namespace TessivoTest {
namespace {

struct DigestCase {
    const char* name;
    std::vector<std::string> options;
    const char* output;  // file name in the output folder
    const char* digest;  // normalised_output_digest of that file
};

class OutputDigest : public CliRun, public testing::WithParamInterface<DigestCase> {
protected:
    void SetUp() override
    {
        CliRun::SetUp();
        ScanSheet grey = smallSheet({"Please review the enclosed account statement",
                                     "Contact: billing@example.com or 555-123-4567",
                                     "Reference 40 17 95 shipped to the north annex"},
                                    7);
        grey.skewDegrees = 1.5;
        grey.speckles = 0.0003;
        writeSheet("scans/page1.png", grey);

        // A colour sheet: the grey sheet's text with a red heading bar and a blue stamp, so
        // that the mixed-raster layers carry real colour.
        ensure_gui_application();
        QImage colour = drawScanSheet(smallSheet(sampleTextLines(8, 4), 8))
                            .convertToFormat(QImage::Format_RGB32);
        QPainter painter(&colour);
        painter.fillRect(QRect(60, 20, 700, 40), QColor(200, 30, 40));
        painter.setPen(QPen(QColor(20, 60, 190), 6));
        painter.drawEllipse(QRect(900, 380, 200, 140));
        painter.end();
        ASSERT_TRUE(colour.save(QString::fromStdString(text("scans/page2.png"))));
    }
};

TEST_P(OutputDigest, OutputBytesStayAsPinned)
{
    const DigestCase& c = GetParam();
    std::vector<std::string> arguments{text("scans"), "-o", text("out")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::filesystem::create_directories(path("out"));
    const CommandResult run = run_cli(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_TRUE(std::filesystem::is_regular_file(path("out") / c.output)) << run.output;
    EXPECT_EQ(normalised_output_digest(path("out") / c.output), c.digest) << c.name;
}

const DigestCase kDigestCases[] = {
    {"Pdf",
     {"--format", "pdf"},
     "page1.pdf",
     "beb1e5ca13a3bfb277374cd0e5557f3c0863f7cf178ebf3595221f812180531d"},
    {"PdfADeskewed",
     {"--format", "pdfa", "--deskew"},
     "page1.pdf",
     "d78aef1cd9dea6b993ee2617f5607f9080b349c952a4087a6c28ddcfe0f9af34"},
    {"MixedRaster",
     {"--format", "mrc"},
     "page1.pdf",
     "ffd44ddef29df6cd24f0ea0ebc29a1c1ad744a28baf5963e7992a01b67da55ed"},
    {"Group4Tiff",
     {"--format", "tiff", "--despeckle", "2"},
     "page1.tif",
     "9f1bb5c42e4f000772423a98876111549ff21d2d01233637f4d9c1dfdd14ef0b"},
    {"BatesStamped",
     {"--format", "pdfa", "--bates-prefix", "EXH-"},
     "page1.pdf",
     "f0a4258a03f55a3558aa9a1bf52aa210d06096f4afffcb6c8fe25d17b8920641"},
    {"RedactedMixedRaster",
     {"--format", "mrc", "--ocr", "--redact-pii", "all"},
     "page1.pdf",
     "7d7ab71f1171d434de29e1f0b50c6f92e76523507fa0ca08e7ee3c644494d8a3"},
};

INSTANTIATE_TEST_SUITE_P(Formats, OutputDigest, testing::ValuesIn(kDigestCases),
                         [](const testing::TestParamInfo<DigestCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace TessivoTest
