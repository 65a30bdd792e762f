/*
 * Describes a fixed set of test sheets as plain values and paints each one into an image. The set
 * builder only fills in settings; the drawing function then lays the faults over one canvas in a
 * fixed order. Randomness comes from generators seeded by the sheet, one of them shared by the
 * border and dust steps, so the order of those calls shapes the result. The pixel loops treat rows
 * as QRgb and so need a 32-bit format. A separate edit-distance count compares the text read from
 * a sheet with the text put on it.
 */
#include "tests/support/scans/degraded_scan.h"

#include "tests/support/scans/scan_sheet.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace TessivoTest {
namespace {

// Fits the largest text of the set: 12 points at 300 dpi is 50 pixels with a pitch of 80, so the
// last baseline lies at 300 + 50 + 33 * 80 = 2990 of 3507 rows.
constexpr int kLinesPerPage = 34;

// Rounds to whole pixels but gives at least one, so that sizes and divisors built on it are not
// zero.
int inches(double value, int dpi)
{
    return std::max(1, int(std::lround(value * dpi)));
}

// A first line with the figures office letters carry, then ordinary words.
QStringList sheetText(unsigned seed)
{
    std::mt19937 random(seed * 7919u + 17u);
    std::uniform_int_distribution<int> digits(1000, 9999);
    // Stopping at 28 keeps the date valid in every month.
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> cents(0, 99);
    QStringList lines;
    lines << QStringLiteral("Reference %1-%2 of %3.%4.2024, total %5.%6 EUR")
                 .arg(digits(random))
                 .arg(digits(random) % 100, 2, 10, QChar('0'))
                 .arg(day(random), 2, 10, QChar('0'))
                 .arg(month(random), 2, 10, QChar('0'))
                 .arg(digits(random))
                 .arg(cents(random), 2, 10, QChar('0'));
    lines << sampleTextLines(seed, kLinesPerPage - 1);
    return lines;
}

// Noise from a table of normal samples picked by a cheap generator: the sheets are big.
class PixelNoise {
public:
    // The added one gives seed 0 a nonzero state; from zero the shifts in next() would yield zero
    // forever. Sigma must be positive for the normal distribution.
    PixelNoise(double sigma, unsigned seed) : state_(seed * 2654435761u + 1u)
    {
        std::mt19937 random(seed);
        std::normal_distribution<double> normal(0.0, sigma);
        for (auto& value : table_) value = int(std::lround(normal(random)));
    }
    int next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The mask stands in for a modulo and needs a table size that is a power of two: 65536
        // gives the mask 65535.
        return table_[state_ & (table_.size() - 1)];
    }

private:
    std::array<int, 65536> table_{};
    std::uint32_t state_;
};

int clampByte(int value)
{
    return std::clamp(value, 0, 255);
}

// One pass of a horizontal and a vertical box filter of `radius` over every channel.
void boxBlur(QImage& image, int radius)
{
    // Keeps a running sum, so the cost per pixel does not grow with the radius. With radius 1 and
    // values 10, 20, 60 the first sum is 10 + 10 + 20, giving 13; dropping 10 and adding 60 gives
    // 90, so the next pixel is 30.
    if (radius < 1) return;
    const int width = image.width();
    const int height = image.height();
    // Results overwrite the image in place, so each row or column is first copied here; otherwise
    // the window would take in pixels already blurred.
    std::vector<QRgb> line(std::size_t(std::max(width, height)));
    const auto blurLine = [&](auto pixelAt, int count) {
        for (int i = 0; i < count; ++i) line[std::size_t(i)] = *pixelAt(i);
        int r = 0, g = 0, b = 0;
        const auto add = [&](int i, int sign) {
            // Positions beyond either end repeat the edge pixel, which keeps the borders from
            // darkening.
            const QRgb p = line[std::size_t(std::clamp(i, 0, count - 1))];
            r += sign * qRed(p);
            g += sign * qGreen(p);
            b += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i) add(i, 1);
        const int span = 2 * radius + 1;
        for (int i = 0; i < count; ++i) {
            *pixelAt(i) = qRgb(r / span, g / span, b / span);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    };
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        blurLine([row](int x) { return row + x; }, width);
    }
    // The columns work on the rows' result; the two passes together average a square of 2 * radius
    // + 1 pixels a side.
    for (int x = 0; x < width; ++x)
        blurLine([&image, x](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; },
                 height);
}

