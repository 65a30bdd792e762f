// A rectangle to burn over personal data, in whole page pixels (origin top left): what
// the detector returns and the redaction fill takes.
#pragma once

namespace TessivoCore {

struct PiiBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PiiBox&) const = default;
};

}  // namespace TessivoCore
