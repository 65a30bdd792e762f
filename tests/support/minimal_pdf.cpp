/*
 * Collects numbered objects in one string and notes where each starts, from which finish builds
 * the cross-reference table on a copy.
 */
#include "tests/support/minimal_pdf.h"

#include <cstdio>

namespace TessivoTest {

int MinimalPdf::add_object(const std::string& body)
{
    // Taken before the object is appended; the first offset is 9, the length of the header line.
    offsets_.push_back(body_.size());
    const int number = static_cast<int>(offsets_.size());
    body_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    return number;
}

int MinimalPdf::add_stream(const std::string& entries, const std::string& data)
{
    const std::string space = entries.empty() ? "" : " ";
    return add_object("<< " + entries + space + "/Length " + std::to_string(data.size()) +
                      " >>\nstream\n" + data + "endstream");
}

std::string MinimalPdf::finish(int root) const
{
    std::string pdf = body_;
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets_) {
        char line[24];
        // Cross-reference entries must be exactly 20 bytes, hence the space before the line break.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
           std::to_string(root) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace TessivoTest
