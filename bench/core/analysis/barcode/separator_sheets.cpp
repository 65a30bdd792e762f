#include "bench/core/analysis/barcode/separator_sheets.h"

#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TessivoBench {
namespace {

using TessivoCore::GrayBuffer;
using TessivoTest::ModuleGrid;

constexpr double kMillimetre = 1 / 25.4;  // in inches
const char* const kDefects[] = {"clean", "noise", "blur", "fading", "jpeg", "worn"};

std::string text_for(int symbology, int n)
{
    char text[64];
    switch (symbology) {
        case 1:
            std::snprintf(text, sizeof text, "SEP-2026-%04d", n);
            break;
        case 2:
            std::snprintf(text, sizeof text, "BATCH %04d", n);
            break;
        case 3:
            std::snprintf(text, sizeof text, "tessivo separator / invoices / %04d", n);
            break;
        default:
            std::snprintf(text, sizeof text, "Separator sheet - invoices, batch %04d", n);
            break;
    }
    return text;
}

ModuleGrid symbol_for(int symbology, const std::string& text)
{
    switch (symbology) {
        case 1:
            return TessivoTest::zint_symbol({"-b", "CODE128", "-d", text});
        case 2:
            return TessivoTest::zint_symbol({"-b", "CODE39", "-d", text});
        case 3:
            return TessivoTest::zint_symbol({"-b", "QRCODE", "--secure=2", "-d", text});
        default:
            return TessivoTest::zint_symbol({"-b", "PDF417", "--cols=4", "--secure=3", "-d", text});
    }
}

QImage gray_image(const GrayBuffer& page)
{
    QImage image(page.width, page.height, QImage::Format_Grayscale8);
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.data.begin() + static_cast<std::ptrdiff_t>(y) * page.width, page.width,
                    image.scanLine(y));
    return image;
}

GrayBuffer from_image(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    GrayBuffer page = GrayBuffer::zeros(gray.width(), gray.height());
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(),
                    page.data.begin() + static_cast<std::ptrdiff_t>(y) * page.width);
    return page;
}

QFont font_at(const char* family, double points, int dpi, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi / 72))));
    font.setBold(bold);
    return font;
}

// Defects that act on the gray plane; "jpeg" and "worn" are finished by the file format.
void apply_defect(GrayBuffer& page, const std::string& defect, int dpi, unsigned seed)
{
    const int blur = std::max(1, dpi / 150);
    const auto fade = [&page] {
        for (auto& p : page.data) p = static_cast<std::uint8_t>(110 + p * (215 - 110) / 255);
    };
    if (defect == "noise") TessivoTest::add_noise(page, 32, seed);
    if (defect == "blur") TessivoTest::box_blur(page, blur);
    if (defect == "fading") fade();
    if (defect == "worn") {
        TessivoTest::box_blur(page, blur);
        fade();
        TessivoTest::add_noise(page, 20, seed);
    }
}

bool save(const GrayBuffer& page, int quarterTurns, const std::string& defect,
          const std::filesystem::path& file)
{
    QImage image = gray_image(page);
    if (quarterTurns != 0) image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    const bool jpeg = defect == "jpeg" || defect == "worn";
    return image.save(QString::fromStdString(file.string()), jpeg ? "JPEG" : "PNG", jpeg ? 50 : -1);
}

GrayBuffer separator_page(int symbology, const std::string& text, int dpi)
{
    const int width = static_cast<int>(std::lround(8.27 * dpi));
    const int height = static_cast<int>(std::lround(11.69 * dpi));
    GrayBuffer page = TessivoTest::blank_page(width, height);
    const ModuleGrid grid = symbol_for(symbology, text);
    const double module = (symbology == 3 ? 0.5 : 0.35) * kMillimetre * dpi;
    const double rowHeight = symbology <= 2   ? 15 * kMillimetre * dpi
                             : symbology == 4 ? 3 * module
                                              : 0;
    const double symbolWidth = grid.width * module;
    const double symbolHeight = grid.height * (rowHeight > 0 ? rowHeight : module);
    const double top = 1.4 * dpi;
    TessivoTest::draw_symbol(
        page, grid,
        TessivoTest::place_symbol(grid, (width - symbolWidth) / 2, top, module, rowHeight), 20,
        255);

    QImage image = gray_image(page).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(25, 25, 25));
    painter.setFont(font_at("DejaVu Sans", 26, dpi, true));
    painter.drawText(QRect(0, dpi / 2, width, dpi * 2 / 3), Qt::AlignHCenter | Qt::AlignVCenter,
                     "DOCUMENT SEPARATOR");
    painter.setFont(font_at("DejaVu Sans Mono", 12, dpi));
    const int below = static_cast<int>(top + symbolHeight + 0.15 * dpi);
    painter.drawText(QRect(0, below, width, dpi / 3), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(text));
    painter.setFont(font_at("DejaVu Serif", 11, dpi));
    painter.drawText(
        QRect(dpi, height - 2 * dpi, width - 2 * dpi, dpi), Qt::AlignHCenter | Qt::TextWordWrap,
        "Place this sheet in front of each document. The pages that follow it, up to the next "
        "separator, are filed as one document under the name printed above.");
    painter.end();
    return from_image(image);
}

