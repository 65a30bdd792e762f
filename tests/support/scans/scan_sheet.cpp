#include "tests/support/scans/scan_sheet.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace TessivoTest {
namespace {

const char* const kVocabulary[] = {
    "account",    "address",   "agreement", "amount",   "annual",    "answer",   "archive",
    "balance",    "between",   "board",     "budget",   "business",  "client",   "closing",
    "committee",  "company",   "contract",  "copy",     "customer",  "date",     "delivery",
    "department", "details",   "document",  "draft",    "during",    "each",     "enclosed",
    "estimate",   "every",     "file",      "final",    "following", "form",     "further",
    "general",    "given",     "group",     "invoice",  "issue",     "items",    "letter",
    "list",       "meeting",   "member",    "month",    "notice",    "number",   "office",
    "order",      "original",  "owner",     "paid",     "paper",     "payment",  "period",
    "please",     "policy",    "price",     "project",  "receipt",   "record",   "report",
    "request",    "review",    "schedule",  "second",   "service",   "shipping", "signed",
    "since",      "statement", "summary",   "supplier", "terms",     "their",    "these",
    "total",      "under",     "value",     "within",   "written",   "year",     "the",
    "of",         "and",       "to",        "for",      "with",      "on",       "by",
    "is",         "was",       "will",      "our",      "your",      "this",     "that",
};

int pixels(double inches, int dpi)
{
    return std::max(1, int(std::lround(inches * dpi)));
}

void shade(QImage& page, int shading)
{
    if (shading <= 0) return;
    const int width = page.width();
    for (int y = 0; y < page.height(); ++y) {
        uchar* row = page.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(row[x] - row[x] * shading * x / (255 * std::max(1, width - 1)));
    }
}

void speckle(QImage& page, double share, std::mt19937& random)
{
    const auto count = std::int64_t(std::clamp(share, 0.0, 0.01) * page.width() * page.height());
    std::uniform_int_distribution<int> column(0, page.width() - 3);
    std::uniform_int_distribution<int> row(0, page.height() - 3);
    std::uniform_int_distribution<int> side(1, 2);
    for (std::int64_t i = 0; i < count; ++i) {
        const int x = column(random), y = row(random), s = side(random);
        for (int dy = 0; dy < s; ++dy) {
            uchar* line = page.scanLine(y + dy);
            for (int dx = 0; dx < s; ++dx) line[x + dx] = 45;
        }
    }
}

void darkenLeftBorder(QImage& page, double inches, int dpi, std::mt19937& random)
{
    const int band = inches > 0 ? pixels(inches, dpi) : 0;
    std::uniform_int_distribution<int> jitter(0, std::max(1, band / 8));
    for (int y = 0; y < page.height() && band > 0; ++y) {
        uchar* row = page.scanLine(y);
        const int edge = std::min(page.width(), band + jitter(random));
        for (int x = 0; x < edge; ++x) row[x] = 28;
    }
}

}  // namespace

QStringList sampleTextLines(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, int(std::size(kVocabulary)) - 1);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        while (line.size() < 56) {
            if (!line.isEmpty()) line += QLatin1Char(' ');
            line += QLatin1String(kVocabulary[pick(random)]);
        }
        line[0] = line[0].toUpper();
        lines << line;
    }
    return lines;
}

QImage drawScanSheet(const ScanSheet& sheet)
{
    const int width = pixels(sheet.widthInches, sheet.dpi);
    const int height = pixels(sheet.heightInches, sheet.dpi);
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(width / 2.0, height / 2.0);
        painter.rotate(sheet.skewDegrees);
        painter.translate(-width / 2.0, -height / 2.0);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(std::max(6, int(std::lround(sheet.pointSize * sheet.dpi / 72.0))));
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 25));
        const int margin = pixels(1.0, sheet.dpi);
        const double pitch = font.pixelSize() * 1.6;
        for (int i = 0; i < sheet.lines.size(); ++i)
            painter.drawText(QPointF(margin, margin + font.pixelSize() + i * pitch),
                             sheet.lines[i]);
        if (!sheet.symbol.isNull())
            painter.drawImage(QPointF((width - sheet.symbol.width()) / 2.0, height / 6.0),
                              sheet.symbol);
    }
    QImage page = canvas.convertToFormat(QImage::Format_Grayscale8);
    std::mt19937 random(sheet.seed);
    shade(page, std::clamp(sheet.shading, 0, 120));
    speckle(page, sheet.speckles, random);
    darkenLeftBorder(page, sheet.borderInches, sheet.dpi, random);
    if (sheet.quarterTurns % 4 != 0)
        page = page.transformed(QTransform().rotate(90.0 * (sheet.quarterTurns % 4)));
    const int dotsPerMeter = int(std::lround(sheet.dpi / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    return page;
}

QImage symbolImage(const ModuleGrid& grid, int module, int barHeight, int quiet)
{
    if (grid.empty() || module < 1) return {};
    const int rowHeight = grid.height == 1 ? std::max(1, barHeight) : module;
    QImage image((grid.width + 2 * quiet) * module, grid.height * rowHeight + 2 * quiet * module,
                 QImage::Format_Grayscale8);
    image.fill(255);
    for (int row = 0; row < grid.height; ++row)
        for (int column = 0; column < grid.width; ++column) {
            if (!grid.dark(column, row)) continue;
            for (int y = 0; y < rowHeight; ++y) {
                uchar* line = image.scanLine(quiet * module + row * rowHeight + y);
                std::fill_n(line + (quiet + column) * module, module, uchar(0));
            }
        }
    return image;
}

}  // namespace TessivoTest
