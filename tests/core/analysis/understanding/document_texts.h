// The document texts of tests/data/understanding: invented invoices, receipts, contracts,
// letters and others in the seven languages, one page per form-feed-separated part.
#pragma once

#include <string>
#include <vector>

namespace TessivoTest {

// The pages of tests/data/understanding/<name>; empty when the file cannot be read.
std::vector<std::string> load_document_pages(const std::string& name);

}  // namespace TessivoTest
