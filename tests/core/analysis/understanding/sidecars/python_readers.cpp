/*
 * Lets Python itself read a file and hands back what it saw as C++ strings. run_python starts the
 * interpreter with a program text and a path; the two programs print hex, one line per JSON value
 * or per CSV row, and from_hex turns that back into bytes. json_tool_accepts needs only the exit
 * code.
 */
#include "tests/core/analysis/understanding/sidecars/python_readers.h"

#include "tests/support/run_command.h"

#include <sstream>

namespace TessivoTest {

namespace {

// Values travel back as hex so that no byte is lost or reinterpreted on the way.
constexpr const char* kJsonReader = R"(import json, sys
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            print(k.encode('utf-8').hex()); walk(x)
    elif isinstance(v, list):
        for x in v: walk(x)
    elif isinstance(v, str):
        print(v.encode('utf-8').hex())
    else:
        print(str(v).encode('utf-8').hex())
with open(sys.argv[1], encoding='utf-8') as f:
    walk(json.load(f))
)";

// The x before each cell keeps empty cells alive: a,,b prints x61 x x62, and without the mark the
// middle cell would vanish when read_csv_rows splits the line at spaces.
constexpr const char* kCsvReader = R"(import csv, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    for row in csv.reader(f):
        print(' '.join('x' + c.encode('utf-8').hex() for c in row))
)";

std::string from_hex(const std::string& hex)
{
    std::string bytes;
    // Comparing i + 1 with size() avoids size() - 1, which would wrap around for an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

bool run_python(const char* program, const std::string& path, std::string& output,
                std::string& error)
{
    const CommandResult result = run_command({"python3", "-c", program, path});
    if (result.exit_code != 0) {
        error = "python3 failed (" + std::to_string(result.exit_code) + "): " + result.errors;
        return false;
    }
    output = result.output;
    return true;
}

}  // namespace

bool json_tool_accepts(const std::string& path)
{
    return run_command({"python3", "-m", "json.tool", path}).exit_code == 0;
}

bool read_json_values(const std::string& path, std::vector<std::string>& values, std::string& error)
{
    std::string output;
    if (!run_python(kJsonReader, path, output, error)) return false;
    std::istringstream lines(output);
    // An empty JSON string prints as an empty line, which getline still delivers, so it arrives as
    // an empty value.
    for (std::string line; std::getline(lines, line);) values.push_back(from_hex(line));
    return true;
}

bool read_csv_rows(const std::string& path, std::vector<std::vector<std::string>>& rows,
                   std::string& error)
{
    std::string output;
    if (!run_python(kCsvReader, path, output, error)) return false;
    std::istringstream lines(output);
    // A blank row prints an empty line and so becomes a row without cells.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; cells >> cell;) row.push_back(from_hex(cell.substr(1)));
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace TessivoTest
