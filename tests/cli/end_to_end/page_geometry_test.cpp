// Which image each geometry step changes: border cropping wins over border whitening, and
// the colour layer of a mixed-raster page follows the page through orientation and deskew.
#include "tests/cli/end_to_end/cli_run_fixture.h"

#include <QImage>

#include <gmock/gmock.h>

namespace TessivoTest {
namespace {

TEST_F(CliRun, CroppingBordersWinsOverWhiteningThem)
{
    ScanSheet sheet = smallSheet(sampleTextLines(5, 4), 5);
    sheet.borderInches = 0.3;
    writeSheet("bordered.png", sheet);
    const auto pages = [&](const std::string& name, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{text("bordered.png"), "-o", text(name), "-f", "tiff"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CommandResult run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 0) << name << run.errors;
        const std::vector<TiffPage> read = readTiffPages(path(name));
        return read.size() == 1 ? read[0] : TiffPage{};
    };
    const TiffPage whitened = pages("whitened.tif", {"--clean-borders"});
    const TiffPage cropped = pages("cropped.tif", {"--crop-borders"});
    const TiffPage both = pages("both.tif", {"--crop-borders", "--clean-borders"});

    const int band = int(0.3 * 150);
    EXPECT_EQ(whitened.width, 1241);
    EXPECT_EQ(whitened.ink(0, 0, band, whitened.height), 0);
    EXPECT_LT(cropped.width, 1241 - band / 2);
    EXPECT_EQ(both.width, cropped.width);
    EXPECT_EQ(both.height, cropped.height);
    EXPECT_TRUE(both.pixels == cropped.pixels);
}

class ColourLayer : public CliRun {
protected:
    // A colour sheet fed turned clockwise: the text of its right half (the upright page's
    // top half) is red, the rest black.
    void SetUp() override
    {
        CliRun::SetUp();
        ScanSheet sheet;
        sheet.dpi = 200;
        sheet.heightInches = 4;
        sheet.lines = sampleTextLines(9, 8);
        sheet.quarterTurns = 1;
        QImage page = drawScanSheet(sheet).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < page.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = page.width() / 2; x < page.width(); ++x) {
                const int ink = 255 - qGray(row[x]);
                row[x] = qRgb(255, 255 - ink, 255 - ink);
            }
        }
        ASSERT_TRUE(page.save(QString::fromStdString(text("turned.png"))));
    }

    // The page of `pdf` as a reader sees it.
    QImage rendered(const std::string& pdf) const
    {
        const CommandResult run = run_command(
            {"pdftoppm", "-r", "100", "-png", "-singlefile", text(pdf), text(pdf + "-seen")});
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        return QImage(QString::fromStdString(text(pdf + "-seen.png")));
    }
};

// The share of the ink in the part [left, right) x [top, bottom) of `page` (fractions of its
// size) that is red.
double redInk(const QImage& page, double top, double bottom, double left = 0.0, double right = 1.0)
{
    int ink = 0, red = 0;
    for (int y = int(top * page.height()); y < int(bottom * page.height()); ++y) {
        for (int x = int(left * page.width()); x < int(right * page.width()); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qGray(pixel) > 160) continue;
            ++ink;
            red += qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
        }
    }
    return ink > 0 ? double(red) / ink : -1.0;
}

TEST_F(ColourLayer, TurnsAndStraightensWithThePage)
{
    const CommandResult oriented =
        run_cli({text("turned.png"), "-o", text("oriented.pdf"), "-f", "mrc", "--auto-orient"});
    ASSERT_EQ(oriented.exit_code, 0) << oriented.errors;
    const QImage upright = rendered("oriented.pdf");
    ASSERT_GT(upright.width(), upright.height()) << "the page was not turned upright";
    EXPECT_GT(redInk(upright, 0.05, 0.45), 0.5);
    EXPECT_LT(redInk(upright, 0.55, 0.95), 0.1);

    // Still fed turned: the red text stays in the right half.
    const CommandResult deskewed =
        run_cli({text("turned.png"), "-o", text("deskewed.pdf"), "-f", "mrc", "--deskew"});
    ASSERT_EQ(deskewed.exit_code, 0) << deskewed.errors;
    const QImage straight = rendered("deskewed.pdf");
    EXPECT_GT(redInk(straight, 0.0, 1.0, 0.55, 0.95), 0.5);
    EXPECT_LT(redInk(straight, 0.0, 1.0, 0.05, 0.45), 0.1);
}

}  // namespace
}  // namespace TessivoTest
