// The matched texts of a scanner's spans, so that scanner tables read as text in, texts
// out; also checks the spans' promise (inside the text, ascending, and not overlapping
// unless `mayOverlap`).
#pragma once

#include "core/analysis/pii/pii_span.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace TessivoTest {

inline std::vector<std::string> span_texts(std::string_view text,
                                           const std::vector<TessivoCore::PiiSpan>& spans,
                                           bool mayOverlap = false)
{
    std::vector<std::string> texts;
    const TessivoCore::PiiSpan* previous = nullptr;
    for (const auto& span : spans) {
        EXPECT_LT(span.start, span.end);
        EXPECT_LE(span.end, text.size());
        if (previous != nullptr) {
            EXPECT_LT(previous->start, span.start) << "spans out of order";
            EXPECT_LT(previous->end, span.end) << "spans out of order";
            if (!mayOverlap) {
                EXPECT_LE(previous->end, span.start) << "spans overlap";
            }
        }
        previous = &span;
        if (span.start >= span.end || span.end > text.size()) continue;
        texts.emplace_back(text.substr(span.start, span.end - span.start));
    }
    return texts;
}

// One row of a scanner table: the text scanned and the texts it must find.
struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> found;
};

inline void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

// Test names from the rows' names: "two numbers" -> "two_numbers".
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    }
};

}  // namespace TessivoTest
