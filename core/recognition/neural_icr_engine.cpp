/*
 * Puts a default state in place of a null one, so state() can dereference.
 */
#include "core/recognition/neural_icr_engine.h"

#include <utility>

namespace TessivoCore {

NeuralIcrEngine::NeuralIcrEngine(std::unique_ptr<NeuralIcrEngineState> state)
    : state_(state ? std::move(state) : std::make_unique<NeuralIcrEngineState>())
{
}

}  // namespace TessivoCore
