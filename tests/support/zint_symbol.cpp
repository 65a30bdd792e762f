#include "tests/support/zint_symbol.h"

#include "tests/support/run_command.h"

#include <sstream>

namespace TessivoTest {

ModuleGrid zint_symbol(const std::vector<std::string>& arguments, std::string* error)
{
    std::vector<std::string> argv{"zint", "--dump"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const CommandResult run = run_command(argv);
    if (error != nullptr) *error = run.errors;
    if (run.exit_code != 0) return {};

    std::vector<std::vector<std::uint8_t>> rows;
    std::istringstream lines(run.output);
    std::string line;
    int width = 0;
    while (std::getline(lines, line)) {
        std::vector<std::uint8_t> bits;
        for (const char c : line) {
            int nibble = -1;
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (c >= 'A' && c <= 'F')
                nibble = c - 'A' + 10;
            if (nibble < 0) continue;
            for (int b = 3; b >= 0; --b)
                bits.push_back(static_cast<std::uint8_t>((nibble >> b) & 1));
        }
        if (bits.empty()) continue;
        for (int i = static_cast<int>(bits.size()); i > 0; --i) {
            if (bits[static_cast<std::size_t>(i - 1)] != 0) {
                width = std::max(width, i);
                break;
            }
        }
        rows.push_back(std::move(bits));
    }
    ModuleGrid grid;
    if (rows.empty() || width == 0) return grid;
    grid.width = width;
    grid.height = static_cast<int>(rows.size());
    for (auto& row : rows) {
        row.resize(static_cast<std::size_t>(width), 0);
        grid.modules.insert(grid.modules.end(), row.begin(), row.end());
    }
    return grid;
}

std::vector<int> module_runs(const ModuleGrid& grid, int row)
{
    std::vector<int> runs;
    bool dark = true;
    int length = 0;
    for (int c = 0; c < grid.width; ++c) {
        if (grid.dark(c, row) == dark) {
            ++length;
            continue;
        }
        runs.push_back(length);
        dark = !dark;
        length = 1;
    }
    runs.push_back(length);
    return runs;
}

}  // namespace TessivoTest
