#include "app/workspace/search/search_page_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Tessivo::buildPageText;
using Tessivo::contextSnippet;
using Tessivo::OcrWordBox;
using Tessivo::spanToRects;
using Tessivo::WordSpan;

OcrWordBox word(const QString& text, float x, float y, float width, float height)
{
    OcrWordBox box;
    box.text = text;
    box.x = x;
    box.y = y;
    box.width = width;
    box.height = height;
    return box;
}

// Words handed over in no particular order come out line by line, left to right, each
// span naming its own characters and its box grown by 2 px beyond the whole pixels it
// touches.
TEST(SearchPageText, ReadingOrderSpansAndBoxes)
{
    const QList<OcrWordBox> words = {
        word("line", 80, 51, 30, 18),       word("Second", 10, 50, 60, 20),
        word("world", 70, 12, 50, 19),      word("Hello", 10.4f, 10, 49.2f, 20),
        word(" again ", 130, 8.5f, 40, 22),
    };
    const Tessivo::SearchPageText page = buildPageText(words);
    EXPECT_EQ(page.text, QStringLiteral("Hello world again\nSecond line"));
    const QStringList expectedWords = {"Hello", "world", "again", "Second", "line"};
    ASSERT_EQ(page.spans.size(), expectedWords.size());
    int previousEnd = 0;
    for (int i = 0; i < page.spans.size(); ++i) {
        const WordSpan& span = page.spans[i];
        EXPECT_EQ(page.text.mid(span.start, span.end - span.start), expectedWords[i]);
        EXPECT_GE(span.start, previousEnd);
        previousEnd = span.end;
    }
    EXPECT_EQ(page.spans[0].box, QRect(8, 8, 54, 24));
    EXPECT_EQ(page.spans[2].box, QRect(128, 6, 44, 26));
}

TEST(SearchPageText, UnusableWordsAreLeftOut)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const QList<OcrWordBox> words = {
        word("nanX", nan, 10, 10, 10),   word("infY", 20, inf, 10, 10),
        word("infW", 30, 10, inf, 10),   word("narrow", 40, 10, -1, 10),
        word("flat", 50, 10, 10, -0.5f), word("  ", 60, 10, 10, 10),
        word("zero", 70, 10, 0, 10),     word("kept", 80, 10, 12, 10),
    };
    const Tessivo::SearchPageText page = buildPageText(words);
    EXPECT_EQ(page.text, QStringLiteral("zero kept"));
    EXPECT_EQ(page.spans.size(), 2);

    const Tessivo::SearchPageText empty = buildPageText({word("nan", nan, 0, 1, 1)});
    EXPECT_TRUE(empty.text.isEmpty());
    EXPECT_TRUE(empty.spans.isEmpty());
}

// Tiny words (punctuation, specks read as text) still share a line within 4 px; taller
// words join a line only within about half their height.
TEST(SearchPageText, LineTolerance)
{
    EXPECT_EQ(buildPageText({word("right", 50, 10, 5, 2), word("left", 10, 13, 5, 2)}).text,
              QStringLiteral("left right"));
    EXPECT_EQ(buildPageText({word("right", 50, 10, 5, 2), word("left", 10, 15, 5, 2)}).text,
              QStringLiteral("right\nleft"));
    EXPECT_EQ(buildPageText({word("right", 50, 10, 30, 20), word("left", 10, 20, 30, 20)}).text,
              QStringLiteral("left right"));
    EXPECT_EQ(buildPageText({word("right", 50, 10, 30, 20), word("left", 10, 22, 30, 20)}).text,
              QStringLiteral("right\nleft"));
}

TEST(SearchPageText, SpansToRectangles)
{
    const QList<OcrWordBox> words = {
        word("Jane", 10, 10, 40, 20),
        word("Doe", 60, 12, 30, 20),
        word("lives", 10, 60, 50, 20),
        word("here", 70, 60, 40, 20),
    };
    const Tessivo::SearchPageText page = buildPageText(words);
    ASSERT_EQ(page.text, QStringLiteral("Jane Doe\nlives here"));
    const struct {
        const char* name;
        int start;
        int end;
        QList<QRect> expected;
    } cases[] = {
        {"one word", 0, 4, {QRect(8, 8, 44, 24)}},
        {"a line's words merge", 0, 8, {QRect(8, 8, 84, 26)}},
        {"part of a word takes the whole word", 6, 7, {QRect(58, 10, 34, 24)}},
        {"across a line break", 5, 14, {QRect(58, 10, 34, 24), QRect(8, 58, 54, 24)}},
        {"the separator alone", 4, 5, {}},
        {"past the text", 40, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spanToRects(page.spans, c.start, c.end), c.expected);
    }
}

// A word that shares less than a third of the lower height with the rectangle so far
// (a superscript, a stamp crossing the line) gets a rectangle of its own.
TEST(SearchPageText, VerticalOverlapDecidesMerging)
{
    const QList<WordSpan> spans = {
        {0, 1, QRect(0, 0, 10, 30)},    // rows 0..29
        {2, 3, QRect(12, 25, 10, 30)},  // overlap 29 - 25 = 4 < 30 / 3
        {4, 5, QRect(24, 15, 10, 30)},  // overlap with the previous 44 - 25 = 19
        {6, 7, QRect(36, 44, 1, 1)},    // 1 row high on the last row: overlap 0 merges
        {8, 9, QRect(38, 45, 1, 1)},    // 1 row high just below: overlap -1
    };
    EXPECT_EQ(spanToRects(spans, 0, 5), (QList<QRect>{QRect(0, 0, 10, 30), QRect(12, 15, 22, 40)}));
    EXPECT_EQ(spanToRects(spans, 4, 9), (QList<QRect>{QRect(24, 15, 13, 30), QRect(38, 45, 1, 1)}));
}

TEST(SearchPageText, ContextSnippet)
{
    const QString text =
        QStringLiteral("0123456789abcdefghij\nKLMNOPQRSTUVWXYZ\r\nklmnopqrstuvwxyz");
    ASSERT_EQ(text.size(), 55);
    const QChar ellipsis(0x2026);
    const auto spaced = [](QString s) { return s.replace(u'\n', u' ').replace(u'\r', u' '); };
    const struct {
        const char* name;
        int start;
        int length;
        QString expected;
    } cases[] = {
        {"hit at offset 10", 10, 3, spaced(text.left(35)) + ellipsis},
        {"hit at offset 22", 22, 2, spaced(text.left(46)) + ellipsis},
        {"hit at offset 23", 23, 2, ellipsis + spaced(text.mid(1, 46)) + ellipsis},
        {"hit ending 5 before the end", 45, 5, ellipsis + spaced(text.mid(23))},
        {"hit at the end", 50, 5, ellipsis + spaced(text.mid(28))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contextSnippet(text, c.start, c.length), c.expected);
    }
}

}  // namespace
