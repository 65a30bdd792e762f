#include "cli/run/input_collection.h"

#include "cli/run/comparable_path.h"
#include "cli/run/non_utf8_names.h"
#include "core/imaging/qt/decoder/document_decoder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace Tessivo {
namespace {

struct OutputTarget {
    QString reference;  // comparablePath of the output
    bool looksLikeFolder = false;
};

OutputTarget outputTarget(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    OutputTarget target;
    target.reference = comparablePath(outputPath);
    target.looksLikeFolder = info.isDir() || outputPath.endsWith(QLatin1Char('/')) ||
                             outputPath.endsWith(QLatin1Char('\\')) ||
                             !info.fileName().contains(QLatin1Char('.'));
    return target;
}

bool isOwnOutputName(const QString& filePath)
{
    static const QRegularExpression ownOutput(QStringLiteral("_1bit(?:_\\d+)?$"));
    return ownOutput.match(QFileInfo(filePath).completeBaseName().toLower()).hasMatch();
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The supported files below `folder` that the run may read, sorted.
QStringList folderFiles(const QString& folder, const OutputTarget& output)
{
    const bool folderIsOutput = comparablePath(folder) == output.reference;
    QStringList taken;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = cleanAbsolute(it.next());
        if (!isSupportedDocumentFile(path)) continue;
        const QString key = comparablePath(path);
        if (output.looksLikeFolder && isInsideFolder(key, output.reference)) {
            // Never read back what a run wrote into the output folder. When the output
            // folder is the input folder its sources stay; only the output names go.
            const bool source = folderIsOutput && !isOwnOutputName(path);
            if (!source) continue;
        } else if (!output.looksLikeFolder && key == output.reference) {
            continue;
        }
        taken << path;
    }
    std::sort(taken.begin(), taken.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return taken;
}

}  // namespace

bool collectInputs(const QStringList& arguments, const QString& outputPath, CliInputFiles& inputs,
                   CliStop& stop)
{
    inputs = {};
    const OutputTarget output = outputTarget(outputPath);
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (!info.exists()) {
            stop = {2, {}, QStringLiteral("[ERROR] Input path not found: %1\n").arg(argument)};
            return false;
        }
        if (info.isDir()) {
            inputs.files << folderFiles(argument, output);
            inputs.warnings << nonUtf8NameWarnings(argument);
        } else if (!info.isFile()) {
            stop = {
                2, {}, QStringLiteral("[ERROR] Input is not a regular file: %1\n").arg(argument)};
            return false;
        } else if (isSupportedDocumentFile(info.absoluteFilePath())) {
            inputs.files << cleanAbsolute(argument);
        } else {
            stop = {
                2, {}, QStringLiteral("[ERROR] Unsupported input file type: %1\n").arg(argument)};
            return false;
        }
    }
    for (const QString& file : inputs.files) {
        const QFileInfo info(file);
        if (info.suffix().toLower() == QLatin1String("pdf") && info.size() > kMaxPdfFileBytes) {
            stop = {2,
                    {},
                    QStringLiteral("[ERROR] Input file too large: %1 (%2 MB; a PDF input may "
                                   "have at most %3 MB).\n")
                        .arg(file, QString::number((info.size() + 1048575) / 1048576),
                             QString::number(kMaxPdfFileBytes / 1048576))};
            return false;
        }
    }
    if (inputs.files.isEmpty()) {
        stop = {1,
                {},
                QStringLiteral("[ERROR] No supported document files (.pdf, .tif, .png, .jpg, "
                               ".bmp) found.\n")};
        return false;
    }
    for (const QString& file : inputs.files) {
        inputs.pathSet.insert(comparablePath(file));
        inputs.identitySet.insert(fileIdentity(file));
    }
    return true;
}

}  // namespace Tessivo
