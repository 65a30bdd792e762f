/*
 * Makes document file stems, either from free text or from a prefix and a number.
 */
#include "app/shell/batch/split_document.h"

#include "core/analysis/barcode/document_name.h"

namespace Tessivo {

QString sanitizeStem(const QString& text, const QString& fallback)
{
    const QString stem = QString::fromStdString(
        TessivoCore::sanitize_document_name(text.trimmed().toUtf8().toStdString()));
    return stem.isEmpty() ? fallback : stem;
}

QString numberedStem(const QString& prefix, int number)
{
    // Three digits are a minimum: 7 gives 007, 1234 stays whole.
    return QStringLiteral("%1_%2").arg(prefix).arg(number, 3, 10, QLatin1Char('0'));
}

}  // namespace Tessivo
