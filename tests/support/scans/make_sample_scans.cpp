// Writes the sample scans of tests/data/samples, the folder the README's first command
// reads: a skewed, speckled letter with the scanner bed's dark edge, a blank sheet, a
// separator sheet with a Code 128 symbol, and a shaded report.
// Usage: tessivo_make_sample_scans FOLDER
#include "tests/support/scans/scan_sheet.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool save(const QImage& page, const QString& path, int quality)
{
    QImageWriter writer(path);
    writer.setQuality(quality);
    if (writer.write(page)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    using TessivoTest::ScanSheet;
    ScanSheet letter;
    letter.dpi = 200;
    letter.lines = TessivoTest::sampleTextLines(11, 24);
    letter.skewDegrees = 2.2;
    letter.speckles = 0.0004;
    letter.borderInches = 0.3;
    letter.seed = 11;

    ScanSheet blank;
    blank.dpi = 200;
    blank.speckles = 0.00004;
    blank.shading = 25;
    blank.seed = 12;

    ScanSheet report;
    report.dpi = 200;
    report.lines = TessivoTest::sampleTextLines(13, 28);
    report.skewDegrees = -1.4;
    report.speckles = 0.0002;
    report.shading = 60;
    report.seed = 13;

    ScanSheet separator;
    separator.dpi = 200;
    separator.lines = {QStringLiteral("Separator sheet: invoices")};
    separator.skewDegrees = 0.8;
    separator.speckles = 0.0001;
    separator.seed = 14;
    std::string error;
    separator.symbol = TessivoTest::symbolImage(
        TessivoTest::zint_symbol({"-b", "CODE128", "-d", "INV-2024-0042"}, &error), 4, 160);
    if (separator.symbol.isNull()) {
        std::fprintf(stderr, "zint: %s\n", error.c_str());
        return 1;
    }

    const bool written = save(drawScanSheet(letter), folder.filePath("01-letter.png"), 0) &&
                         save(drawScanSheet(blank), folder.filePath("02-blank.png"), 0) &&
                         save(drawScanSheet(separator), folder.filePath("03-separator.png"), 0) &&
                         save(drawScanSheet(report), folder.filePath("04-report.jpg"), 80);
    return written ? 0 : 1;
}
