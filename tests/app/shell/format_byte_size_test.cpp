/*
 * Checks the text of byte counts on both sides of each unit's limit, with negative counts left in
 * bytes and one decimal for KB against two for MB.
 */
#include "app/shell/format_byte_size.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatByteSize, StepsFromBytesToKilobytesToMegabytes)
{
    struct Row {
        qint64 bytes;
        const char* expected;
    };
    // In the last row 3 << 40 bytes is 3 * 1024 * 1024 MB: megabytes are not exchanged for a
    // larger unit.
    const Row rows[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {-5, "-5 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},  // rounds up without moving to MB
        {1048576, "1.00 MB"},
        {5 * 1048576 + 524288, "5.50 MB"},
        {qint64{3} << 40, "3145728.00 MB"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Tessivo::formatByteSize(row.bytes).toStdString(), row.expected) << row.bytes;
}

}  // namespace
