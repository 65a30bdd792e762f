// Redaction of text the page's own reading misses: notes written sideways in the margins of
// an upright letter go through --redact-pii all, and the planted values may be read neither
// from the stored page, read again by Tesseract the way they stand, nor from the text layer.
// A slanted upright page is not called upside down.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <functional>
#include <vector>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const QString kCard = QStringLiteral("Card 4539 1488 0343 6467");
const QString kMail = QStringLiteral("Mail john.doe@example.com");

// An upright letter of ordinary words that holds no personal data of its own.
ScanSheet letter()
{
    ScanSheet sheet = smallSheet(sampleTextLines(3, 5), 3);
    sheet.heightInches = 4.5;
    return sheet;
}

// `page` with `draw` painted over it in the sheet's 12 pt face, white by default.
QImage paintedOver(const QImage& page, const ScanSheet& sheet,
                   const std::function<void(QPainter&)>& draw)
{
    QImage canvas = page.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(int(12.0 * sheet.dpi / 72.0 + 0.5));
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 25));
        draw(painter);
    }
    QImage gray = canvas.convertToFormat(QImage::Format_Grayscale8);
    gray.setDotsPerMeterX(page.dotsPerMeterX());
    gray.setDotsPerMeterY(page.dotsPerMeterY());
    return gray;
}

// `text` written along the page edge at `x`, starting `y` pixels down: reading upwards in
// the left margin (`upwards`), else downwards in the right one.
void writeSideways(QPainter& painter, const QString& text, double x, double y, bool upwards)
{
    painter.save();
    painter.translate(x, y);
    painter.rotate(upwards ? -90.0 : 90.0);
    painter.drawText(QPointF(upwards ? -painter.fontMetrics().horizontalAdvance(text) : 0.0, 0.0),
                     text);
    painter.restore();
}

QImage marginNotes()
{
    const ScanSheet sheet = letter();
    return paintedOver(drawScanSheet(sheet), sheet, [&sheet](QPainter& painter) {
        const double inch = sheet.dpi;
        writeSideways(painter, kCard, 0.55 * inch, 0.6 * inch, true);
        writeSideways(painter, kMail, sheet.widthInches * inch - 0.55 * inch, 0.4 * inch, false);
    });
}

// A black header bar across the foot of the letter with the values written white in it.
QImage darkBand()
{
    const ScanSheet sheet = letter();
    return paintedOver(drawScanSheet(sheet), sheet, [&sheet](QPainter& painter) {
        const double inch = sheet.dpi;
        painter.fillRect(QRectF(0.5 * inch, 3.3 * inch, 7.27 * inch, 0.9 * inch), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(0.8 * inch, 3.65 * inch), kCard);
        painter.drawText(QPointF(0.8 * inch, 4.0 * inch), kMail);
    });
}

// One place of a page the oracle reads: a rectangle in inches, turned clockwise by `turn`
// degrees, so that Tesseract reads the text there upright; `inverted` also reads it with
// light and dark swapped, as one would read light text on a dark ground.
struct Look {
    QRectF inches;
    int turn = 0;
    bool inverted = false;
};

// What Tesseract reads at `looks` of `image` (`dpi` pixels per inch), one after the other.
std::string readLooks(const QImage& image, int dpi, const std::vector<Look>& looks,
                      const std::filesystem::path& folder, const std::string& name)
{
    std::string seen;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const QRectF& r = looks[i].inches;
        QImage part =
            image.copy(QRectF(r.x() * dpi, r.y() * dpi, r.width() * dpi, r.height() * dpi).toRect())
                .transformed(QTransform().rotate(looks[i].turn));
        std::vector<QImage> views{part};
        if (looks[i].inverted) {
            views.push_back(part.convertToFormat(QImage::Format_Grayscale8));
            views.back().invertPixels();
        }
        for (std::size_t v = 0; v < views.size(); ++v) {
            const std::string file =
                (folder / (name + std::to_string(i) + "_" + std::to_string(v) + ".png")).string();
            EXPECT_TRUE(views[v].save(QString::fromStdString(file))) << file;
            const CommandResult read = run_command({"tesseract", file, "-"});
            EXPECT_EQ(read.exit_code, 0) << read.errors;
            seen += read.output;
        }
    }
    return seen;
}