QString words(unsigned& seed, int count)
{
    static const char* const kWords[] = {"invoice",    "amount",     "payable",
                                         "within",     "thirty",     "days",
                                         "of",         "the",        "date",
                                         "order",      "delivery",   "contract",
                                         "parties",    "agree",      "that",
                                         "a",          "an",         "services",
                                         "total",      "net",        "VAT",
                                         "EUR",        "2026-07-14", "No.",
                                         "12.50",      "1,240.00",   "customer",
                                         "reference",  "page",       "and",
                                         "shall",      "be",         "signed",
                                         "by",         "Dr.",        "Müller",
                                         "Straße",     "GmbH",       "Ltd.",
                                         "account",    "IBAN",       "DE44 5001 0517 5407 3249 31",
                                         "p.o.",       "box",        "terms",
                                         "conditions", "(see",       "annex)",
                                         "§",          "4.2"};
    QString text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i > 0) text += (seed >> 28) == 0 ? ". " : " ";
        text += QString::fromUtf8(kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])]);
    }
    return text + ".";
}

GrayBuffer text_page(int dpi, int index)
{
    const int width = static_cast<int>(std::lround(8.27 * dpi));
    const int height = static_cast<int>(std::lround(11.69 * dpi));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(20, 20, 20));
    const char* const families[] = {"DejaVu Serif", "DejaVu Sans", "Liberation Sans",
                                    "Liberation Serif", "DejaVu Sans Mono"};
    const char* family = families[index % 5];
    unsigned seed = static_cast<unsigned>(index * 7919 + 17);
    const int margin = dpi;
    int y = margin;
    painter.setFont(font_at(family, 18, dpi, true));
    painter.drawText(QRect(margin, y, width - 2 * margin, dpi / 2), Qt::AlignLeft, words(seed, 4));
    y += dpi * 3 / 4;
    painter.setFont(font_at(family, 9 + index % 4, dpi));
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        const QRect box(margin, y, width - 2 * margin, dpi * 3 / 2);
        QRect used;
        painter.drawText(box, Qt::TextWordWrap, words(seed, 60 + paragraph * 10), &used);
        y += used.height() + dpi / 6;
    }
    // A ruled table: vertical rules and columns of figures are the closest thing to bars.
    const int rows = 12;
    const int rowHeight = dpi / 4;
    const int columns = 5;
    const int columnWidth = (width - 2 * margin) / columns;
    painter.setPen(QPen(QColor(20, 20, 20), std::max(1, dpi / 150)));
    for (int r = 0; r <= rows; ++r)
        painter.drawLine(margin, y + r * rowHeight, width - margin, y + r * rowHeight);
    for (int c = 0; c <= columns; ++c)
        painter.drawLine(margin + c * columnWidth, y, margin + c * columnWidth,
                         y + rows * rowHeight);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            seed = seed * 1103515245u + 12345u;
            const QString cell = c == 0 ? QString("Item %1").arg(r + 1)
                                        : QString::number((seed >> 12) % 100000 / 100.0, 'f', 2);
            painter.drawText(QRect(margin + c * columnWidth + dpi / 20, y + r * rowHeight,
                                   columnWidth - dpi / 10, rowHeight),
                             Qt::AlignVCenter | Qt::AlignRight, cell);
        }
    }
    y += rows * rowHeight + dpi / 4;
    painter.drawText(QRect(margin, y, width - 2 * margin, height - y - margin), Qt::TextWordWrap,
                     words(seed, 120));
    painter.drawText(QRect(0, height - margin / 2, width, margin / 3), Qt::AlignHCenter,
                     QString("- %1 -").arg(index + 1));
    painter.end();
    return from_image(image);
}

std::filesystem::path file_for(const std::filesystem::path& folder, const std::string& stem,
                               const std::string& defect)
{
    const bool jpeg = defect == "jpeg" || defect == "worn";
    return folder / (stem + (jpeg ? ".jpg" : ".png"));
}

}  // namespace

std::vector<Sheet> write_sheets(const std::filesystem::path& folder, int perCombination,
                                int textPages)
{
    std::vector<Sheet> sheets;
    const int dpis[] = {150, 200, 250, 300};
    int n = 0;
    for (int symbology = 1; symbology <= 4; ++symbology) {
        for (const int dpi : dpis) {
            for (int turns = 0; turns < 4; ++turns) {
                for (int k = 0; k < perCombination; ++k, ++n) {
                    Sheet sheet;
                    sheet.symbology = symbology;
                    sheet.text = text_for(symbology, n);
                    sheet.dpi = dpi;
                    sheet.quarterTurns = turns;
                    sheet.defect = kDefects[n % 6];
                    char stem[64];
                    std::snprintf(stem, sizeof stem, "sheet_%03d_s%d_%ddpi_r%d_%s", n, symbology,
                                  dpi, 90 * turns, sheet.defect.c_str());
                    sheet.file = file_for(folder, stem, sheet.defect);
                    GrayBuffer page = separator_page(symbology, sheet.text, dpi);
                    apply_defect(page, sheet.defect, dpi, static_cast<unsigned>(n));
                    if (!save(page, turns, sheet.defect, sheet.file)) return {};
                    sheets.push_back(sheet);
                }
            }
        }
    }
    for (int i = 0; i < textPages; ++i) {
        Sheet sheet;
        sheet.dpi = dpis[i % 4];
        sheet.quarterTurns = (i / 4) % 4;
        sheet.defect = kDefects[i % 6];
        char stem[64];
        std::snprintf(stem, sizeof stem, "text_%03d_%ddpi_r%d_%s", i, sheet.dpi,
                      90 * sheet.quarterTurns, sheet.defect.c_str());
        sheet.file = file_for(folder, stem, sheet.defect);
        GrayBuffer page = text_page(sheet.dpi, i);
        apply_defect(page, sheet.defect, sheet.dpi, static_cast<unsigned>(1000 + i));
        if (!save(page, sheet.quarterTurns, sheet.defect, sheet.file)) return {};
        sheets.push_back(sheet);
    }
    return sheets;
}

}  // namespace TessivoBench
