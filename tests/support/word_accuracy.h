// How well a reading matches the text that was drawn: the one measure of the OCR tests and
// benchmarks.
#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

namespace TessivoTest {

// The fraction of `expected` words found, in order, in `recognised` (longest common
// subsequence of words, ignoring punctuation at either end of a word); 1 when nothing is
// expected. Matched pairs go to `pairs` (when not null) as (expected index, recognised
// index).
double word_accuracy(const QStringList& expected, const QStringList& recognised,
                     QList<QPair<int, int>>* pairs = nullptr);

}  // namespace TessivoTest
