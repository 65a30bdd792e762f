// A mixed-raster page straightened or cropped keeps its colour, and the personal data only
// its colour shows (red on green of the same gray, which the 1-bit page loses) is found and
// burnt there too: read back from the layer images and the rendered page, channel by
// channel, since a gray reading would miss the red on green.
#include "tests/cli/end_to_end/cli_run_fixture.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>

#include <QColor>
#include <QFont>
#include <QPainter>

namespace TessivoTest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct GeometryCase {
    const char* name;
    const char* option;  // the geometry step
    double skewDegrees;  // the content drawn turned by this much
    bool darkBorder;     // a scanner-bed frame around the sheet
};

void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

// The secrets the colour layer alone shows, and words beside them that stay.
const char* const kSecrets[] = {"4111", "1111-1111", "jane.doe", "example.com"};
const char* const kContext[] = {"Card", "paid"};

class ColourGeometryRedaction : public CliRun, public testing::WithParamInterface<GeometryCase> {
protected:
    // A 300 dpi sheet: black print, then a green panel holding a card number and an e-mail
    // address in red of the panel's gray.
    void SetUp() override
    {
        CliRun::SetUp();
        const GeometryCase& c = GetParam();
        QImage page(2480, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (c.darkBorder) {
            painter.fillRect(page.rect(), QColor(25, 25, 25));
            painter.fillRect(page.rect().adjusted(90, 90, -90, -90), Qt::white);
        }
        painter.translate(page.width() / 2.0, page.height() / 2.0);
        painter.rotate(c.skewDegrees);
        painter.translate(-page.width() / 2.0, -page.height() / 2.0);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(64);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(180, 260, QStringLiteral("Ordinary black print"));
        painter.fillRect(160, 380, 1900, 330, QColor(20, 150, 30));  // gray 97
        painter.setPen(QColor(220, 50, 50));                         // gray 101
        painter.drawText(200, 500, QStringLiteral("Card 4111-1111-1111-1111 paid"));
        painter.drawText(200, 640, QStringLiteral("Mail jane.doe@example.com now"));
        painter.end();
        ASSERT_TRUE(page.save(QString::fromStdString(text("colour.png"))));
    }

    // Runs the program on the sheet with the case's geometry step and `extra` options.
    void run(const std::string& pdf, const std::vector<std::string>& extra) const
    {
        std::vector<std::string> arguments{text("colour.png"), "-o", text(pdf), "-f", "mrc",
                                           GetParam().option};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const CommandResult result = run_cli(arguments);
        ASSERT_EQ(result.exit_code, 0) << result.errors;
    }

    // The page's first image: the background layer, the colour of what the mask calls paper.
    QImage backgroundLayer(const std::string& pdf) const
    {
        const CommandResult images = run_command({"pdfimages", "-all", text(pdf), text(pdf)});
        EXPECT_EQ(images.exit_code, 0) << images.errors;
        return QImage(QString::fromStdString(text(pdf + "-000.jpg")))
            .convertToFormat(QImage::Format_RGB888);
    }

    // What Tesseract reads in each colour channel of the background layer, and with
    // `everyLayer` of the foreground layer and of the page as rendered too.
    std::string readChannels(const std::string& pdf, bool everyLayer) const
    {
        std::vector<std::string> names{pdf + "-000.jpg"};
        if (everyLayer) {
            const CommandResult rendered =
                run_command({"pdftoppm", "-r", "100", "-png", "-singlefile", text(pdf), text(pdf)});
            EXPECT_EQ(rendered.exit_code, 0) << rendered.errors;
            names.insert(names.end(), {pdf + "-001.jpg", pdf + ".png"});
        }
        std::string seen;
        for (const std::string& name : names) {
            const QImage image(QString::fromStdString(text(name)));
            EXPECT_FALSE(image.isNull()) << name;
            seen += readColourChannels(image, path("channel.png"));
        }
        return seen;
    }
};

// The share of a layer's pixels that are clearly green: the panel's colour.
double greenShare(const QImage& layer)
{
    qint64 green = 0;
    for (int y = 0; y < layer.height(); ++y) {
        const uchar* row = layer.constScanLine(y);
        for (int x = 0; x < layer.width(); ++x)
            green += row[3 * x + 1] > row[3 * x] + 60 && row[3 * x + 1] > row[3 * x + 2] + 60;
    }
    return layer.isNull() ? 0.0 : double(green) / (qint64(layer.width()) * layer.height());
}

TEST_P(ColourGeometryRedaction, TheColourLayerFollowsThePageAndHidesTheDataOnlyItShows)
{
    // Without redaction the oracle reads the data in the colour layer.
    run("plain.pdf", {});
    EXPECT_GT(greenShare(backgroundLayer("plain.pdf")), 0.05) << "the colour was lost";
    const std::string plain = readChannels("plain.pdf", false);
    for (const char* secret : kSecrets) EXPECT_THAT(plain, HasSubstr(secret));

    run("redacted.pdf", {"--redact-pii", "all"});
    EXPECT_GT(greenShare(backgroundLayer("redacted.pdf")), 0.05) << "the colour was lost";
    const std::string redacted = readChannels("redacted.pdf", true);
    for (const char* word : kContext) EXPECT_THAT(redacted, HasSubstr(word));
    for (const char* secret : kSecrets) EXPECT_THAT(redacted, Not(HasSubstr(secret))) << redacted;
}

INSTANTIATE_TEST_SUITE_P(Geometry, ColourGeometryRedaction,
                         testing::Values(GeometryCase{"Deskewed", "--deskew", 2.0, false},
                                         GeometryCase{"Cropped", "--crop-borders", 0.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace TessivoTest