void drawLines(QImage& canvas, const QStringList& lines, const DegradedSheet& sheet, QColor ink,
               bool mirrored)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = canvas.width();
    const double height = canvas.height();
    // Qt applies the transform set last to the points first: the text is turned about the page
    // centre, and only then mirrored by x -> width - x.
    if (mirrored) painter.setTransform(QTransform(-1, 0, 0, 1, width, 0));
    painter.translate(width / 2.0, height / 2.0);
    painter.rotate(sheet.skewDegrees);
    painter.translate(-width / 2.0, -height / 2.0);
    QFont font(QStringLiteral("Liberation Serif"));
    // A point is 1/72 inch: 11 points at 300 dpi is 45.8, so 46 pixels.
    font.setPixelSize(std::max(6, int(std::lround(sheet.pointSize * sheet.dpi / 72.0))));
    painter.setFont(font);
    painter.setPen(ink);
    const int margin = inches(1.0, sheet.dpi);
    // drawText takes the baseline, hence the extra font size below the margin for the first line.
    const double pitch = font.pixelSize() * 1.6;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(margin, margin + font.pixelSize() + i * pitch), lines[i]);
}

// The reverse side's text, mirrored and soft, darkening the paper by up to a fifth.
void bleedThrough(QImage& canvas, const DegradedSheet& sheet)
{
    QImage reverse(canvas.size(), QImage::Format_RGB32);
    reverse.fill(Qt::white);
    DegradedSheet back = sheet;
    // Mirroring reverses the sense of a skew. With 8 degrees on the front, the back is drawn at -4
    // and shows through as lines descending 4 degrees to the right.
    back.skewDegrees = -sheet.skewDegrees * 0.5;
    // The text comes from the seed and not from the sheet's lines, so a blank sheet also gets
    // show-through. The offset keeps this seed apart from the front seeds of the set.
    drawLines(reverse, sampleTextLines(sheet.seed + 5000u, kLinesPerPage), back, Qt::black, true);
    boxBlur(reverse, std::max(1, sheet.dpi / 150));
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const QRgb* shown = reinterpret_cast<const QRgb*>(reverse.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // White on the reverse keeps all the light and solid black keeps 0.8, so paper of 250
            // falls to 200 behind a stroke.
            const double keep = 1.0 - 0.2 * (1.0 - qGray(shown[x]) / 255.0);
            row[x] = qRgb(int(qRed(row[x]) * keep), int(qGreen(row[x]) * keep),
                          int(qBlue(row[x]) * keep));
        }
    }
}

// How much of the light the lid's shadow along the bottom edge takes at (x, y): its edge
// runs from 0.9 inch above the bottom at the left, rising by the sheet's rise towards the
// right, soft over the sheet's soft depth, and the band deepens from a third of its darkness
// there to all of it at the sheet's deep depth below the edge.
double bottomShadow(const DegradedSheet& sheet, int x, int y, int width, int height)
{
    if (sheet.bottomShadow <= 0) return 0;
    // With the default rise at 300 dpi on 3507 rows, the edge lies at row 3237 on the left and
    // 3117 on the right.
    const double edge =
        height - sheet.dpi * (0.9 + sheet.bottomShadowRiseInches * x / std::max(1, width - 1));
    const double soft = sheet.bottomShadowSoftInches * sheet.dpi;
    // Runs from 0 to 1 across the soft depth, centred on the edge, and is smoothed below by t * t
    // * (3 - 2t). Both depths are divisors and must be above zero.
    const double t = std::clamp((y - edge) / soft + 0.5, 0.0, 1.0);
    // At the bottom left only 269 of the 390 rows of the default deep depth are reached: 0.69, so
    // a strength of 190 takes about 0.6 of the light there. At the right it takes nearly the full
    // 0.75.
    const double deeper =
        std::clamp((y - edge) / (sheet.bottomShadowDeepInches * sheet.dpi), 0.0, 1.0);
    return sheet.bottomShadow / 255.0 * t * t * (3 - 2 * t) * (0.35 + 0.65 * deeper);
}

