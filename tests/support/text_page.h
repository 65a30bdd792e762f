// Pages drawn from known text with QPainter, with the box of every drawn word: the pages
// the OCR tests read and the benchmarks time, and text-like pages for the encoders.
//
// Needs a QGuiApplication (fonts do); the tests make one with ensure_gui_application, the
// benchmarks in their main. Deterministic for one installed font set.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace TessivoTest {

struct DrawnWord {
    QString text;
    QRect box;  // pixels of the page: the word's advance by the font's ascent + descent
    int line;   // index into the drawn lines
};

struct DrawnPage {
    QImage image;  // Format_Grayscale8, white with black antialiased text
    QList<DrawnWord> words;
};

// Draws `lines` in `family` at `pixelSize` pixels: the first baseline at `origin`, one line
// every `lineStep` pixels, each starting at origin.x(). Words are split at single spaces.
DrawnPage draw_text_page(QSize size, const QStringList& lines, QPoint origin, int pixelSize,
                         int lineStep, const QString& family = QStringLiteral("Liberation Serif"));

// Plain English business sentences, one per line, repeated as needed to make `count`.
QStringList sample_lines(int count);

}  // namespace TessivoTest
