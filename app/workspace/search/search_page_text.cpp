/*
 * Turns a page's OCR words into one searchable string and turns character ranges of it back into
 * rectangles. Unusable words are dropped, the rest are sorted by vertical centre, gathered into
 * lines and sorted from left to right. Each word's character range and padded box are recorded as
 * its text is appended. The way back relies on those spans being in text order. The snippet
 * function needs only the string.
 */
#include "app/workspace/search/search_page_text.h"

#include <algorithm>
#include <cmath>

namespace Tessivo {

namespace {

// Holds sums instead of means, so adding a word costs the same however long the line is. Both sums
// must be updated together with `words`, whose size is the divisor.
struct LineGroup {
    double centreSum = 0.0;
    double heightSum = 0.0;
    QList<OcrWordBox> words;

    float meanCentre() const
    {
        return words.isEmpty() ? 0.0f : static_cast<float>(centreSum / words.size());
    }
    float meanHeight() const
    {
        return words.isEmpty() ? 0.0f : static_cast<float>(heightSum / words.size());
    }
};

float centreY(const OcrWordBox& word)
{
    return word.y + 0.5f * word.height;
}

bool usable(const OcrWordBox& word)
{
    // A NaN coordinate would break the consistent ordering that the sorts below depend on.
    return std::isfinite(word.x) && std::isfinite(word.y) && std::isfinite(word.width) &&
           std::isfinite(word.height) && word.width >= 0.0f && word.height >= 0.0f &&
           !word.text.trimmed().isEmpty();
}

// A finite but absurd engine coordinate must not overflow the int conversion; no page
// comes near a billion pixels.
int toPixel(double value)
{
    constexpr double kLimit = 1 << 30;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

QRect paddedBox(const OcrWordBox& word)
{
    // The corner moves out by 2 px, and 4 px more width and height restore that on the far sides.
    // With x = 10.4 and width 20.2 the box starts at 8 and is 25 wide.
    return QRect(toPixel(std::floor(word.x)) - 2, toPixel(std::floor(word.y)) - 2,
                 toPixel(std::ceil(word.width)) + 4, toPixel(std::ceil(word.height)) + 4);
}

// Notes: (1) the backward scan stops once the groups are far above the word, so a page
// costs about words x nearby lines; (2) on equal distances the later group wins, which
// keeps a word with the line that grew most recently.
QList<LineGroup> groupIntoLines(const QList<OcrWordBox>& sorted)
{
    QList<LineGroup> groups;
    for (const OcrWordBox& word : sorted) {
        const float c = centreY(word);
        const float h = word.height;
        int candidate = -1;
        float bestDistance = 1e9f;
        for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
            const float m = groups[g].meanCentre();
            const float distance = std::fabs(c - m);
            // The smaller of the two heights sets the limit, so a tall word does not draw in
            // neighbouring lines. Heights of 20 and 30 allow 11 px; tiny text still gets 4 px.
            const float tolerance = std::max(0.55f * std::min(groups[g].meanHeight(), h), 4.0f);
            if (distance <= tolerance && distance < bestDistance) {
                bestDistance = distance;
                candidate = g;
            }
            // Words arrive with growing centres, so a group this far above is left behind. A word
            // 20 px high stops the scan beyond 50 px.
            if (c - m > std::max(2.5f * h, 32.0f)) break;
        }
        if (candidate < 0) {
            groups.append(LineGroup{});
            candidate = static_cast<int>(groups.size()) - 1;
        }
        // The reference is taken after the append above, which may move the groups in memory.
        LineGroup& group = groups[candidate];
        group.centreSum += c;
        group.heightSum += h;
        group.words.append(word);
    }
    return groups;
}

}  // namespace

SearchPageText buildPageText(const QList<OcrWordBox>& words)
{
    QList<OcrWordBox> kept;
    for (const OcrWordBox& word : words)
        if (usable(word)) kept.append(word);
    // Grouping depends on this order: its backward scan stops early because later words lie at the
    // same height or lower.
    std::stable_sort(kept.begin(), kept.end(), [](const OcrWordBox& a, const OcrWordBox& b) {
        const float ca = centreY(a);
        const float cb = centreY(b);
        return ca != cb ? ca < cb : a.x < b.x;
    });

    QList<LineGroup> lines = groupIntoLines(kept);
    // A line's mean shifts as words join it, so the order in which groups were opened need not be
    // their final order from top to bottom.
    std::stable_sort(lines.begin(), lines.end(), [](const LineGroup& a, const LineGroup& b) {
        return a.meanCentre() < b.meanCentre();
    });

    SearchPageText page;
    for (LineGroup& line : lines) {
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const OcrWordBox& a, const OcrWordBox& b) {
                             return a.x != b.x ? a.x < b.x : a.y < b.y;
                         });
        for (int w = 0; w < line.words.size(); ++w) {
            // The separator goes in before `start` is taken, so it belongs to no span: "Tax" and
            // "ID" on one line get 0..3 and 4..6.
            if (!page.text.isEmpty()) page.text += w == 0 ? QChar(u'\n') : QChar(u' ');
            const int start = static_cast<int>(page.text.size());
            page.text += line.words[w].text.trimmed();
            page.spans.append(
                WordSpan{start, static_cast<int>(page.text.size()), paddedBox(line.words[w])});
        }
    }
    return page;
}

QList<QRect> spanToRects(const QList<WordSpan>& spans, int start, int end)
{
    QList<QRect> rects;
    for (const WordSpan& span : spans) {
        // Spans before the range are skipped, and the first one past it ends the search, which is
        // why they must be in text order. A range that covers just a separator yields nothing.
        if (span.end <= start) continue;
        if (span.start >= end) break;
        if (rects.isEmpty()) {
            rects.append(span.box);
            continue;
        }
        // Inclusive edges: a box from row 10 to row 19 is 10 rows high.
        QRect& last = rects.last();
        const int lastHeight = last.bottom() - last.top() + 1;
        const int wordHeight = span.box.bottom() - span.box.top() + 1;
        const int overlap =
            std::min(last.bottom(), span.box.bottom()) - std::max(last.top(), span.box.top());
        // Compares with the rectangle as grown so far. Rows 10..29 and 22..47 have heights 20 and
        // 26 and an overlap of 7; the limit is 20 / 3 = 6, so they merge.
        if (overlap >= std::max(std::min(lastHeight, wordHeight), 1) / 3)
            last = last.united(span.box);
        else
            rects.append(span.box);
    }
    return rects;
}

QString contextSnippet(const QString& text, int start, int length)
{
    constexpr int kReach = 22;
    const int size = static_cast<int>(text.size());
    // For start 30, length 5 and 100 characters this takes 8 up to 57, with an ellipsis on both
    // sides. A start of 22 or less reaches back to the beginning and gets none in front.
    const int from = start <= kReach ? 0 : start - kReach;
    const int to = std::min(size, start + length + kReach);
    // A start far past the end would make the length negative, which mid() takes as "all the
    // rest"; the clamp gives an empty piece instead.
    QString snippet = text.mid(from, std::max(0, to - from));
    snippet.replace(QChar(u'\n'), QChar(u' ')).replace(QChar(u'\r'), QChar(u' '));
    if (start > kReach) snippet.prepend(QChar(0x2026));
    if (to < size) snippet.append(QChar(0x2026));
    return snippet;
}

}  // namespace Tessivo