// Light falling off towards the right edge (shading), a fold shadow along the top and the
// lid's shadow along the bottom.
void darken(QImage& canvas, const DegradedSheet& sheet)
{
    if (sheet.shading <= 0 && sheet.shadow <= 0 && sheet.bottomShadow <= 0) return;
    const int width = canvas.width();
    const int shadowRows = inches(1.4, sheet.dpi);
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        double fold = 0;
        if (sheet.shadow > 0 && y < shadowRows) {
            // The square makes the shadow fade quickly: a strength of 110 takes 0.43 of the light
            // at the top row and 0.11 halfway down the 1.4 inches.
            const double t = 1.0 - double(y) / shadowRows;
            fold = sheet.shadow * t * t / 255.0;
        }
        for (int x = 0; x < width; ++x) {
            const double side = sheet.shading * double(x) / (255.0 * std::max(1, width - 1));
            const double lid = bottomShadow(sheet, x, y, width, canvas.height());
            // The three losses are added, not multiplied, and can pass 1 together; the floor then
            // gives black instead of a negative channel.
            const double keep = std::max(0.0, 1.0 - side - fold - lid);
            row[x] = qRgb(int(qRed(row[x]) * keep), int(qGreen(row[x]) * keep),
                          int(qBlue(row[x]) * keep));
        }
    }
}

// The scanner lid seen through two binder holes 80 mm apart in the left margin.
void punchHoles(QImage& canvas, int dpi)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(22, 22, 24));
    const double radius = 0.118 * dpi;  // 6 mm holes
    const QPointF centre(0.47 * dpi, canvas.height() / 2.0);
    // Half the spacing: 1.575 inches is 40 mm, so each hole lies that far from the middle of the
    // page height.
    const double half = 1.575 * dpi;
    painter.drawEllipse(centre - QPointF(0, half), radius, radius);
    painter.drawEllipse(centre + QPointF(0, half), radius, radius);
}

// Dark scanner-bed bands along the left and top edges, ragged like a real sheet's edge.
void borders(QImage& canvas, double bandInches, int dpi, std::mt19937& random)
{
    const int band = inches(bandInches, dpi);
    // A band of 0.25 inch at 300 dpi is 75 pixels with a jitter of 0 to 12, so the left band is 75
    // to 87 wide and the top one 37 to 49 high. The inner maximum keeps some jitter for very thin
    // bands.
    std::uniform_int_distribution<int> jitter(0, std::max(1, band / 6));
    const QRgb bed = qRgb(30, 30, 32);
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        // The width limit keeps a wide band from running past the end of the row.
        std::fill_n(row, std::min(canvas.width(), band + jitter(random)), bed);
    }
    for (int x = 0; x < canvas.width(); ++x) {
        const int rows = std::min(canvas.height(), band / 2 + jitter(random));
        for (int y = 0; y < rows; ++y) reinterpret_cast<QRgb*>(canvas.scanLine(y))[x] = bed;
    }
}

