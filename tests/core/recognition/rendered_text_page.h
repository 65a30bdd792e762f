// Pages drawn from known text for the OCR tests, with the box of every drawn word.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Tessivo::TestPages {

struct DrawnWord {
    QString text;
    QRect box;  // pixels of the page: the word's advance by the font's ascent + descent
    int line;   // index into the drawn lines
};

struct DrawnPage {
    QImage image;  // Format_Grayscale8, white with black text
    QList<DrawnWord> words;
};

// Draws `lines` in Liberation Serif of `pixelSize` pixels, the first baseline at
// `origin`, one line every `lineStep` pixels; words are separated by single spaces.
DrawnPage drawTextPage(QSize size, const QStringList& lines, QPoint origin, int pixelSize,
                       int lineStep);

// Some plain English, one sentence per line.
QStringList sampleLines(int count);

// The fraction of `expected` words found, in order, in `recognised` (longest common
// subsequence of words, ignoring surrounding punctuation); matched pairs go to `pairs`
// as (expected index, recognised index).
double wordAccuracy(const QStringList& expected, const QStringList& recognised,
                    QList<QPair<int, int>>* pairs = nullptr);

}  // namespace Tessivo::TestPages
