#include "app/intake/watch/batch_sidecars.h"

#include "app/intake/watch/batch_output_path.h"
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/sidecars/sidecar_summary_options.h"

#include <QSaveFile>

namespace Tessivo {
namespace {

void writeSidecar(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes.data(), qint64(bytes.size()));
    file.commit();
}

}  // namespace

void writeBatchSidecars(const std::vector<std::string>& pageTexts, int structuredData,
                        const QDir& outDir, const QString& baseName, const BatchQueueItem& item)
{
    const bool json = structuredData == 1 || structuredData == 3;
    const bool csv = structuredData == 2 || structuredData == 3;
    if (!json && !csv) return;

    const TessivoCore::DocumentFields fields = TessivoCore::extract_document_fields(
        pageTexts, item.fileName.toUtf8().toStdString(), TessivoCore::kSidecarSummaryOptions);

    if (json) {
        writeSidecar(reserveBatchOutputPath(outDir, baseName, QStringLiteral(".json"), item),
                     TessivoCore::document_fields_to_json(fields));
    }
    if (csv) {
        writeSidecar(reserveBatchOutputPath(outDir, baseName, QStringLiteral(".csv"), item),
                     TessivoCore::document_fields_to_csv({fields}));
    }
}

}  // namespace Tessivo