// Dust particles of one to a few pixels and a few thin hairs.
void dust(QImage& canvas, double perSquareInch, int dpi, std::mt19937& random)
{
    const double area = double(canvas.width()) * canvas.height() / (double(dpi) * dpi);
    // An A4 sheet at 300 dpi has about 96.7 square inches, so 1.5 per square inch gives 145
    // particles.
    const int count = int(perSquareInch * area);
    std::uniform_real_distribution<double> across(0.0, canvas.width());
    std::uniform_real_distribution<double> down(0.0, canvas.height());
    std::uniform_real_distribution<double> size(0.4, 2.2);
    std::uniform_int_distribution<int> tone(35, 110);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const int t = tone(random);
        painter.setBrush(QColor(t, t, t));
        // Radii are drawn for 300 dpi and scaled, so a particle has the same size on paper at
        // other resolutions.
        const double r = size(random) * dpi / 300.0;
        painter.drawEllipse(QPointF(across(random), down(random)), r, r);
    }
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    // One hair per 150 particles, but at least one whenever this step runs: 145 particles still
    // give one.
    for (int hair = 0; hair < std::max(1, count / 150); ++hair) {
        QPainterPath path(QPointF(across(random), down(random)));
        double angle = turn(random) * 5;
        QPointF at = path.currentPosition();
        for (int step = 0; step < 12; ++step) {
            // The direction drifts a little at each step instead of being drawn anew, which bends
            // the hair smoothly. Twelve steps of 0.04 inch make it 0.48 inch long at any
            // resolution.
            angle += turn(random);
            at += QPointF(std::cos(angle), std::sin(angle)) * (0.04 * dpi);
            path.lineTo(at);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(60, 60, 60), 0.9 * dpi / 300.0));
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
    }
}

void addNoise(QImage& canvas, double sigma, unsigned seed)
{
    if (sigma <= 0) return;
    PixelNoise noise(sigma, seed);
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // One value serves all three channels, so the noise changes brightness and adds no
            // colour speckle, except where a channel is clamped.
            const int n = noise.next();
            row[x] = qRgb(clampByte(qRed(row[x]) + n), clampByte(qGreen(row[x]) + n),
                          clampByte(qBlue(row[x]) + n));
        }
    }
}

// The index settles seed, text, size and skew. Sizes repeat every 3 sheets and skews every 11, so
// a pair of them returns only after 33: index 0 has -8 degrees at 10 points, index 11 has -8 at
// 12. The index must not be negative.
DegradedSheet textSheet(const QString& kind, int index)
{
    static const double skews[] = {-8.0, 2.4, -1.1, 5.6, 0.0, -3.7, 7.9, -5.2, 1.3, -0.6, 3.2};
    DegradedSheet sheet;
    sheet.kind = kind;
    sheet.seed = unsigned(index + 1);
    sheet.lines = sheetText(sheet.seed);
    sheet.pointSize = 10.0 + (index % 3);
    sheet.skewDegrees = skews[index % 11];
    sheet.noise = 3;
    return sheet;
}

}  // namespace

