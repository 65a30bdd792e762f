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
     "90cdad702dec8016a41b767cf968a928b17d8e35585948f8830cb7ceb84c0743"},
    {"PdfADeskewed",
     {"--format", "pdfa", "--deskew"},
     "page1.pdf",
     "90e02bf69275acfe2934d7573302241ea7699671c4598f1d61076fc66154e53e"},
    {"MixedRaster",
     {"--format", "mrc"},
     "page1.pdf",
     "949ef71613b5b519bded4a1e741fc1cd2565085de3eebe10db5ab76e6f039d98"},
    {"Group4Tiff",
     {"--format", "tiff", "--despeckle", "2"},
     "page1.tif",
     "2b1c265f108766b5e8d25233bb9bd4c5fdd4cebb9f8c8c7fdfaa54391662eb58"},
    {"BatesStamped",
     {"--format", "pdfa", "--bates-prefix", "EXH-"},
     "page1.pdf",
     "102507921414499b7070e9936702682503f0776ee93c52d5c71f07dfd81c54ea"},
    {"RedactedMixedRaster",
     {"--format", "mrc", "--ocr", "--redact-pii", "all"},
     "page1.pdf",
     "1454500b893d4b04ce743f042333b2de9f8c6a536028995b4bae31c31a470761"},
};

INSTANTIATE_TEST_SUITE_P(Formats, OutputDigest, testing::ValuesIn(kDigestCases),
                         [](const testing::TestParamInfo<DigestCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace TessivoTest
