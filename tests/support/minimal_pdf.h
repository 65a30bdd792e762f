// A PDF file written object by object with a correct cross-reference table: the small
// documents the decoder and renderer tests and benchmarks open. No PDF library involved.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace TessivoTest {

class MinimalPdf {
public:
    // Appends "n 0 obj\n<body>\nendobj\n" and returns n (1, 2, ... in call order).
    int add_object(const std::string& body);
    // An object holding a stream of `data` with `/Length` set; `entries` go before it in the
    // stream's dictionary ("" for none).
    int add_stream(const std::string& entries, const std::string& data);
    // The complete file: the objects, the cross-reference table and a trailer with /Root
    // `root` 0 R.
    std::string finish(int root) const;

private:
    std::string body_ = "%PDF-1.4\n";
    std::vector<std::size_t> offsets_;
};

}  // namespace TessivoTest