// The running index feeds textSheet, so a text sheet inserted or removed here changes the text,
// size and default skew of every text sheet after it. Append new text sheets after the others to
// keep earlier results comparable.
std::vector<DegradedSheet> degradedOfficeSet()
{
    std::vector<DegradedSheet> set;
    // Takes its argument by value, so the set keeps a copy and the caller can reuse its variable
    // for the next sheet.
    const auto add = [&set](DegradedSheet sheet) { set.push_back(std::move(sheet)); };
    int index = 0;
    for (int copy = 0; copy < 3; ++copy) {
        DegradedSheet sheet = textSheet(QStringLiteral("skew"), index++);
        // Replaces the skew from the table, so that these sheets have a known, clear tilt.
        sheet.skewDegrees = copy == 0 ? 8.0 : (copy == 1 ? -6.5 : 3.5);
        add(sheet);
        sheet = textSheet(QStringLiteral("noise"), index++);
        sheet.noise = 14 + 4 * copy;
        add(sheet);
        sheet = textSheet(QStringLiteral("blur"), index++);
        sheet.blurPixels = 1 + copy % 2;
        add(sheet);
        sheet = textSheet(QStringLiteral("faded"), index++);
        // The first copy is the faintest; each later one has ink 10 levels darker.
        sheet.ink = qRgb(140 - 10 * copy, 138 - 10 * copy, 150 - 10 * copy);
        add(sheet);
        sheet = textSheet(QStringLiteral("yellowed"), index++);
        sheet.paper = qRgb(236, 224, 178 - 8 * copy);
        sheet.ink = qRgb(70, 58, 45);
        add(sheet);
        sheet = textSheet(QStringLiteral("shading"), index++);
        sheet.shading = 70 + 20 * copy;
        add(sheet);
        sheet = textSheet(QStringLiteral("shadow"), index++);
        sheet.shadow = 110 + 20 * copy;
        add(sheet);
        sheet = textSheet(QStringLiteral("bleed"), index++);
        sheet.bleedThrough = true;
        add(sheet);
        sheet = textSheet(QStringLiteral("borders-punched"), index++);
        sheet.borderInches = 0.25 + 0.1 * copy;
        sheet.punchHoles = true;
        add(sheet);
        sheet = textSheet(QStringLiteral("jpeg"), index++);
        // Qualities 22, 28 and 34: the first copy has the strongest artefacts.
        sheet.jpegQuality = 22 + 6 * copy;
        add(sheet);
    }
    for (int copy = 0; copy < 5; ++copy) {
        DegradedSheet sheet = textSheet(QStringLiteral("mixed"), index++);
        sheet.noise = 8;
        // The copies differ in their mix: 1 and 3 are blurred on yellowed paper, 3 and 4 have
        // show-through, 2 has borders, and 2 and 4 have holes.
        sheet.blurPixels = copy % 2;
        sheet.paper = copy % 2 ? qRgb(238, 228, 190) : sheet.paper;
        sheet.shading = 40;
        sheet.bleedThrough = copy >= 3;
        sheet.borderInches = copy == 2 ? 0.3 : 0.0;
        sheet.punchHoles = copy == 2 || copy == 4;
        sheet.jpegQuality = 45;
        add(sheet);
    }
    static const int turns[] = {1, 2, 3, 1, 2};
    for (int copy = 0; copy < 5; ++copy) {
        DegradedSheet sheet = textSheet(QStringLiteral("turned"), index++);
        sheet.quarterTurns = turns[copy];
        // Skews from -2 to 2 degrees come on top of the quarter turn, so the lines are not exactly
        // upright even once the turn is undone, except for the middle copy.
        sheet.skewDegrees = copy - 2.0;
        sheet.noise = 6;
        sheet.shading = 30;
        add(sheet);
    }
    DegradedSheet sheet = textSheet(QStringLiteral("shadow-band"), index++);
    sheet.bottomShadow = 190;
    sheet.skewDegrees = 0.6;  // the text ends clear of the band
    sheet.noise = 5;
    add(sheet);
    sheet = textSheet(QStringLiteral("bleed-jpeg"), index++);
    sheet.bleedThrough = true;
    sheet.shading = 80;
    sheet.jpegQuality = 30;
    add(sheet);
    DegradedSheet blank;
    blank.kind = QStringLiteral("blank-noise");
    blank.paper = qRgb(244, 244, 240);
    blank.noise = 16;
    // Blank sheets take no index. Their fixed seeds start at 101, clear of the text sheets' 1 to
    // 42, and do not move when text sheets are added.
    blank.seed = 101;
    add(blank);
    // Starting from a fresh value keeps the faults of the previous blank from carrying over.
    blank = DegradedSheet();
    blank.kind = QStringLiteral("blank-dust");
    blank.dust = 1.5;
    blank.noise = 3;
    blank.seed = 102;
    add(blank);
    blank = DegradedSheet();
    blank.kind = QStringLiteral("blank-bleed");
    blank.paper = qRgb(236, 224, 176);
    blank.bleedThrough = true;
    blank.noise = 4;
    blank.seed = 103;
    add(blank);
    blank = DegradedSheet();
    blank.kind = QStringLiteral("blank-punched");
    blank.punchHoles = true;
    blank.borderInches = 0.35;
    blank.noise = 3;
    blank.seed = 104;
    add(blank);
    blank = DegradedSheet();
    blank.kind = QStringLiteral("blank-yellowed");
    blank.paper = qRgb(228, 210, 158);
    blank.bleedThrough = true;
    blank.shading = 40;
    blank.noise = 6;
    blank.jpegQuality = 35;
    blank.seed = 105;
    add(blank);
    return set;
}