QImage grayOf(const TiffPage& page)
{
    QImage image(page.width, page.height, QImage::Format_Grayscale8);
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixels.data() + std::size_t(y) * page.width, page.width,
                    image.scanLine(y));
    return image;
}

struct HiddenCase {
    const char* name;
    QImage (*draw)();
    std::vector<Look> looks;  // where the oracle finds the values on the sheet as drawn
    std::vector<std::string> secrets;
};

class RedactionRegions : public CliRun, public testing::WithParamInterface<HiddenCase> {};

TEST_P(RedactionRegions, ValueIsBurntAndLeftOutOfTheTextLayer)
{
    const HiddenCase& c = GetParam();
    const QImage input = c.draw();
    const int dpi = letter().dpi;
    ASSERT_TRUE(input.save(QString::fromStdString(text("in.png"))));
    // The oracle reads every planted value on the sheet as drawn.
    const std::string before = readLooks(input, dpi, c.looks, folder_, "before");
    for (const std::string& secret : c.secrets) ASSERT_THAT(before, HasSubstr(secret));

    const CommandResult run =
        run_cli({text("in.png"), "-o", text("out/"), "-f", "both", "--ocr", "--redact-pii", "all"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<TiffPage> pages = readTiffPages(path("out/in.tif"));
    ASSERT_EQ(pages.size(), 1u);
    const std::string after = readLooks(grayOf(pages[0]), dpi, c.looks, folder_, "after");
    const std::string layer = pdfText(path("out/in.pdf"));
    EXPECT_THAT(layer, HasSubstr("Paper"));  // the text layer was read back
    for (const std::string& secret : c.secrets) {
        EXPECT_THAT(after, Not(HasSubstr(secret))) << "stored page shows " << secret;
        EXPECT_THAT(layer, Not(HasSubstr(secret))) << "text layer shows " << secret;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RedactionRegions,
    testing::Values(HiddenCase{"SidewaysMarginNotes",
                               marginNotes,
                               {{{0.0, 0.0, 1.0, 4.5}, 90}, {{7.27, 0.0, 1.0, 4.5}, 270}},
                               {"4539", "1488", "0343", "6467", "john", "example"}},
                    HiddenCase{"WhiteTextOnADarkBand",
                               darkBand,
                               {{{0.4, 3.2, 7.47, 1.1}, 0, true}},
                               {"4539", "1488", "0343", "6467", "john", "example"}}),
    [](const testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

// A speckled, shaded letter slanted by 7 degrees: as it stands the engine reads almost nothing
// of it, and upside down under the same slant it reads enough noise to score better. Only the
// sheet actually fed upside down may be called so.
TEST_F(CliRun, SlantedUprightPagesAreNotCalledUpsideDown)
{
    const auto slanted = [](unsigned seed, int quarterTurns) {
        ScanSheet sheet = smallSheet(sampleTextLines(seed, 6), seed);
        sheet.pointSize = 13.0;
        sheet.skewDegrees = -7.0;
        sheet.speckles = 0.002;
        sheet.shading = 60;
        sheet.quarterTurns = quarterTurns;
        return sheet;
    };
    writeSheet("in/1.png", slanted(1, 0));
    writeSheet("in/2.png", slanted(3, 0));
    writeSheet("in/3.png", slanted(1, 2));
    const CommandResult run =
        run_cli({text("in"), "-o", text("out/"), "-f", "tiff", "--redact-pii", "all"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_THAT(run.errors, Not(HasSubstr(text("in/1.png") + "' reads better upside down")));
    EXPECT_THAT(run.errors, Not(HasSubstr(text("in/2.png") + "' reads better upside down")));
    EXPECT_THAT(run.errors,
                HasSubstr("[WARN] Page 3 of '" + text("in/3.png") + "' reads better upside down"));
}

}  // namespace
}  // namespace TessivoTest
