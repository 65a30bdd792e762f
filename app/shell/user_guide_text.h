// Where the desktop program's Markdown user guide comes from: a "USER_GUIDE.md" beside the
// program, which replaces the guide built into the program (":/docs/USER_GUIDE.md"). Used by
// the Help menu's "User Guide..." dialog.
#pragma once

#include <QString>

namespace Tessivo {

// The guide text, decoded as UTF-8: the whole of `programFolder` + "/USER_GUIDE.md" when that
// file opens, even when it is empty; else the built-in copy; else empty.
QString userGuideText(const QString& programFolder);

}  // namespace Tessivo
