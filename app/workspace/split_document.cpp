/*
 * Turns free text into a document name stem, using the caller's fallback when trimming and
 * sanitizing leave nothing.
 */
#include "app/workspace/split_document.h"

#include "core/analysis/barcode/document_name.h"

namespace Tessivo {

QString sanitizeStem(const QString& text, const QString& fallback)
{
    const QString stem = QString::fromStdString(
        TessivoCore::sanitize_document_name(text.trimmed().toUtf8().toStdString()));
    // The fallback is returned as given, without sanitizing.
    return stem.isEmpty() ? fallback : stem;
}

}  // namespace Tessivo
