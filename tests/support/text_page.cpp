#include "tests/support/text_page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace TessivoTest {

DrawnPage draw_text_page(QSize size, const QStringList& lines, QPoint origin, int pixelSize,
                         int lineStep, const QString& family)
{
    DrawnPage page;
    page.image = QImage(size, QImage::Format_Grayscale8);
    page.image.fill(255);
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int l = 0; l < lines.size(); ++l) {
        const int baseline = origin.y() + l * lineStep;
        painter.drawText(origin.x(), baseline, lines[l]);
        qsizetype start = 0;
        for (const QString& word : lines[l].split(QLatin1Char(' '))) {
            const double left = origin.x() + metrics.horizontalAdvance(lines[l].left(start));
            const double width = metrics.horizontalAdvance(word);
            page.words.append({word,
                               QRectF(left, baseline - metrics.ascent(), width,
                                      metrics.ascent() + metrics.descent())
                                   .toAlignedRect(),
                               l});
            start += word.size() + 1;
        }
    }
    return page;
}

QStringList sample_lines(int count)
{
    static const QStringList text = {
        QStringLiteral("Please find enclosed the signed contract for the new office lease."),
        QStringLiteral("The invoice of March was paid in full on the fourth of April."),
        QStringLiteral("Our records show a balance of 1250 dollars due within thirty days."),
        QStringLiteral("Kindly return the attached form before the end of the month."),
        QStringLiteral("The committee will meet again on Tuesday to review the budget."),
        QStringLiteral("All documents must be scanned and filed in the central archive."),
        QStringLiteral("Shipping charges are included in the total amount shown below."),
        QStringLiteral("If you have any questions, contact our customer service team."),
        QStringLiteral("The quick brown fox jumps over the lazy dog near the river."),
        QStringLiteral("Every report should state its author, date and purpose clearly."),
    };
    QStringList lines;
    for (int i = 0; i < count; ++i) lines.append(text[i % text.size()]);
    return lines;
}

}  // namespace TessivoTest
