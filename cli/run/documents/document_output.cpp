#include "cli/run/documents/document_output.h"

#include "cli/run/comparable_path.h"
#include "cli/run/console_output.h"
#include "cli/run/documents/document_export.h"
#include "cli/run/documents/document_grouping.h"
#include "cli/run/documents/field_sidecars.h"
#include "core/writers/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Tessivo {
namespace {

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

DocumentOutputResult stopped(int exitCode, const QString& message)
{
    writeStandardError(message);
    return {exitCode, false, 0};
}

}  // namespace

DocumentOutputResult writeRunDocuments(const std::vector<CliSwappedPage>& pages,
                                       const PageSwapStore& store, const CliRunSettings& settings,
                                       const QString& outputPath, const CliInputFiles& inputs)
{
    const QString firstBase =
        inputs.files.isEmpty() ? QString() : QFileInfo(inputs.files.first()).completeBaseName();
    std::vector<CliSegment> documents = groupPagesIntoDocuments(
        pages, firstBase.isEmpty() ? QStringLiteral("Batch") : firstBase, settings.splitBarcode);

    const QFileInfo output(outputPath);
    const QString suffix = output.suffix().toLower();
    const bool existingFolder = output.isDir();
    const bool documentExtension =
        !existingFolder && !endsWithSeparator(outputPath) &&
        (suffix == QLatin1String("pdf") || suffix == QLatin1String("tif") ||
         suffix == QLatin1String("tiff"));
    const bool both = settings.format == QLatin1String("both");
    const bool folderOutput = existingFolder || endsWithSeparator(outputPath) ||
                              documents.size() > 1 || both || suffix.isEmpty();

    QSet<QString> writtenOutputs;
    DocumentExportContext context{pages, store, settings.format, inputs.pathSet, writtenOutputs};
    DocumentOutputResult result;
    result.documentCount = int(documents.size());

    if (folderOutput) {
        const QString folder =
            documentExtension ? output.absolutePath() : output.absoluteFilePath();
        if (!QDir().mkpath(folder))
            return stopped(1, QStringLiteral("[ERROR] Cannot create output directory: %1\n")
                                  .arg(QDir::cleanPath(folder)));
        if (documentExtension && documents.size() == 1 && both &&
            !output.completeBaseName().isEmpty())
            documents.front().name = output.completeBaseName();
        for (const CliSegment& document : documents) {
            const QString base = QDir::cleanPath(folder + QLatin1Char('/') + document.name);
            if (!exportSegmentFiles(context, document.pageIndexes, base, QString(), document.name,
                                    true))
                result.allWritten = false;
        }
    } else {
        const bool tiffFormat =
            settings.format == QLatin1String("tiff") || settings.format == QLatin1String("tif");
        const bool pdfSuffix = suffix == QLatin1String("pdf");
        if ((tiffFormat && pdfSuffix) ||
            (!tiffFormat && (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))))
            return stopped(2, QStringLiteral("[ERROR] Output file extension '.%1' conflicts with "
                                             "--format '%2'. Use a matching extension or pass an "
                                             "output directory.\n")
                                  .arg(suffix, settings.format));
        const QString target = QDir::cleanPath(output.absoluteFilePath());
        if (inputs.pathSet.contains(comparablePath(target)))
            return stopped(2, QStringLiteral("[ERROR] Refusing to overwrite source input file "
                                             "'%1' in-place; specify a separate output file or "
                                             "folder.\n")
                                  .arg(target));
        const std::string refusal = TessivoCore::Export::output_replacement_refusal(
            QFile::encodeName(target).toStdString());
        if (!refusal.empty())
            return stopped(2, QStringLiteral("[ERROR] Refusing to replace '%1': %2; specify a "
                                             "separate output file or folder.\n")
                                  .arg(target, QString::fromStdString(refusal)));
        QDir().mkpath(output.absolutePath());
        const CliSegment& document = documents.front();
        const QString base =
            QDir::cleanPath(output.absolutePath() + QLatin1Char('/') + output.completeBaseName());
        if (!exportSegmentFiles(context, document.pageIndexes, base, target, document.name, false))
            result.allWritten = false;
    }
    // Sidecars beside documents of an earlier run would describe pages they do not hold:
    // when a document failed, the earlier sidecars stay as they were.
    if (!result.allWritten)
        refuseFieldSidecars(settings);
    else if (!writeFieldSidecars(documents, pages, settings))
        result.allWritten = false;
    return result;
}

}  // namespace Tessivo
