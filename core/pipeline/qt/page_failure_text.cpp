#include "core/pipeline/qt/page_failure_text.h"

namespace Tessivo {

QString unpreparedPageText(int number, const QString& source, const std::string& reason)
{
    return QStringLiteral("Page %1 of '%2' could not be prepared: %3.")
        .arg(QString::number(number), source, QString::fromStdString(reason));
}

QString undecodedPageText(int number, const QString& source, const std::string& reason)
{
    return QStringLiteral("Page %1 of '%2' could not be decoded: %3.")
        .arg(QString::number(number), source, QString::fromStdString(reason));
}

}  // namespace Tessivo
