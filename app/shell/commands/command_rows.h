// Internal to the command table: the names its row files share. Included only by them.
#pragma once

#include "app/shell/commands/main_window_commands.h"

#include "app/shell/icons/icon_glyph.h"
#include "app/shell/main_window.h"

namespace Tessivo::CommandRows {

using W = MainWindow;
using A = WindowActions;
namespace G = IconGlyph;
using Key = QKeySequence;

// One sequence in portable text ("Ctrl+Shift+E").
constexpr CommandKeys keys(const char* portable)
{
    return {QKeySequence::UnknownKey, portable};
}

constexpr Need kPages = Need::Pages;

}  // namespace Tessivo::CommandRows
