/*
 * Reads the user guide from disk, falling back to the embedded copy when the file cannot be
 * opened.
 */
#include "app/shell/user_guide_text.h"

#include <QFile>

namespace Tessivo {

namespace {

bool readUtf8(const QString& path, QString& text)
{
    QFile file(path);
    // Text mode turns Windows line ends into plain newlines before decoding.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

}  // namespace

QString userGuideText(const QString& programFolder)
{
    QString text;
    if (!readUtf8(programFolder + QStringLiteral("/USER_GUIDE.md"), text))
        readUtf8(QStringLiteral(":/docs/USER_GUIDE.md"), text);
    return text;
}

}  // namespace Tessivo
