// Field records for the sidecar tests: plain ones with known bytes, and hostile ones whose
// values hold every character that needs escaping or quoting.
#pragma once

#include "core/analysis/understanding/fields/document_fields.h"

#include <string>
#include <vector>

namespace TessivoTest {

struct NamedRecord {
    const char* name;
    TessivoCore::DocumentFields fields;
};

// An invoice with two line items and two key facts, all plain ASCII.
TessivoCore::DocumentFields two_item_invoice();

// Records whose strings hold quotes, backslashes, commas, semicolons, line breaks, every
// control byte, DEL, accented, CJK and non-BMP text, and separators inside values; with no
// line items and with many.
std::vector<NamedRecord> hostile_records();

}  // namespace TessivoTest
