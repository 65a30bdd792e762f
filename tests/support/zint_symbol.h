// Real symbols for the barcode tests and benchmarks: zint prints the module grid of a
// symbol (`zint --dump`), which we turn into one flag per module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoTest {

// Modules of one symbol, row-major, 1 = dark; no quiet zone. Linear symbols have one row.
struct ModuleGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules;

    bool empty() const { return width == 0 || height == 0; }
    bool dark(int column, int row) const
    {
        return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(column)] != 0;
    }
};

// Runs `zint --dump <arguments...>` and parses its rows. Every symbology we read ends
// each row (and QR Code its first row) with a dark module, so the width is one past the
// rightmost dark module. Empty grid, with zint's message in *error when not null, when
// zint fails or prints nothing.
ModuleGrid zint_symbol(const std::vector<std::string>& arguments, std::string* error = nullptr);

// Widths of the alternating runs of one grid row; the first run is dark (0 long when
// the row begins light).
std::vector<int> module_runs(const ModuleGrid& grid, int row);

}  // namespace TessivoTest
