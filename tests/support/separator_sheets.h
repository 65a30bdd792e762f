// The separator sheets that every program's barcode split is tried on, with what each must
// make of it, so that tessivo-cli and the desktop are held to the same cases. No test
// framework in it.
#pragma once

#include "core/imaging/image_buffer.h"

#include <string>
#include <vector>

namespace TessivoTest {

struct SeparatorSheetCase {
    const char* name;
    std::string code;   // the Code 128 text printed on the sheet; empty: a sheet without one
    bool separates;     // the sheet is a separator
    std::string value;  // the name it gives the document it begins; empty: none
};

// A separator sheet, a page without a code, and sheets whose values hold personal data:
// those separate but name nothing.
const std::vector<SeparatorSheetCase>& separator_sheet_cases();

// A white 560 x 240 gray sheet with `code` in Code 128 (2-pixel modules, 60 pixels tall)
// near its top; empty `code`: blank. `error` (may be null) says why zint drew nothing.
TessivoCore::GrayBuffer separator_sheet(const std::string& code, std::string* error = nullptr);

}  // namespace TessivoTest
