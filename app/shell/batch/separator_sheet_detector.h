// The separator-sheet test of the page batch: a patch or separator sheet carries two or
// more thick dark horizontal bars, with white between them, in the upper part of the page.
// No state: any thread may call it. Used by MainWindow::refreshPageDerived.
#pragma once

#include <cstdint>

namespace Tessivo {

// True when the 1-bit page looks like a separator sheet. `pixels` holds width x height
// bytes, one per pixel, rows packed; only bytes exactly 0 count as black. Looks at the
// columns 18 %..82 % of the width and the rows 2 %..28 % of the height for a finished bar,
// a clean white gap and the start of another dark run. False for null pixels and for pages
// narrower or lower than 200 pixels.
bool detectSeparatorSheet(const uint8_t* pixels, int width, int height);

}  // namespace Tessivo
