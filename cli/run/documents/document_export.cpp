#include "cli/run/documents/document_export.h"

#include "cli/run/comparable_path.h"
#include "cli/run/console_output.h"
#include "core/writers/pdf_writer.h"
#include "core/writers/qt/tiff_exporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Tessivo {
namespace {

bool oneOf(const QString& value, std::initializer_list<const char*> accepted)
{
    for (const char* text : accepted) {
        if (value == QLatin1String(text)) return true;
    }
    return false;
}

QString writtenLine(const QString& kind, const QString& path, int pageCount)
{
    const qint64 kilobytes = (QFileInfo(path).size() + 1023) / 1024;
    return QStringLiteral("  [OK] %1 -> %2 (%3 KB, %4 page%5)\n")
        .arg(kind, path, QString::number(kilobytes), QString::number(pageCount),
             pageCount == 1 ? QString() : QStringLiteral("s"));
}

QString joined(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

}  // namespace

QString uniqueExportPath(const QString& path, const QSet<QString>& inputPaths,
                         QSet<QString>& written, bool avoidExisting)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    QString base = dot < 0 ? fileName : fileName.left(dot);
    if (base.isEmpty()) base = QStringLiteral("Document");

    QString candidate = joined(folder, base + extension);
    if (inputPaths.contains(comparablePath(candidate))) {
        base += QStringLiteral("_1bit");
        candidate = joined(folder, base + extension);
    }
    const auto taken = [&](const QString& name) {
        const QString key = comparablePath(name);
        return inputPaths.contains(key) || written.contains(key) ||
               (avoidExisting && (QFileInfo::exists(name) || QFileInfo(name).isSymLink()));
    };
    for (int n = 2; taken(candidate); ++n)
        candidate = joined(folder, base + QLatin1Char('_') + QString::number(n) + extension);
    written.insert(comparablePath(candidate));
    return candidate;
}

bool provideSegmentPdfPage(const DocumentExportContext& context, const QList<int>& pageIndexes,
                           bool mrc, int i, TessivoCore::Export::PdfStreamedPage& page)
{
    const CliSwappedPage& record = context.pages[std::size_t(pageIndexes[i])];
    if (!context.store.loadBitonalPage(record.swapPage, page.packed)) return false;
    if (mrc && record.layerWidth > 0 &&
        context.store.loadColourLayers(record.swapPage, page.layers.backgroundJpeg,
                                       page.layers.foregroundJpeg)) {
        page.layers.layerWidth = record.layerWidth;
        page.layers.layerHeight = record.layerHeight;
    }
    page.dpi = record.dpi;
    page.words = record.words;
    return true;
}

bool provideSegmentTiffPage(const DocumentExportContext& context, const QList<int>& pageIndexes,
                            int i, TiffStreamedPage& page)
{
    const CliSwappedPage& record = context.pages[std::size_t(pageIndexes[i])];
    if (!context.store.loadBitonalPage(record.swapPage, page.packed)) return false;
    page.dpi = record.dpi;
    return true;
}

bool exportSegmentFiles(DocumentExportContext& context, const QList<int>& pageIndexes,
                        const QString& basePath, const QString& explicitPath, const QString& title,
                        bool avoidExisting)
{
    const QString& format = context.format;
    const bool mrc = oneOf(format, {"mrc", "pdf-mrc"});
    const bool wantPdf = mrc || oneOf(format, {"pdf", "pdfa", "both"});
    const bool pdfA = mrc || oneOf(format, {"pdfa", "both"});
    const bool wantTiff = oneOf(format, {"tiff", "tif", "both"});
    const int pageCount = int(pageIndexes.size());
    bool ok = true;

    if (wantPdf) {
        const QString target =
            explicitPath.isEmpty() || wantTiff ? basePath + QStringLiteral(".pdf") : explicitPath;
        const QString path =
            uniqueExportPath(target, context.inputPaths, context.writtenOutputs, avoidExisting);
        TessivoCore::Export::PdfExportOptions options;
        options.encoding = mrc ? TessivoCore::Export::PdfExportOptions::kEncodingMrc
                               : TessivoCore::Export::PdfExportOptions::kEncodingGroup4;
        options.pdfA = pdfA;
        options.title = title.toStdString();
        options.creator = "Tessivo CLI " TESSIVO_VERSION;
        const auto provider = [&](int i, TessivoCore::Export::PdfStreamedPage& page) {
            return provideSegmentPdfPage(context, pageIndexes, mrc, i, page);
        };
        std::string error;
        if (TessivoCore::Export::PdfWriter::write_streaming_1bit_pdf(
                QFile::encodeName(path).toStdString(), pageCount, provider, options, error)) {
            writeStandardOutput(writtenLine(
                QStringLiteral("%1PDF%2").arg(mrc ? QStringLiteral("Hybrid Color MRC ") : QString(),
                                              pdfA ? QStringLiteral("/A-2b") : QString()),
                path, pageCount));
        } else {
            writeStandardError(QStringLiteral("[ERROR] Failed to write PDF: %1 (%2)\n")
                                   .arg(path, QFile::decodeName(QByteArray::fromStdString(error))));
            ok = false;
        }
    }
    if (wantTiff) {
        const QString target =
            explicitPath.isEmpty() || wantPdf ? basePath + QStringLiteral(".tif") : explicitPath;
        const QString path =
            uniqueExportPath(target, context.inputPaths, context.writtenOutputs, avoidExisting);
        const auto provider = [&](int i, TiffStreamedPage& page) {
            return provideSegmentTiffPage(context, pageIndexes, i, page);
        };
        QString error;
        if (TiffExporter::writeStreamingMultiPage1BitTiff(path, pageCount, provider, error)) {
            writeStandardOutput(writtenLine(QStringLiteral("CCITT G4 TIFF"), path, pageCount));
        } else {
            writeStandardError(
                QStringLiteral("[ERROR] Failed to write G4 TIFF: %1 (%2)\n").arg(path, error));
            ok = false;
        }
    }
    return ok;
}

}  // namespace Tessivo
