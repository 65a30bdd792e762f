// The user message for a failed WIA scan, by its result code.
#pragma once

#include <QString>

#include "platform/wia/wia_types.h"

namespace Tessivo {

// `scanner` is the scanner's entry text; `feederMode` picks the feeder's wording for an
// empty feeder. Codes without a message of their own give the general message with the
// code as eight upper-case hexadecimal digits.
QString wiaErrorMessage(TessivoCore::Wia::HResult result, const QString& scanner, bool feederMode);

}  // namespace Tessivo
