// The page canvas's mouse tool; a slot argument of the main window, so it has a meta type.
#pragma once

#include <QMetaType>

namespace Tessivo {

enum class ViewerTool : int {
    Pan = 0,
    Crop = 1,    // drag a box the page is cropped to
    Erase = 2,   // drag boxes that are painted white
    Redact = 3,  // drag boxes that are burnt black for good
};

}  // namespace Tessivo

Q_DECLARE_METATYPE(Tessivo::ViewerTool)
