/*
 * Builds the sentences for pages and files that fail to decode or prepare, or look cut short, from
 * fixed wording and the caller's name and reason.
 */
#include "core/pipeline/qt/page_failure_text.h"

namespace Tessivo {

QString unpreparedPageText(int number, const QString& source, const std::string& reason)
{
    // All three values go into one arg call, so a "%2" inside a file name stays text; chained
    // calls would replace it.
    return QStringLiteral("Page %1 of '%2' could not be prepared: %3.")
        .arg(QString::number(number), source, QString::fromStdString(reason));
}

QString undecodedPageText(int number, const QString& source, const std::string& reason)
{
    return QStringLiteral("Page %1 of '%2' could not be decoded: %3.")
        .arg(QString::number(number), source, QString::fromStdString(reason));
}

QString undecodableFileText(const QString& source)
{
    return QStringLiteral(
               "'%1' could not be decoded: it is not an image or PDF that can be read, or it "
               "is damaged.")
        .arg(source);
}

QString cutShortFileText(const QString& source)
{
    return QStringLiteral(
               "'%1' looks cut short: its end is missing, so its pages may lack parts or be "
               "missing. Copy or scan it again whole.")
        .arg(source);
}

}  // namespace Tessivo
