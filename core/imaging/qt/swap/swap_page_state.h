// SwapPageState: a page's working state as loaded from its ".tqpage" file by
// PageSwapStore::loadPageState. Used by the desktop's page batch to reload evicted pages.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace Tessivo {

struct SwapPageState {
    QImage gray;                   // Grayscale8 grey plane; null when the file has none
    std::vector<uint8_t> scanMap;  // width x height scan map bytes; empty when absent
    std::vector<uint8_t> bitonal;  // width x height bytes, 0 black / 255 white; empty when absent
    QImage bitonalImage;           // the same 0/255 pixels as Grayscale8; null when absent
};

}  // namespace Tessivo
