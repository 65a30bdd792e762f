#include "core/writers/qt/output_file_qt.h"

#include "core/writers/output_file.h"

#include <QFile>

#include <string>
#include <string_view>

namespace Tessivo {

QString outputReplacementRefusal(const QString& path)
{
    const std::string reason =
        TessivoCore::Export::output_replacement_refusal(QFile::encodeName(path).toStdString());
    if (reason.empty()) return {};
    return QStringLiteral("cannot replace '%1': %2").arg(path, QString::fromStdString(reason));
}

bool writeOutputFile(const QString& path, QByteArrayView bytes, QString& error)
{
    std::string coreError;
    if (TessivoCore::Export::write_output_file(
            QFile::encodeName(path).toStdString(),
            std::string_view(bytes.data(), std::size_t(bytes.size())), coreError))
        return true;
    error = QString::fromStdString(coreError);
    return false;
}

}  // namespace Tessivo
