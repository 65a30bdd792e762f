#include "cli/run/neural_icr_status_line.h"

#include "cli/run/neural_icr_status_text.h"
#include "core/recognition/icr_model_inventory.h"
#include "core/recognition/qt/neural_icr_engine_cache.h"

#include <QDir>

namespace Tessivo {

QString neuralIcrStatusLine(const QString& modelDir, int device)
{
    const TessivoCore::IcrModelInventory inventory =
        TessivoCore::inspect_model_directory(modelDir.toStdString());
    const bool printModels =
        inventory.hasDetector && inventory.hasRecognizer && inventory.hasDictionary;
    const QString models =
        QStringLiteral("models: %1 [%2%3]")
            .arg(QDir::toNativeSeparators(QString::fromStdString(inventory.modelDir)),
                 printModels ? QStringLiteral("det+rec OK") : QStringLiteral("det+rec MISSING"),
                 inventory.hasHandwriting ? QStringLiteral(", handwriting OK")
                                          : QStringLiteral(", handwriting missing"));

    QString message;
    if (!checkNeuralIcrModels(modelDir, &message))
        return QStringLiteral("Neural ICR unavailable - %1 | %2").arg(message, models);

    const NeuralIcrAcquisition acquired = acquireNeuralIcrEngine(modelDir, device);
    if (!acquired.first)
        return QStringLiteral("Neural ICR failed to load - %1").arg(acquired.second);
    return QStringLiteral("Neural ICR ready - %1 | %2")
        .arg(QString::fromStdString(TessivoCore::neural_icr_status_text(acquired.first)), models);
}

}  // namespace Tessivo
