#include "tests/support/word_accuracy.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace TessivoTest {
namespace {

QString normalised(const QString& word)
{
    static const QRegularExpression edges(QStringLiteral("^[^\\w]+|[^\\w]+$"));
    return QString(word).remove(edges);
}

}  // namespace

double word_accuracy(const QStringList& expected, const QStringList& recognised,
                     QList<QPair<int, int>>* pairs)
{
    const qsizetype n = expected.size();
    const qsizetype m = recognised.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            common[i][j] = normalised(expected[i]) == normalised(recognised[j])
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    for (qsizetype i = 0, j = 0; pairs && i < n && j < m;) {
        if (normalised(expected[i]) == normalised(recognised[j])) {
            pairs->append({static_cast<int>(i++), static_cast<int>(j++)});
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return n == 0 ? 1.0 : static_cast<double>(common[0][0]) / static_cast<double>(n);
}

}  // namespace TessivoTest
