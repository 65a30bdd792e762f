#include "core/recognition/qt/neural_icr_engine_cache.h"

#include "core/recognition/icr_model_inventory.h"
#include "core/recognition/neural_icr_engine_creation.h"
#include "platform/onnx_runtime/display_utf8.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include <QDir>
#include <QHash>

#include <mutex>
#include <string>

namespace Tessivo {
namespace {

struct EngineCache {
    std::mutex lock;
    QHash<QString, NeuralIcrAcquisition> entries;
};

EngineCache& engine_cache()
{
    static EngineCache cache;
    return cache;
}

QString displayText(const std::string& bytes)
{
    return QString::fromStdString(TessivoCore::to_display_utf8(bytes));
}

}  // namespace

NeuralIcrAcquisition acquireNeuralIcrEngine(const QString& modelDir, int device)
{
    const QString key = QDir::cleanPath(modelDir) + QLatin1Char('|') + QString::number(device);
    EngineCache& cache = engine_cache();
    std::lock_guard<std::mutex> lock(cache.lock);
    const auto found = cache.entries.constFind(key);
    if (found != cache.entries.constEnd()) return found.value();

    TessivoCore::NeuralIcrConfig config;
    config.modelDir = modelDir.toStdString();
    config.device = device == 1 ? 1 : device == 2 ? 2 : 0;
    std::string error;
    NeuralIcrAcquisition entry;
    entry.first = TessivoCore::create_neural_icr_engine(config, &error);
    if (!entry.first) entry.second = displayText(error);
    cache.entries.insert(key, entry);
    return entry;
}

bool checkNeuralIcrModels(const QString& modelDir, QString* message)
{
    std::string failure;
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(TessivoCore::runtime_mutex());
        loaded = TessivoCore::load_onnx_runtime(std::string()) != nullptr;
        if (!loaded) failure = TessivoCore::onnx_runtime_last_failure();
    }
    if (!loaded) {
        if (message != nullptr) *message = displayText(failure);
        return false;
    }
    const TessivoCore::IcrModelInventory inventory =
        TessivoCore::inspect_model_directory(modelDir.toStdString());
    if (inventory.hasDetector && inventory.hasRecognizer && inventory.hasDictionary) return true;
    if (message != nullptr)
        *message = QStringLiteral("Neural ICR models not installed in '%1' (run %2)")
                       .arg(displayText(inventory.modelDir),
                            QLatin1String(TessivoCore::kFetchModelsScript));
    return false;
}

}  // namespace Tessivo
