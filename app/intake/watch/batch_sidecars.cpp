/*
 * Extracts the document fields from the page texts once and writes that one result as JSON, CSV or
 * both, taking the JSON back when the CSV fails.
 */
#include "app/intake/watch/batch_sidecars.h"

#include "app/intake/watch/batch_output_path.h"
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/sidecars/sidecar_summary_options.h"
#include "core/writers/qt/output_file_qt.h"

#include <QFile>

namespace Tessivo {

bool writeBatchSidecars(const std::vector<std::string>& pageTexts, int structuredData,
                        const QDir& outDir, const QString& baseName, const BatchQueueItem& item,
                        QString& error)
{
    // A value of 3 sets both flags; 0 or 4 sets neither, and the function succeeds before any text
    // is analysed or any name reserved.
    const bool json = structuredData == 1 || structuredData == 3;
    const bool csv = structuredData == 2 || structuredData == 3;
    if (!json && !csv) return true;

    const TessivoCore::DocumentFields fields = TessivoCore::extract_document_fields(
        pageTexts, item.fileName.toUtf8().toStdString(), TessivoCore::kSidecarSummaryOptions);

    // Stays empty unless JSON is asked for, which tells the CSV's failure branch whether there is
    // one to remove. A failed JSON write returns before the CSV is tried.
    QString jsonPath;
    if (json) {
        jsonPath = reserveBatchOutputPath(outDir, baseName, QStringLiteral(".json"), item);
        const std::string bytes = TessivoCore::document_fields_to_json(fields);
        if (!writeOutputFile(jsonPath, QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                             error))
            return false;
    }
    if (csv) {
        const QString csvPath =
            reserveBatchOutputPath(outDir, baseName, QStringLiteral(".csv"), item);
        const std::string bytes = TessivoCore::document_fields_to_csv({fields});
        if (!writeOutputFile(csvPath, QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                             error)) {
            if (!jsonPath.isEmpty()) QFile::remove(jsonPath);
            return false;
        }
    }
    return true;
}

}  // namespace Tessivo
