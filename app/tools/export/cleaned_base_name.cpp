/*
 * Appends the mark by looking only at the name's end, so "a_cleaned_2" becomes
 * "a_cleaned_2_cleaned".
 */
#include "app/tools/export/cleaned_base_name.h"

namespace Tessivo {

QString cleanedBaseName(const QString& baseName)
{
    const QString mark = QStringLiteral("_cleaned");
    return baseName.endsWith(mark, Qt::CaseInsensitive) ? baseName : baseName + mark;
}

}  // namespace Tessivo
