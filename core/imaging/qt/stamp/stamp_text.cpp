/*
 * Expands the stamp template for one page by replacing its tokens in a fixed order and trimming
 * the result; the caller supplies number, page and time, so nothing is read or advanced here.
 */
#include "core/imaging/qt/stamp/stamp_text.h"

#include <algorithm>

namespace Tessivo {

QString expandStampText(const StampSettings& settings, qint64 number, int page, int total,
                        const QDateTime& when)
{
    const int digits = std::clamp(settings.zeroPadDigits, 1, 12);
    // Padding never shortens: with 6 digits, 7 becomes 000007 and 1234567 keeps its seven.
    const QString numberText =
        QString::number(number < 1 ? 0 : number).rightJustified(digits, u'0');

    QString text = settings.templateText;
    // Later replacements also search the text inserted here, so a prefix holding "{PAGE}" gets the
    // page number.
    text.replace(QStringLiteral("{BATES}"), settings.batesPrefix + numberText, Qt::CaseInsensitive);
    text.replace(QStringLiteral("{DATE}"), when.toString(QStringLiteral("yyyy-MM-dd")),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral("{TIME}"), when.toString(QStringLiteral("HH:mm")),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral("{PAGE}"), QString::number(std::max(page, 1)), Qt::CaseInsensitive);
    text.replace(QStringLiteral("{TOTAL}"), QString::number(std::max(total, 1)),
                 Qt::CaseInsensitive);
    return text.trimmed();
}

}  // namespace Tessivo
