#include "tests/support/separator_sheets.h"

#include "tests/support/symbol_page.h"
#include "tests/support/zint_symbol.h"

namespace TessivoTest {

const std::vector<SeparatorSheetCase>& separator_sheet_cases()
{
    static const std::vector<SeparatorSheetCase> cases = {
        {"a separator sheet", "INV-7", true, "INV-7"},
        {"a page without a code", "", false, ""},
        {"a social security number", "SSN 219-09-9999", true, ""},
        {"a card number glued to its label", "CARD4539148803436467", true, ""},
    };
    return cases;
}

TessivoCore::GrayBuffer separator_sheet(const std::string& code, std::string* error)
{
    TessivoCore::GrayBuffer page = blank_page(560, 240);
    if (code.empty()) return page;
    const ModuleGrid grid = zint_symbol({"-b", "CODE128", "-d", code}, error);
    if (!grid.empty()) draw_symbol(page, grid, place_symbol(grid, 30, 30, 2, 60));
    return page;
}

}  // namespace TessivoTest