// The order of steps matters. Show-through comes before the ink so that it tints only the paper,
// and blur comes before the shadows, holes, borders and dust so that they keep their own edges.
// Noise comes after the blur, which would otherwise smooth it away.
QImage drawDegradedSheet(const DegradedSheet& sheet)
{
    QImage canvas(inches(sheet.widthInches, sheet.dpi), inches(sheet.heightInches, sheet.dpi),
                  QImage::Format_RGB32);
    canvas.fill(sheet.paper);
    // Used by the borders first and the dust second: on a sheet with both, a change to the number
    // of draws in borders() moves all the dust.
    std::mt19937 random(sheet.seed);
    if (sheet.bleedThrough) bleedThrough(canvas, sheet);
    drawLines(canvas, sheet.lines, sheet, QColor(sheet.ink), false);
    // Two box passes give a softer, more rounded falloff than one. The radius is scaled from 300
    // dpi, so 1 becomes 2 at 600 dpi, and it stays at least 1.
    if (sheet.blurPixels > 0)
        for (int pass = 0; pass < 2; ++pass)
            boxBlur(canvas, std::max(1, int(std::lround(sheet.blurPixels * sheet.dpi / 300.0))));
    darken(canvas, sheet);
    if (sheet.punchHoles) punchHoles(canvas, sheet.dpi);
    if (sheet.borderInches > 0) borders(canvas, sheet.borderInches, sheet.dpi, random);
    if (sheet.dust > 0) dust(canvas, sheet.dust, sheet.dpi, random);
    addNoise(canvas, sheet.noise, sheet.seed);
    // Turning last carries the faults along with the page: after one clockwise turn the left
    // border lies at the top, and 2481 x 3507 pixels become 3507 x 2481. Multiples of four leave
    // the image as it is.
    if (sheet.quarterTurns % 4 != 0)
        canvas = canvas.transformed(QTransform().rotate(90.0 * (sheet.quarterTurns % 4)));
    // Qt stores the resolution in dots per metre: 300 dpi becomes 11811.
    const int dotsPerMeter = int(std::lround(sheet.dpi / 0.0254));
    canvas.setDotsPerMeterX(dotsPerMeter);
    canvas.setDotsPerMeterY(dotsPerMeter);
    return canvas;
}

QByteArray degradedSheetJpeg(const DegradedSheet& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawDegradedSheet(sheet).save(&buffer, "JPEG", sheet.jpegQuality);
    return bytes;
}

// Computes the edit distance with two rows instead of a full table. Reading "total 12" as "tota1
// 12" gives 1 edit over a length of 8. Characters are compared as UTF-16 units, so one outside the
// basic plane counts as two.
CharacterErrors characterErrors(const QString& expected, const QString& read)
{
    const QString a = expected.simplified();
    const QString b = read.simplified();
    std::vector<int> previous(std::size_t(b.size()) + 1), current(previous.size());
    // With none of the expected text used, reaching the first j characters read takes j
    // insertions.
    for (qsizetype j = 0; j <= b.size(); ++j) previous[std::size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The three ways to reach a cell are a match or substitution, an expected character
            // that was missed, and an extra character that was read.
            const int substitution = previous[std::size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[std::size_t(j)] = std::min(
                {substitution, previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1});
        }
        // After the swap the finished row is in previous, which is why the result is read from
        // there, also when the loop never ran.
        std::swap(previous, current);
    }
    CharacterErrors errors;
    errors.edits = previous[std::size_t(b.size())];
    // When both texts are empty the length is 0, so a caller must check it before dividing.
    errors.length = a.isEmpty() ? b.size() : a.size();
    return errors;
}

}  // namespace TessivoTest
