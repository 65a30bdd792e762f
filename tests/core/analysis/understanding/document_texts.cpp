/*
 * Reads one test document whole and cuts it at form feeds, keeping empty pages so that an index in
 * the result is the page number.
 */
#include "tests/core/analysis/understanding/document_texts.h"

#include "tests/support/test_environment.h"

namespace TessivoTest {

std::vector<std::string> load_document_pages(const std::string& name)
{
    const std::string text = read_file_bytes(test_data_path("understanding/" + name));
    if (text.empty()) return {};
    std::vector<std::string> pages;
    std::size_t start = 0;
    // A text without a form feed gives one page; "a\fb\f" gives three, the last one empty.
    for (std::size_t end = text.find('\f');; end = text.find('\f', start)) {
        pages.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pages;
}

}  // namespace TessivoTest
