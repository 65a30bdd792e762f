#include "cli/run/documents/field_sidecars.h"

#include "cli/run/console_output.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/sidecars/sidecar_summary_options.h"
#include "core/writers/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace Tessivo {
namespace {

bool writeWhole(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::string error;
    return TessivoCore::Export::write_output_file(QFile::encodeName(path).toStdString(), bytes,
                                                  error);
}

bool writeSidecar(const QString& path, const std::string& bytes, const char* kind, int documents)
{
    if (!writeWhole(path, bytes)) {
        writeStandardError(
            QStringLiteral("[ERROR] Cannot write %1 export: %2\n").arg(QLatin1String(kind), path));
        return false;
    }
    writeStandardOutput(QStringLiteral("  [OK] Structured %1 -> %2 (%3 document%4)\n")
                            .arg(QLatin1String(kind), path, QString::number(documents),
                                 documents == 1 ? QString() : QStringLiteral("s")));
    return true;
}

}  // namespace

std::string document_fields_list_to_json(const std::vector<TessivoCore::DocumentFields>& list)
{
    std::string json = "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        TessivoCore::write_document_fields_json(json, list[i], "  ");
        if (i + 1 < list.size()) json += ',';
        json += '\n';
    }
    return json + "]\n";
}

bool writeFieldSidecars(const std::vector<CliSegment>& documents,
                        const std::vector<CliSwappedPage>& pages, const CliRunSettings& settings)
{
    if (settings.jsonPath.isEmpty() && settings.csvPath.isEmpty()) return true;
    std::vector<TessivoCore::DocumentFields> fields;
    for (const CliSegment& document : documents) {
        std::vector<std::string> texts;
        for (const int index : document.pageIndexes)
            texts.push_back(pages[std::size_t(index)].ocrText);
        fields.push_back(TessivoCore::extract_document_fields(texts, document.name.toStdString(),
                                                              TessivoCore::kSidecarSummaryOptions));
    }
    const int count = int(fields.size());
    bool ok = true;
    if (!settings.jsonPath.isEmpty())
        ok &= writeSidecar(settings.jsonPath,
                           count == 1 ? TessivoCore::document_fields_to_json(fields.front())
                                      : document_fields_list_to_json(fields),
                           "JSON", count);
    if (!settings.csvPath.isEmpty())
        ok &= writeSidecar(settings.csvPath, TessivoCore::document_fields_to_csv(fields), "CSV",
                           count);
    return ok;
}

void refuseFieldSidecars(const CliRunSettings& settings)
{
    for (const auto& [kind, path] :
         {std::pair{"JSON", settings.jsonPath}, std::pair{"CSV", settings.csvPath}}) {
        if (!path.isEmpty())
            writeStandardError(QStringLiteral("[ERROR] Structured %1 not written: a document of "
                                              "the run failed; %2 is unchanged.\n")
                                   .arg(QLatin1String(kind), path));
    }
}

}  // namespace Tessivo
