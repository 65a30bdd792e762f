// How the page canvas lays out the shown page; a slot argument of the main window, so it
// has a meta type.
#pragma once

#include <QMetaType>

namespace Tessivo {

enum class ViewMode : int {
    Cleaned = 0,       // the 1-bit page only
    SplitCurtain = 1,  // original left of a movable divider, 1-bit page right of it
    SideBySide = 2,    // original, a gap of 48 page pixels, 1-bit page
};

}  // namespace Tessivo

Q_DECLARE_METATYPE(Tessivo::ViewMode)
