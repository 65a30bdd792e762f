// The ONNX Runtime's load failure (onnx_runtime_last_failure), which the core writes in
// English, in the interface language: its head line and the reason given for each place
// searched are translated through the phrase tables; paths and the system's own error texts
// are kept. Used by the model pack manager's status. GUI thread.
#pragma once

#include <QString>

namespace Tessivo {

// `failure` (lines separated by "\n") in the language in force; a line of an unknown form
// stays as it is, and English gives `failure` back.
QString runtimeFailureInLanguage(const QString& failure);

}  // namespace Tessivo
