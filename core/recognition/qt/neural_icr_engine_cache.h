// The process-wide cache of neural recogniser engines and the model check: how the OCR
// dispatcher, the desktop program's model status and the command line reach the neural
// recogniser.
//
// Engines are created once per model folder and device and kept until the process ends;
// a failed creation is kept too, so a repaired folder takes effect after a restart.
// Builds on engine creation (neural_icr_engine_creation.h) and the model inventory.
#pragma once

#include "core/recognition/neural_icr_engine.h"

#include <QString>

#include <memory>
#include <utility>

namespace Tessivo {

// The shared engine (null on failure) and the creation error (empty on success).
using NeuralIcrAcquisition = std::pair<std::shared_ptr<TessivoCore::NeuralIcrEngine>, QString>;

// The engine for `modelDir` (empty: the default folder) and `device` (1 CPU only, 2
// DirectML, anything else automatic). The cache key is the folder through
// QDir::cleanPath (case kept: Linux names are case-sensitive) + "|" + `device` as given,
// so devices 0 and 3 make two entries. Creation uses the default configuration with the
// folder and device filled in. Holds the cache lock through creation (lock order: cache
// lock, then runtime_mutex), so acquisitions wait for a slow creation. Any thread.
NeuralIcrAcquisition acquireNeuralIcrEngine(const QString& modelDir, int device);

// True when ONNX Runtime is loadable and the folder (empty: the default folder) holds the
// detector, recogniser and dictionary; the handwriting files are not needed. Otherwise
// false with the reason in *message when `message` is not null: the runtime loader's
// failure text, or "Neural ICR models not installed in '<folder>' (run
// scripts/fetch-icr-models)". *message is untouched on success. Takes runtime_mutex, never
// the cache lock. Any thread.
bool checkNeuralIcrModels(const QString& modelDir, QString* message);

}  // namespace Tessivo
