// Table rows of the barcode tests print as their name (in CTest's test names and in
// failure messages) instead of a byte dump. A test file brings it in with
// `using TessivoTest::PrintTo;` inside the namespace of its row types.
#pragma once

#include <ostream>
#include <string_view>

namespace TessivoTest {

template <typename Row>
requires requires(const Row& row)
{
    std::string_view(row.name);
}
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

}  // namespace TessivoTest
