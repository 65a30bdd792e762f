/*
 * Turns the personal data detected among a page's words into pixel rectangles, paints them black
 * and drops the words they touch from the text. The rectangle list is the only link between these
 * steps, so the text must be filtered with the list that was burnt, against words in the same page
 * geometry. No state is kept between calls.
 */
#include "cli/run/pages/page_redaction.h"

#include "core/analysis/pii/pii_detector.h"
#include "core/analysis/pii/redaction_fill.h"
#include "core/recognition/qt/text_layer_words.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tessivo {

int redactionPadding(int engineUsed, int dpi)
{
    // Integer division: 300 dpi gives 6 px, while anything below 250 dpi stays at 4.
    return engineUsed == 1 ? std::max(4, dpi / 50) : 2;
}

QList<QRect> findPiiRects(const QList<OcrWordBox>& words, int mask, int padding)
{
    // One line per text-layer word, which leaves out the words without text.
    std::vector<int> lines;
    for (const OcrWordBox& word : words) {
        if (word.text.isEmpty()) continue;
        // One word without a line number empties the whole list, since a partial one would no
        // longer match the words by index.
        if (word.line < 0) {
            lines.clear();
            break;
        }
        lines.push_back(word.line);
    }
    QList<QRect> rects;
    for (const TessivoCore::PiiBox& box :
         TessivoCore::find_pii_boxes(toTextLayerWords(words), mask, padding, lines))
        rects.append(QRect(box.x, box.y, box.width, box.height));
    return rects;
}

void burnRects(const QList<QRect>& rects, std::vector<std::uint8_t>& bitonal, int width, int height,
               QImage& colour)
{
    if (rects.isEmpty()) return;
    // The bytes are painted only when they cover the whole page; an empty buffer leaves just the
    // colour plane to burn.
    const bool wholePage =
        !bitonal.empty() && bitonal.size() == std::size_t(width) * std::size_t(height);
    QPainter painter;
    // Scaling lets page coordinates be used below: on a plane half the page's width, x 200 lands
    // at 100.
    if (!colour.isNull() && width > 0 && height > 0 && painter.begin(&colour))
        painter.scale(double(colour.width()) / width, double(colour.height()) / height);
    for (const QRect& rect : rects) {
        if (wholePage)
            TessivoCore::clear_gray_rect(bitonal.data(), width, height, width,
                                         {rect.x(), rect.y(), rect.width(), rect.height()});
        if (painter.isActive()) painter.fillRect(rect, Qt::black);
    }
}

QList<QRect> burnPiiBoxes(const QList<OcrWordBox>& words, int mask, int padding,
                          std::vector<std::uint8_t>& bitonal, int width, int height, QImage& colour)
{
    const QList<QRect> rects = findPiiRects(words, mask, padding);
    burnRects(rects, bitonal, width, height, colour);
    return rects;
}

bool isRedactedWord(const OcrWordBox& word, const QList<QRect>& redacted)
{
    const QRect box = wordRect(word);
    // One shared pixel is enough, so a neighbour reached by the padding is dropped too.
    return std::any_of(redacted.begin(), redacted.end(),
                       [&box](const QRect& rect) { return rect.intersects(box); });
}

std::string textWithoutRedactedWords(const OcrPageResult& result, const QList<QRect>& redacted)
{
    QString text;
    qsizetype cursor = 0;
    for (const OcrWordBox& word : result.words) {
        // Searching from the cursor matches a repeated word to its own occurrence, not an earlier
        // one.
        const qsizetype at = result.text.indexOf(word.text, cursor);
        if (at < 0) return text.toStdString();
        text += QStringView(result.text).mid(cursor, at - cursor);
        if (!isRedactedWord(word, redacted)) text += word.text;
        cursor = at + word.text.size();
    }
    text += QStringView(result.text).mid(cursor);
    return text.toStdString();
}

}  // namespace Tessivo
